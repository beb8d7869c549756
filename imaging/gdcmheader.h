#ifndef GDCMHEADER_H
#define GDCMHEADER_H

#include <map>
#include <memory>

#include <gdcmSequenceOfItems.h>

#include "imaging/dicomheader.h"

namespace gdcm {
class DataSet;
}

// A dataset as GDCM read it: the compressed files the decoding helper reads
// with GDCM. The data set must outlive this header.
class GdcmHeader : public DicomHeader
{
public:
    explicit GdcmHeader(const gdcm::DataSet &dataset);
    ~GdcmHeader() override;

    bool has(quint16 group, quint16 element) const override;
    QByteArray raw(quint16 group, quint16 element) const override;
    std::vector<quint16> words(quint16 group, quint16 element) const override;
    const DicomHeader *firstItem(quint16 group, quint16 element) const override;

private:
    // A sequence's items, kept while their header is: GDCM makes them anew
    // from a value it read as bytes.
    struct Item
    {
        gdcm::SmartPointer<gdcm::SequenceOfItems> sequence;
        std::unique_ptr<GdcmHeader> header;
    };

    const gdcm::DataSet &m_dataset;
    mutable std::map<quint32, Item> m_items;
};

#endif // GDCMHEADER_H
