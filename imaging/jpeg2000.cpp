#include "imaging/jpeg2000.h"

#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <cstring>

#include <openjpeg.h>

namespace {

// OpenJPEG reads the codestream through these, straight from memory.
struct Source
{
    const uchar *data = nullptr;
    OPJ_UINT64 size = 0;
    OPJ_UINT64 at = 0;
};

OPJ_SIZE_T readSource(void *buffer, OPJ_SIZE_T bytes, void *user)
{
    auto *source = static_cast<Source *>(user);
    if (source->at >= source->size)
        return OPJ_SIZE_T(-1);
    const OPJ_SIZE_T n = OPJ_SIZE_T(std::min<OPJ_UINT64>(bytes, source->size - source->at));
    std::memcpy(buffer, source->data + source->at, n);
    source->at += n;
    return n;
}

OPJ_OFF_T skipSource(OPJ_OFF_T bytes, void *user)
{
    auto *source = static_cast<Source *>(user);
    if (bytes < 0 || OPJ_UINT64(bytes) > source->size - source->at) {
        source->at = source->size;
        return -1;
    }
    source->at += OPJ_UINT64(bytes);
    return bytes;
}

OPJ_BOOL seekSource(OPJ_OFF_T to, void *user)
{
    auto *source = static_cast<Source *>(user);
    if (to < 0 || OPJ_UINT64(to) > source->size)
        return OPJ_FALSE;
    source->at = OPJ_UINT64(to);
    return OPJ_TRUE;
}

// What OpenJPEG reported while decoding; it may call from its threads,
// under a lock of its own.
struct Complaints
{
    bool failed = false;
    bool outOfMemory = false;
};

void noteError(const char *message, void *user)
{
    auto *complaints = static_cast<Complaints *>(user);
    complaints->failed = true;
    // Its messages for a failed allocation: "Not enough memory ...".
    if (message && std::strstr(message, "memory"))
        complaints->outOfMemory = true;
}

void ignore(const char *, void *)
{
}

// Whether a marker starts a segment with its length (all but SOC, EOC,
// EPH and the reserved FF30 to FF3F).
bool hasLength(quint16 marker)
{
    return !((marker >= 0xff30 && marker <= 0xff3f) || marker == 0xff4f || marker == 0xffd9 || marker == 0xff92);
}

// Where the codestream ends: just past its EOC marker, before the byte
// that may pad it to even length; 0 when it does not end so.
qint64 endOf(const QByteArray &codestream)
{
    qint64 end = codestream.size();
    if (end >= 3 && !(uchar(codestream.at(end - 2)) == 0xff && uchar(codestream.at(end - 1)) == 0xd9)
        && (codestream.at(end - 1) == '\0' || uchar(codestream.at(end - 1)) == 0xff))
        --end;
    return end >= 2 && uchar(codestream.at(end - 2)) == 0xff && uchar(codestream.at(end - 1)) == 0xd9 ? end : 0;
}

// Whether every tile is there: OpenJPEG decodes a codestream that lacks
// whole tiles and leaves them black. The tile-parts are walked by their
// declared lengths from the first one to the EOC marker at `end`. (A tile's
// count of parts is not held against it: some encoders write it wrong, and
// OpenJPEG itself fails on a tile whose parts stop short.)
bool everyTile(const uchar *data, qint64 end)
{
    // SIZ (checked by fits()): the image's and tiles' extents and offsets.
    const auto word = [&](int at) { return qint64(qFromBigEndian<quint32>(data + at)); };
    const qint64 tileWidth = word(24), tileHeight = word(28);
    if (tileWidth < 1 || tileHeight < 1 || word(32) > word(16) || word(36) > word(20))
        return false;
    const qint64 across = (word(8) - word(32) + tileWidth - 1) / tileWidth;
    const qint64 down = (word(12) - word(36) + tileHeight - 1) / tileHeight;
    if (across < 1 || down < 1 || across * down > 65535)
        return false;
    // The main header's segments, up to the first tile-part (SOT).
    qint64 pos = 2;
    while (pos + 4 <= end && qFromBigEndian<quint16>(data + pos) != 0xff90)
        pos += 2 + (hasLength(qFromBigEndian<quint16>(data + pos)) ? qFromBigEndian<quint16>(data + pos + 2) : 0);
    std::vector<bool> seen(std::size_t(across * down), false);
    const qint64 eoc = end - 2;
    while (pos < eoc) {
        // SOT: its length (10), the tile, the tile-part's length from SOT
        // (0: up to EOC), then its index and the tile's count of parts.
        if (pos + 12 > eoc || qFromBigEndian<quint16>(data + pos) != 0xff90
            || qFromBigEndian<quint16>(data + pos + 2) != 10)
            return false;
        const int tile = qFromBigEndian<quint16>(data + pos + 4);
        const qint64 length = qFromBigEndian<quint32>(data + pos + 6);
        if (tile >= across * down || (length != 0 && length < 14))
            return false;
        seen[std::size_t(tile)] = true;
        pos = length ? pos + length : eoc;
    }
    return pos == eoc && std::find(seen.begin(), seen.end(), false) == seen.end();
}

// Everything OpenJPEG holds for one decoding, let go on every path.
struct Decoding
{
    Source source;
    opj_stream_t *stream = nullptr;
    opj_codec_t *codec = nullptr;
    opj_image_t *image = nullptr;
    Complaints complaints;

    ~Decoding()
    {
        if (image)
            opj_image_destroy(image);
        if (codec)
            opj_destroy_codec(codec);
        if (stream)
            opj_stream_destroy(stream);
    }
};

template<typename T>
void copySamples(const OPJ_INT32 *from, qint64 count, int low, int high, char *to)
{
    T *out = reinterpret_cast<T *>(to);
    for (qint64 i = 0; i < count; ++i)
        out[i] = T(std::clamp<OPJ_INT32>(from[i], low, high));
}

} // namespace

DicomLoader::Result Jpeg2000::fits(const QByteArray &codestream, const FrameShape &shape)
{
    const auto *data = reinterpret_cast<const uchar *>(codestream.constData());
    const qint64 end = codestream.size();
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
    // GDCM skips each segment by the length it declares and reads the
    // coding style's tenth byte.
    qint64 pos = 2;
    while (pos + 2 <= end) {
        const quint16 marker = qFromBigEndian<quint16>(data + pos);
        pos += 2;
        if (marker == 0xff93) // SOD: the first tile's data
            return DicomLoader::Loaded;
        if (!hasLength(marker))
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

Jpeg2000::Outcome Jpeg2000::decodeGrey(const QByteArray &codestream, int columns, int rows, int bitsAllocated,
                                       bool isSigned, int *precision, std::vector<char> *out)
{
    if ((bitsAllocated != 8 && bitsAllocated != 16) || columns < 1 || rows < 1
        || fits(codestream, { rows, columns, 1, bitsAllocated }) != DicomLoader::Loaded)
        return Outcome::NotHandled;
    const auto *bytes = reinterpret_cast<const uchar *>(codestream.constData());
    const qint64 end = endOf(codestream);
    // Cut short, or whole tiles missing: OpenJPEG would show the rest black.
    if (!end || !everyTile(bytes, end))
        return Outcome::Broken;

    Decoding d;
    // Up to the EOC marker: a padding byte is not the last tile's data.
    d.source = { bytes, OPJ_UINT64(end), 0 };
    d.stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
    d.codec = opj_create_decompress(OPJ_CODEC_J2K);
    if (!d.stream || !d.codec)
        return Outcome::OutOfMemory;
    opj_stream_set_user_data(d.stream, &d.source, nullptr);
    opj_stream_set_user_data_length(d.stream, d.source.size);
    opj_stream_set_read_function(d.stream, readSource);
    opj_stream_set_skip_function(d.stream, skipSource);
    opj_stream_set_seek_function(d.stream, seekSource);
    opj_set_error_handler(d.codec, noteError, &d.complaints);
    opj_set_warning_handler(d.codec, ignore, nullptr);
    opj_set_info_handler(d.codec, ignore, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(d.codec, &parameters))
        return Outcome::NotHandled;
    // A stream that stops short is an error, not a blurred picture (the
    // library's default; said here so that it stays so).
    opj_decoder_set_strict_mode(d.codec, OPJ_TRUE);
    // Code blocks are decoded on several cores: most of the time goes
    // there. A few threads: each takes its stack and its own heap arena
    // out of the helper's memory limit.
#if defined(CALIVERN_ONE_DECODING_THREAD)
    const int threads = 1; // the fuzz target: one input at a time, repeatably
#else
    const int threads = qBound(1, QThread::idealThreadCount(), 4);
#endif
    if (threads > 1 && opj_has_thread_support())
        opj_codec_set_threads(d.codec, threads);
    if (!opj_read_header(d.stream, d.codec, &d.image) || d.complaints.failed || !d.image || d.image->numcomps != 1)
        return d.complaints.outOfMemory ? Outcome::OutOfMemory : Outcome::NotHandled;
    const opj_image_comp_t &header = d.image->comps[0];
    if (header.dx != 1 || header.dy != 1 || header.w != OPJ_UINT32(columns) || header.h != OPJ_UINT32(rows)
        || (header.sgnd != 0) != isSigned || header.prec < 1 || header.prec > OPJ_UINT32(bitsAllocated))
        return Outcome::NotHandled;

    // The frame's buffer first: the header's size is checked, and its
    // allocation is the one that may fail.
    const qint64 count = qint64(columns) * rows;
    out->assign(std::size_t(count * (bitsAllocated / 8)), '\0');
    if (!opj_decode(d.codec, d.stream, d.image) || !opj_end_decompress(d.codec, d.stream) || d.complaints.failed)
        return d.complaints.outOfMemory ? Outcome::OutOfMemory : Outcome::Broken;
    const opj_image_comp_t &decoded = d.image->comps[0];
    if (!decoded.data || decoded.factor != 0 || decoded.w != OPJ_UINT32(columns) || decoded.h != OPJ_UINT32(rows)
        || decoded.prec < 1 || decoded.prec > OPJ_UINT32(bitsAllocated))
        return Outcome::Broken;
    const int bits = int(decoded.prec);
    const int low = isSigned ? -(1 << (bits - 1)) : 0;
    const int high = isSigned ? (1 << (bits - 1)) - 1 : (1 << bits) - 1;
    if (bitsAllocated == 8)
        isSigned ? copySamples<qint8>(decoded.data, count, low, high, out->data())
                 : copySamples<quint8>(decoded.data, count, low, high, out->data());
    else
        isSigned ? copySamples<qint16>(decoded.data, count, low, high, out->data())
                 : copySamples<quint16>(decoded.data, count, low, high, out->data());
    *precision = bits;
    return Outcome::Decoded;
}
