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
    // The source as the length section and the table name it ("用户标定").
    QString sourceText() const;

    // A length in image pixels as it is shown: "123.4 像素", or "45.6 毫米"
    // once calibrated.
    QString format(double pixels) const;

Q_SIGNALS:
    void changed();

private:
    bool m_set = false;
    double m_factor = 1.0;
    ScaleSource m_source = ScaleSource::None;
};

#endif // CALIBRATION_H
