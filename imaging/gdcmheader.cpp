/*
 * Answers tag lookups from a GDCM dataset, with absent values coming back empty or null. Plain
 * values are copied out on each call, while the first item of a sequence is wrapped once as a
 * nested header and cached, so its pointer stays good as long as this header lives.
 */
#include "imaging/gdcmheader.h"

#include <cstring>

#include <gdcmDataSet.h>
#include <gdcmSequenceOfItems.h>
#include <gdcmTag.h>

GdcmHeader::GdcmHeader(const gdcm::DataSet &dataset)
    : m_dataset(dataset)
{
}

GdcmHeader::~GdcmHeader() = default;

bool GdcmHeader::has(quint16 group, quint16 element) const
{
    return m_dataset.FindDataElement(gdcm::Tag(group, element));
}

QByteArray GdcmHeader::raw(quint16 group, quint16 element) const
{
    const gdcm::Tag tag(group, element);
    if (!m_dataset.FindDataElement(tag))
        return QByteArray();
    const gdcm::ByteValue *value = m_dataset.GetDataElement(tag).GetByteValue();
    if (!value || !value->GetPointer())
        return QByteArray();
    // The cap keeps the unsigned length within int.
    return QByteArray(value->GetPointer(), int(std::min<uint32_t>(value->GetLength(), 1u << 30)));
}

std::vector<quint16> GdcmHeader::words(quint16 group, quint16 element) const
{
    // The files GDCM reads here are little-endian, as every compressed
    // transfer syntax is; GDCM keeps the values as the file has them.
    const QByteArray bytes = raw(group, element);
    std::vector<quint16> out(std::size_t(bytes.size() / 2));
    // The bytes 34 12 give 0x1234; an odd last byte is dropped.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = quint16(uchar(bytes.at(int(2 * i))) | uchar(bytes.at(int(2 * i + 1))) << 8);
    return out;
}

const DicomHeader *GdcmHeader::firstItem(quint16 group, quint16 element) const
{
    // Group in the high half, element in the low: (0028,1101) becomes 0x00281101.
    const quint32 key = quint32(group) << 16 | element;
    auto found = m_items.find(key);
    if (found == m_items.end()) {
        Item item;
        const gdcm::Tag tag(group, element);
        if (m_dataset.FindDataElement(tag)) {
            item.sequence = m_dataset.GetDataElement(tag).GetValueAsSQ();
            if (item.sequence && item.sequence->GetNumberOfItems() >= 1)
                item.header = std::make_unique<GdcmHeader>(item.sequence->GetItem(1).GetNestedDataSet());
        }
        // Absent or empty sequences are cached too, with a null header, so they are not looked up
        // again.
        found = m_items.emplace(key, std::move(item)).first;
    }
    return found->second.header.get();
}
