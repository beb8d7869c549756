#include "app/logoprefetch.h"

#include <QImageReader>
#include <future>

namespace {
std::future<QImage> &pending()
{
    static std::future<QImage> future;
    return future;
}
} // namespace

QImage LogoPrefetch::decode()
{
    QImageReader reader(QStringLiteral(":/darkstyle/logo.png"));
    QImage image = reader.read();
    // The form a pixmap keeps, so that making one is not a second pass over
    // the million pixels on the main thread.
    if (!image.isNull() && image.hasAlphaChannel())
        image = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

void LogoPrefetch::start()
{
    std::future<QImage> &future = pending();
    if (!future.valid())
        future = std::async(std::launch::async, &LogoPrefetch::decode);
}

QImage LogoPrefetch::take()
{
    std::future<QImage> &future = pending();
    if (future.valid())
        return future.get();
    return decode();
}
