/*
 * Encodes 16-bit samples as a lossless Huffman JPEG stream, so that its content is known exactly.
 * The headers and both code tables go out first; then each sample is predicted from its neighbours
 * and the difference is written as a size code plus extra bits. Headers and bits share one output
 * array, so the bit writer must be padded to a byte boundary before a marker follows coded data.
 * With restartRows set, prediction starts afresh at each interval.
 */
#include "support/losslessjpegwriter.h"

#include <array>

namespace {

// Two tables for the difference sizes 0 to 16: each size's code length.
// Both fall short of a full code, so that no code is all ones.
const std::array<int, 17> kLengths[2] = {
    { 2, 3, 3, 3, 3, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 },
    { 4, 3, 2, 3, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 },
};

struct Code
{
    quint32 bits = 0;
    int length = 0;
};

// Canonical codes, shortest first and in symbol order within a length, as
// a decoder rebuilds them from the counts.
std::array<Code, 17> codesOf(const std::array<int, 17> &lengths, QByteArray *segment)
{
    // For the first table, size 0 gets 00, sizes 1 to 5 get 010 to 110, and size 6 gets 1110. The
    // segment is sixteen counts, one for each length, followed by the symbols in code order.
    std::array<Code, 17> codes;
    QByteArray counts(16, '\0'), symbols;
    quint32 code = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int s = 0; s < 17; ++s)
            if (lengths[std::size_t(s)] == length) {
                codes[std::size_t(s)] = { code++, length };
                counts[length - 1] = char(counts[length - 1] + 1);
                symbols.append(char(s));
            }
        // Runs for unused lengths too, since every further bit doubles the code space.
        code <<= 1;
    }
    *segment = counts + symbols;
    return codes;
}

// Gathers bits, highest first, and appends a byte whenever eight are full. Up to seven bits wait
// here unseen by the array until pad() is called.
class BitWriter
{
public:
    explicit BitWriter(QByteArray *out)
        : m_out(out)
    {
    }
    void put(quint32 bits, int length)
    {
        for (int i = length - 1; i >= 0; --i) {
            m_byte = (m_byte << 1) | ((bits >> i) & 1);
            if (++m_count == 8)
                flushByte();
        }
    }
    // The last byte filled up with ones.
    void pad()
    {
        // put() resets the count on the eighth bit, which ends the loop: 010 goes out as 01011111.
        // On a byte boundary nothing is added.
        while (m_count != 0)
            put(1, 1);
    }

private:
    void flushByte()
    {
        m_out->append(char(m_byte));
        // A zero follows each coded 0xff, or a decoder would take it for the start of a marker.
        if (m_byte == 0xff)
            m_out->append('\0');
        m_byte = 0;
        m_count = 0;
    }
    QByteArray *m_out;
    quint32 m_byte = 0;
    int m_count = 0;
};

void marker(QByteArray *out, int code, const QByteArray &segment = QByteArray(), bool withLength = true)
{
    out->append(char(0xff));
    out->append(char(code));
    if (!withLength)
        return;
    // The length counts its own two bytes but not the marker: a two-byte segment says 4.
    const int length = segment.size() + 2;
    out->append(char(length >> 8));
    out->append(char(length & 0xff));
    out->append(segment);
}

// ra is the left neighbour, rb the one above and rc the one above left. The shifts round down,
// which matters for negatives: predictor 5 with 100, 50 and 53 gives 100 - 2 = 98.
int predicted(int predictor, int ra, int rb, int rc)
{
    switch (predictor) {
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

} // namespace

QByteArray LosslessJpegWriter::write(const QVector<quint16> &samples) const
{
    QByteArray out;
    marker(&out, 0xd8, {}, false);
    QByteArray frame;
    frame.append(char(precision));
    frame.append(char(rows >> 8)).append(char(rows & 0xff));
    frame.append(char(columns >> 8)).append(char(columns & 0xff));
    frame.append(char(components));
    for (int c = 0; c < components; ++c)
        frame.append(char(c + 1)).append(char(0x11)).append('\0');
    marker(&out, 0xc3, frame);
    // The first component codes with table 0, the others with table 1.
    std::array<std::array<Code, 17>, 2> codes;
    for (int t = 0; t < 2; ++t) {
        QByteArray table;
        codes[std::size_t(t)] = codesOf(kLengths[t], &table);
        marker(&out, 0xc4, char(t) + table);
    }
    if (restartRows > 0) {
        // Counted in pixels, not rows, and must fit sixteen bits: 4 rows of 300 columns give 1200,
        // written 04 b0.
        const int interval = restartRows * columns;
        marker(&out, 0xdd, QByteArray(1, char(interval >> 8)) + char(interval & 0xff));
    }
    QByteArray scan;
    scan.append(char(components));
    for (int c = 0; c < components; ++c)
        scan.append(char(c + 1)).append(char(c == 0 ? 0x00 : 0x10));
    scan.append(char(predictor)).append('\0').append(char(pointTransform));
    marker(&out, 0xda, scan);

    BitWriter bits(&out);
    const int n = components;
    // Samples are interleaved by component, so the vector must hold rows * columns * components of
    // them.
    auto reduced = [&](int x, int y, int c) { return samples.at((y * columns + x) * n + c) >> pointTransform; };
    int restarts = 0;
    for (int y = 0; y < rows; ++y) {
        const int inInterval = restartRows > 0 ? y % restartRows : y;
        if (restartRows > 0 && y > 0 && inInterval == 0) {
            bits.pad();
            if (fillBeforeMarkers)
                out.append(QByteArray(2, char(0xff)));
            // Restart markers count 0 to 7 and begin again.
            marker(&out, 0xd0 + (restarts++ & 7), {}, false);
        }
        for (int x = 0; x < columns; ++x)
            for (int c = 0; c < n; ++c) {
                // The first sample of an interval has no neighbour and takes half the range, 2048
                // for 12 bits without a transform. The rest of that row uses the left sample, and
                // later rows start from the one above.
                int px;
                if (inInterval == 0)
                    px = x == 0 ? 1 << (precision - pointTransform - 1) : reduced(x - 1, y, c);
                else if (x == 0)
                    px = reduced(x, y - 1, c);
                else
                    px = predicted(predictor, reduced(x - 1, y, c), reduced(x, y - 1, c), reduced(x - 1, y - 1, c));
                // Modulo 2^16, within -32767 to 32768.
                int diff = (reduced(x, y, c) - px) & 0xffff;
                if (diff > 32768)
                    diff -= 65536;
                // The number of bits in the magnitude: 0 gives 0, 5 gives 3 and 32768 gives 16.
                int size = 0;
                for (int magnitude = diff < 0 ? -diff : diff; magnitude; magnitude >>= 1)
                    ++size;
                const Code &code = codes[c == 0 ? 0 : 1][std::size_t(size)];
                bits.put(code.bits, code.length);
                // A negative difference is shifted up to start with a zero bit: in size 3, 5 is
                // 101 and -5 is 2, or 010. Size 16 stands for 32768 alone and needs no extra bits.
                if (size > 0 && size < 16)
                    bits.put(quint32(diff < 0 ? diff + (1 << size) - 1 : diff), size);
            }
    }
    bits.pad();
    marker(&out, 0xd9, {}, false);
    return out;
}
