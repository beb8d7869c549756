#ifndef DICOMPIXELS_H
#define DICOMPIXELS_H

#include <QByteArray>
#include <QString>
#include <vector>

#include "imaging/dicomimage.h"
#include "imaging/dicomloader.h"

class DicomHeader;

// What a DICOM file's image module says and how its first frame's samples
// become the picture the program shows, whichever reader decoded them: the
// stored values through the modality's line, MONOCHROME1 inverted, colour
// and palettes, the file's window, its scale, square pixels.
namespace DicomPixels {

enum class Photometric { Monochrome1, Monochrome2, Palette, Rgb, YbrFull, YbrFull422, YbrRct, YbrIct, Other };
Photometric photometricOf(const QByteArray &name);

struct Layout
{
    int columns = 0;
    int rows = 0;
    int frames = 1;
    int samples = 1;
    int bitsAllocated = 0;
    int bitsStored = 0;
    bool isSigned = false;
    int planar = 0;
    Photometric photometric = Photometric::Other;

    qint64 frameBytes() const { return qint64(columns) * rows * samples * (bitsAllocated / 8); }
};

// The layout the image module gives (for the files read without GDCM).
Layout layoutOf(const DicomHeader &header);
// Sizes checked before anything is allocated at them (side, pixels with
// every frame counted) and the depths that can be shown: 8 or 16 bits a
// sample, one or three samples. `detail` names an unsupported depth.
DicomLoader::Result check(const Layout &layout, QString *detail);

// One RLE frame decoded: a segment for each byte of each sample, the most
// significant byte first, each packed as runs (PackBits), into samples
// interleaved in the machine's byte order. False when a segment is missing
// or stops short: the rest would be invented.
bool rleFrame(const QByteArray &fragment, const Layout &layout, std::vector<char> *out);

// YBR_FULL_422 as stored (two luminances, then the pair's blue and red
// differences) spread to a luminance and both differences for every pixel.
std::vector<char> spreadYbr422(const char *data, const Layout &layout);

// The first frame's samples (the machine's byte order, interleaved unless
// layout.planar says otherwise) made into what the program shows, with the
// file's window, scale and patient. Everything but the transfer syntax.
DicomLoader::Result interpret(const char *samples, const Layout &layout, const DicomHeader &header, DicomImage *out);

} // namespace DicomPixels

#endif // DICOMPIXELS_H
