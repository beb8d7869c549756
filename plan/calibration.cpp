/*
 * Keeps one image's scale and words lengths by it; a change of scale is announced by changed()
 * after all three fields are set, so listeners read a consistent state.
 */
#include "plan/calibration.h"

#include <cmath>

Calibration::Calibration(QObject *parent)
    : QObject(parent)
{
}

void Calibration::set(double millimetresPerPixel, ScaleSource source)
{
    // Rejected values leave the present scale untouched and emit nothing; removing a scale is left
    // to clear().
    if (!std::isfinite(millimetresPerPixel) || millimetresPerPixel <= 0 || source == ScaleSource::None)
        return;
    m_set = true;
    m_factor = millimetresPerPixel;
    m_source = source;
    Q_EMIT changed();
}

QString Calibration::sourceText() const
{
    switch (source()) {
    case ScaleSource::FileSpacing:
        return tr("影像像素间距");
    case ScaleSource::Detector:
        return tr("探测器像素间距，未校正放大");
    case ScaleSource::User:
        return tr("用户标定");
    case ScaleSource::None:
        break;
    }
    return QString();
}

void Calibration::clear()
{
    if (!m_set)
        return;
    m_set = false;
    m_factor = 1.0;
    m_source = ScaleSource::None;
    Q_EMIT changed();
}

QString Calibration::format(double pixels) const
{
    // With a factor of 0.5, 91.2 pixels read "45.6 毫米".
    if (m_set)
        return tr("%1 毫米").arg(pixels * m_factor, 0, 'f', 1);
    return tr("%1 像素").arg(pixels, 0, 'f', 1);
}
