#ifndef PATIENTSIDES_H
#define PATIENTSIDES_H

#include <QPointF>
#include <QString>
#include <QVector>
#include <optional>

#include "imaging/dicomimage.h"

// Which way the patient lies in an image and which side of the body it
// shows, as far as a DICOM file says: the patient's directions read off the
// direction cosines, the side read off the body part's name, and from them
// where the patient's left is in the picture.
namespace PatientSides {

// The directions of the rows and the columns (letters R/L, A/P, H/F, the
// largest part first, at most three) from Image Orientation (Patient): six
// direction cosines, the row's then the column's, in the patient's axes
// (+x towards the patient's left, +y posterior, +z towards the head). A part
// under kLetterShare of the unit direction gets no letter. False, and
// nothing written, unless they are six finite numbers making two unit
// vectors at right angles (within kTolerance).
constexpr double kLetterShare = 0.25;
constexpr double kTolerance = 0.01;
bool directionsOf(const QVector<double> &cosines, QString *row, QString *column);

// A value of Image Laterality or Laterality as the side it names: "R", "L",
// "B"; empty for anything else (U, unpaired, among them).
QString sideNamed(const QString &value);

// The side a body part's name gives: "LEFT KNEE", "KNEE_RIGHT", "RKNEE",
// "L LEG", "BILATERAL KNEES". Only a whole word (LEFT, RIGHT, BOTH,
// BILATERAL), or L, R, LT, RT as a word or a word's first letter beside a
// limb's name (KNEE, LEG, HIP, ...), counts: "L SPINE" is lumbar, and
// "LSPINE" names no side. Left and right both named is "B"; empty when the
// name gives no side.
QString sideOfBodyPart(const QString &bodyPart);

// The unit vector in the image's pixel axes (x to the right, y down) that
// points towards the PATIENT'S LEFT, in the plane of the image; nullopt when
// the file does not say, or the patient's left runs through the image (a
// lateral view: neither the rows nor the columns name L or R).
//
// From the direction cosines when the directions were read off them (exact:
// the patient's left axis projected on the rows and the columns), else from
// the letters of Patient Orientation: 'L' in rowDirection means +x points
// to the patient's left, 'R' means -x; the same for columnDirection and +y.
// A letter after the first counts half as much as the one before it (the
// letters give only the order of the parts). The pixels are square, as the
// program shows them, so the vector is true on the picture.
//
// Example: a standard AP film of the legs (Patient Orientation "L\F") has
// the patient's right on the viewer's left: (1, 0).
std::optional<QPointF> towardPatientLeft(const DicomPatient &patient);

} // namespace PatientSides

#endif // PATIENTSIDES_H
