#include "imaging/imageloader.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtGlobal>
#include <cstdlib>
#include <cstring>

namespace {

// The JPEG reader fills a cut-off picture with grey and reports success; only
// the decoder's warnings tell. They are collected while one read runs.
bool g_decoderComplained = false;
QtMessageHandler g_previousHandler = nullptr;

void decoderWarningCatcher(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg
        && (message.contains(QLatin1String("Corrupt JPEG data"))
            || message.contains(QLatin1String("Premature end of JPEG file"))
            || message.contains(QLatin1String("premature end of data segment")))) {
        g_decoderComplained = true;
        return;
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

class DecoderWarningScope
{
public:
    DecoderWarningScope()
    {
        g_decoderComplained = false;
        g_previousHandler = qInstallMessageHandler(decoderWarningCatcher);
    }
    ~DecoderWarningScope()
    {
        qInstallMessageHandler(g_previousHandler);
        g_previousHandler = nullptr;
    }
    bool complained() const { return g_decoderComplained; }
};

// A PNG's header says whether it is grey at 16 bits (colour type 0, or 4
// with alpha): Qt hands such a file with alpha or a transparent value as
// 16-bit colour, whose high bytes show a 12-bit radiograph almost black.
bool isGrey16Png(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(26);
    return head.size() == 26 && head.startsWith("\x89PNG\r\n\x1a\n") && head.mid(12, 4) == "IHDR"
        && head.at(24) == 16 && (head.at(25) == 0 || head.at(25) == 4);
}

// The grey values of a 16-bit picture whose channels are equal, without its
// alpha: transparency means nothing on a radiograph, its values do.
QImage greyOf(const QImage &picture)
{
    const QImage plain = picture.format() == QImage::Format_RGBA64 || picture.format() == QImage::Format_RGBX64
        ? picture
        : picture.convertToFormat(QImage::Format_RGBA64);
    QImage grey(plain.size(), QImage::Format_Grayscale16);
    if (grey.isNull())
        return grey;
    for (int y = 0; y < plain.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgba64 *>(plain.constScanLine(y));
        auto *out = reinterpret_cast<quint16 *>(grey.scanLine(y));
        for (int x = 0; x < plain.width(); ++x)
            out[x] = in[x].red();
    }
    return grey;
}

// Colour at 16 bits a channel shows nothing 8 do not: held at 4 bytes a
// pixel, as RGB32 since the canvas, the display window and the copy all
// show it without its alpha (so the tiles share it instead of a copy). For
// a picture the reader made itself: converted whole.
void toFourBytes(QImage *picture)
{
    switch (picture->format()) {
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
        *picture = picture->convertToFormat(QImage::Format_RGB32);
        break;
    default:
        break;
    }
}

// A buffer of our own for a PNG of 16 bits a channel: the decoder writes its
// 8 bytes a pixel there, which are then narrowed in place, band by band, and
// the buffer shrunk to what is held. The decoded picture and the held one
// never stand side by side, so the peak stays the decoder's own.
class WideBuffer
{
public:
    WideBuffer(const QSize &size, QImage::Format format)
        : m_size(size)
        , m_format(format)
        , m_stride(qsizetype(size.width()) * 8)
        , m_bits(static_cast<uchar *>(std::malloc(size_t(m_stride) * size_t(size.height()))))
    {
    }
    ~WideBuffer() { std::free(m_bits); }
    WideBuffer(const WideBuffer &) = delete;
    WideBuffer &operator=(const WideBuffer &) = delete;
    bool isNull() const { return !m_bits; }

    // Reads into the buffer; false when the reader fails. `own` is the
    // picture when the reader made one of its own instead (turned by its
    // orientation, say), else null.
    bool read(QImageReader *reader, QImage *own)
    {
        QImage target(m_bits, m_size.width(), m_size.height(), int(m_stride), m_format);
        if (!reader->read(&target))
            return false;
        if (target.constBits() != m_bits || target.format() != m_format || target.size() != m_size)
            *own = target;
        return true;
    }

    // The buffer's picture narrowed to RGB32, or to 16-bit grey of its red
    // channel; the buffer then belongs to the image returned.
    QImage narrowed(bool grey)
    {
        const int w = m_size.width(), h = m_size.height();
        const QImage::Format narrow = grey ? QImage::Format_Grayscale16 : QImage::Format_RGB32;
        const qsizetype rowBytes = qsizetype(w) * (grey ? 2 : 4);
        const qsizetype stride = (rowBytes + 3) & ~qsizetype(3);
        constexpr int kRows = 64;
        for (int top = 0; top < h; top += kRows) {
            const int rows = qMin(kRows, h - top);
            // A band converted apart, then written over the rows already
            // read: a narrow row never reaches the wide rows still to come.
            QImage band;
            {
                const QImage in(static_cast<const uchar *>(m_bits + top * m_stride), w, rows, int(m_stride),
                                m_format);
                band = grey ? greyOf(in) : in.convertToFormat(narrow);
            }
            if (band.isNull())
                return QImage();
            for (int y = 0; y < rows; ++y)
                std::memmove(m_bits + (top + y) * stride, band.constScanLine(y), size_t(rowBytes));
        }
        uchar *bits = m_bits;
        if (auto *smaller = static_cast<uchar *>(std::realloc(m_bits, size_t(stride) * size_t(h))))
            bits = smaller;
        m_bits = nullptr;
        QImage held(bits, w, h, int(stride), narrow, [](void *data) { std::free(data); }, bits);
        if (held.isNull())
            std::free(bits);
        return held;
    }

private:
    QSize m_size;
    QImage::Format m_format;
    qsizetype m_stride;
    uchar *m_bits;
};

} // namespace

bool ImageLoader::isSpecialFile(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && !info.isFile();
}

ImageLoader::Result ImageLoader::load(const QString &path, QImage *image, QString *format)
{
    // The reader reports missing files, folders and unreadable files alike,
    // so they are told apart here first, by the name alone: opening a named
    // pipe waits for a writer, a device never ends.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return Unreadable;
    if (!info.isFile())
        return NotRegularFile;
    if (!info.isReadable())
        return Unreadable;
    if (info.size() > kMaxFileBytes)
        return TooLarge;

    QImageReader reader(path);
    // The content decides the format: a JPEG named .png still opens.
    reader.setDecideFormatFromContent(true);
    // Upright as every other viewer shows it: a photographed film carries its
    // camera's orientation.
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return Unreadable;
    // Only the formats the program names: another's decoder may fill what
    // its file lacks (a cut BMP or GIF shows black, a tiny XBM a huge white).
    const QByteArray kind = reader.format().toLower();
    if (kind != "png" && kind != "jpeg" && kind != "jpg") {
        if (format)
            *format = QString::fromLatin1(kind).toUpper();
        return Unsupported;
    }

    // The header's size, turned as the picture will be.
    QSize declared = reader.size();
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        declared.transpose();
    if (!declared.isValid() || declared.isEmpty())
        return Unreadable;
    if (declared.width() > kMaxSide || declared.height() > kMaxSide
        || qint64(declared.width()) * qint64(declared.height()) > kMaxPixels)
        return TooLarge;

    // A PNG of 16 bits a channel, read into a buffer it is narrowed in.
    const QImage::Format coming = reader.imageFormat();
    const bool wide = kind == "png" && reader.transformation() == QImageIOHandler::TransformationNone
        && (coming == QImage::Format_RGBA64 || coming == QImage::Format_RGBX64
            || coming == QImage::Format_RGBA64_Premultiplied);
    if (wide) {
        WideBuffer buffer(declared, coming);
        if (buffer.isNull())
            return TooLarge;
        QImage own;
        {
            DecoderWarningScope scope;
            if (!buffer.read(&reader, &own) || scope.complained())
                return Unreadable;
        }
        QImage held;
        if (!own.isNull()) {
            held = own;
            if (held.depth() == 64) {
                if (isGrey16Png(path))
                    held = greyOf(held);
                else
                    toFourBytes(&held);
            }
        } else {
            held = buffer.narrowed(isGrey16Png(path));
        }
        if (held.isNull())
            return TooLarge;
        if (held.size() != declared)
            return Unreadable;
        if (image)
            *image = std::move(held);
        return Loaded;
    }

    QImage decoded;
    {
        DecoderWarningScope scope;
        if (!reader.read(&decoded))
            return Unreadable;
        if (scope.complained())
            return Unreadable;
    }
    if (decoded.isNull() || decoded.size() != declared)
        return Unreadable;
    if (decoded.depth() == 64) {
        if (kind == "png" && isGrey16Png(path))
            decoded = greyOf(decoded);
        else
            toFourBytes(&decoded);
        if (decoded.isNull())
            return TooLarge;
    }
    // Colour with alpha, or from a palette, is shown as plain colour: held
    // so, the canvas draws it without a copy of its own beside it.
    const QImage::Format held = decoded.format();
    if (held == QImage::Format_ARGB32 || held == QImage::Format_ARGB32_Premultiplied
        || (held == QImage::Format_Indexed8 && !decoded.isGrayscale())) {
        decoded = decoded.convertToFormat(QImage::Format_RGB32);
        if (decoded.isNull())
            return TooLarge;
    }
    if (image)
        *image = std::move(decoded);
    return Loaded;
}
