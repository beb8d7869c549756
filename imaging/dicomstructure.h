#ifndef DICOMSTRUCTURE_H
#define DICOMSTRUCTURE_H

#include <QByteArray>
#include <QHash>
#include <QList>

// A walk over a DICOM file's elements before GDCM reads it: GDCM allocates
// each value at the length its header declares, before it reads a byte of
// it, so a few bytes declaring four gigabytes would take the decoder's
// memory. Every declared length must fit in what holds it (the file, the
// item, the sequence), and sequences may not nest without end.
namespace DicomStructure {

enum Verdict {
    Fits,        // every length that could be checked fits
    CutShort,    // the pixel data declares more than the file holds
    Broken,      // another element declares more than it can hold, or nests too deep
};

// The deepest nesting of sequences accepted; real files use a handful.
constexpr int kMaxDepth = 16;
// The most a deflated dataset may inflate to: as much as a file may hold.
constexpr qint64 kMaxInflated = qint64(1) << 30;

// Where an element's value lies in Dataset::bytes.
struct Element
{
    qint64 offset = 0;
    qint64 length = 0;
    bool undefinedLength = false; // a sequence or encapsulated pixel data
};

// What the walk found: the dataset's bytes (the file's, or the inflated
// dataset of a deflated file), how they are written and the elements of
// one level, by tag (group << 16 | element).
struct Dataset
{
    QByteArray bytes;
    QByteArray syntax; // the transfer syntax's UID; empty without a meta group
    bool explicitVr = true;
    bool bigEndian = false;
    QHash<quint32, Element> elements;
};

// An element of a value representation the standard does not define is
// refused. A deflated dataset is inflated to be walked. With `dataset`,
// what the walk found of a file that fits.
Verdict check(const QByteArray &file, Dataset *dataset = nullptr);

// The transfer syntax's UID from the meta group alone; empty without one.
QByteArray transferSyntax(const QByteArray &file);

// The elements of the first item of the sequence `tag` of `dataset`; none
// when it has no item.
Dataset firstItem(const Dataset &dataset, quint32 tag);

// The fragments of encapsulated pixel data (the offset table left out), as
// the file's bytes hold them; false when the sequence is cut short or
// broken.
bool fragmentsOf(const QByteArray &file, QList<QByteArray> *fragments);

} // namespace DicomStructure

#endif // DICOMSTRUCTURE_H
