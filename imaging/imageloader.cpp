#include "imaging/imageloader.h"

#include <QFileInfo>
#include <QImageReader>
#include <QtGlobal>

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

} // namespace

ImageLoader::Result ImageLoader::load(const QString &path, QImage *image)
{
    // The reader reports missing files, folders and unreadable files alike,
    // so they are told apart here first.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile() || !info.isReadable())
        return Unreadable;

    QImageReader reader(path);
    // The content decides the format: a JPEG named .png still opens.
    reader.setDecideFormatFromContent(true);
    // Upright as every other viewer shows it: a photographed film carries its
    // camera's orientation.
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return Unreadable;

    // The header's size, turned as the picture will be.
    QSize declared = reader.size();
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        declared.transpose();
    if (!declared.isValid() || declared.isEmpty())
        return Unreadable;
    if (declared.width() > kMaxSide || declared.height() > kMaxSide
        || qint64(declared.width()) * qint64(declared.height()) > kMaxPixels)
        return TooLarge;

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
    if (image)
        *image = std::move(decoded);
    return Loaded;
}
