#include "imaging/gdcmreading.h"

#include <QList>
#include <QtEndian>
#include <algorithm>
#include <climits>
#include <cstring>
#include <istream>
#include <streambuf>
#include <vector>

#include <gdcmDataSet.h>
#include <gdcmFile.h>
#include <gdcmImage.h>
#include <gdcmImageReader.h>
#include <gdcmMediaStorage.h>
#include <gdcmReader.h>
#include <gdcmTag.h>
#include <gdcmTrace.h>
#include <gdcmTransferSyntax.h>

#include "imaging/dicompixels.h"
#include "imaging/dicomstructure.h"
#include "imaging/gdcmheader.h"
#include "imaging/jpeg2000.h"

using DicomPixels::Layout;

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

// The image module as GDCM read it, checked as every file's is.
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
    const char *name = gdcm::PhotometricInterpretation::GetPIString(image.GetPhotometricInterpretation().GetType());
    layout->photometric = DicomPixels::photometricOf(QByteArray(name ? name : ""));
    return DicomPixels::check(*layout, detail);
}

// Whether a codec's stream got to its end: JPEG, JPEG-LS and JPEG 2000 end
// with the marker FF D9 (perhaps padded with a zero). GDCM decodes only
// these here: RLE is read without it.
bool streamEnds(const QByteArray &fragment)
{
    // One byte pads a fragment to even length; writers use 00 or FF.
    int end = fragment.size();
    if (end >= 3 && !(uchar(fragment.at(end - 2)) == 0xff && uchar(fragment.at(end - 1)) == 0xd9)
        && (fragment.at(end - 1) == '\0' || uchar(fragment.at(end - 1)) == 0xff))
        --end;
    return end >= 2 && uchar(fragment.at(end - 2)) == 0xff && uchar(fragment.at(end - 1)) == 0xd9;
}

using Jpeg2000::FrameShape;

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

// Compressed pixel data that stops short is refused, whatever GDCM makes of
// it: it decodes what there is and fills in the rest.
bool pixelDataComplete(const gdcm::TransferSyntax &syntax, const Layout &layout, const QByteArray &file)
{
    QList<QByteArray> fragments;
    if (!syntax.IsEncapsulated() || !DicomStructure::fragmentsOf(file, &fragments) || fragments.isEmpty())
        return false;
    // A fragment a frame: each must be whole. Frames split over several
    // fragments: the last one ends the last frame.
    if (fragments.size() == layout.frames) {
        for (const QByteArray &fragment : qAsConst(fragments))
            if (!streamEnds(fragment))
                return false;
        return true;
    }
    return streamEnds(fragments.last());
}

// GDCM's image reader, stopped before it reads what stops its process: a
// palette whose first entry does not map value 0 (or of an entry size
// other than 8 or 16 bits) fails one of its assertions, and a compressed
// frame whose own header disagrees with the file's, or whose segments
// claim more than it holds, is read or written past its end (GDCM decodes
// a frame as it reads the image, to see whether it is lossy).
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
        const GdcmHeader header(ds);
        for (quint16 element = 0x1101; element <= 0x1103; ++element) {
            if (!header.has(0x0028, element))
                continue;
            const std::vector<quint16> descriptor = header.words(0x0028, element);
            if (descriptor.size() < 3 || descriptor[1] != 0 || (descriptor[2] != 8 && descriptor[2] != 16))
                return refuse(DicomLoader::Unsupported, QStringLiteral("PALETTE COLOR"));
        }
        // Without pixel data there is nothing to decode: GDCM says so.
        if (!ds.FindDataElement(gdcm::Tag(0x7fe0, 0x0010)))
            return gdcm::ImageReader::ReadImage(ms);
        const gdcm::TransferSyntax syntax = GetFile().GetHeader().GetDataSetTransferSyntax();
        const bool j2k = syntax == gdcm::TransferSyntax::JPEG2000Lossless || syntax == gdcm::TransferSyntax::JPEG2000;
        const bool jpeg = syntax == gdcm::TransferSyntax::JPEGBaselineProcess1
            || syntax == gdcm::TransferSyntax::JPEGExtendedProcess2_4
            || syntax == gdcm::TransferSyntax::JPEGLosslessProcess14
            || syntax == gdcm::TransferSyntax::JPEGLosslessProcess14_1 || syntax == gdcm::TransferSyntax::JPEGLSLossless
            || syntax == gdcm::TransferSyntax::JPEGLSNearLossless;
        if (j2k || jpeg) {
            const DicomLoader::Result fits = codestreamFits(header, j2k);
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

    // The first fragment of each frame (each fragment is a frame when
    // there are as many; else the first begins the only one GDCM decodes
    // first) checked against what the header says.
    DicomLoader::Result codestreamFits(const DicomHeader &header, bool j2k) const
    {
        const FrameShape shape{ header.ushort(0x0028, 0x0010, -1), header.ushort(0x0028, 0x0011, -1),
                                header.ushort(0x0028, 0x0002, -1), header.ushort(0x0028, 0x0100, -1) };
        if (shape.rows < 0 || shape.columns < 0 || shape.samples < 0 || shape.bitsAllocated < 0)
            return DicomLoader::Unreadable;
        QList<QByteArray> fragments;
        if (!DicomStructure::fragmentsOf(m_file, &fragments) || fragments.isEmpty())
            return DicomLoader::Incomplete;
        const int frames = int(qBound(1.0, header.decimal(0x0028, 0x0008, 0, 1), 1e9));
        if (fragments.size() != frames)
            fragments = { fragments.size() == 1 || !j2k ? fragments.first() : fragments.join() };
        for (const QByteArray &fragment : qAsConst(fragments)) {
            const DicomLoader::Result fits = j2k ? Jpeg2000::fits(fragment, shape) : jpegFits(fragment, shape);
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
    case gdcm::TransferSyntax::JPEGBaselineProcess1:
    case gdcm::TransferSyntax::JPEGExtendedProcess2_4:
    case gdcm::TransferSyntax::JPEGLosslessProcess14:
    case gdcm::TransferSyntax::JPEGLosslessProcess14_1:
    case gdcm::TransferSyntax::JPEGLSLossless:
    case gdcm::TransferSyntax::JPEGLSNearLossless:
    case gdcm::TransferSyntax::JPEG2000Lossless:
    case gdcm::TransferSyntax::JPEG2000:
        return true;
    default:
        return false;
    }
}

} // namespace

bool GdcmReading::handles(const QByteArray &syntaxUid)
{
    return !syntaxUid.isEmpty() && decodable(gdcm::TransferSyntax(gdcm::TransferSyntax::GetTSType(syntaxUid.constData())));
}

DicomLoader::Result GdcmReading::decode(const QByteArray &bytes, DicomImage *out, QString *detail,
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
    // The syntax's UID names the decoded image too: kept even when the
    // caller does not ask for it.
    QString said;
    if (!detail)
        detail = &said;
    MemoryBuffer buffer(bytes.constData(), std::size_t(bytes.size()));
    std::istream in(&buffer);
    CheckedImageReader reader(bytes);
    reader.SetStream(in);
    const bool read = reader.Read();
    const gdcm::File &file = reader.GetFile();
    const gdcm::DataSet &ds = file.GetDataSet();
    const QByteArray syntaxUid = GdcmHeader(file.GetHeader()).text(0x0002, 0x0010);
    if (reader.refusal() != DicomLoader::Loaded) {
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
        const QByteArray uid = GdcmHeader(plain.GetFile().GetHeader()).text(0x0002, 0x0010);
        if (uid.isEmpty() || decodable(gdcm::TransferSyntax(gdcm::TransferSyntax::GetTSType(uid.constData()))))
            return DicomLoader::Unreadable;
        *detail = QString::fromLatin1(uid);
        return DicomLoader::Unsupported;
    }
    if (!ds.FindDataElement(gdcm::Tag(0x7fe0, 0x0010)))
        return DicomLoader::NoImage;
    const gdcm::Image &image = reader.GetImage();
    const gdcm::TransferSyntax &syntax = image.GetTransferSyntax();
    *detail = QString::fromLatin1(syntaxUid.isEmpty() ? QByteArray(syntax.GetString()) : syntaxUid);
    if (!decodable(syntax))
        return DicomLoader::Unsupported;

    Layout layout;
    const DicomLoader::Result shape = checkedLayout(image, &layout, detail);
    if (shape != DicomLoader::Loaded)
        return shape;
    if (!pixelDataComplete(syntax, layout, bytes))
        return DicomLoader::Incomplete;
    if (beforeDecode)
        beforeDecode(layout.frameBytes() * layout.frames);
    const qint64 length = qint64(image.GetBufferLength());
    if (length != layout.frameBytes() * layout.frames)
        return DicomLoader::Unsupported;
    std::vector<char> pixels(static_cast<std::size_t>(length));
    if (!image.GetBuffer(pixels.data()))
        return DicomLoader::Incomplete;

    const DicomLoader::Result made = DicomPixels::interpret(pixels.data(), layout, GdcmHeader(ds), out);
    if (made == DicomLoader::Loaded)
        out->transferSyntax = *detail;
    return made;
}
