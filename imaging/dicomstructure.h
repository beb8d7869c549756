#ifndef DICOMSTRUCTURE_H
#define DICOMSTRUCTURE_H

#include <QByteArray>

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

// An element of a value representation the standard does not define is
// refused. A deflated dataset is inflated to be walked.
Verdict check(const QByteArray &file);

} // namespace DicomStructure

#endif // DICOMSTRUCTURE_H
