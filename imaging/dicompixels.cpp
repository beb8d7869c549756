#include "imaging/dicompixels.h"

#include <QImage>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/dicomheader.h"
#include "imaging/dicomtext.h"
#include "imaging/valuelimits.h"

using DicomPixels::Layout;
using DicomPixels::Photometric;

namespace {

// The pixel values of the first frame as unsigned 16-bit numbers and the
// line from them to the modality's values.
struct Grey
{
    QImage image;
    double slope = 1.0;
    double intercept = 0.0;
    // The pixel values the stored bits can give at all, lowest and highest.
    int reachLow = 0;
    int reachHigh = 0;
};

// One sample of the decoded buffer, masked to the bits stored and signed as
// the file says, from samples in the machine's byte order.
inline int sampleAt(const char *data, qint64 index, const Layout &layout)
{
    // The 16-bit read goes through a uint16_t pointer, so `data` must be aligned to two bytes and
    // already in the machine's byte order.
    uint32_t raw = layout.bitsAllocated == 8 ? uint8_t(data[index]) : reinterpret_cast<const uint16_t *>(data)[index];
    const uint32_t mask = layout.bitsStored >= 32 ? 0xffffffffu : ((1u << layout.bitsStored) - 1);
    raw &= mask;
    // Extends the sign from the top stored bit: with 12 bits stored, 0xFFF has bit 11 set and
    // becomes 4095 - 4096 = -1.
    if (layout.isSigned && (raw & (1u << (layout.bitsStored - 1))))
        return int(raw) - int(1u << layout.bitsStored);
    return int(raw);
}

Grey greyOf(const char *data, const Layout &layout, const DicomHeader &header)
{
    Grey grey;
    const bool inverted = layout.photometric == Photometric::Monochrome1;
    double slope = header.decimal(0x0028, 0x1053, 0, 1.0);
    if (slope == 0.0)
        slope = 1.0;
    double intercept = header.decimal(0x0028, 0x1052, 0, 0.0);

    // A Modality LUT in place of the rescale: its outputs are the values.
    std::vector<quint16> descriptor, table;
    bool useLut = false;
    if (const DicomHeader *lut = header.firstItem(0x0028, 0x3000)) {
        descriptor = lut->words(0x0028, 0x3002);
        table = lut->words(0x0028, 0x3006);
        useLut = descriptor.size() >= 3 && !table.empty();
    }

    // 8-bit unsigned grey stays one byte a pixel.
    const bool narrow = layout.bitsAllocated == 8 && !layout.isSigned && !useLut;
    const int top = narrow ? 255 : 65535;
    const int offset = layout.isSigned && !useLut ? 32768 : 0;
    grey.image = QImage(layout.columns, layout.rows, narrow ? QImage::Format_Grayscale8 : QImage::Format_Grayscale16);
    if (grey.image.isNull())
        return grey;
    for (int y = 0; y < layout.rows; ++y) {
        uchar *line8 = grey.image.scanLine(y);
        auto *line16 = reinterpret_cast<quint16 *>(line8);
        for (int x = 0; x < layout.columns; ++x) {
            int v = sampleAt(data, qint64(y) * layout.columns + x, layout);
            if (useLut) {
                const int first = descriptor[1];
                const int index = qBound(0, v - first, int(table.size()) - 1);
                v = table[std::size_t(index)];
            } else {
                v += offset;
            }
            v = qBound(0, v, top);
            if (inverted)
                v = top - v;
            if (narrow)
                line8[x] = uchar(v);
            else
                line16[x] = quint16(v);
        }
    }
    // What the stored bits can reach, through the table or the offset, as
    // the loop above turns them into pixel values.
    int low = 0, high = 0;
    if (useLut) {
        const auto range = std::minmax_element(table.begin(), table.end());
        low = *range.first;
        high = *range.second;
    } else {
        const int bits = qBound(1, layout.bitsStored, 16);
        low = layout.isSigned ? -(1 << (bits - 1)) : 0;
        high = layout.isSigned ? (1 << (bits - 1)) - 1 : (1 << bits) - 1;
        low += offset;
        high += offset;
    }
    low = qBound(0, low, top);
    high = qBound(0, high, top);
    grey.reachLow = inverted ? top - high : low;
    grey.reachHigh = inverted ? top - low : high;
    if (useLut) {
        slope = 1.0;
        intercept = 0.0;
    }
    // modality = slope * (stored) + intercept, stored = v - offset, or
    // top - v once inverted.
    grey.slope = inverted ? -slope : slope;
    grey.intercept = inverted ? slope * (top - offset) + intercept : intercept - slope * offset;
    return grey;
}

// Full-range YBR, where 128 means no colour difference. Y 100, Cb 128, Cr 228 gives red 240, green
// 29 and blue 100; results outside 0 to 255 are clamped, since qRgb() keeps just the low byte.
inline QRgb ybrToRgb(int y, int cb, int cr)
{
    const double r = y + 1.402 * (cr - 128);
    const double g = y - 0.344136 * (cb - 128) - 0.714136 * (cr - 128);
    const double b = y + 1.772 * (cb - 128);
    return qRgb(qBound(0, int(std::lround(r)), 255), qBound(0, int(std::lround(g)), 255),
                qBound(0, int(std::lround(b)), 255));
}

QImage colourOf(const char *data, const Layout &layout)
{
    QImage image(layout.columns, layout.rows, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    const qint64 count = qint64(layout.columns) * layout.rows;
    // Keeps the top eight of the stored bits: with 12 stored the shift is 4 and 4095 becomes 255.
    // Depths of 8 bits or fewer are not scaled.
    const int shift = qMax(0, layout.bitsStored - 8);
    auto sample = [&](qint64 pixel, int channel) {
        // Planar data holds a whole plane for each channel. In a frame of 100 pixels, channel 1 of
        // pixel 5 is at 105 when planar and at 16 when interleaved.
        const qint64 index = layout.planar ? channel * count + pixel : pixel * 3 + channel;
        return sampleAt(data, index, layout) >> shift;
    };
    // YbrRct and YbrIct are left out on purpose: their samples arrive as RGB, and converting them
    // again would spoil the colours.
    const bool ybr = layout.photometric == Photometric::YbrFull || layout.photometric == Photometric::YbrFull422;
    for (int y = 0; y < layout.rows; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < layout.columns; ++x) {
            const qint64 p = qint64(y) * layout.columns + x;
            const int a = sample(p, 0), b = sample(p, 1), c = sample(p, 2);
            line[x] = ybr ? ybrToRgb(a, b, c) : qRgb(a, b, c);
        }
    }
    return image;
}

// PALETTE COLOR: each stored value picks its colour from the file's three
// tables.
QImage paletteOf(const char *data, const Layout &layout, const DicomHeader &header)
{
    std::vector<quint16> descriptor[3], table[3];
    for (int c = 0; c < 3; ++c) {
        // The three descriptors, and likewise the three tables, have consecutive element numbers
        // in the order red, green, blue.
        descriptor[c] = header.words(0x0028, quint16(0x1101 + c));
        table[c] = header.words(0x0028, quint16(0x1201 + c));
        if (descriptor[c].size() < 3 || table[c].empty())
            return QImage();
    }
    QImage image(layout.columns, layout.rows, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    auto entry = [&](int c, int v) {
        // Clamped at both ends as in greyOf(), so a stored value outside the table takes its
        // nearest entry.
        const int index = qBound(0, v - int(descriptor[c][1]), int(table[c].size()) - 1);
        const int value = table[c][std::size_t(index)];
        // Entries of 16 bits, or of 8 bits in 16-bit words.
        return descriptor[c][2] == 8 ? value & 0xff : value >> 8;
    };
    for (int y = 0; y < layout.rows; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < layout.columns; ++x) {
            const int v = sampleAt(data, qint64(y) * layout.columns + x, layout);
            line[x] = qRgb(entry(0, v), entry(1, v), entry(2, v));
        }
    }
    return image;
}

// Whether the line from pixel values to modality values keeps every value
// the pixels can hold finite and within what a window can hold.
bool rescaleFits(const Grey &grey)
{
    for (const int v : { grey.reachLow, grey.reachHigh }) {
        const double m = grey.slope * v + grey.intercept;
        if (!std::isfinite(grey.slope) || grey.slope == 0.0 || !(std::fabs(m) <= ValueLimits::kMaxWindow))
            return false;
    }
    return true;
}

// The file's first window (or its VOI LUT's range), in the pixels' values.
// One that cannot be right is left out (and said to be): not finite, no
// wider than nothing, beyond the plan's limits, missing the values the
// pixels can hold, or reaching more than their whole range beyond them (a
// lung or bone window may well pass the values' ends, by less than that).
void windowOf(const DicomHeader &header, const Grey &grey, DicomImage *out)
{
    double low = 0, high = 0;
    const bool given = !header.text(0x0028, 0x1050).isEmpty() || !header.text(0x0028, 0x1051).isEmpty();
    const double centre = header.decimal(0x0028, 0x1050, 0, qQNaN());
    const double width = header.decimal(0x0028, 0x1051, 0, qQNaN());
    if (std::isfinite(centre) && std::isfinite(width) && width >= 1.0) {
        low = centre - 0.5 - (width - 1) / 2;
        high = centre - 0.5 + (width - 1) / 2;
    } else {
        const DicomHeader *voi = header.firstItem(0x0028, 0x3010);
        const std::vector<quint16> descriptor = voi ? voi->words(0x0028, 0x3002) : std::vector<quint16>();
        if (descriptor.size() < 3 || descriptor[0] == 0) {
            out->windowIgnored = given;
            return;
        }
        low = descriptor[1];
        high = double(descriptor[1]) + descriptor[0] - 1;
    }
    double a = (low - grey.intercept) / grey.slope;
    double b = (high - grey.intercept) / grey.slope;
    if (a > b)
        std::swap(a, b);
    const double span = double(grey.reachHigh) - grey.reachLow + 1;
    if (!(high > low) || !ValueLimits::windowFits(a, b) || !(b > grey.reachLow) || !(a < grey.reachHigh)
        || a < grey.reachLow - span || b > grey.reachHigh + span) {
        out->windowIgnored = true;
        return;
    }
    out->hasWindow = true;
    out->windowLow = a;
    out->windowHigh = b;
}

// Two spacings that differ by less than this share are the same one
// written with other digits.
constexpr double kSameSpacing = 0.005;

bool spacingPair(const DicomHeader &header, quint16 group, quint16 element, double *row, double *column)
{
    *row = header.decimal(group, element, 0, 0);
    *column = header.decimal(group, element, 1, 0);
    return *row > 0 && *column > 0;
}

bool near(double a, double b)
{
    return std::fabs(a - b) <= kSameSpacing * std::max(a, b);
}

// Where the millimetres come from. Row spacing first (between rows), then
// column spacing.
// - Outside projection radiography Pixel Spacing is in the patient.
// - A projection's Pixel Spacing with a Pixel Spacing Calibration Type was
//   calibrated. Without one it is the detector's when it equals Imager Pixel
//   Spacing, or when it is the only spacing given (nothing says it was
//   corrected; nor is it divided, lest a corrected one be divided twice).
//   One that differs from the detector's was corrected by the device, as
//   DICOM reads a differing value, and is taken as calibrated unless it is
//   the detector's divided by the estimated magnification the file gives.
// - The detector's spacing is divided by the estimated magnification when
//   the file gives one (between 1 and 10; anything else is no magnification).
void spacingOf(const DicomHeader &header, double *row, double *column, ScaleSource *source, double *magnification)
{
    *source = ScaleSource::None;
    *magnification = 0;
    double pixelRow = 0, pixelColumn = 0, detectorRow = 0, detectorColumn = 0;
    const bool pixel = spacingPair(header, 0x0028, 0x0030, &pixelRow, &pixelColumn);
    const bool projection = DicomText::isProjection(QString::fromLatin1(header.text(0x0008, 0x0060)));
    const bool calibrated = !header.text(0x0028, 0x0A02).trimmed().isEmpty();
    *row = pixelRow;
    *column = pixelColumn;
    if (pixel && (calibrated || !projection)) {
        *source = ScaleSource::FileSpacing;
        return;
    }
    if (!projection)
        return;
    const bool detector = spacingPair(header, 0x0018, 0x1164, &detectorRow, &detectorColumn);
    const double factor = header.decimal(0x0018, 0x1114, 0, 0);
    const bool magnified = factor >= 1.0 && factor <= 10.0;
    if (pixel && !detector) {
        *source = ScaleSource::Detector;
        return;
    }
    if (!detector)
        return;
    if (pixel && !(near(pixelRow, detectorRow) && near(pixelColumn, detectorColumn))) {
        const bool divided = magnified && near(pixelRow, detectorRow / factor) && near(pixelColumn, detectorColumn / factor);
        *source = divided ? ScaleSource::Estimated : ScaleSource::FileSpacing;
        *magnification = divided ? factor : 0;
        return;
    }
    *row = detectorRow;
    *column = detectorColumn;
    if (magnified) {
        *row /= factor;
        *column /= factor;
        *source = ScaleSource::Estimated;
        *magnification = factor;
    } else {
        *source = ScaleSource::Detector;
    }
}

// Pixels that are not square are stretched along their longer side, so that
// a screen pixel is square in millimetres: angles and lengths are then true.
QImage squared(const QImage &image, double row, double column, double *spacing)
{
    *spacing = std::min(row, column);
    // Differences up to half a percent count as square, so rounding in the file does not cause a
    // resample: 0.1000 and 0.1004 pass.
    if (std::fabs(row - column) <= 0.005 * std::max(row, column)) {
        *spacing = column;
        return image;
    }
    // The finer spacing becomes the common one, so neither side shrinks. Row spacing 0.2 and
    // column spacing 0.1 give sx = 1 and sy = 2, and 1000 rows become 2000.
    const double sx = column / *spacing, sy = row / *spacing;
    const qint64 w = qint64(std::lround(image.width() * sx)), h = qint64(std::lround(image.height() * sy));
    // Stretching can push an image that passed check() over the limits, so the new size is tested
    // before it is allocated.
    if (w > DicomLoader::kMaxSide || h > DicomLoader::kMaxSide || w * h > DicomLoader::kMaxPixels)
        return QImage();
    QImage out(int(w), int(h), image.format());
    if (out.isNull())
        return out;
    const int bytes = image.depth() / 8;
    // Nearest neighbour along the stretched side: a pixel is repeated, never
    // blended with its neighbour into a value the detector did not measure.
    for (int y = 0; y < out.height(); ++y) {
        // With sy = 2, output rows 6 and 7 both come from source row 3. The qMin keeps a rounded
        // quotient inside the image.
        const int sy0 = qMin(image.height() - 1, int(y / sy));
        const uchar *src = image.constScanLine(sy0);
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x) {
            const int sx0 = qMin(image.width() - 1, int(x / sx));
            std::memcpy(dst + x * bytes, src + sx0 * bytes, std::size_t(bytes));
        }
    }
    return out;
}

} // namespace

DicomPixels::Photometric DicomPixels::photometricOf(const QByteArray &name)
{
    const QByteArray n = name.trimmed().toUpper();
    if (n == "MONOCHROME1")
        return Photometric::Monochrome1;
    if (n == "MONOCHROME2")
        return Photometric::Monochrome2;
    if (n == "PALETTE COLOR")
        return Photometric::Palette;
    if (n == "RGB")
        return Photometric::Rgb;
    if (n == "YBR_FULL")
        return Photometric::YbrFull;
    if (n == "YBR_FULL_422")
        return Photometric::YbrFull422;
    if (n == "YBR_RCT")
        return Photometric::YbrRct;
    if (n == "YBR_ICT")
        return Photometric::YbrIct;
    return Photometric::Other;
}

// Only gathers the values. A missing size or bit depth becomes 0, which check() refuses.
Layout DicomPixels::layoutOf(const DicomHeader &header)
{
    Layout layout;
    layout.rows = header.ushort(0x0028, 0x0010, 0);
    layout.columns = header.ushort(0x0028, 0x0011, 0);
    // Number of Frames is a decimal string; anything but a count is one.
    const double frames = header.decimal(0x0028, 0x0008, 0, 1);
    // Counts below 1 become 0 and huge ones INT_MAX, so check() answers Unreadable and TooLarge;
    // converting an out-of-range double to int would be undefined.
    layout.frames = frames >= 1 && frames <= double(DicomLoader::kMaxPixels) ? int(frames) : (frames < 1 ? 0 : INT_MAX);
    layout.samples = header.ushort(0x0028, 0x0002, 1);
    layout.bitsAllocated = header.ushort(0x0028, 0x0100, 0);
    // Without Bits Stored, the whole allocated width counts as the value.
    layout.bitsStored = header.ushort(0x0028, 0x0101, layout.bitsAllocated);
    layout.isSigned = header.ushort(0x0028, 0x0103, 0) == 1;
    layout.planar = header.ushort(0x0028, 0x0006, 0) == 1 ? 1 : 0;
    layout.photometric = photometricOf(header.text(0x0028, 0x0004));
    return layout;
}

DicomLoader::Result DicomPixels::check(const Layout &layout, QString *detail)
{
    if (layout.columns <= 0 || layout.rows <= 0 || layout.frames <= 0)
        return DicomLoader::Unreadable;
    // The sides are tested before the product, which therefore stays below 2^61 and fits a qint64
    // even with INT_MAX frames.
    if (layout.columns > DicomLoader::kMaxSide || layout.rows > DicomLoader::kMaxSide
        || qint64(layout.columns) * layout.rows * layout.frames > DicomLoader::kMaxPixels)
        return DicomLoader::TooLarge;
    // sampleAt() shifts by bitsStored - 1 and reads one or two bytes, so depths outside these
    // bounds must stop here.
    if ((layout.samples != 1 && layout.samples != 3) || (layout.bitsAllocated != 8 && layout.bitsAllocated != 16)
        || layout.bitsStored < 1 || layout.bitsStored > layout.bitsAllocated) {
        if (detail)
            *detail = QStringLiteral("%1 位 × %2").arg(layout.bitsAllocated).arg(layout.samples);
        return DicomLoader::Unsupported;
    }
    return DicomLoader::Loaded;
}

// Four bytes hold two pixels as Y0 Y1 Cb Cr: 10 20 30 40 becomes (10, 30, 40) and (20, 30, 40).
// The caller must have checked that the samples are 8-bit and that a whole frame is there.
std::vector<char> DicomPixels::spreadYbr422(const char *data, const Layout &layout)
{
    const qint64 pixels = qint64(layout.columns) * layout.rows;
    std::vector<char> out(std::size_t(pixels * 3));
    // Pairs run along each row; an odd last column has a pair of its own.
    const qint64 rowIn = (qint64(layout.columns) + 1) / 2 * 4;
    for (int y = 0; y < layout.rows; ++y) {
        const char *in = data + y * rowIn;
        char *row = out.data() + qint64(y) * layout.columns * 3;
        for (int x = 0; x < layout.columns; ++x) {
            const char *pair = in + (x / 2) * 4;
            row[3 * x] = pair[x % 2];
            row[3 * x + 1] = pair[2];
            row[3 * x + 2] = pair[3];
        }
    }
    return out;
}

bool DicomPixels::rleFrame(const QByteArray &fragment, const Layout &layout, std::vector<char> *out)
{
    const int bytes = layout.bitsAllocated / 8;
    const qint64 pixels = qint64(layout.columns) * layout.rows;
    // Each byte of each sample has its own segment: 16-bit grey has two, 8-bit RGB three.
    const int segments = layout.samples * bytes;
    // The fragment opens with a 64-byte header of little-endian words: the segment count, then the
    // segments' offsets.
    if (fragment.size() < 64)
        return false;
    const auto *data = reinterpret_cast<const uchar *>(fragment.constData());
    auto word = [&](int i) {
        return quint32(data[4 * i]) | quint32(data[4 * i + 1]) << 8 | quint32(data[4 * i + 2]) << 16
            | quint32(data[4 * i + 3]) << 24;
    };
    if (word(0) != quint32(segments))
        return false;
    out->assign(std::size_t(pixels * layout.samples * bytes), 0);
    for (int segment = 0; segment < segments; ++segment) {
        const qint64 begin = word(segment + 1);
        const qint64 end = segment + 1 < segments ? qint64(word(segment + 2)) : fragment.size();
        // Offsets come from the file, so a segment must start after the header and end inside the
        // fragment before any of it is read.
        if (begin < 64 || end > fragment.size() || begin > end)
            return false;
        const int sample = segment / bytes;
        // Most significant first; where it goes in memory is the machine's.
        const int byteInSample = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? bytes - 1 - segment % bytes : segment % bytes;
        qint64 written = 0, at = begin;
        // Spreads the segment over interleaved pixels: for 8-bit RGB, segment 1 fills bytes 1, 4,
        // 7 and so on.
        auto put = [&](uchar value) {
            (*out)[std::size_t((written * layout.samples + sample) * bytes + byteInSample)] = char(value);
            ++written;
        };
        // Stops at the last pixel, so padding after it is ignored.
        while (written < pixels && at < end) {
            // The control byte is signed: 2 copies the next three bytes, -2 repeats the next byte
            // three times, and -128 does nothing.
            const int n = int(static_cast<signed char>(data[at++]));
            if (n >= 0) {
                if (at + n + 1 > end)
                    return false;
                // A run longer than the pixels left is cut off rather than written past the
                // buffer.
                for (int k = 0; k <= n && written < pixels; ++k)
                    put(data[at + k]);
                at += n + 1;
            } else if (n != -128) {
                if (at >= end)
                    return false;
                for (int k = 0; k < 1 - n && written < pixels; ++k)
                    put(data[at]);
                ++at;
            }
        }
        // A segment that stops before its last pixel: the rest would be
        // invented.
        if (written < pixels)
            return false;
    }
    return true;
}


DicomLoader::Result DicomPixels::interpret(const char *samples, const Layout &layout, const DicomHeader &header,
                                           DicomImage *out)
{
    Grey grey;
    QImage picture;
    switch (layout.photometric) {
    case Photometric::Monochrome1:
    case Photometric::Monochrome2:
        if (layout.samples != 1)
            return DicomLoader::Unsupported;
        grey = greyOf(samples, layout, header);
        picture = grey.image;
        break;
    case Photometric::Palette:
        if (layout.samples != 1)
            return DicomLoader::Unsupported;
        picture = paletteOf(samples, layout, header);
        break;
    case Photometric::Rgb:
    case Photometric::YbrFull:
    case Photometric::YbrFull422:
    // JPEG 2000's colour transforms are undone by its decoder.
    case Photometric::YbrRct:
    case Photometric::YbrIct:
        if (layout.samples != 3)
            return DicomLoader::Unsupported;
        picture = colourOf(samples, layout);
        break;
    case Photometric::Other:
        return DicomLoader::Unsupported;
    }
    if (picture.isNull())
        return DicomLoader::Unreadable;

    DicomImage result;
    result.frames = layout.frames;
    result.valueSlope = grey.slope;
    result.valueIntercept = grey.intercept;
    if (!grey.image.isNull()) {
        if (!rescaleFits(grey))
            return DicomLoader::BadRescale;
        windowOf(header, grey, &result);
    }
    double row = 0, column = 0;
    spacingOf(header, &row, &column, &result.scaleSource, &result.magnification);
    // A scale no plan may hold is no scale: lengths are read in pixels, and
    // the user is told, as when the file gives a spacing that is none at all
    // (zero, negative, not a number).
    if (result.scaleSource != ScaleSource::None
        && (!ValueLimits::scaleFits(row) || !ValueLimits::scaleFits(column))) {
        result.scaleSource = ScaleSource::None;
        result.magnification = 0;
        result.spacingIgnored = true;
    } else if (result.scaleSource == ScaleSource::None) {
        const bool projection = DicomText::isProjection(QString::fromLatin1(header.text(0x0008, 0x0060)));
        result.spacingIgnored = !header.text(0x0028, 0x0030).trimmed().isEmpty()
            || (projection && !header.text(0x0018, 0x1164).trimmed().isEmpty());
    }
    if (result.scaleSource != ScaleSource::None) {
        picture = squared(picture, row, column, &result.millimetresPerPixel);
        if (picture.isNull())
            return DicomLoader::TooLarge;
    }
    result.pixels = picture;
    result.patient = DicomText::patientOf(header);
    *out = result;
    return DicomLoader::Loaded;
}
