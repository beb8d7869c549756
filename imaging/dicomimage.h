#ifndef DICOMIMAGE_H
#define DICOMIMAGE_H

#include <QImage>
#include <QString>
#include <QVector>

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
    // Where the rows and the columns run (R, L, A, P, H, F, the main one
    // first): Patient Orientation, else read off Image Orientation
    // (Patient); empty when the file does not say.
    QString rowDirection;
    QString columnDirection;
    // The six direction cosines (row, then column, in the patient's L, P, H
    // axes) when the directions were read off them; empty otherwise.
    QVector<double> orientation;
    // Which side the image shows: R, L or B (both); empty when the file
    // does not say (Image Laterality, Laterality, or the body part's name).
    QString laterality;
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
    // The file gave a window that cannot be right (not finite, beyond what
    // its values reach, beyond the plan's limits): it was left out, and the
    // image is first shown through one over its values instead.
    bool windowIgnored = false;
    int frames = 1;
    // Square millimetres a pixel, and where they come from.
    double millimetresPerPixel = 0.0;
    ScaleSource scaleSource = ScaleSource::None;
    // The estimated magnification the detector's spacing was divided by
    // (ScaleSource::Estimated); 0 otherwise.
    double magnification = 0.0;
    // The file's spacing lay outside the scales a plan holds: left out, and
    // the image opens uncalibrated.
    bool spacingIgnored = false;
    DicomPatient patient;
    QString transferSyntax;
};

#endif // DICOMIMAGE_H
