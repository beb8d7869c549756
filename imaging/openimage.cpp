#include "imaging/openimage.h"

#include <QFile>
#include <QImageReader>

#include "imaging/dicomdecoder.h"
#include "imaging/dicomloader.h"
#include "imaging/imageloader.h"
#include "imaging/valuelimits.h"

OpenImage::Result OpenImage::open(const QString &path)
{
    m_detail.clear();
    // DICOM by its content, not its name: the marker after the preamble, or
    // a file that is no picture Qt knows (archives name files IM000001).
    if (DicomLoader::hasMarker(path) || !QImageReader(path).canRead()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return Unreadable;
        if (file.size() > DicomLoader::kMaxFileBytes)
            return TooLarge;
        return openDicom(path, file.readAll());
    }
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
    *this = OpenImage();
    m_path = path;
    // Kept for brightness and contrast; an 8-bit image shares its pixels
    // with what is shown until the window first changes.
    m_source = std::move(image);
    m_shown = std::move(shown);
    m_window = m_firstWindow = window;
    return Opened;
}

OpenImage::Result OpenImage::openDicom(const QString &path, const QByteArray &bytes)
{
    DicomImage dicom;
    QString detail;
    // Compressed frames are decoded by GDCM in a process of its own, whose
    // end on a broken file cannot end the program; everything else, and the
    // lossless JPEG frames our own code reads, here.
    DicomLoader::Result result = DicomLoader::Unreadable;
    if (!DicomLoader::needsCodec(bytes))
        result = DicomLoader::loadBytes(bytes, &dicom, &detail);
    else if (!DicomLoader::loadWithoutCodec(bytes, &dicom, &detail, &result))
        result = DicomDecoder::decode(bytes, &dicom, &detail);
    switch (result) {
    case DicomLoader::Loaded:
        break;
    case DicomLoader::TooLarge:
        return TooLarge;
    case DicomLoader::NoImage:
        return DicomNoImage;
    case DicomLoader::Incomplete:
        return DicomIncomplete;
    case DicomLoader::Unsupported:
        m_detail = detail;
        return DicomUnsupported;
    case DicomLoader::BadRescale:
        return DicomBadRescale;
    case DicomLoader::NotDicom:
    case DicomLoader::Unreadable:
        return Unreadable;
    }
    // The loader keeps only a window that can be right; the check again
    // here is what a plan written of this image relies on.
    const bool fileWindow = dicom.hasWindow && ValueLimits::windowFits(dicom.windowLow, dicom.windowHigh);
    const DisplayWindow window = fileWindow ? DisplayWindow(dicom.windowLow, dicom.windowHigh)
                                            : DisplayWindow::defaultFor(dicom.pixels);
    QImage shown = window.apply(dicom.pixels);
    if (shown.isNull())
        return Unreadable;
    *this = OpenImage();
    m_path = path;
    m_source = dicom.pixels;
    m_shown = std::move(shown);
    m_window = m_firstWindow = window;
    m_dicom = true;
    m_patient = dicom.patient;
    m_frames = dicom.frames;
    m_fileScale = dicom.millimetresPerPixel;
    m_fileScaleSource = dicom.scaleSource;
    m_fileMagnification = dicom.magnification;
    m_fileWindowIgnored = dicom.windowIgnored || fileWindow != dicom.hasWindow;
    m_fileSpacingIgnored = dicom.spacingIgnored;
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
