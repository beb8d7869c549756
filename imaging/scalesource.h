#ifndef SCALESOURCE_H
#define SCALESOURCE_H

// Where an image's millimetres come from.
enum class ScaleSource {
    None,        // not calibrated: lengths in pixels
    FileSpacing, // the file's pixel spacing, in the patient (calibrated, or a cross-sectional image)
    Detector,    // the detector's pixel spacing, magnification not corrected
    User,        // the user's calibration on an object of known size
    Estimated    // the detector's pixel spacing divided by the file's estimated magnification
};

#endif // SCALESOURCE_H
