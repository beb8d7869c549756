#ifndef DICOMLOADER_H
#define DICOMLOADER_H

#include <QByteArray>
#include <QString>
#include <functional>

#include "imaging/dicomimage.h"

// Reads a DICOM file without trusting it: every declared length is checked
// against the file before anything is allocated at it, the image's size
// before any pixel is decoded; pixel data shorter than the header promises
// is refused. Uncompressed, deflated and RLE files, and lossless JPEG
// radiographs, are read by our own code; other compressed frames by GDCM
// (see needsCodec), nothing it throws getting out.
class DicomLoader
{
public:
    enum Result {
        Loaded,
        NotDicom,    // not a DICOM file at all
        NoImage,     // a report, a key object, a presentation state, a DICOMDIR
        Unsupported, // a transfer syntax that cannot be decoded (`detail` is its UID)
        Incomplete,  // pixel data shorter than promised, or a codec failed part-way
        TooLarge,    // more pixels than we can hold
        BadRescale,  // a rescale (slope, intercept) whose values are not finite or beyond any window
        Unreadable   // broken in some other way
    };

    // The limits PNG and JPEG have too; every frame of the file counts.
    static constexpr qint64 kMaxPixels = qint64(1) << 28;
    static constexpr int kMaxSide = 32767;
    // The largest file read into memory.
    static constexpr qint64 kMaxFileBytes = qint64(1) << 30;

    // A DICOM file by its content: the "DICM" marker after the preamble.
    static bool hasMarker(const QString &path);
    static Result load(const QString &path, DicomImage *image, QString *detail = nullptr);
    // Whether the file's pixels are compressed in a way only the codecs
    // decode (JPEG, JPEG-LS, JPEG 2000): GDCM, in the decoding helper's
    // process (a grey JPEG 2000 frame is decoded there with OpenJPEG
    // directly). Every other file is read by our own code, in the program.
    static bool needsCodec(const QByteArray &bytes);
    // A file that needs a codec but whose pixels our own code decodes all
    // the same (lossless JPEG, as most radiographs are stored): true with
    // the outcome in `result`; false when only GDCM can, in the helper.
    static bool loadWithoutCodec(const QByteArray &bytes, DicomImage *image, QString *detail, Result *result);
    // The same from the file's bytes (the fuzz target feeds these).
    // `beforeDecode`, when given, hears how many bytes the decoded frames
    // will take, once the header's sizes are checked and before they are
    // decoded (the helper process widens its memory limit by them).
    static Result loadBytes(const QByteArray &bytes, DicomImage *image, QString *detail = nullptr,
                            const std::function<void(qint64)> &beforeDecode = nullptr);
};

#endif // DICOMLOADER_H
