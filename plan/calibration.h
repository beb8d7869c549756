#ifndef CALIBRATION_H
#define CALIBRATION_H

#include <QObject>
#include <QString>

#include "imaging/scalesource.h"

// The scale of the open image: how many millimetres one image pixel is, once
// the user has calibrated on an object of known size. Until then lengths are
// read in pixels. One object per image, owned by the operation frame and
// shared with whatever shows or copies lengths.
class Calibration : public QObject
{
    Q_OBJECT
public:
    explicit Calibration(QObject *parent = nullptr);

    bool isSet() const { return m_set; }
    double millimetresPerPixel() const { return m_factor; }
    // Where the scale came from: the user's calibration, or the file.
    ScaleSource source() const { return m_set ? m_source : ScaleSource::None; }
    void set(double millimetresPerPixel, ScaleSource source = ScaleSource::User);
    void clear();
    // What the open image is, whatever scale is set: a projection radiograph
    // (its detector's spacing magnified), and the estimated magnification
    // its file gives (0 for none), which ScaleSource::Estimated names.
    void describeImage(bool projection, double estimatedMagnification);
    bool isProjection() const { return m_projection; }
    double estimatedMagnification() const { return m_magnification; }
    // The source as the length section and the table name it ("用户标定").
    QString sourceText() const;
    // A projection whose magnification nothing corrected (no scale, or the
    // detector's): lengths are larger than the bone's.
    bool magnificationUncorrected() const;
    // What the length section says then ("放大率未校正：请在标定球上标定").
    static QString uncorrectedHint();

    // A length in image pixels as it is shown: "123.4 像素", or "45.6 毫米"
    // once calibrated.
    QString format(double pixels) const;
    // A length's number with one decimal: "< 0.1" for one that is not zero
    // but would show as 0.0, "> 1000000000" for one beyond that.
    static QString number(double length);
    static constexpr double kLargest = 1e9;

Q_SIGNALS:
    void changed();

private:
    bool m_set = false;
    double m_factor = 1.0;
    ScaleSource m_source = ScaleSource::None;
    bool m_projection = false;
    double m_magnification = 0.0;
};

#endif // CALIBRATION_H
