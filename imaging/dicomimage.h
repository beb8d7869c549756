#ifndef DICOMIMAGE_H
#define DICOMIMAGE_H

#include <QImage>
#include <QString>

#include "imaging/scalesource.h"

// Whose image a DICOM file holds and how it lies, as far as the file says.
struct DicomPatient
{
    QString name;      // readable: "张三 (ZHANG SAN)"
    QString id;
    QString sex;
    QString age;
    QString studyDate; // yyyy-MM-dd
    QString modality;
    QString bodyPart;
    // Patient Orientation: where the rows and the columns run (R, L, A, P,
    // H, F); empty when the file does not say.
    QString rowDirection;
    QString columnDirection;
    QString laterality; // Image Laterality: R, L, U or B
};


// The first frame of a DICOM file's image, decoded and checked.
struct DicomImage
{
    // 16-bit grey (the stored values, shifted to unsigned, inverted for
    // MONOCHROME1 so that bone is bright), 8-bit grey, or 32-bit colour;
    // stretched to square pixels when the file's were not.
    QImage pixels;
    // The modality value (Hounsfield units, ...) of a pixel value v:
    // valueSlope * v + valueIntercept.
    double valueSlope = 1.0;
    double valueIntercept = 0.0;
    // The file's first window, in pixel values; none when it has none.
    bool hasWindow = false;
    double windowLow = 0.0;
    double windowHigh = 0.0;
    int frames = 1;
    // Square millimetres a pixel, and where they come from.
    double millimetresPerPixel = 0.0;
    ScaleSource scaleSource = ScaleSource::None;
    DicomPatient patient;
    QString transferSyntax;
};

#endif // DICOMIMAGE_H
