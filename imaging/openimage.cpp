#include "imaging/openimage.h"

#include "imaging/imageloader.h"

OpenImage::Result OpenImage::open(const QString &path)
{
    QImage image;
    switch (ImageLoader::load(path, &image)) {
    case ImageLoader::Loaded:
        break;
    case ImageLoader::TooLarge:
        return TooLarge;
    case ImageLoader::Unreadable:
        return Unreadable;
    }
    // A 16-bit export is shown through a window over its own values; any
    // other image is shown as it is, without a copy.
    const DisplayWindow window = DisplayWindow::defaultFor(image);
    QImage shown = window.apply(image);
    if (shown.isNull())
        return Unreadable;
    m_path = path;
    // Kept for brightness and contrast; an 8-bit image shares its pixels
    // with what is shown until the window first changes.
    m_source = std::move(image);
    m_shown = std::move(shown);
    m_window = m_firstWindow = window;
    return Opened;
}

bool OpenImage::setWindow(const DisplayWindow &window)
{
    if (m_source.isNull() || window == m_window)
        return false;
    m_window = window;
    // Converted once per change; repaints draw the result.
    m_shown = window.apply(m_source);
    return true;
}
