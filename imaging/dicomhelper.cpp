// calivern-dicom: decodes one DICOM file for the program, in a process of
// its own so that a file GDCM cannot cope with ends this process, not the
// program's. Reads the file's bytes from its input, writes the answer
// (DicomWire) to its output; opens no file and takes no argument.

#include <QByteArray>
#include <QFile>
#include <cstdio>

#include "imaging/dicomloader.h"
#include "imaging/dicomwire.h"

int main()
{
    QFile in;
    QFile out;
    if (!in.open(stdin, QIODevice::ReadOnly) || !out.open(stdout, QIODevice::WriteOnly))
        return 2;
    QByteArray bytes;
    for (;;) {
        // Blocks until the program sends more, or closes its end.
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty())
            break;
        bytes += chunk;
        if (bytes.size() > DicomLoader::kMaxFileBytes)
            break;
    }
    DicomImage image;
    QString detail;
    const DicomLoader::Result result = bytes.size() > DicomLoader::kMaxFileBytes
        ? DicomLoader::TooLarge
        : DicomLoader::loadBytes(bytes, &image, &detail);
    const QByteArray answer = DicomWire::write(result, detail, image);
    return out.write(answer) == answer.size() && out.flush() ? 0 : 3;
}
