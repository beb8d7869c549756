#ifndef DICOMTEXT_H
#define DICOMTEXT_H

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "imaging/dicomimage.h"

class DicomHeader;

// The words of a DICOM file as a reader sees them: text in the file's own
// character set, person names with their parts joined.
namespace DicomText {

// Text in the character set that (0008,0005) names: ISO_IR 192 (UTF-8),
// GB18030, GBK, ISO_IR 100 (Latin-1), or the default repertoire.
QString decode(const QByteArray &raw, const QByteArray &characterSet);
// A person name: its parts joined with spaces, the ideographic form first
// when there is one: "张三 (ZHANG SAN)".
QString personName(const QByteArray &raw, const QByteArray &characterSet);
// Whose image it is and how it lies.
DicomPatient patientOf(const DicomHeader &header);
// A projection radiograph (CR, DX, MG, RF, XA, IO, PX, ...): its detector
// is farther from the source than the body, so the detector's spacing is
// magnified.
bool isProjection(const QString &modality);
// The lines shown over the canvas: name, ID, sex and age, study date,
// modality and body part (empty parts left out).
QStringList overlayLines(const DicomPatient &patient);
// The letters at the canvas's left, right, top and bottom edges: the
// patient's directions as the rows and columns run, or the image's
// laterality at the top when the file gives no directions.
QStringList edgeLetters(const DicomPatient &patient);

} // namespace DicomText

#endif // DICOMTEXT_H
