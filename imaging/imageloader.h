#ifndef IMAGELOADER_H
#define IMAGELOADER_H

#include <QImage>
#include <QString>

// Reads a user's image file without trusting it: only a regular file, only
// PNG and JPEG, the declared size checked before any pixel is decoded, and
// partly decoded pictures refused.
class ImageLoader
{
public:
    enum Result {
        Loaded,
        Unreadable,     // missing, not an image, or truncated
        TooLarge,       // the header declares more pixels than we can hold, or the file is larger than any of them
        NotRegularFile, // a folder, a named pipe, a device, a socket: never opened
        Unsupported     // a picture Qt could decode but the program does not open (BMP, GIF, ...)
    };

    // More than this many pixels, or a side longer than kMaxSide, is refused.
    static constexpr qint64 kMaxPixels = qint64(1) << 28;
    static constexpr int kMaxSide = 32767;
    // No PNG or JPEG of at most kMaxPixels is larger than this: every pixel
    // at 16-bit RGBA stored without compression, and room for the chunks.
    static constexpr qint64 kMaxFileBytes = kMaxPixels * 8 + (qint64(64) << 20);

    // True when `path` names something that exists but is not a regular
    // file (a symlink is followed): asked of the name alone, so a named pipe
    // or a device is never opened.
    static bool isSpecialFile(const QString &path);

    // Reads `path` into `image`. Grey is held as 8 or 16-bit grey (a 16-bit
    // grey PNG's alpha or transparent value dropped), colour at 4 bytes a
    // pixel. `format` is given the content's format name, upper case ("BMP"),
    // when it is one the program does not open.
    static Result load(const QString &path, QImage *image, QString *format = nullptr);
};

#endif // IMAGELOADER_H
