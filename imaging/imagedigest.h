#ifndef IMAGEDIGEST_H
#define IMAGEDIGEST_H

#include <QByteArray>

class QImage;

// A fingerprint of an image's decoded pixels: SHA-256 over its size, format
// and the bytes of each row that hold pixels (not the rows' padding), in
// hex. The same picture decoded again gives the same digest; a plan keeps it
// to know its image.
namespace ImageDigest {
QByteArray sha256(const QImage &image);
}

#endif // IMAGEDIGEST_H
