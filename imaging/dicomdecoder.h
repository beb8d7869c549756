#ifndef DICOMDECODER_H
#define DICOMDECODER_H

#include <QByteArray>
#include <QString>

#include "imaging/dicomimage.h"
#include "imaging/dicomloader.h"

// Decodes a DICOM file's bytes in a process of its own (calivern-dicom):
// GDCM stops its process on some broken files, and the program must refuse
// such a file, not end. The helper never opens a file; it reads the bytes
// from its input and writes its answer to its output.
class DicomDecoder
{
public:
    // The longest a decoding may take before the file is refused.
    static constexpr int kTimeoutMs = 120000;

    static DicomLoader::Result decode(const QByteArray &bytes, DicomImage *image, QString *detail = nullptr);
    // Where the helper is: beside the program (a build folder, a Windows
    // installation), one folder up (the tests' build folder), or in the
    // package's lib/calivern. Empty when it is nowhere.
    static QString helperPath();
};

#endif // DICOMDECODER_H
