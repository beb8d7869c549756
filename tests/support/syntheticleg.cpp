#include "support/syntheticleg.h"

#include <QtMath>
#include <cmath>

namespace {

// `v` turned by `degrees`, positive from +x towards +y (towards distal from
// lateral, in the leg's frame).
QPointF rotate(const QPointF &v, double degrees)
{
    const double r = qDegreesToRadians(degrees);
    return QPointF(std::cos(r) * v.x() - std::sin(r) * v.y(), std::sin(r) * v.x() + std::cos(r) * v.y());
}

} // namespace

SyntheticLeg::SyntheticLeg(const Shape &shape)
    : m_shape(shape)
{
    const QPointF proximal(0, -1);
    m_hip = shape.femurLength * proximal;
    // The femoral joint line's lateral ray, mLDFA from the proximal ray
    // (turning proximal towards lateral is positive here); its middle a
    // little off the knee centre, as the condyles lie.
    const QPointF femoralLateral = rotate(proximal, shape.mldfa);
    const QPointF femoralMiddle(2.0, -3.0);
    m_medialCondyle = femoralMiddle - 40.0 * femoralLateral;
    m_lateralCondyle = femoralMiddle + 40.0 * femoralLateral;
    // The plateau turned from the femoral line by JLCA: its lateral end
    // towards distal when the joint opens laterally.
    const QPointF plateauLateral = rotate(femoralLateral, shape.opensLaterally ? shape.jlca : -shape.jlca);
    const QPointF plateauMiddle(-1.0, 4.0);
    m_medialPlateau = plateauMiddle - 39.0 * plateauLateral;
    m_lateralPlateau = plateauMiddle + 39.0 * plateauLateral;
    // The tibial axis, MPTA from the plateau's medial ray, turned towards
    // distal (negative from the medial ray).
    const QPointF tibialDistal = rotate(-plateauLateral, -shape.mpta);
    m_ankle = shape.tibiaLength * tibialDistal;
    // The plafond's lateral ray, mLDTA from the tibial axis's proximal ray.
    const QPointF plafondLateral = rotate(-tibialDistal, shape.mldta);
    const QPointF plafondMiddle = m_ankle + QPointF(1.5, -2.0);
    m_medialPlafond = plafondMiddle - 15.0 * plafondLateral;
    m_lateralPlafond = plafondMiddle + 15.0 * plafondLateral;
}

bool SyntheticLeg::medialPointsRight() const
{
    // A right leg on a picture seen from the front lies on the picture's left
    // and its medial side faces the patient's left, the picture's right.
    return m_shape.rightLeg != m_shape.mirrored;
}

QPointF SyntheticLeg::toImage(const QPointF &legPoint) const
{
    const double perPixel = m_shape.mmPerPixel > 0 ? m_shape.mmPerPixel : 1.0;
    // Lateral is the picture's left when medial points right.
    const QPointF inPicture(medialPointsRight() ? -legPoint.x() : legPoint.x(), legPoint.y());
    return QPointF(1200.0, 2600.0) + rotate(inPicture, m_shape.tilt) / perPixel;
}

QPointF SyntheticLeg::plateauAt(double percent) const
{
    return toImage(m_medialPlateau + percent / 100.0 * (m_lateralPlateau - m_medialPlateau));
}

Alignment::Input SyntheticLeg::input() const
{
    Alignment::Input in;
    Alignment::Landmarks &l = in.landmarks;
    const bool swap = m_shape.lateralClickedFirst;
    l.hipCentre = toImage(m_hip);
    l.kneeCentre = toImage(QPointF(0, 0));
    l.ankleCentre = toImage(m_ankle);
    l.condyles[0] = toImage(swap ? m_lateralCondyle : m_medialCondyle);
    l.condyles[1] = toImage(swap ? m_medialCondyle : m_lateralCondyle);
    l.plateau[0] = toImage(swap ? m_lateralPlateau : m_medialPlateau);
    l.plateau[1] = toImage(swap ? m_medialPlateau : m_lateralPlateau);
    l.hasPlafond = m_shape.withPlafond;
    if (m_shape.withPlafond) {
        l.plafond[0] = toImage(swap ? m_lateralPlafond : m_medialPlafond);
        l.plafond[1] = toImage(swap ? m_medialPlafond : m_lateralPlafond);
    }
    in.medial = QPointF(medialPointsRight() ? 1.0 : -1.0, 0.0);
    in.mmPerPixel = m_shape.mmPerPixel;
    return in;
}

double SyntheticLeg::mhkaVarus() const
{
    // The femoral axis points straight down (+y): the tibia's deviation from
    // it, positive when the ankle lies medial (−x).
    return qRadiansToDegrees(std::atan2(-m_ankle.x(), m_ankle.y()));
}

double SyntheticLeg::madMedial() const
{
    // The weight-bearing line at the knee's height (y = 0), and the knee's
    // perpendicular distance from it.
    const QPointF w = m_ankle - m_hip;
    const double xAtKnee = m_hip.x() + w.x() * (0.0 - m_hip.y()) / w.y();
    const double distance = std::fabs(w.x() * m_hip.y() - w.y() * m_hip.x()) / std::hypot(w.x(), w.y());
    // Without a scale the lengths were pixels, and so is the distance.
    return xAtKnee < 0 ? distance : -distance;
}

double SyntheticLeg::wblPercent() const
{
    // hip + t (ankle − hip) = medial + u (lateral − medial), by Cramer's rule.
    const QPointF a = m_ankle - m_hip;
    const QPointF b = m_medialPlateau - m_lateralPlateau;
    const QPointF c = m_medialPlateau - m_hip;
    const double det = a.x() * b.y() - a.y() * b.x();
    const double u = (a.x() * c.y() - a.y() * c.x()) / det;
    return 100.0 * u;
}
