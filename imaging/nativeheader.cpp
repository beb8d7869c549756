/*
 * Serves header lookups from a dataset already parsed in memory, cutting values out of its bytes
 * by each element's offset and length. Numeric reads build on the raw bytes, and a sequence's
 * first item becomes a nested header of the same kind, kept for later calls.
 */
#include "imaging/nativeheader.h"

#include <QtEndian>

namespace {
quint32 tagOf(quint16 group, quint16 element)
{
    // The group fills the high half: (0x0028, 0x0010) gives 0x00280010.
    return quint32(group) << 16 | element;
}
} // namespace

NativeHeader::NativeHeader(DicomStructure::Dataset dataset)
    : m_dataset(std::move(dataset))
{
}

const DicomStructure::Element *NativeHeader::element(quint16 group, quint16 element) const
{
    const auto found = m_dataset.elements.constFind(tagOf(group, element));
    return found == m_dataset.elements.constEnd() ? nullptr : &found.value();
}

bool NativeHeader::has(quint16 group, quint16 element) const
{
    return m_dataset.elements.contains(tagOf(group, element));
}

QByteArray NativeHeader::raw(quint16 group, quint16 element) const
{
    const DicomStructure::Element *e = this->element(group, element);
    // An undefined length gives no byte count to cut by, so such an element reads as empty, like
    // an absent one.
    if (!e || e->undefinedLength)
        return QByteArray();
    return m_dataset.bytes.mid(int(e->offset), int(e->length));
}

std::vector<quint16> NativeHeader::words(quint16 group, quint16 element) const
{
    const QByteArray bytes = raw(group, element);
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    // An odd last byte is dropped: 5 bytes give 2 words.
    std::vector<quint16> out(std::size_t(bytes.size() / 2));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = m_dataset.bigEndian ? qFromBigEndian<quint16>(data + 2 * i) : qFromLittleEndian<quint16>(data + 2 * i);
    return out;
}

const DicomHeader *NativeHeader::firstItem(quint16 group, quint16 element) const
{
    const quint32 tag = tagOf(group, element);
    auto found = m_items.find(tag);
    if (found == m_items.end()) {
        DicomStructure::Dataset item = DicomStructure::firstItem(m_dataset, tag);
        std::unique_ptr<NativeHeader> header;
        // A null is stored for an absent or empty item too, so the dataset is searched once per
        // tag.
        if (!item.elements.isEmpty())
            header = std::make_unique<NativeHeader>(std::move(item));
        found = m_items.emplace(tag, std::move(header)).first;
    }
    return found->second.get();
}
