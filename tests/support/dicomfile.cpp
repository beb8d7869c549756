/*
 * Collects DICOM elements in a map and serialises them into a complete file in memory or on disk.
 * The setters store values little-endian under a combined tag; nothing is encoded until bytes()
 * walks the map. There dataset() calls element() for each entry, and element() calls dataset()
 * again for the items of a sequence, so nesting follows the outer syntax. Because the map sorts by
 * tag, the setters may be called in any tag order and the output still ascends as DICOM demands.
 */
#include "support/dicomfile.h"

#include <QFile>
#include <QtEndian>

namespace {

// Group in the high half, so that numeric order is group first, then element: 0x7fe0 and 0x0010
// give 0x7fe00010. The cast comes before the shift because a large group would overflow a signed
// int.
quint32 tagOf(quint16 group, quint16 element)
{
    return (quint32(group) << 16) | element;
}

// VRs whose explicit length takes four bytes after two reserved ones.
bool longLength(const QByteArray &vr)
{
    static const QList<QByteArray> longs = { "OB", "OW", "OF", "OD", "OL", "OV", "SQ", "UC", "UR", "UT", "UN" };
    return longs.contains(vr);
}

// The size of one binary number of a VR, for swapping; 0 for bytes and text.
int wordSize(const QByteArray &vr)
{
    // AT is a pair of 16-bit numbers, so it swaps in twos although one value takes four bytes.
    if (vr == "US" || vr == "SS" || vr == "OW" || vr == "AT")
        return 2;
    if (vr == "UL" || vr == "SL" || vr == "FL" || vr == "OF" || vr == "OL")
        return 4;
    if (vr == "FD" || vr == "OD")
        return 8;
    return 0;
}

void put16(QByteArray *out, quint16 v, bool bigEndian)
{
    char b[2];
    if (bigEndian)
        qToBigEndian(v, b);
    else
        qToLittleEndian(v, b);
    out->append(b, 2);
}

void put32(QByteArray *out, quint32 v, bool bigEndian)
{
    char b[4];
    if (bigEndian)
        qToBigEndian(v, b);
    else
        qToLittleEndian(v, b);
    out->append(b, 4);
}

// Written as two 16-bit halves, not as one 32-bit number: 0x7fe00010 becomes e0 7f 10 00 in
// little-endian, where a 32-bit write would put the element first.
void putTag(QByteArray *out, quint32 tag, bool bigEndian)
{
    put16(out, quint16(tag >> 16), bigEndian);
    put16(out, quint16(tag & 0xffff), bigEndian);
}

// Reverses each group of size bytes: with size 2, 01 02 03 04 becomes 02 01 04 03. A tail shorter
// than size stays as it is.
QByteArray swapped(const QByteArray &value, int size)
{
    QByteArray out = value;
    for (int i = 0; i + size <= out.size(); i += size)
        std::reverse(out.begin() + i, out.begin() + i + size);
    return out;
}

} // namespace

DicomFile::DicomFile(const QByteArray &sopClass)
    : m_sopClass(sopClass)
{
    // Every new object starts with these two, so one used as a sequence item carries them as well
    // unless they are removed.
    setText(0x0008, 0x0016, "UI", sopClass);
    setText(0x0008, 0x0018, "UI", "1.2.826.0.1.3680043.2.1143.20261214.1");
}

void DicomFile::setImage(int columns, int rows, int bitsAllocated, int bitsStored, bool isSigned,
                         const QByteArray &photometric, int samples, int frames)
{
    setUShort(0x0028, 0x0002, quint16(samples));
    setText(0x0028, 0x0004, "CS", photometric);
    // Planar configuration 0 means the samples of a pixel lie side by side; the element belongs
    // only to images with several samples.
    if (samples > 1)
        setUShort(0x0028, 0x0006, 0);
    if (frames > 1)
        setText(0x0028, 0x0008, "IS", QByteArray::number(frames));
    setUShort(0x0028, 0x0010, quint16(rows));
    setUShort(0x0028, 0x0011, quint16(columns));
    setUShort(0x0028, 0x0100, quint16(bitsAllocated));
    setUShort(0x0028, 0x0101, quint16(bitsStored));
    // The high bit counts from zero: 12 stored bits give 11, so the samples sit in the low bits of
    // their words.
    setUShort(0x0028, 0x0102, quint16(bitsStored - 1));
    setUShort(0x0028, 0x0103, isSigned ? 1 : 0);
    // Sets the VR alone and keeps a value already there, so setPixels may come before or after.
    // setFragments belongs after this call, since it needs OB whatever the bit depth.
    m_elements[tagOf(0x7fe0, 0x0010)].vr = bitsAllocated > 8 ? "OW" : "OB";
}

void DicomFile::setText(quint16 group, quint16 element, const QByteArray &vr, const QByteArray &value)
{
    QByteArray padded = value;
    // UIDs are padded with a null, other text with a space: the 17 characters of the implicit
    // syntax UID become 18 bytes.
    if (padded.size() % 2)
        padded.append(vr == "UI" ? '\0' : ' ');
    Element &e = m_elements[tagOf(group, element)];
    e.vr = vr;
    e.value = padded;
}

void DicomFile::setUShort(quint16 group, quint16 element, quint16 value)
{
    setBinary(group, element, "US", words({ value }));
}

void DicomFile::setBinary(quint16 group, quint16 element, const QByteArray &vr, const QByteArray &littleEndian)
{
    Element &e = m_elements[tagOf(group, element)];
    e.vr = vr;
    e.value = littleEndian;
    if (e.value.size() % 2)
        e.value.append('\0');
}

// The items are held by value, so later changes to the caller's objects do not reach this file.
void DicomFile::setSequence(quint16 group, quint16 element, const QList<DicomFile> &items)
{
    Element &e = m_elements[tagOf(group, element)];
    e.vr = "SQ";
    e.items = items;
}

void DicomFile::remove(quint16 group, quint16 element)
{
    m_elements.remove(tagOf(group, element));
}

void DicomFile::setPixels(const QByteArray &littleEndian)
{
    Element &e = m_elements[tagOf(0x7fe0, 0x0010)];
    if (e.vr.isEmpty())
        e.vr = "OB";
    e.value = littleEndian;
    // Plain and encapsulated pixels share one element; this flag decides which of the two is
    // written.
    e.encapsulated = false;
}

void DicomFile::setFragments(const QList<QByteArray> &fragments)
{
    Element &e = m_elements[tagOf(0x7fe0, 0x0010)];
    e.vr = "OB";
    e.encapsulated = true;
    e.fragments = fragments;
}

QByteArray DicomFile::words(const QVector<quint16> &values)
{
    QByteArray out;
    out.reserve(values.size() * 2);
    for (quint16 v : values)
        put16(&out, v, false);
    return out;
}

QByteArray DicomFile::element(quint32 tag, const Element &e, bool explicitVr, bool bigEndian)
{
    QByteArray value;
    bool undefinedLength = false;
    if (e.vr == "SQ") {
        for (const DicomFile &item : e.items) {
            // Items get a defined length, so no delimiter has to close them. An item tag carries
            // no VR, even in explicit syntax.
            const QByteArray nested = item.dataset(explicitVr, bigEndian);
            putTag(&value, 0xfffee000, bigEndian);
            put32(&value, quint32(nested.size()), bigEndian);
            value += nested;
        }
    } else if (e.encapsulated) {
        // An undefined length obliges the closing sequence delimiter below. One fragment of 5
        // bytes makes 30: 8 for the empty table, 8 for the item header, 6 padded bytes and 8 for
        // the delimiter.
        undefinedLength = true;
        putTag(&value, 0xfffee000, bigEndian);
        put32(&value, 0, bigEndian); // the empty offset table
        for (QByteArray fragment : e.fragments) {
            if (fragment.size() % 2)
                fragment.append('\0');
            putTag(&value, 0xfffee000, bigEndian);
            put32(&value, quint32(fragment.size()), bigEndian);
            value += fragment;
        }
        putTag(&value, 0xfffee0dd, bigEndian);
        put32(&value, 0, bigEndian);
    } else {
        const int size = bigEndian ? wordSize(e.vr) : 0;
        value = size ? swapped(e.value, size) : e.value;
    }

    QByteArray out;
    putTag(&out, tag, bigEndian);
    const quint32 length = undefinedLength ? 0xffffffffu : quint32(value.size());
    if (explicitVr) {
        out += e.vr;
        if (longLength(e.vr)) {
            put16(&out, 0, bigEndian);
            put32(&out, length, bigEndian);
        } else {
            // The short form has sixteen bits for the length, so such a value must stay within
            // 65535 bytes.
            put16(&out, quint16(length), bigEndian);
        }
    } else {
        put32(&out, length, bigEndian);
    }
    return out + value;
}

QByteArray DicomFile::dataset(bool explicitVr, bool bigEndian) const
{
    QByteArray out;
    for (auto it = m_elements.cbegin(); it != m_elements.cend(); ++it)
        out += element(it.key(), it.value(), explicitVr, bigEndian);
    return out;
}

QByteArray DicomFile::bytes(Syntax syntax, const QByteArray &syntaxUid) const
{
    // Indexed by Syntax, so the order must match the enum. A given syntaxUid changes the name in
    // the meta group, while the encoding still follows syntax.
    static const char *uids[] = { "1.2.840.10008.1.2.1", "1.2.840.10008.1.2", "1.2.840.10008.1.2.2",
                                  "1.2.840.10008.1.2.4.50" };
    QByteArray uid = syntaxUid.isEmpty() ? QByteArray(uids[syntax]) : syntaxUid;

    // The meta group is always explicit little-endian.
    DicomFile meta;
    // Drops the dataset elements the constructor put in, which have no place in the meta group.
    meta.m_elements.clear();
    // The size is passed because the leading zero would end a C string at once.
    meta.setBinary(0x0002, 0x0001, "OB", QByteArray("\0\1", 2));
    meta.setText(0x0002, 0x0002, "UI", m_sopClass);
    meta.setText(0x0002, 0x0003, "UI", "1.2.826.0.1.3680043.2.1143.20261214.1");
    meta.setText(0x0002, 0x0010, "UI", uid);
    meta.setText(0x0002, 0x0012, "UI", "1.2.826.0.1.3680043.2.1143.1");
    // Built before its length element, whose value counts the bytes that follow that element and
    // not itself.
    const QByteArray group = meta.dataset(true, false);
    QByteArray out(128, '\0');
    out += "DICM";
    QByteArray length;
    put32(&length, quint32(group.size()), false);
    out += element(0x00020000, Element{ "UL", length, {}, false, {} }, true, false);
    out += group;
    out += dataset(syntax != ImplicitLittle, syntax == ExplicitBig);
    return out;
}

bool DicomFile::save(const QString &path, Syntax syntax, const QByteArray &syntaxUid) const
{
    QFile file(path);
    const QByteArray data = bytes(syntax, syntaxUid);
    // A file that cannot be opened, or a write that comes up short, gives false.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}
