#ifndef DICOMWIRE_H
#define DICOMWIRE_H

#include <QByteArray>
#include <QString>

#include "imaging/dicomimage.h"
#include "imaging/dicomloader.h"

class QIODevice;

// What the DICOM decoder process hands back: the result, its detail and the
// decoded image, in a form the program reads back strictly (a decoder that
// died half-way, or anything that is not its answer, is refused).
namespace DicomWire {

// Written straight to a device (the decoder's output): no copy of the
// pixels in between. False when the device took less than all of it.
bool write(QIODevice *device, DicomLoader::Result result, const QString &detail, const DicomImage &image);
// False when `bytes` is not a whole, sound answer.
bool read(const QByteArray &bytes, DicomLoader::Result *result, QString *detail, DicomImage *image);
// The same, read straight from a device holding the answer (the decoder's
// output once it has finished), without a copy of it all first.
bool read(QIODevice *device, DicomLoader::Result *result, QString *detail, DicomImage *image);

} // namespace DicomWire

#endif // DICOMWIRE_H
