#ifndef OPENIMAGE_H
#define OPENIMAGE_H

#include <QImage>
#include <QString>

#include "imaging/displaywindow.h"

// The image a plan is drawn on: where it came from, its decoded pixels (kept
// while the display window may change) and the window they are shown
// through, as brightness and contrast set it.
class OpenImage
{
public:
    enum Result {
        Opened,
        Unreadable, // missing, not an image, truncated, or nothing to show
        TooLarge    // the header declares more pixels than we can hold
    };

    // Reads the file; on success the image is shown through its first
    // window. A failed open leaves the image as it was.
    Result open(const QString &path);
    bool isOpen() const { return !m_path.isEmpty(); }
    void close() { *this = OpenImage(); }

    const QString &path() const { return m_path; }
    const QImage &source() const { return m_source; }
    // The picture to draw: the source through the window.
    const QImage &shown() const { return m_shown; }
    const DisplayWindow &window() const { return m_window; }
    const DisplayWindow &firstWindow() const { return m_firstWindow; }
    // Shows the image through `window`; false when that changes nothing.
    bool setWindow(const DisplayWindow &window);

private:
    QString m_path;
    QImage m_source;
    QImage m_shown;
    DisplayWindow m_window;
    DisplayWindow m_firstWindow;
};

#endif // OPENIMAGE_H
