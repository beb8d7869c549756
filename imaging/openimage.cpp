#include "imaging/openimage.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include "imaging/dicomdecoder.h"
#include "imaging/dicomloader.h"
#include "imaging/imagedigest.h"
#include "imaging/imageloader.h"
#include "imaging/valuelimits.h"

QString OpenImage::refusal(Result result, const QString &detail)
{
    switch (result) {
    case Opened:
        break;
    case TooLarge:
        return tr("影像尺寸过大，无法载入！");
    case Unreadable:
        return tr("影像文件无法读取，请重新选择！");
    case DicomNoImage:
        return tr("该 DICOM 文件不含影像！");
    case DicomIncomplete:
        return tr("DICOM 像素数据不完整！");
    case DicomUnsupported:
        return tr("不支持的 DICOM 编码：%1").arg(detail);
    case DicomBadRescale:
        return tr("DICOM 像素值换算（斜率/截距）不合理，无法载入！");
    case NotRegularFile:
        return tr("不是普通文件，未打开！");
    case UnsupportedFormat:
        return tr("不支持的影像格式：%1").arg(detail);
    }
    return QString();
}

OpenImage::Result OpenImage::open(const QString &path)
{
    m_detail.clear();
    // Asked of the name before anything opens it: a named pipe would wait
    // for a writer, a device would be read without end.
    if (ImageLoader::isSpecialFile(path))
        return NotRegularFile;
    // DICOM by its content, not its name: the marker after the preamble, or
    // a file that is no picture Qt knows (archives name files IM000001).
    if (DicomLoader::hasMarker(path) || !QImageReader(path).canRead())
        return openDicomFile(path);
    QImage image;
    QString format;
    switch (ImageLoader::load(path, &image, &format)) {
    case ImageLoader::Loaded:
        break;
    case ImageLoader::TooLarge:
        return TooLarge;
    case ImageLoader::Unreadable:
        return Unreadable;
    case ImageLoader::NotRegularFile:
        return NotRegularFile;
    case ImageLoader::Unsupported: {
        // A DICOM file without its preamble may look like another format
        // to a lenient reader; only what is not DICOM either is refused by
        // that format's name.
        const Result dicom = openDicomFile(path);
        if (dicom != Unreadable)
            return dicom;
        m_detail = format;
        return UnsupportedFormat;
    }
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

OpenImage::Result OpenImage::openDicomFile(const QString &path)
{
    // Its size from the name first: a huge file is refused before a byte of
    // it is read.
    const QFileInfo info(path);
    if (!info.isFile())
        return Unreadable;
    if (info.size() > DicomLoader::kMaxFileBytes)
        return TooLarge;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Unreadable;
    return openDicom(path, file.readAll());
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

QByteArray OpenImage::formerSha256() const
{
    if (m_dicom || m_path.isEmpty() || m_source.isNull())
        return QByteArray();
    // Read as the loader reads it, without the narrowing to four bytes.
    QImageReader reader(m_path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    if (reader.imageFormat() == QImage::Format_Invalid || reader.imageFormat() == m_source.format())
        return QByteArray();
    QImage wide;
    if (!reader.read(&wide) || wide.size() != m_source.size())
        return QByteArray();
    return ImageDigest::sha256(wide);
}
