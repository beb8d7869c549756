/*
 * Hashes a text header, then the pixel rows from top to bottom, in one running digest.
 */
#include "imaging/imagedigest.h"

#include <QCryptographicHash>
#include <QImage>

QByteArray ImageDigest::sha256(const QImage &image)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Without the 'x', sizes 1x23 and 12x3 would read alike.
    const QByteArray head = QByteArray::number(image.width()) + 'x' + QByteArray::number(image.height()) + ':'
        + QByteArray::number(int(image.format())) + '\n';
    hash.addData(head);
    // Rounds bits up to bytes: 10 one-bit pixels give 17 / 8 = 2.
    const int rowBytes = int((qint64(image.width()) * image.depth() + 7) / 8);
    for (int y = 0; y < image.height(); ++y)
        hash.addData(reinterpret_cast<const char *>(image.constScanLine(y)), rowBytes);
    return hash.result().toHex();
}
