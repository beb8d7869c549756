#include "imaging/dicomstructure.h"

#include <QtEndian>
#include <limits>
#include <zlib.h>

namespace {

using DicomStructure::Verdict;

constexpr quint32 kItem = 0xfffee000;
constexpr quint32 kItemEnd = 0xfffee00d;
constexpr quint32 kSequenceEnd = 0xfffee0dd;
constexpr quint32 kPixelData = 0x7fe00010;
constexpr quint32 kUndefined = 0xffffffff;

// Value representations whose explicit length takes four bytes.
bool longLength(const char *vr)
{
    static const char *const longs[] = { "OB", "OD", "OF", "OL", "OV", "OW", "SQ", "SV", "UC", "UN", "UR", "UT", "UV" };
    for (const char *l : longs)
        if (vr[0] == l[0] && vr[1] == l[1])
            return true;
    return false;
}

bool knownVr(const char *vr)
{
    static const char *const all[] = { "AE", "AS", "AT", "CS", "DA", "DS", "DT", "FL", "FD", "IS", "LO", "LT", "OB",
                                       "OD", "OF", "OL", "OV", "OW", "PN", "SH", "SL", "SQ", "SS", "ST", "SV", "TM",
                                       "UC", "UI", "UL", "UN", "UR", "US", "UT", "UV" };
    for (const char *v : all)
        if (vr[0] == v[0] && vr[1] == v[1])
            return true;
    return false;
}

class Walk
{
public:
    Walk(const QByteArray &file, bool explicitVr, bool bigEndian,
         QHash<quint32, DicomStructure::Element> *index = nullptr, int indexDepth = 0)
        : m_data(reinterpret_cast<const uchar *>(file.constData()))
        , m_explicit(explicitVr)
        , m_big(bigEndian)
        , m_index(index)
        , m_indexDepth(indexDepth)
    {
    }

    // The elements from `pos` to `end`, or to the end of an item of
    // undefined length (its delimiter's position goes to *stop).
    Verdict dataset(qint64 pos, qint64 end, int depth, bool toDelimiter, qint64 *stop)
    {
        if (depth > DicomStructure::kMaxDepth)
            return Verdict::Broken;
        while (pos < end) {
            if (pos + 8 > end)
                return toDelimiter ? Verdict::Broken : Verdict::Fits;
            const quint32 tag = tagAt(pos);
            if (tag == kItemEnd) {
                *stop = pos + 8;
                return toDelimiter ? Verdict::Fits : Verdict::Broken;
            }
            qint64 next = 0;
            qint64 valueAt = 0;
            const Verdict v = element(pos, end, depth, &next, &valueAt);
            if (v != Verdict::Fits || next < 0)
                return v;
            // The elements of the level asked for, where their values lie.
            if (m_index && depth == m_indexDepth) {
                const bool undefined = u32(valueAt - 4) == kUndefined;
                m_index->insert(tag, { valueAt, next - valueAt, undefined });
            }
            pos = next;
        }
        *stop = pos;
        return toDelimiter ? Verdict::Broken : Verdict::Fits;
    }

private:
    quint16 u16(qint64 at) const { return m_big ? qFromBigEndian<quint16>(m_data + at) : qFromLittleEndian<quint16>(m_data + at); }
    quint32 u32(qint64 at) const { return m_big ? qFromBigEndian<quint32>(m_data + at) : qFromLittleEndian<quint32>(m_data + at); }
    quint32 tagAt(qint64 at) const { return quint32(u16(at)) << 16 | u16(at + 2); }

    // One element at `pos`; *next is where the following one starts, or -1
    // when the walk cannot follow it (GDCM decides then); *valueAt where
    // its value does.
    Verdict element(qint64 pos, qint64 end, int depth, qint64 *next, qint64 *valueAt)
    {
        const quint32 tag = tagAt(pos);
        qint64 header = 8;
        quint32 length = 0;
        bool sequence = false;
        if (m_explicit && (tag >> 16) != 0xfffe) {
            const char vr[2] = { char(m_data[pos + 4]), char(m_data[pos + 5]) };
            // GDCM guesses at a VR it does not know; a file that has one is
            // broken, and the guess would be a length we never checked.
            if (!knownVr(vr))
                return Verdict::Broken;
            if (longLength(vr)) {
                if (pos + 12 > end)
                    return Verdict::Broken;
                header = 12;
                length = u32(pos + 8);
            } else {
                length = u16(pos + 6);
            }
            sequence = vr[0] == 'S' && vr[1] == 'Q';
            // UN of undefined length holds an implicit little-endian sequence.
            if (vr[0] == 'U' && vr[1] == 'N' && length == kUndefined) {
                *valueAt = pos + header;
                return implicitSequence(pos + header, end, depth, next);
            }
        } else {
            length = u32(pos + 4);
        }
        const qint64 start = pos + header;
        *valueAt = start;
        if (length == kUndefined) {
            // A sequence, or encapsulated pixel data: items to a delimiter.
            return items(start, end, depth, tag == kPixelData, next);
        }
        if (start + qint64(length) > end)
            return tag == kPixelData ? Verdict::CutShort : Verdict::Broken;
        // A sequence of defined length; written implicitly, a value that
        // starts with an item is one too.
        if (sequence || (!m_explicit && length >= 8 && tagAt(start) == kItem)) {
            qint64 stop = 0;
            const Verdict v = definedItems(start, start + length, depth, &stop);
            if (v != Verdict::Fits)
                return v;
        }
        *next = start + length;
        return Verdict::Fits;
    }

    // Items of defined or undefined length up to the sequence delimiter.
    Verdict items(qint64 pos, qint64 end, int depth, bool fragments, qint64 *next)
    {
        while (pos + 8 <= end) {
            const quint32 tag = tagAt(pos);
            const quint32 length = u32(pos + 4);
            if (tag == kSequenceEnd) {
                *next = pos + 8;
                return Verdict::Fits;
            }
            if (tag != kItem)
                return fragments ? Verdict::CutShort : Verdict::Broken;
            pos += 8;
            if (length == kUndefined) {
                if (fragments)
                    return Verdict::Broken;
                qint64 stop = 0;
                const Verdict v = dataset(pos, end, depth + 1, true, &stop);
                if (v != Verdict::Fits)
                    return v;
                pos = stop;
                continue;
            }
            if (pos + qint64(length) > end)
                return fragments ? Verdict::CutShort : Verdict::Broken;
            if (!fragments) {
                qint64 stop = 0;
                const Verdict v = dataset(pos, pos + length, depth + 1, false, &stop);
                if (v != Verdict::Fits)
                    return v;
            }
            pos += length;
        }
        // The file ends inside the sequence.
        return fragments ? Verdict::CutShort : Verdict::Broken;
    }

    // Items that fill a value of defined length.
    Verdict definedItems(qint64 pos, qint64 end, int depth, qint64 *stop)
    {
        while (pos + 8 <= end) {
            const quint32 tag = tagAt(pos);
            const quint32 length = u32(pos + 4);
            if (tag != kItem) {
                *stop = -1;
                return Verdict::Fits; // not items after all: GDCM decides
            }
            pos += 8;
            if (length == kUndefined) {
                qint64 after = 0;
                const Verdict v = dataset(pos, end, depth + 1, true, &after);
                if (v != Verdict::Fits)
                    return v;
                pos = after;
                continue;
            }
            if (pos + qint64(length) > end)
                return Verdict::Broken;
            qint64 after = 0;
            const Verdict v = dataset(pos, pos + length, depth + 1, false, &after);
            if (v != Verdict::Fits)
                return v;
            pos += length;
        }
        *stop = pos;
        return Verdict::Fits;
    }

    Verdict implicitSequence(qint64 pos, qint64 end, int depth, qint64 *next)
    {
        Walk inner(*this);
        inner.m_explicit = false;
        inner.m_big = false;
        return inner.items(pos, end, depth, false, next);
    }

    const uchar *m_data;
    bool m_explicit;
    bool m_big;
    QHash<quint32, DicomStructure::Element> *m_index;
    int m_indexDepth;
};

// A deflated dataset (raw deflate, no zlib header) inflated, at most
// `limit` bytes; false when the stream is broken or inflates beyond it.
bool inflate(const uchar *data, qint64 size, qint64 limit, QByteArray *out)
{
    z_stream zs{};
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
        return false;
    zs.next_in = const_cast<Bytef *>(data);
    zs.avail_in = uInt(qMin<qint64>(size, std::numeric_limits<uInt>::max()));
    int status = Z_OK;
    char chunk[1 << 16];
    while (status == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef *>(chunk);
        zs.avail_out = sizeof chunk;
        status = ::inflate(&zs, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        const qint64 produced = qint64(sizeof chunk) - zs.avail_out;
        if (out->size() + produced > limit) {
            status = Z_MEM_ERROR;
            break;
        }
        out->append(chunk, int(produced));
        if (produced == 0 && zs.avail_in == 0)
            break;
    }
    inflateEnd(&zs);
    return status == Z_STREAM_END;
}

} // namespace

DicomStructure::Verdict DicomStructure::check(const QByteArray &file, Dataset *found)
{
    const qint64 size = file.size();
    const auto *data = reinterpret_cast<const uchar *>(file.constData());
    qint64 pos = size >= 132 && file.mid(128, 4) == "DICM" ? 132 : 0;

    // The meta group: explicit little-endian, its syntax naming the rest's.
    QByteArray syntax;
    while (pos + 8 <= size && qFromLittleEndian<quint16>(data + pos) == 0x0002) {
        const char vr[2] = { char(data[pos + 4]), char(data[pos + 5]) };
        if (!knownVr(vr))
            return Broken;
        qint64 header = 8;
        quint32 length = qFromLittleEndian<quint16>(data + pos + 6);
        if (longLength(vr)) {
            if (pos + 12 > size)
                return Broken;
            header = 12;
            length = qFromLittleEndian<quint32>(data + pos + 8);
        }
        if (length == kUndefined || pos + header + qint64(length) > size)
            return Broken;
        if (qFromLittleEndian<quint16>(data + pos + 2) == 0x0010)
            syntax = file.mid(int(pos + header), int(length));
        pos += header + length;
    }
    while (syntax.endsWith('\0') || syntax.endsWith(' '))
        syntax.chop(1);
    // The marker with no meta group after it: nothing GDCM could read.
    if (pos == 132 && syntax.isEmpty() && pos + 8 > size)
        return Broken;
    qint64 stop = 0;
    Dataset local;
    Dataset *out = found ? found : &local;
    out->syntax = syntax;
    out->elements.clear();
    // A deflated dataset: walked as GDCM will read it, inflated; a stream
    // that inflates beyond what a file may hold is refused too.
    if (syntax == "1.2.840.10008.1.2.1.99") {
        out->bytes.clear();
        if (!inflate(data + pos, size - pos, kMaxInflated, &out->bytes))
            return Broken;
        out->explicitVr = true;
        out->bigEndian = false;
        return Walk(out->bytes, true, false, &out->elements).dataset(0, out->bytes.size(), 0, false, &stop);
    }
    bool explicitVr = syntax != "1.2.840.10008.1.2";
    const bool bigEndian = syntax == "1.2.840.10008.1.2.2";
    if ((syntax.isEmpty() || explicitVr) && pos + 6 <= size) {
        // No meta group, or a dataset written implicitly whatever its
        // syntax says (writers do that; readers look): explicit if a known
        // VR follows the first tag.
        const char vr[2] = { char(data[pos + 4]), char(data[pos + 5]) };
        explicitVr = knownVr(vr);
    }
    out->bytes = file;
    out->explicitVr = explicitVr;
    out->bigEndian = bigEndian;
    Verdict verdict = Walk(file, explicitVr, bigEndian, &out->elements).dataset(pos, size, 0, false, &stop);
    // Without a meta group the byte order is a guess, as it is GDCM's.
    if (verdict == Broken && syntax.isEmpty()) {
        out->elements.clear();
        out->bigEndian = true;
        verdict = Walk(file, explicitVr, true, &out->elements).dataset(pos, size, 0, false, &stop);
    }
    return verdict;
}

DicomStructure::Dataset DicomStructure::firstItem(const Dataset &dataset, quint32 tag)
{
    Dataset item;
    item.bytes = dataset.bytes;
    item.syntax = dataset.syntax;
    item.explicitVr = dataset.explicitVr;
    item.bigEndian = dataset.bigEndian;
    const auto found = dataset.elements.constFind(tag);
    if (found == dataset.elements.constEnd() || found->length < 8)
        return item;
    const auto *data = reinterpret_cast<const uchar *>(dataset.bytes.constData());
    const qint64 pos = found->offset, end = found->offset + found->length;
    auto u16 = [&](qint64 at) {
        return dataset.bigEndian ? qFromBigEndian<quint16>(data + at) : qFromLittleEndian<quint16>(data + at);
    };
    auto u32 = [&](qint64 at) {
        return dataset.bigEndian ? qFromBigEndian<quint32>(data + at) : qFromLittleEndian<quint32>(data + at);
    };
    if ((quint32(u16(pos)) << 16 | u16(pos + 2)) != kItem)
        return item;
    const quint32 length = u32(pos + 4);
    const qint64 start = pos + 8;
    const qint64 stopAt = length == kUndefined ? end : qMin(end, start + qint64(length));
    qint64 stop = 0;
    // The sequence was walked whole before: this only collects the item's.
    Walk(dataset.bytes, dataset.explicitVr, dataset.bigEndian, &item.elements, 1)
        .dataset(start, stopAt, 1, length == kUndefined, &stop);
    return item;
}

bool DicomStructure::fragmentsOf(const QByteArray &file, QList<QByteArray> *fragments)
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
        const auto *p = reinterpret_cast<const uchar *>(file.constData() + pos);
        const quint32 tag = quint32(p[0] | p[1] << 8) << 16 | quint32(p[2] | p[3] << 8);
        const quint32 length = qFromLittleEndian<quint32>(p + 4);
        if (tag == kSequenceEnd)
            return true;
        if (tag != kItem || pos + 8 + qint64(length) > file.size())
            return false;
        if (!offsetTable)
            fragments->append(QByteArray::fromRawData(file.constData() + pos + 8, int(length)));
        offsetTable = false;
        pos += 8 + qint64(length);
    }
    return false;
}

QByteArray DicomStructure::transferSyntax(const QByteArray &file)
{
    const qint64 size = file.size();
    const auto *data = reinterpret_cast<const uchar *>(file.constData());
    qint64 pos = size >= 132 && file.mid(128, 4) == "DICM" ? 132 : 0;
    while (pos + 8 <= size && qFromLittleEndian<quint16>(data + pos) == 0x0002) {
        const char vr[2] = { char(data[pos + 4]), char(data[pos + 5]) };
        if (!knownVr(vr))
            break;
        qint64 header = 8;
        quint32 length = qFromLittleEndian<quint16>(data + pos + 6);
        if (longLength(vr)) {
            if (pos + 12 > size)
                break;
            header = 12;
            length = qFromLittleEndian<quint32>(data + pos + 8);
        }
        if (length == kUndefined || pos + header + qint64(length) > size)
            break;
        if (qFromLittleEndian<quint16>(data + pos + 2) == 0x0010) {
            QByteArray syntax = file.mid(int(pos + header), int(length));
            while (syntax.endsWith('\0') || syntax.endsWith(' '))
                syntax.chop(1);
            return syntax;
        }
        pos += header + length;
    }
    return QByteArray();
}
