#include "plan/calibration.h"

#include <cmath>

#include "imaging/valuelimits.h"

Calibration::Calibration(QObject *parent)
    : QObject(parent)
{
}

void Calibration::set(double millimetresPerPixel, ScaleSource source)
{
    // Only a scale a plan file holds: what is set here is what gets written.
    if (!ValueLimits::scaleFits(millimetresPerPixel) || source == ScaleSource::None)
        return;
    m_set = true;
    m_factor = millimetresPerPixel;
    m_source = source;
    Q_EMIT changed();
}

void Calibration::describeImage(bool projection, double estimatedMagnification)
{
    const double magnification = std::isfinite(estimatedMagnification) && estimatedMagnification > 0
        ? estimatedMagnification
        : 0.0;
    if (projection == m_projection && magnification == m_magnification)
        return;
    m_projection = projection;
    m_magnification = magnification;
    Q_EMIT changed();
}

QString Calibration::sourceText() const
{
    switch (source()) {
    case ScaleSource::FileSpacing:
        return tr("影像像素间距（已校准）");
    case ScaleSource::Detector:
        return tr("探测器像素间距（未校正放大）");
    case ScaleSource::Estimated: {
        // As many decimals as the factor has, up to three: 1.15, 1.2, 1.125.
        QString factor = QString::number(m_magnification, 'f', 3);
        while (factor.endsWith(QLatin1Char('0')))
            factor.chop(1);
        if (factor.endsWith(QLatin1Char('.')))
            factor.chop(1);
        return tr("探测器像素间距 ÷ 放大系数 %1（估计）").arg(factor);
    }
    case ScaleSource::User:
        return tr("用户标定");
    case ScaleSource::None:
        break;
    }
    return QString();
}

bool Calibration::magnificationUncorrected() const
{
    return m_projection && (source() == ScaleSource::None || source() == ScaleSource::Detector);
}

QString Calibration::uncorrectedHint()
{
    return tr("放大率未校正：请在标定球上标定");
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
    if (m_set)
        return tr("%1 毫米").arg(number(pixels * m_factor));
    return tr("%1 像素").arg(number(pixels));
}

QString Calibration::number(double length)
{
    // Beyond what any plan reaches, written out without a row of digits.
    if (std::isnan(length))
        return QStringLiteral("—");
    if (std::fabs(length) >= kLargest)
        return QStringLiteral("> %1").arg(kLargest, 0, 'f', 0);
    const QString shown = QString::number(length, 'f', 1);
    // Not nothing, though one decimal rounds it to nothing: there is no
    // smaller unit to show it in.
    if (length != 0 && (shown == QLatin1String("0.0") || shown == QLatin1String("-0.0")))
        return QStringLiteral("< 0.1");
    return shown;
}
