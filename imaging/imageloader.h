#ifndef IMAGELOADER_H
#define IMAGELOADER_H

#include <QImage>
#include <QString>

// Reads a user's image file without trusting it: the declared size is checked
// before any pixel is decoded, and partly decoded pictures are refused.
class ImageLoader
{
public:
    enum Result {
        Loaded,
        Unreadable, // missing, a directory, not an image, or truncated
        TooLarge    // the header declares more pixels than we can hold
    };

    // More than this many pixels, or a side longer than kMaxSide, is refused.
    static constexpr qint64 kMaxPixels = qint64(1) << 28;
    static constexpr int kMaxSide = 32767;

    static Result load(const QString &path, QImage *image);
};

#endif // IMAGELOADER_H
