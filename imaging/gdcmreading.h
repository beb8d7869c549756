#ifndef GDCMREADING_H
#define GDCMREADING_H

#include <QByteArray>
#include <QString>
#include <functional>

#include "imaging/dicomimage.h"
#include "imaging/dicomloader.h"

// Compressed DICOM pixel data (JPEG, JPEG-LS, JPEG 2000) decoded by GDCM:
// only in the decoding helper, whose process GDCM's assertions may end.
// The file has passed DicomStructure::check; each frame is checked against
// the header before GDCM decodes it.
namespace GdcmReading {

// Whether the transfer syntax is one this decodes.
bool handles(const QByteArray &syntaxUid);

DicomLoader::Result decode(const QByteArray &bytes, DicomImage *image, QString *detail,
                           const std::function<void(qint64)> &beforeDecode);

} // namespace GdcmReading

#endif // GDCMREADING_H
