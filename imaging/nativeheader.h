#ifndef NATIVEHEADER_H
#define NATIVEHEADER_H

#include <map>
#include <memory>

#include "imaging/dicomheader.h"
#include "imaging/dicomstructure.h"

// A dataset as our own walk of the file found it (DicomStructure): what the
// program reads of the files it decodes itself, without GDCM.
class NativeHeader : public DicomHeader
{
public:
    explicit NativeHeader(DicomStructure::Dataset dataset);

    bool has(quint16 group, quint16 element) const override;
    QByteArray raw(quint16 group, quint16 element) const override;
    std::vector<quint16> words(quint16 group, quint16 element) const override;
    const DicomHeader *firstItem(quint16 group, quint16 element) const override;

    const DicomStructure::Dataset &dataset() const { return m_dataset; }
    // Where an element's value lies in dataset().bytes; null when absent.
    const DicomStructure::Element *element(quint16 group, quint16 element) const;

private:
    DicomStructure::Dataset m_dataset;
    // Items are walked when first asked for.
    mutable std::map<quint32, std::unique_ptr<NativeHeader>> m_items;
};

#endif // NATIVEHEADER_H
