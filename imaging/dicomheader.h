#ifndef DICOMHEADER_H
#define DICOMHEADER_H

#include <QByteArray>
#include <QtGlobal>
#include <vector>

// The elements of a DICOM dataset as the loader reads them, whoever parsed
// the file: our own walk (files the program decodes itself) or GDCM
// (compressed ones, in the decoding helper).
class DicomHeader
{
public:
    virtual ~DicomHeader() = default;

    virtual bool has(quint16 group, quint16 element) const = 0;
    // The value's bytes as the file stores them.
    virtual QByteArray raw(quint16 group, quint16 element) const = 0;
    // A value of 16-bit numbers (US, OW), as numbers.
    virtual std::vector<quint16> words(quint16 group, quint16 element) const = 0;
    // The first item of a sequence; null when there is none.
    virtual const DicomHeader *firstItem(quint16 group, quint16 element) const = 0;

    // Text, its trailing padding (spaces, NULs) dropped; at most 1 MiB of it.
    QByteArray text(quint16 group, quint16 element) const;
    // The `index`th of a multi-valued decimal or integer string, or
    // `fallback` when it is absent or no finite number.
    double decimal(quint16 group, quint16 element, int index, double fallback) const;
    // The first 16-bit number of a value, or `fallback`.
    int ushort(quint16 group, quint16 element, int fallback) const;
};

#endif // DICOMHEADER_H
