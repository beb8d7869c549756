#include "imaging/dicomloader.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cstdint>
#include <vector>

#include "imaging/dicompixels.h"
#include "imaging/dicomstructure.h"
#include "imaging/gdcmreading.h"
#include "imaging/jpeg2000.h"
#include "imaging/losslessjpeg.h"
#include "imaging/nativeheader.h"

namespace {

using DicomPixels::Layout;
using DicomPixels::Photometric;

const QByteArray kImplicitLittle("1.2.840.10008.1.2");
const QByteArray kExplicitLittle("1.2.840.10008.1.2.1");
const QByteArray kExplicitBig("1.2.840.10008.1.2.2");
const QByteArray kDeflated("1.2.840.10008.1.2.1.99");
const QByteArray kRle("1.2.840.10008.1.2.5");
const QByteArray kJpegLossless("1.2.840.10008.1.2.4.57");
const QByteArray kJpegLosslessFirstOrder("1.2.840.10008.1.2.4.70");
const QByteArray kJpeg2000Lossless("1.2.840.10008.1.2.4.90");
const QByteArray kJpeg2000("1.2.840.10008.1.2.4.91");

// The syntaxes read here without GDCM: samples as they are stored, or
// packed as runs. A file without a meta group is one of the first two.
bool native(const QByteArray &syntax)
{
    return syntax.isEmpty() || syntax == kImplicitLittle || syntax == kExplicitLittle || syntax == kExplicitBig
        || syntax == kDeflated || syntax == kRle;
}

// The first frame's samples from a file read without GDCM, as the machine
// holds numbers; points into the dataset where it can, else into `buffer`.
DicomLoader::Result samplesOf(const NativeHeader &header, Layout *layout, std::vector<char> *buffer,
                              const char **samples)
{
    const DicomStructure::Element *pixels = header.element(0x7fe0, 0x0010);
    const QByteArray &bytes = header.dataset().bytes;
    if (header.dataset().syntax == kRle) {
        QList<QByteArray> fragments;
        if (!pixels->undefinedLength || !DicomStructure::fragmentsOf(bytes, &fragments) || fragments.isEmpty())
            return DicomLoader::Incomplete;
        // One fragment a frame; each must decode whole.
        if (fragments.size() != layout->frames && layout->frames > 1)
            return DicomLoader::Incomplete;
        if (!DicomPixels::rleFrame(fragments.first(), *layout, buffer))
            return DicomLoader::Incomplete;
        layout->planar = 0;
        *samples = buffer->data();
        return DicomLoader::Loaded;
    }
    if (pixels->undefinedLength)
        return DicomLoader::Unreadable; // fragments in a syntax that has none
    // Pixel data shorter than the header promises: the rest would be
    // invented. YBR_FULL_422 keeps one pair of colour samples for two pixels.
    const bool pairs = layout->photometric == Photometric::YbrFull422 && layout->samples == 3;
    const qint64 frame = pairs ? (qint64(layout->columns) + 1) / 2 * 4 * layout->rows : layout->frameBytes();
    if (pixels->length < frame * layout->frames)
        return DicomLoader::Incomplete;
    const char *data = bytes.constData() + pixels->offset;
    if (pairs) {
        if (layout->bitsAllocated != 8 || layout->planar)
            return DicomLoader::Unsupported;
        *buffer = DicomPixels::spreadYbr422(data, *layout);
        layout->photometric = Photometric::YbrFull;
        *samples = buffer->data();
        return DicomLoader::Loaded;
    }
    const bool swap = header.dataset().bigEndian && layout->bitsAllocated == 16 && Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
    const bool misaligned = layout->bitsAllocated == 16 && reinterpret_cast<std::uintptr_t>(data) % 2 != 0;
    if (!swap && !misaligned) {
        *samples = data; // the file's own bytes: no copy of a large image
        return DicomLoader::Loaded;
    }
    buffer->assign(data, data + frame);
    if (swap)
        for (qint64 i = 0; i + 1 < frame; i += 2)
            std::swap((*buffer)[std::size_t(i)], (*buffer)[std::size_t(i + 1)]);
    *samples = buffer->data();
    return DicomLoader::Loaded;
}

DicomLoader::Result decodeNative(DicomStructure::Dataset dataset, DicomImage *out, QString *detail,
                                 const std::function<void(qint64)> &beforeDecode)
{
    const NativeHeader header(std::move(dataset));
    const QByteArray &syntax = header.dataset().syntax;
    if (!header.has(0x7fe0, 0x0010))
        return DicomLoader::NoImage;
    *detail = QString::fromLatin1(!syntax.isEmpty() ? syntax
                                  : header.dataset().explicitVr ? (header.dataset().bigEndian ? kExplicitBig : kExplicitLittle)
                                                                : kImplicitLittle);
    Layout layout = DicomPixels::layoutOf(header);
    const DicomLoader::Result checked = DicomPixels::check(layout, detail);
    if (checked != DicomLoader::Loaded)
        return checked;
    if (beforeDecode)
        beforeDecode(layout.frameBytes());
    std::vector<char> buffer;
    const char *samples = nullptr;
    const DicomLoader::Result read = samplesOf(header, &layout, &buffer, &samples);
    if (read != DicomLoader::Loaded)
        return read;
    const QString syntaxName = *detail;
    const DicomLoader::Result made = DicomPixels::interpret(samples, layout, header, out);
    if (made == DicomLoader::Loaded)
        out->transferSyntax = syntaxName;
    return made;
}

// The one frame of an encapsulated image in `syntaxes`, for a decoder of
// the program's own: its layout, checked, and its stream, gathered from
// however many fragments it spans. False when the file is not such a frame.
bool oneFrame(const NativeHeader &header, Layout *layout, QByteArray *stream)
{
    const DicomStructure::Element *pixels = header.element(0x7fe0, 0x0010);
    if (!pixels || !pixels->undefinedLength)
        return false;
    *layout = DicomPixels::layoutOf(header);
    QString refusal;
    if (layout->frames != 1 || DicomPixels::check(*layout, &refusal) != DicomLoader::Loaded)
        return false;
    QList<QByteArray> fragments;
    if (!DicomStructure::fragmentsOf(header.dataset().bytes, &fragments) || fragments.isEmpty())
        return false;
    *stream = fragments.size() == 1 ? fragments.first() : fragments.join();
    return true;
}

bool grey(const Layout &layout)
{
    return layout.samples == 1
        && (layout.photometric == Photometric::Monochrome1 || layout.photometric == Photometric::Monochrome2);
}

DicomLoader::Result interpretOwn(const char *samples, const Layout &layout, const NativeHeader &header,
                                 DicomImage *out, QString *detail)
{
    *detail = QString::fromLatin1(header.dataset().syntax);
    const DicomLoader::Result made = DicomPixels::interpret(samples, layout, header, out);
    if (made == DicomLoader::Loaded)
        out->transferSyntax = *detail;
    return made;
}

// A lossless JPEG radiograph (one frame, grey or RGB), decoded here rather
// than in the helper: the way most archives store them. False when GDCM is
// to decode it: another layout, a stream this decoder leaves to GDCM, or a
// broken one (GDCM's checks then say why it is refused).
bool decodeOwnJpeg(const DicomStructure::Dataset &dataset, DicomImage *out, QString *detail,
                   const std::function<void(qint64)> &beforeDecode, DicomLoader::Result *result)
{
    if (dataset.syntax != kJpegLossless && dataset.syntax != kJpegLosslessFirstOrder)
        return false;
    const NativeHeader header(dataset);
    Layout layout;
    QByteArray stream;
    if (!oneFrame(header, &layout, &stream)
        || !(grey(layout) || (layout.samples == 3 && layout.photometric == Photometric::Rgb)))
        return false;
    if (beforeDecode)
        beforeDecode(layout.frameBytes());
    std::vector<char> samples;
    if (LosslessJpeg::decode(reinterpret_cast<const uchar *>(stream.constData()), stream.size(), layout.columns,
                             layout.rows, layout.samples, layout.bitsAllocated, &samples)
        != LosslessJpeg::Outcome::Decoded)
        return false;
    layout.planar = 0; // a JPEG frame's components come interleaved
    *result = interpretOwn(samples.data(), layout, header, out, detail);
    return true;
}

// A grey JPEG 2000 radiograph, decoded with OpenJPEG straight into its
// samples (GDCM would decode it with OpenJPEG too, then copy it twice).
// Only in the helper. False when GDCM is to decode it; a frame that is not
// whole is refused.
bool decodeOwnJpeg2000(const DicomStructure::Dataset &dataset, DicomImage *out, QString *detail,
                       const std::function<void(qint64)> &beforeDecode, DicomLoader::Result *result)
{
    if (dataset.syntax != kJpeg2000Lossless && dataset.syntax != kJpeg2000)
        return false;
    const NativeHeader header(dataset);
    Layout layout;
    QByteArray stream;
    if (!oneFrame(header, &layout, &stream) || !grey(layout))
        return false;
    if (beforeDecode)
        beforeDecode(layout.frameBytes());
    std::vector<char> samples;
    int precision = 0;
    switch (Jpeg2000::decodeGrey(stream, layout.columns, layout.rows, layout.bitsAllocated, layout.isSigned,
                                 &precision, &samples)) {
    case Jpeg2000::Outcome::NotHandled:
        return false;
    case Jpeg2000::Outcome::Broken:
        // GDCM would show what OpenJPEG left of it.
        *result = DicomLoader::Incomplete;
        return true;
    case Jpeg2000::Outcome::OutOfMemory:
        *result = DicomLoader::TooLarge;
        return true;
    case Jpeg2000::Outcome::Decoded:
        break;
    }
    // Encoders write the bits allocated as the codestream's depth; its
    // samples are what the bits stored then mean, as GDCM takes them.
    layout.bitsStored = qMax(layout.bitsStored, precision);
    *result = interpretOwn(samples.data(), layout, header, out, detail);
    return true;
}

} // namespace

bool DicomLoader::hasMarker(const QString &path)
{
    // Never opened unless regular: a named pipe would block the open.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(132);
    return head.size() == 132 && head.mid(128, 4) == "DICM";
}

DicomLoader::Result DicomLoader::load(const QString &path, DicomImage *image, QString *detail)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return Unreadable;
    if (info.size() > kMaxFileBytes)
        return TooLarge;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Unreadable;
    return loadBytes(file.readAll(), image, detail);
}

bool DicomLoader::needsCodec(const QByteArray &bytes)
{
    return GdcmReading::handles(DicomStructure::transferSyntax(bytes));
}

bool DicomLoader::loadWithoutCodec(const QByteArray &bytes, DicomImage *image, QString *detail, Result *result)
{
    DicomStructure::Dataset dataset;
    if (DicomStructure::check(bytes, &dataset) != DicomStructure::Fits)
        return false;
    QString said;
    try {
        return decodeOwnJpeg(dataset, image, detail ? detail : &said, nullptr, result);
    } catch (...) {
        return false; // the helper tries
    }
}

DicomLoader::Result DicomLoader::loadBytes(const QByteArray &bytes, DicomImage *image, QString *detail,
                                           const std::function<void(qint64)> &beforeDecode)
{
    // The syntax's UID is both the refusal's detail and the image's.
    QString said;
    QString *saying = detail ? detail : &said;
    // Lengths that do not fit are refused before anything is allocated at
    // them (GDCM allocates a value at its declared length before reading it).
    const bool marked = bytes.size() >= 132 && bytes.mid(128, 4) == "DICM";
    DicomStructure::Dataset dataset;
    switch (DicomStructure::check(bytes, &dataset)) {
    case DicomStructure::Fits:
        break;
    case DicomStructure::CutShort:
        return Incomplete;
    case DicomStructure::Broken:
        return marked ? Unreadable : NotDicom;
    }
    if (!marked && dataset.elements.isEmpty())
        return NotDicom;
    // Whatever GDCM throws, or an allocation that fails, stays here: nothing
    // of a half-read file gets out.
    try {
        Result own = Unreadable;
        if (decodeOwnJpeg(dataset, image, saying, beforeDecode, &own)
            || decodeOwnJpeg2000(dataset, image, saying, beforeDecode, &own))
            return own;
        if (GdcmReading::handles(dataset.syntax))
            return GdcmReading::decode(bytes, image, saying, beforeDecode);
        if (!native(dataset.syntax)) {
            if (!dataset.elements.contains(0x7fe00010))
                return NoImage;
            *saying = QString::fromLatin1(dataset.syntax);
            return Unsupported;
        }
        return decodeNative(std::move(dataset), image, saying, beforeDecode);
    } catch (...) {
        return Unreadable;
    }
}
