#ifndef JPEG2000_H
#define JPEG2000_H

#include <QByteArray>
#include <vector>

#include "imaging/dicomloader.h"

// JPEG 2000 frames as DICOM carries them: a bare codestream (not a JP2
// file). Grey radiographs are decoded here with OpenJPEG, straight into the
// frame's samples; anything else is left to GDCM. Only the decoding helper
// runs this: OpenJPEG reads outside input.
namespace Jpeg2000 {

// What the file's header says a frame is.
struct FrameShape
{
    int rows = 0;
    int columns = 0;
    int samples = 0;
    int bitsAllocated = 0;
};

// Whether a codestream agrees with the header before any decoder reads it:
// its size segment gives the header's size and samples, unsubsampled and no
// deeper than the bits allocated (decoders write the frame into a buffer of
// the header's size), and its marker segments up to the first tile fit in
// it. Loaded when it does; Unsupported for a JP2 file; else why it is
// refused.
DicomLoader::Result fits(const QByteArray &codestream, const FrameShape &shape);

enum class Outcome {
    Decoded,
    // Another kind of frame (colour, subsampled, a sign other than the
    // header's): GDCM decides.
    NotHandled,
    // A frame of the header's kind that is not whole (it stops short or
    // lacks a tile) or that OpenJPEG finds broken: no sample of it is
    // trusted.
    Broken,
    // OpenJPEG could not get the memory to decode it.
    OutOfMemory,
};

// Decodes one grey frame of `columns` × `rows` into `out`: a byte a sample
// when `bitsAllocated` is 8, else a 16-bit word in the machine's order.
// `*precision` is the codestream's depth, which may exceed the header's bits
// stored (encoders write the bits allocated).
Outcome decodeGrey(const QByteArray &codestream, int columns, int rows, int bitsAllocated, bool isSigned,
                   int *precision, std::vector<char> *out);

} // namespace Jpeg2000

#endif // JPEG2000_H
