#include "imaging/dicomloader.h"

#include <QFile>
#include <QTextCodec>
#include <QVector>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <istream>
#include <memory>
#include <streambuf>
#include <vector>

#include <gdcmDataSet.h>
#include <gdcmFile.h>
#include <gdcmImage.h>
#include <gdcmImageReader.h>
#include <gdcmMediaStorage.h>
#include <gdcmReader.h>
#include <gdcmSequenceOfFragments.h>
#include <gdcmSequenceOfItems.h>
#include <gdcmTag.h>
#include <gdcmTrace.h>
#include <gdcmTransferSyntax.h>

#include "imaging/dicomstructure.h"
#include "imaging/dicomtext.h"

namespace {

// A read-only stream over bytes already in memory, so that GDCM never opens
// the file itself (a Chinese path would not survive its narrow file names)
// and nothing is copied.
class MemoryBuffer : public std::streambuf
{
public:
    MemoryBuffer(const char *begin, std::size_t size)
    {
        char *b = const_cast<char *>(begin);
        setg(b, b, b + size);
    }

protected:
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override
    {
        char *target = dir == std::ios_base::beg ? eback() + off : dir == std::ios_base::cur ? gptr() + off : egptr() + off;
        if (target < eback() || target > egptr())
            return pos_type(off_type(-1));
        setg(eback(), target, egptr());
        return pos_type(target - eback());
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode mode) override
    {
        return seekoff(off_type(pos), std::ios_base::beg, mode);
    }
};

// The raw bytes of an element of the top-level dataset, trailing padding
// (spaces, NULs) dropped; empty when it is absent.
QByteArray bytesOf(const gdcm::DataSet &ds, uint16_t group, uint16_t element)
{
    const gdcm::Tag tag(group, element);
    if (!ds.FindDataElement(tag))
        return QByteArray();
    const gdcm::ByteValue *value = ds.GetDataElement(tag).GetByteValue();
    if (!value || !value->GetPointer())
        return QByteArray();
    QByteArray bytes(value->GetPointer(), int(std::min<uint32_t>(value->GetLength(), 1u << 20)));
    while (!bytes.isEmpty() && (bytes.endsWith(' ') || bytes.endsWith('\0')))
        bytes.chop(1);
    return bytes;
}

// The `index`th of a multi-valued decimal string, or `fallback`.
double decimalOf(const gdcm::DataSet &ds, uint16_t group, uint16_t element, int index, double fallback)
{
    const QList<QByteArray> values = bytesOf(ds, group, element).split('\\');
    if (index >= values.size())
        return fallback;
    bool ok = false;
    const double value = values.at(index).trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : fallback;
}

// A 16-bit unsigned value of a US element (a LUT descriptor's entries), in
// the dataset's byte order as GDCM read it.
bool ushortsOf(const gdcm::DataSet &ds, const gdcm::Tag &tag, std::vector<uint16_t> *out)
{
    if (!ds.FindDataElement(tag))
        return false;
    const gdcm::ByteValue *value = ds.GetDataElement(tag).GetByteValue();
    if (!value || !value->GetPointer())
        return false;
    out->resize(value->GetLength() / 2);
    std::memcpy(out->data(), value->GetPointer(), out->size() * 2);
    return true;
}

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
    gdcm::PhotometricInterpretation::PIType photometric = gdcm::PhotometricInterpretation::UNKNOWN;

    qint64 frameBytes() const { return qint64(columns) * rows * samples * (bitsAllocated / 8); }
};

DicomLoader::Result checkedLayout(const gdcm::Image &image, Layout *layout, QString *detail)
{
    layout->columns = int(std::min<unsigned>(image.GetColumns(), unsigned(INT_MAX)));
    layout->rows = int(std::min<unsigned>(image.GetRows(), unsigned(INT_MAX)));
    layout->frames = image.GetNumberOfDimensions() >= 3 ? int(std::min<unsigned>(image.GetDimension(2), 1u << 30)) : 1;
    const gdcm::PixelFormat &format = image.GetPixelFormat();
    layout->samples = format.GetSamplesPerPixel();
    layout->bitsAllocated = format.GetBitsAllocated();
    layout->bitsStored = format.GetBitsStored();
    layout->isSigned = format.GetPixelRepresentation() == 1;
    layout->planar = int(image.GetPlanarConfiguration());
    layout->photometric = image.GetPhotometricInterpretation().GetType();
    if (layout->columns <= 0 || layout->rows <= 0 || layout->frames <= 0)
        return DicomLoader::Unreadable;
    // From the header, before anything is allocated.
    if (layout->columns > DicomLoader::kMaxSide || layout->rows > DicomLoader::kMaxSide
        || qint64(layout->columns) * layout->rows * layout->frames > DicomLoader::kMaxPixels)
        return DicomLoader::TooLarge;
    if ((layout->samples != 1 && layout->samples != 3) || (layout->bitsAllocated != 8 && layout->bitsAllocated != 16)
        || layout->bitsStored < 1 || layout->bitsStored > layout->bitsAllocated) {
        if (detail)
            *detail = QStringLiteral("%1 位 × %2").arg(layout->bitsAllocated).arg(layout->samples);
        return DicomLoader::Unsupported;
    }
    return DicomLoader::Loaded;
}

// How many bytes the file really holds after the start of its (last, top
// level) Pixel Data value: GDCM reads a value cut short as if it were whole.
qint64 bytesAfterPixelData(const QByteArray &file)
{
    static const QByteArray little("\xE0\x7F\x10\x00", 4);
    static const QByteArray big("\x7F\xE0\x00\x10", 4);
    const int at = qMax(file.lastIndexOf(little), file.lastIndexOf(big));
    if (at < 0)
        return -1;
    // Explicit VR: the tag, the VR, two reserved bytes and a 4-byte length;
    // implicit VR: the tag and a 4-byte length.
    const QByteArray vr = file.mid(at + 4, 2);
    const bool explicitVr = vr == "OB" || vr == "OW" || vr == "OD" || vr == "OF" || vr == "UN" || vr == "OL"
        || vr == "OV";
    return file.size() - (at + (explicitVr ? 12 : 8));
}

// The fragments of encapsulated pixel data as the file's bytes hold them
// (the offset table left out); false when the sequence is cut short or
// broken: GDCM decodes what there is and fills in the rest.
bool fragmentsOf(const QByteArray &file, QList<QByteArray> *fragments)
{
    // The tag, then the VR (OB, or OW or UN as some writers put it) and an
    // undefined length; or, written implicitly, the undefined length alone.
    static const QByteArray pixelTag("\xE0\x7F\x10\x00", 4), undefined("\xFF\xFF\xFF\xFF", 4);
    const int at = file.lastIndexOf(pixelTag);
    if (at < 0)
        return false;
    qint64 pos = 0;
    const QByteArray vr = file.mid(at + 4, 2);
    if ((vr == "OB" || vr == "OW" || vr == "UN") && file.mid(at + 6, 2) == QByteArray(2, '\0')
        && file.mid(at + 8, 4) == undefined)
        pos = at + 12;
    else if (file.mid(at + 4, 4) == undefined)
        pos = at + 8;
    else
        return false;
    bool offsetTable = true;
    while (pos + 8 <= file.size()) {
        const uchar *p = reinterpret_cast<const uchar *>(file.constData() + pos);
        const quint32 tag = quint32(p[0] | p[1] << 8) << 16 | quint32(p[2] | p[3] << 8);
        const quint32 length = quint32(p[4]) | quint32(p[5]) << 8 | quint32(p[6]) << 16 | quint32(p[7]) << 24;
        if (tag == 0xfffee0dd)
            return true;
        if (tag != 0xfffee000 || pos + 8 + qint64(length) > file.size())
            return false;
        if (!offsetTable)
            fragments->append(QByteArray::fromRawData(file.constData() + pos + 8, int(length)));
        offsetTable = false;
        pos += 8 + qint64(length);
    }
    return false;
}

// Whether a codec's stream got to its end: JPEG, JPEG-LS and JPEG 2000 end
// with the marker FF D9 (perhaps padded with a zero); an RLE frame starts
// with a table of segments that lie inside it.
bool streamEnds(const QByteArray &fragment, const gdcm::TransferSyntax &syntax)
{
    if (syntax == gdcm::TransferSyntax::RLELossless) {
        if (fragment.size() < 64)
            return false;
        const auto *words = reinterpret_cast<const uchar *>(fragment.constData());
        auto word = [&](int i) {
            return quint32(words[4 * i]) | quint32(words[4 * i + 1]) << 8 | quint32(words[4 * i + 2]) << 16
                | quint32(words[4 * i + 3]) << 24;
        };
        const quint32 segments = word(0);
        if (segments < 1 || segments > 15 || word(1) != 64)
            return false;
        for (quint32 i = 2; i <= segments; ++i)
            if (word(int(i)) <= word(int(i - 1)) || word(int(i)) >= quint32(fragment.size()))
                return false;
        return true;
    }
    // One byte pads a fragment to even length; writers use 00 or FF.
    int end = fragment.size();
    if (end >= 3 && !(uchar(fragment.at(end - 2)) == 0xff && uchar(fragment.at(end - 1)) == 0xd9)
        && (fragment.at(end - 1) == '\0' || uchar(fragment.at(end - 1)) == 0xff))
        --end;
    return end >= 2 && uchar(fragment.at(end - 2)) == 0xff && uchar(fragment.at(end - 1)) == 0xd9;
}

// What the header says a frame is, for checking a codestream against it.
struct FrameShape
{
    int rows = 0;
    int columns = 0;
    int samples = 0;
    int bitsAllocated = 0;
};

// A JPEG 2000 frame as the standard has it: a bare codestream, not a JP2
// file, whose boxes GDCM and OpenJPEG read past their ends. Its size
// segment (SIZ) must give the header's size and samples, unsubsampled and no
// deeper than the bits allocated, or GDCM writes the decoded frame past its
// buffer; and its marker segments up to the first tile must fit in it, as
// GDCM skips each by the length it declares and reads the coding style's
// tenth byte.
DicomLoader::Result j2kFits(const QByteArray &fragment, const FrameShape &shape)
{
    const auto *data = reinterpret_cast<const uchar *>(fragment.constData());
    const qint64 end = fragment.size();
    static const uchar jp2[] = { 0x00, 0x00, 0x00, 0x0c, 0x6a, 0x50, 0x20, 0x20 };
    if (end >= 8 && std::memcmp(data, jp2, sizeof jp2) == 0)
        return DicomLoader::Unsupported;
    if (end < 4 || qFromBigEndian<quint16>(data) != 0xff4f || qFromBigEndian<quint16>(data + 2) != 0xff51)
        return DicomLoader::Incomplete;
    // SIZ: its length, capabilities, the image's and tiles' extents and
    // offsets, then the components.
    if (end < 42)
        return DicomLoader::Incomplete;
    const int components = qFromBigEndian<quint16>(data + 40);
    const int sizLength = qFromBigEndian<quint16>(data + 4);
    if (sizLength != 38 + 3 * components || 4 + sizLength > end)
        return DicomLoader::Incomplete;
    const qint64 width = qint64(qFromBigEndian<quint32>(data + 8)) - qFromBigEndian<quint32>(data + 16);
    const qint64 height = qint64(qFromBigEndian<quint32>(data + 12)) - qFromBigEndian<quint32>(data + 20);
    if (width != shape.columns || height != shape.rows || components != shape.samples)
        return DicomLoader::Unreadable;
    for (int c = 0; c < components; ++c) {
        const uchar *component = data + 42 + 3 * c;
        if ((component[0] & 0x7f) + 1 > shape.bitsAllocated || component[1] != 1 || component[2] != 1)
            return DicomLoader::Unreadable;
    }
    qint64 pos = 2;
    while (pos + 2 <= end) {
        const quint16 marker = qFromBigEndian<quint16>(data + pos);
        pos += 2;
        if (marker == 0xff93) // SOD: the first tile's data
            return DicomLoader::Loaded;
        const bool noLength = (marker >= 0xff30 && marker <= 0xff3f) || marker == 0xff4f || marker == 0xffd9
            || marker == 0xff92;
        if (noLength)
            continue;
        if (pos + 2 > end)
            return DicomLoader::Incomplete;
        const qint64 length = qFromBigEndian<quint16>(data + pos);
        if (length < 2 || pos + length > end || (marker == 0xff52 && length < 12))
            return DicomLoader::Incomplete;
        pos += length;
    }
    return DicomLoader::Incomplete;
}

// A JPEG frame (baseline, extended, lossless or JPEG-LS) whose frame header
// gives the header's size and samples, no deeper than the bits allocated:
// the decoders write what the stream says into a buffer of the header's
// size.
DicomLoader::Result jpegFits(const QByteArray &fragment, const FrameShape &shape)
{
    const auto *data = reinterpret_cast<const uchar *>(fragment.constData());
    const qint64 end = fragment.size();
    if (end < 2 || qFromBigEndian<quint16>(data) != 0xffd8) // SOI
        return DicomLoader::Incomplete;
    qint64 pos = 2;
    while (pos + 4 <= end) {
        if (data[pos] != 0xff)
            return DicomLoader::Incomplete;
        const uchar marker = data[pos + 1];
        if (marker == 0xff) { // fill byte
            ++pos;
            continue;
        }
        const qint64 length = qFromBigEndian<quint16>(data + pos + 2);
        if (length < 2 || pos + 2 + length > end)
            return DicomLoader::Incomplete;
        const bool frameHeader = (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc)
            || marker == 0xf7;
        if (frameHeader) {
            if (length < 8)
                return DicomLoader::Incomplete;
            const uchar *sof = data + pos + 4;
            const int precision = sof[0], rows = qFromBigEndian<quint16>(sof + 1),
                      columns = qFromBigEndian<quint16>(sof + 3), components = sof[5];
            if (rows != shape.rows || columns != shape.columns || components != shape.samples || precision < 2
                || precision > shape.bitsAllocated)
                return DicomLoader::Unreadable;
            return DicomLoader::Loaded;
        }
        pos += 2 + length;
    }
    return DicomLoader::Incomplete;
}

// One RLE frame decoded: a segment for each byte of each sample, the most
// significant byte first, each packed as runs (PackBits). The samples come
// out interleaved, in the machine's byte order, as GDCM hands them over.
bool rleFrame(const QByteArray &fragment, const Layout &layout, std::vector<char> *out)
{
    const int bytes = layout.bitsAllocated / 8;
    const qint64 pixels = qint64(layout.columns) * layout.rows;
    const int segments = layout.samples * bytes;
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
        if (begin < 64 || end > fragment.size() || begin > end)
            return false;
        const int sample = segment / bytes;
        // Most significant first; where it goes in memory is the machine's.
        const int byteInSample = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? bytes - 1 - segment % bytes : segment % bytes;
        qint64 written = 0, at = begin;
        auto put = [&](uchar value) {
            (*out)[std::size_t((written * layout.samples + sample) * bytes + byteInSample)] = char(value);
            ++written;
        };
        while (written < pixels && at < end) {
            const int n = int(static_cast<signed char>(data[at++]));
            if (n >= 0) {
                if (at + n + 1 > end)
                    return false;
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

// Pixel data shorter than the header promises is refused, whatever GDCM
// makes of it: it fills what is missing with values of its own.
bool pixelDataComplete(const gdcm::DataSet &ds, const gdcm::TransferSyntax &syntax, const Layout &layout,
                       const QByteArray &file)
{
    const gdcm::Tag pixelData(0x7fe0, 0x0010);
    if (!ds.FindDataElement(pixelData))
        return false;
    const gdcm::DataElement &element = ds.GetDataElement(pixelData);
    if (syntax.IsEncapsulated()) {
        QList<QByteArray> fragments;
        if (!fragmentsOf(file, &fragments) || fragments.isEmpty())
            return false;
        // A fragment a frame: each must be whole. Frames split over several
        // fragments: the last one ends the last frame.
        if (fragments.size() == layout.frames || syntax == gdcm::TransferSyntax::RLELossless) {
            for (const QByteArray &fragment : fragments)
                if (!streamEnds(fragment, syntax))
                    return false;
            return true;
        }
        return streamEnds(fragments.last(), syntax);
    }
    const gdcm::ByteValue *value = element.GetByteValue();
    qint64 wanted = layout.frameBytes() * layout.frames;
    // YBR_FULL_422 keeps one pair of colour samples for two pixels.
    if (layout.photometric == gdcm::PhotometricInterpretation::YBR_FULL_422)
        wanted = wanted * 2 / 3;
    if (!value || qint64(value->GetLength()) < wanted)
        return false;
    // A deflated file's bytes are not the dataset's: GDCM inflated them and
    // would have failed on a stream cut short.
    return syntax == gdcm::TransferSyntax::DeflatedExplicitVRLittleEndian || bytesAfterPixelData(file) >= wanted;
}

} // namespace

bool DicomLoader::hasMarker(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(132);
    return head.size() == 132 && head.mid(128, 4) == "DICM";
}

DicomLoader::Result DicomLoader::load(const QString &path, DicomImage *image, QString *detail)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Unreadable;
    if (file.size() > kMaxFileBytes)
        return TooLarge;
    return loadBytes(file.readAll(), image, detail);
}

namespace {

// The pixel values of the first frame as unsigned 16-bit numbers and the
// line from them to the modality's values.
struct Grey
{
    QImage image;
    double slope = 1.0;
    double intercept = 0.0;
};

// One sample of the decoded buffer, masked to the bits stored and signed as
// the file says. GDCM hands the samples over in the machine's byte order.
inline int sampleAt(const char *data, qint64 index, const Layout &layout)
{
    uint32_t raw = layout.bitsAllocated == 8 ? uint8_t(data[index]) : reinterpret_cast<const uint16_t *>(data)[index];
    const uint32_t mask = layout.bitsStored >= 32 ? 0xffffffffu : ((1u << layout.bitsStored) - 1);
    raw &= mask;
    if (layout.isSigned && (raw & (1u << (layout.bitsStored - 1))))
        return int(raw) - int(1u << layout.bitsStored);
    return int(raw);
}

Grey greyOf(const char *data, const Layout &layout, const gdcm::DataSet &ds)
{
    Grey grey;
    const qint64 count = qint64(layout.columns) * layout.rows;
    const bool inverted = layout.photometric == gdcm::PhotometricInterpretation::MONOCHROME1;
    double slope = decimalOf(ds, 0x0028, 0x1053, 0, 1.0);
    if (slope == 0.0)
        slope = 1.0;
    double intercept = decimalOf(ds, 0x0028, 0x1052, 0, 0.0);

    // A Modality LUT in place of the rescale: its outputs are the values.
    std::vector<uint16_t> descriptor, table;
    const gdcm::SequenceOfItems *lutSequence = nullptr;
    const gdcm::Tag modalityLut(0x0028, 0x3000);
    if (ds.FindDataElement(modalityLut))
        lutSequence = ds.GetDataElement(modalityLut).GetValueAsSQ().GetPointer();
    bool useLut = false;
    if (lutSequence && lutSequence->GetNumberOfItems() >= 1) {
        const gdcm::DataSet &item = lutSequence->GetItem(1).GetNestedDataSet();
        useLut = ushortsOf(item, gdcm::Tag(0x0028, 0x3002), &descriptor) && descriptor.size() >= 3
            && ushortsOf(item, gdcm::Tag(0x0028, 0x3006), &table) && !table.empty();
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
    Q_UNUSED(count)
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
    const int shift = qMax(0, layout.bitsStored - 8);
    auto sample = [&](qint64 pixel, int channel) {
        const qint64 index = layout.planar ? channel * count + pixel : pixel * 3 + channel;
        return sampleAt(data, index, layout) >> shift;
    };
    const bool ybr = layout.photometric == gdcm::PhotometricInterpretation::YBR_FULL
        || layout.photometric == gdcm::PhotometricInterpretation::YBR_FULL_422;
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
QImage paletteOf(const char *data, const Layout &layout, const gdcm::DataSet &ds)
{
    std::vector<uint16_t> descriptor[3], table[3];
    for (int c = 0; c < 3; ++c) {
        if (!ushortsOf(ds, gdcm::Tag(0x0028, uint16_t(0x1101 + c)), &descriptor[c]) || descriptor[c].size() < 3
            || !ushortsOf(ds, gdcm::Tag(0x0028, uint16_t(0x1201 + c)), &table[c]) || table[c].empty())
            return QImage();
    }
    QImage image(layout.columns, layout.rows, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    auto entry = [&](int c, int v) {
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

// The file's first window (or its VOI LUT's range), in the pixels' values.
void windowOf(const gdcm::DataSet &ds, const Grey &grey, DicomImage *out)
{
    double low = 0, high = 0;
    const double centre = decimalOf(ds, 0x0028, 0x1050, 0, qQNaN());
    const double width = decimalOf(ds, 0x0028, 0x1051, 0, qQNaN());
    if (std::isfinite(centre) && std::isfinite(width) && width >= 1.0) {
        low = centre - 0.5 - (width - 1) / 2;
        high = centre - 0.5 + (width - 1) / 2;
    } else {
        const gdcm::Tag voiLut(0x0028, 0x3010);
        if (!ds.FindDataElement(voiLut))
            return;
        const gdcm::SequenceOfItems *items = ds.GetDataElement(voiLut).GetValueAsSQ().GetPointer();
        std::vector<uint16_t> descriptor;
        if (!items || items->GetNumberOfItems() < 1
            || !ushortsOf(items->GetItem(1).GetNestedDataSet(), gdcm::Tag(0x0028, 0x3002), &descriptor)
            || descriptor.size() < 3 || descriptor[0] == 0)
            return;
        low = descriptor[1];
        high = double(descriptor[1]) + descriptor[0] - 1;
    }
    if (!(high > low))
        return;
    double a = (low - grey.intercept) / grey.slope;
    double b = (high - grey.intercept) / grey.slope;
    if (a > b)
        std::swap(a, b);
    out->hasWindow = true;
    out->windowLow = a;
    out->windowHigh = b;
}

// Where the millimetres come from: the pixel spacing, else for projection
// radiographs the detector's, corrected by the estimated magnification when
// the file gives it. Row spacing first (between rows), then column spacing.
void spacingOf(const gdcm::DataSet &ds, double *row, double *column, ScaleSource *source)
{
    *row = decimalOf(ds, 0x0028, 0x0030, 0, 0);
    *column = decimalOf(ds, 0x0028, 0x0030, 1, 0);
    if (*row > 0 && *column > 0) {
        *source = ScaleSource::FileSpacing;
        return;
    }
    static const QList<QByteArray> projection = { "CR", "DX", "MG", "IO", "RF", "XA" };
    if (!projection.contains(bytesOf(ds, 0x0008, 0x0060).trimmed()))
        return;
    *row = decimalOf(ds, 0x0018, 0x1164, 0, 0);
    *column = decimalOf(ds, 0x0018, 0x1164, 1, 0);
    if (!(*row > 0 && *column > 0))
        return;
    const double magnification = decimalOf(ds, 0x0018, 0x1114, 0, 0);
    if (magnification > 0) {
        *row /= magnification;
        *column /= magnification;
        *source = ScaleSource::FileSpacing;
    } else {
        *source = ScaleSource::Detector;
    }
}

// Pixels that are not square are stretched along their longer side, so that
// a screen pixel is square in millimetres: angles and lengths are then true.
QImage squared(const QImage &image, double row, double column, double *spacing)
{
    *spacing = std::min(row, column);
    if (std::fabs(row - column) <= 0.005 * std::max(row, column)) {
        *spacing = column;
        return image;
    }
    const double sx = column / *spacing, sy = row / *spacing;
    const qint64 w = qint64(std::lround(image.width() * sx)), h = qint64(std::lround(image.height() * sy));
    if (w > DicomLoader::kMaxSide || h > DicomLoader::kMaxSide || w * h > DicomLoader::kMaxPixels)
        return QImage();
    QImage out(int(w), int(h), image.format());
    if (out.isNull())
        return out;
    const int bytes = image.depth() / 8;
    // Nearest neighbour along the stretched side: a pixel is repeated, never
    // blended with its neighbour into a value the detector did not measure.
    for (int y = 0; y < out.height(); ++y) {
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

// GDCM's image reader, stopped before it reads what stops its process: a
// palette whose first entry does not map value 0 (or of an entry size
// other than 8 or 16 bits) fails one of its assertions, and an RLE frame
// that claims no segments divides by zero as it reads the image (GDCM
// tries a frame to see whether it is lossy), and a compressed frame whose
// own header disagrees with the file's, or whose segments claim more than
// it holds, is read or written past its end.
class CheckedImageReader : public gdcm::ImageReader
{
public:
    explicit CheckedImageReader(const QByteArray &file)
        : m_file(file)
    {
    }
    // Loaded when nothing was refused; else what to answer.
    DicomLoader::Result refusal() const { return m_refusal; }
    const QString &refusalDetail() const { return m_detail; }

protected:
    bool ReadImage(const gdcm::MediaStorage &ms) override
    {
        const gdcm::DataSet &ds = GetFile().GetDataSet();
        for (uint16_t element = 0x1101; element <= 0x1103; ++element) {
            std::vector<uint16_t> descriptor;
            if (!ds.FindDataElement(gdcm::Tag(0x0028, element)))
                continue;
            if (!ushortsOf(ds, gdcm::Tag(0x0028, element), &descriptor) || descriptor.size() < 3 || descriptor[1] != 0
                || (descriptor[2] != 8 && descriptor[2] != 16))
                return refuse(DicomLoader::Unsupported, QStringLiteral("PALETTE COLOR"));
        }
        // Without pixel data there is nothing to decode: GDCM says so.
        if (!ds.FindDataElement(gdcm::Tag(0x7fe0, 0x0010)))
            return gdcm::ImageReader::ReadImage(ms);
        const gdcm::TransferSyntax syntax = GetFile().GetHeader().GetDataSetTransferSyntax();
        if (syntax == gdcm::TransferSyntax::RLELossless && !rleSound(ds))
            return refuse(DicomLoader::Incomplete, QString());
        const bool j2k = syntax == gdcm::TransferSyntax::JPEG2000Lossless || syntax == gdcm::TransferSyntax::JPEG2000;
        const bool jpeg = syntax == gdcm::TransferSyntax::JPEGBaselineProcess1
            || syntax == gdcm::TransferSyntax::JPEGExtendedProcess2_4
            || syntax == gdcm::TransferSyntax::JPEGLosslessProcess14
            || syntax == gdcm::TransferSyntax::JPEGLosslessProcess14_1 || syntax == gdcm::TransferSyntax::JPEGLSLossless
            || syntax == gdcm::TransferSyntax::JPEGLSNearLossless;
        if (j2k || jpeg) {
            const DicomLoader::Result fits = codestreamFits(ds, j2k);
            if (fits != DicomLoader::Loaded)
                return refuse(fits, fits == DicomLoader::Unsupported ? QStringLiteral("JPEG 2000 (JP2)") : QString());
        }
        return gdcm::ImageReader::ReadImage(ms);
    }

private:
    bool refuse(DicomLoader::Result result, const QString &detail)
    {
        m_refusal = result;
        m_detail = detail;
        return false;
    }

    // Every RLE frame with as many segments as the samples have bytes, each
    // inside the frame.
    bool rleSound(const gdcm::DataSet &ds) const
    {
        std::vector<uint16_t> samples, bits;
        if (!ushortsOf(ds, gdcm::Tag(0x0028, 0x0002), &samples) || samples.empty()
            || !ushortsOf(ds, gdcm::Tag(0x0028, 0x0100), &bits) || bits.empty())
            return false;
        const quint32 segments = quint32(samples[0]) * quint32(bits[0] / 8);
        QList<QByteArray> fragments;
        if (!fragmentsOf(m_file, &fragments) || fragments.isEmpty())
            return false;
        for (const QByteArray &fragment : qAsConst(fragments)) {
            if (!streamEnds(fragment, gdcm::TransferSyntax::RLELossless)
                || qFromLittleEndian<quint32>(fragment.constData()) != segments)
                return false;
        }
        return true;
    }

    // The first fragment of each frame (each fragment is a frame when
    // there are as many; else the first begins the only one GDCM decodes
    // first) checked against what the header says.
    DicomLoader::Result codestreamFits(const gdcm::DataSet &ds, bool j2k) const
    {
        std::vector<uint16_t> rows, columns, samples, bits;
        if (!ushortsOf(ds, gdcm::Tag(0x0028, 0x0010), &rows) || rows.empty()
            || !ushortsOf(ds, gdcm::Tag(0x0028, 0x0011), &columns) || columns.empty()
            || !ushortsOf(ds, gdcm::Tag(0x0028, 0x0002), &samples) || samples.empty()
            || !ushortsOf(ds, gdcm::Tag(0x0028, 0x0100), &bits) || bits.empty())
            return DicomLoader::Unreadable;
        const FrameShape shape{ rows[0], columns[0], samples[0], bits[0] };
        QList<QByteArray> fragments;
        if (!fragmentsOf(m_file, &fragments) || fragments.isEmpty())
            return DicomLoader::Incomplete;
        const int frames = int(qBound(1.0, decimalOf(ds, 0x0028, 0x0008, 0, 1), 1e9));
        if (fragments.size() != frames)
            fragments = { fragments.size() == 1 || !j2k ? fragments.first() : fragments.join() };
        for (const QByteArray &fragment : qAsConst(fragments)) {
            const DicomLoader::Result fits = j2k ? j2kFits(fragment, shape) : jpegFits(fragment, shape);
            if (fits != DicomLoader::Loaded)
                return fits;
        }
        return DicomLoader::Loaded;
    }

    const QByteArray &m_file;
    DicomLoader::Result m_refusal = DicomLoader::Loaded;
    QString m_detail;
};

bool decodable(const gdcm::TransferSyntax &syntax)
{
    switch (gdcm::TransferSyntax::TSType(syntax)) {
    case gdcm::TransferSyntax::ImplicitVRLittleEndian:
    case gdcm::TransferSyntax::ExplicitVRLittleEndian:
    case gdcm::TransferSyntax::ExplicitVRBigEndian:
    case gdcm::TransferSyntax::DeflatedExplicitVRLittleEndian:
    case gdcm::TransferSyntax::JPEGBaselineProcess1:
    case gdcm::TransferSyntax::JPEGExtendedProcess2_4:
    case gdcm::TransferSyntax::JPEGLosslessProcess14:
    case gdcm::TransferSyntax::JPEGLosslessProcess14_1:
    case gdcm::TransferSyntax::JPEGLSLossless:
    case gdcm::TransferSyntax::JPEGLSNearLossless:
    case gdcm::TransferSyntax::JPEG2000Lossless:
    case gdcm::TransferSyntax::JPEG2000:
    case gdcm::TransferSyntax::RLELossless:
        return true;
    default:
        return false;
    }
}

DicomLoader::Result decode(const QByteArray &bytes, DicomImage *out, QString *detail,
                           const std::function<void(qint64)> &beforeDecode)
{
    // Lengths that do not fit are refused before GDCM allocates them.
    const bool marked = bytes.size() >= 132 && bytes.mid(128, 4) == "DICM";
    switch (DicomStructure::check(bytes)) {
    case DicomStructure::Fits:
        break;
    case DicomStructure::CutShort:
        return DicomLoader::Incomplete;
    case DicomStructure::Broken:
        return marked ? DicomLoader::Unreadable : DicomLoader::NotDicom;
    }
    MemoryBuffer buffer(bytes.constData(), std::size_t(bytes.size()));
    std::istream in(&buffer);
    CheckedImageReader reader(bytes);
    reader.SetStream(in);
    const bool read = reader.Read();
    const gdcm::File &file = reader.GetFile();
    const gdcm::DataSet &ds = file.GetDataSet();
    const QByteArray syntaxUid = bytesOf(file.GetHeader(), 0x0002, 0x0010);
    if (reader.refusal() != DicomLoader::Loaded) {
        if (detail)
            *detail = reader.refusalDetail();
        return reader.refusal();
    }
    if (!read) {
        // A dataset without an image (a report, a DICOMDIR) still reads.
        in.clear();
        in.seekg(0);
        gdcm::Reader plain;
        plain.SetStream(in);
        if (!plain.Read() || plain.GetFile().GetDataSet().IsEmpty())
            return DicomLoader::NotDicom;
        if (!plain.GetFile().GetDataSet().FindDataElement(gdcm::Tag(0x7fe0, 0x0010)))
            return DicomLoader::NoImage;
        // Pixel data in a syntax we cannot decode, or an image module too
        // broken to read.
        const QByteArray uid = bytesOf(plain.GetFile().GetHeader(), 0x0002, 0x0010);
        if (uid.isEmpty() || decodable(gdcm::TransferSyntax(gdcm::TransferSyntax::GetTSType(uid.constData()))))
            return DicomLoader::Unreadable;
        if (detail)
            *detail = QString::fromLatin1(uid);
        return DicomLoader::Unsupported;
    }
    if (!ds.FindDataElement(gdcm::Tag(0x7fe0, 0x0010)))
        return DicomLoader::NoImage;
    const gdcm::Image &image = reader.GetImage();
    const gdcm::TransferSyntax &syntax = image.GetTransferSyntax();
    if (detail)
        *detail = QString::fromLatin1(syntaxUid.isEmpty() ? QByteArray(syntax.GetString()) : syntaxUid);
    if (!decodable(syntax))
        return DicomLoader::Unsupported;

    Layout layout;
    const DicomLoader::Result shape = checkedLayout(image, &layout, detail);
    if (shape != DicomLoader::Loaded)
        return shape;
    if (!pixelDataComplete(ds, syntax, layout, bytes))
        return DicomLoader::Incomplete;
    if (beforeDecode)
        beforeDecode(layout.frameBytes() * layout.frames);
    std::vector<char> pixels;
    if (syntax == gdcm::TransferSyntax::RLELossless) {
        // Ours: GDCM puts the segments of 16-bit colour in the wrong order.
        QList<QByteArray> fragments;
        if (!fragmentsOf(bytes, &fragments) || fragments.isEmpty() || !rleFrame(fragments.first(), layout, &pixels))
            return DicomLoader::Incomplete;
        layout.planar = 0;
    } else {
        const qint64 length = qint64(image.GetBufferLength());
        if (length != layout.frameBytes() * layout.frames)
            return DicomLoader::Unsupported;
        pixels.resize(static_cast<std::size_t>(length));
        if (!image.GetBuffer(pixels.data()))
            return DicomLoader::Incomplete;
    }

    using PI = gdcm::PhotometricInterpretation;
    Grey grey;
    QImage picture;
    switch (layout.photometric) {
    case PI::MONOCHROME1:
    case PI::MONOCHROME2:
        if (layout.samples != 1)
            return DicomLoader::Unsupported;
        grey = greyOf(pixels.data(), layout, ds);
        picture = grey.image;
        break;
    case PI::PALETTE_COLOR:
        if (layout.samples != 1)
            return DicomLoader::Unsupported;
        picture = paletteOf(pixels.data(), layout, ds);
        break;
    case PI::RGB:
    case PI::YBR_FULL:
    case PI::YBR_FULL_422:
    // JPEG 2000's colour transforms are undone by its decoder.
    case PI::YBR_RCT:
    case PI::YBR_ICT:
        if (layout.samples != 3)
            return DicomLoader::Unsupported;
        picture = colourOf(pixels.data(), layout);
        break;
    default:
        return DicomLoader::Unsupported;
    }
    if (picture.isNull())
        return DicomLoader::Unreadable;

    DicomImage result;
    result.transferSyntax = *detail;
    result.frames = layout.frames;
    result.valueSlope = grey.slope;
    result.valueIntercept = grey.intercept;
    if (!grey.image.isNull())
        windowOf(ds, grey, &result);
    double row = 0, column = 0;
    spacingOf(ds, &row, &column, &result.scaleSource);
    if (result.scaleSource != ScaleSource::None) {
        picture = squared(picture, row, column, &result.millimetresPerPixel);
        if (picture.isNull())
            return DicomLoader::TooLarge;
    }
    result.pixels = picture;
    result.patient = DicomText::patientOf(ds);
    *out = result;
    return DicomLoader::Loaded;
}

} // namespace

DicomLoader::Result DicomLoader::loadBytes(const QByteArray &bytes, DicomImage *image, QString *detail,
                                           const std::function<void(qint64)> &beforeDecode)
{
    // GDCM's complaints about broken files mean nothing to the user and
    // cost time to format.
    static const bool quiet = [] {
        gdcm::Trace::SetWarning(false);
        gdcm::Trace::SetError(false);
        gdcm::Trace::SetDebug(false);
        return true;
    }();
    Q_UNUSED(quiet)
    // Whatever GDCM throws stays here: nothing of a half-read file gets out.
    try {
        // The syntax's UID is both the refusal's detail and the image's.
        QString said;
        return decode(bytes, image, detail ? detail : &said, beforeDecode);
    } catch (...) {
        return Unreadable;
    }
}
