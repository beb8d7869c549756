#include "plan/calibration.h"

#include <cmath>

Calibration::Calibration(QObject *parent)
    : QObject(parent)
{
}

void Calibration::set(double millimetresPerPixel)
{
    if (!std::isfinite(millimetresPerPixel) || millimetresPerPixel <= 0)
        return;
    m_set = true;
    m_factor = millimetresPerPixel;
    Q_EMIT changed();
}

void Calibration::clear()
{
    if (!m_set)
        return;
    m_set = false;
    m_factor = 1.0;
    Q_EMIT changed();
}

QString Calibration::format(double pixels) const
{
    if (m_set)
        return tr("%1 毫米").arg(pixels * m_factor, 0, 'f', 1);
    return tr("%1 像素").arg(pixels, 0, 'f', 1);
}
