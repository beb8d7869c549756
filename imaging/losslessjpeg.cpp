#include "imaging/losslessjpeg.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

using LosslessJpeg::Outcome;

// A Huffman table as one look-up over the next 16 bits of the stream: the
// code's length in the high byte, the difference's size (0 to 16) in the
// low; 0 where no code starts.
struct Table
{
    std::vector<quint16> lookup;
};

bool buildTable(const uchar *counts, const uchar *values, int total, Table *table)
{
    table->lookup.assign(1 << 16, 0);
    quint32 code = 0;
    int k = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < counts[length - 1]; ++i, ++k, ++code) {
            // More codes of a length than the length can hold.
            if (code >= (1u << length) || values[k] > 16)
                return false;
            const quint32 first = code << (16 - length);
            const quint32 last = first + (1u << (16 - length));
            const quint16 entry = quint16(length << 8 | values[k]);
            for (quint32 j = first; j < last; ++j)
                table->lookup[j] = entry;
        }
        code <<= 1;
    }
    return k == total;
}

// The entropy-coded bytes as a stream of bits: stuffed zero bytes after FF
// dropped, stopping at the next marker. Past the data it feeds zero bytes
// and counts them, so that a stream that stops short is told from one
// that ends cleanly.
class Bits
{
public:
    Bits(const uchar *at, const uchar *end)
        : m_at(at)
        , m_end(end)
    {
    }

    void fill()
    {
        while (m_count <= 56) {
            quint64 byte = 0;
            if (m_at < m_end && !m_atMarker) {
                if (*m_at != 0xff) {
                    byte = *m_at++;
                } else if (m_at + 1 < m_end && m_at[1] == 0x00) {
                    byte = 0xff;
                    m_at += 2;
                } else {
                    m_atMarker = true;
                    ++m_padding;
                }
            } else {
                ++m_padding;
            }
            m_bits |= byte << (56 - m_count);
            m_count += 8;
        }
    }

    quint32 peek16() const { return quint32(m_bits >> 48); }
    void skip(int n)
    {
        m_bits <<= n;
        m_count -= n;
    }
    quint32 take(int n)
    {
        const quint32 v = quint32(m_bits >> (64 - n));
        skip(n);
        return v;
    }
    int count() const { return m_count; }
    // Whether any bit fed as padding was taken as data.
    bool overran() const { return m_count < 8 * m_padding; }
    // Where the next marker should be once this segment's data is used up
    // (no more than the last byte's padding left unread); null before.
    const uchar *marker() const { return m_count - 8 * m_padding < 8 ? m_at : nullptr; }
    void restartAt(const uchar *at)
    {
        m_at = at;
        m_bits = 0;
        m_count = 0;
        m_padding = 0;
        m_atMarker = false;
    }

private:
    const uchar *m_at;
    const uchar *m_end;
    quint64 m_bits = 0;
    int m_count = 0;
    qint64 m_padding = 0;
    bool m_atMarker = false;
};

struct Frame
{
    int precision = 0;
    int rows = 0;
    int columns = 0;
    int components = 0;
    std::array<int, 4> ids{};
};

struct Scan
{
    int predictor = 0;
    int pointTransform = 0;
    std::array<const Table *, 4> tables{};
};

template<int Predictor>
inline int predict(int ra, int rb, int rc)
{
    switch (Predictor) {
    case 1:
        return ra;
    case 2:
        return rb;
    case 3:
        return rc;
    case 4:
        return ra + rb - rc;
    case 5:
        return ra + ((rb - rc) >> 1);
    case 6:
        return rb + ((ra - rc) >> 1);
    default:
        return (ra + rb) >> 1;
    }
}

// One difference: its size from the table, then that many bits, negative
// when the first of them is 0; 16 means 32768 with no bits.
inline bool difference(Bits &bits, const Table &table, int *diff)
{
    if (bits.count() < 32)
        bits.fill();
    const quint16 entry = table.lookup[bits.peek16()];
    if (!entry)
        return false;
    bits.skip(entry >> 8);
    const int size = entry & 0xff;
    if (size == 0) {
        *diff = 0;
    } else if (size == 16) {
        *diff = 32768;
    } else {
        const int v = int(bits.take(size));
        *diff = v < (1 << (size - 1)) ? v - (1 << size) + 1 : v;
    }
    return true;
}

// The samples of one scan, all arithmetic modulo 2^16 as the standard has
// it; rows kept in reduced precision (before the point transform) for the
// predictions, written out shifted back.
template<int Predictor, typename Sample>
Outcome decodeScan(Bits &bits, const Frame &frame, const Scan &scan, int restartRows, const uchar *end, Sample *out)
{
    const int n = frame.components;
    const int width = frame.columns * n;
    std::vector<quint16> previous(std::size_t(width), 0), current(std::size_t(width), 0);
    const int first = 1 << (frame.precision - scan.pointTransform - 1);
    const int shift = scan.pointTransform;
    const int limit = (1 << (frame.precision - scan.pointTransform)) - 1;
    int rowInInterval = 0;
    int restarts = 0;
    for (int y = 0; y < frame.rows; ++y) {
        if (restartRows > 0 && rowInInterval == restartRows) {
            // The interval's data ends on a byte, then RSTn, numbered
            // modulo 8; prediction starts afresh.
            const uchar *marker = bits.marker();
            // Any marker may follow fill bytes of FF.
            while (marker && end - marker > 2 && marker[1] == 0xff)
                ++marker;
            if (!marker || bits.overran() || end - marker < 2 || marker[0] != 0xff
                || marker[1] != 0xd0 + (restarts & 7))
                return Outcome::Broken;
            bits.restartAt(marker + 2);
            ++restarts;
            rowInInterval = 0;
        }
        const bool firstRow = rowInInterval == 0;
        for (int x = 0; x < frame.columns; ++x) {
            for (int c = 0; c < n; ++c) {
                const int i = x * n + c;
                int diff;
                if (!difference(bits, *scan.tables[std::size_t(c)], &diff))
                    return Outcome::Broken;
                int px;
                if (firstRow)
                    px = x == 0 ? first : current[std::size_t(i - n)];
                else if (x == 0)
                    px = previous[std::size_t(i)];
                else
                    px = predict<Predictor>(current[std::size_t(i - n)], previous[std::size_t(i)],
                                            previous[std::size_t(i - n)]);
                const quint16 value = quint16(px + diff);
                // Beyond the reduced precision only a corrupt stream goes.
                if (value > limit)
                    return Outcome::Broken;
                current[std::size_t(i)] = value;
                out[std::size_t(y) * std::size_t(width) + std::size_t(i)] = Sample(value << shift);
            }
        }
        // Data taken from past the stream's end: a stream cut short, found
        // within a row rather than after a picture's worth of padding.
        if (bits.overran())
            return Outcome::Broken;
        current.swap(previous);
        ++rowInInterval;
    }
    if (bits.overran())
        return Outcome::Broken;
    return Outcome::Decoded;
}

template<typename Sample>
Outcome decodeWith(Bits &bits, const Frame &frame, const Scan &scan, int restartRows, const uchar *end, Sample *out)
{
    switch (scan.predictor) {
    case 1:
        return decodeScan<1>(bits, frame, scan, restartRows, end, out);
    case 2:
        return decodeScan<2>(bits, frame, scan, restartRows, end, out);
    case 3:
        return decodeScan<3>(bits, frame, scan, restartRows, end, out);
    case 4:
        return decodeScan<4>(bits, frame, scan, restartRows, end, out);
    case 5:
        return decodeScan<5>(bits, frame, scan, restartRows, end, out);
    case 6:
        return decodeScan<6>(bits, frame, scan, restartRows, end, out);
    default:
        return decodeScan<7>(bits, frame, scan, restartRows, end, out);
    }
}

int word(const uchar *p)
{
    return p[0] << 8 | p[1];
}

} // namespace

Outcome LosslessJpeg::decode(const uchar *data, qint64 size, int columns, int rows, int components, int bitsAllocated,
                             std::vector<char> *out)
{
    const uchar *at = data;
    const uchar *end = data + size;
    if (size < 4 || at[0] != 0xff || at[1] != 0xd8)
        return Outcome::Broken;
    at += 2;
    Frame frame;
    // Each table's counts and values as the stream defines them (the last
    // definition holds), made into look-ups only for the scan that uses them.
    std::array<const uchar *, 4> definitions{};
    std::array<int, 4> totals{};
    std::array<Table, 4> tables;
    int restartInterval = 0;
    for (;;) {
        // Markers may be preceded by fill bytes of FF.
        if (end - at < 2 || at[0] != 0xff)
            return Outcome::Broken;
        while (end - at >= 2 && at[1] == 0xff)
            ++at;
        if (end - at < 2)
            return Outcome::Broken;
        const int marker = at[1];
        at += 2;
        if (marker == 0xd9)
            return Outcome::Broken; // the end before any scan
        if (end - at < 2)
            return Outcome::Broken;
        const int length = word(at);
        if (length < 2 || length > end - at)
            return Outcome::Broken;
        const uchar *segment = at + 2;
        const int bytes = length - 2;
        at += length;
        if (marker == 0xc3) {
            if (frame.components || bytes < 6)
                return Outcome::Broken;
            frame.precision = segment[0];
            frame.rows = word(segment + 1);
            frame.columns = word(segment + 3);
            frame.components = segment[5];
            if (frame.components < 1 || frame.components > 4 || bytes != 6 + 3 * frame.components)
                return Outcome::Broken;
            if (frame.precision < 2 || frame.precision > 16)
                return Outcome::Broken;
            for (int c = 0; c < frame.components; ++c) {
                frame.ids[std::size_t(c)] = segment[6 + 3 * c];
                if (segment[7 + 3 * c] != 0x11)
                    return Outcome::NotHandled; // subsampled components
            }
            if (frame.rows != rows || frame.columns != columns || frame.components != components
                || frame.precision > bitsAllocated)
                return Outcome::NotHandled;
        } else if ((marker >= 0xc0 && marker <= 0xcf) && marker != 0xc4 && marker != 0xc8 && marker != 0xcc) {
            return Outcome::NotHandled; // lossy, hierarchical or arithmetic
        } else if (marker == 0xc4) {
            int k = 0;
            while (k < bytes) {
                if (k + 17 > bytes)
                    return Outcome::Broken;
                const int tableClass = segment[k] >> 4;
                const int id = segment[k] & 0x0f;
                if (tableClass > 1 || id > 3)
                    return Outcome::Broken;
                int total = 0;
                for (int i = 1; i <= 16; ++i)
                    total += segment[k + i];
                if (total > 256 || k + 17 + total > bytes)
                    return Outcome::Broken;
                // Lossless coding uses the first class only.
                if (tableClass == 0) {
                    definitions[std::size_t(id)] = segment + k + 1;
                    totals[std::size_t(id)] = total;
                }
                k += 17 + total;
            }
        } else if (marker == 0xdd) {
            if (bytes != 2)
                return Outcome::Broken;
            restartInterval = word(segment);
        } else if (marker == 0xda) {
            if (!frame.components || bytes < 1)
                return Outcome::Broken;
            const int count = segment[0];
            if (bytes != 4 + 2 * count)
                return Outcome::Broken;
            // One scan carrying every component.
            if (count != frame.components)
                return Outcome::NotHandled;
            Scan scan;
            for (int c = 0; c < count; ++c) {
                if (segment[1 + 2 * c] != frame.ids[std::size_t(c)])
                    return Outcome::NotHandled;
                const int id = segment[2 + 2 * c] >> 4;
                if (id > 3 || !definitions[std::size_t(id)])
                    return Outcome::Broken;
                Table &table = tables[std::size_t(id)];
                if (table.lookup.empty()) {
                    const uchar *definition = definitions[std::size_t(id)];
                    if (!buildTable(definition, definition + 16, totals[std::size_t(id)], &table))
                        return Outcome::Broken;
                }
                scan.tables[std::size_t(c)] = &table;
            }
            scan.predictor = segment[1 + 2 * count];
            scan.pointTransform = segment[3 + 2 * count] & 0x0f;
            if (scan.predictor < 1 || scan.predictor > 7 || scan.pointTransform >= frame.precision)
                return Outcome::Broken;
            // Lossless restart intervals are whole rows of pixels.
            int restartRows = 0;
            if (restartInterval > 0) {
                if (restartInterval % frame.columns != 0)
                    return Outcome::NotHandled;
                restartRows = restartInterval / frame.columns;
            }
            const std::size_t samples = std::size_t(frame.rows) * std::size_t(frame.columns) * std::size_t(count);
            // Every sample takes at least one bit: a stream too short for
            // them all is refused before the picture is allocated.
            if (std::size_t(end - at) < samples / 8)
                return Outcome::Broken;
            Bits bits(at, end);
            Outcome outcome;
            if (bitsAllocated == 8) {
                out->assign(samples, 0);
                outcome = decodeWith(bits, frame, scan, restartRows, end, reinterpret_cast<quint8 *>(out->data()));
            } else {
                out->assign(samples * 2, 0);
                outcome = decodeWith(bits, frame, scan, restartRows, end, reinterpret_cast<quint16 *>(out->data()));
            }
            if (outcome != Outcome::Decoded)
                out->clear();
            return outcome;
        } else if (marker == 0xdc) {
            return Outcome::NotHandled; // the number of lines given after the scan
        }
        // Application data, comments, quantisation tables: nothing to do.
    }
}
