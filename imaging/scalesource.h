#ifndef SCALESOURCE_H
#define SCALESOURCE_H

// Where an image's millimetres come from.
enum class ScaleSource {
    None,        // not calibrated: lengths in pixels
    FileSpacing, // the file's pixel spacing (or the detector's, corrected for magnification)
    Detector,    // the detector's pixel spacing, magnification not corrected
    User         // the user's calibration on an object of known size
};

#endif // SCALESOURCE_H
