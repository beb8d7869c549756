#ifndef LOSSLESSJPEG_H
#define LOSSLESSJPEG_H

#include <QtGlobal>
#include <vector>

// Lossless JPEG (the Huffman-coded lossless process of ITU T.81, DICOM's
// "JPEG lossless" and its first-order variant), as radiographs carry it:
// one scan of one or three interleaved components, each sampled once a
// pixel, predictors 1 to 7, a point transform, restart intervals. Anything
// else is left to GDCM, in the decoding helper.
namespace LosslessJpeg {

enum class Outcome {
    Decoded,
    // A valid stream this decoder does not read (several scans, sampling
    // factors, hierarchical or arithmetic coding, a size other than the
    // header's).
    NotHandled,
    // A stream that breaks its own rules or stops short: no sample of it
    // is trusted.
    Broken,
};

// Decodes one frame into `out`: rows × columns × components samples,
// interleaved, one byte each when `bitsAllocated` is 8, else a 16-bit word
// in the machine's order. The frame's size comes from the file's header and
// must be the stream's.
Outcome decode(const uchar *data, qint64 size, int columns, int rows, int components, int bitsAllocated,
               std::vector<char> *out);

} // namespace LosslessJpeg

#endif // LOSSLESSJPEG_H
