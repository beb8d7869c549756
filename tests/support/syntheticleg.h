#ifndef SYNTHETICLEG_H
#define SYNTHETICLEG_H

#include <QPointF>

#include "items/alignment.h"

// A lower limb built from chosen angles and lengths, its landmarks placed
// analytically: first in the leg's own frame (millimetres, x towards
// lateral, y towards distal, the knee centre at the origin, the femoral
// mechanical axis straight up from it), then put into a picture (the medial
// side to its left or right, the whole leg tilted, divided by the scale).
// The values expected of it are read in the leg's own frame, where no side
// has to be told from a direction.
class SyntheticLeg
{
public:
    struct Shape
    {
        double mldfa = 87.5;
        double mpta = 87.5;
        double jlca = 0.0;            // degrees, 0 or more
        bool opensLaterally = true;   // the side the joint lines open to
        double femurLength = 450.0;   // hip centre to knee centre, mm
        double tibiaLength = 380.0;   // knee centre to ankle centre, mm
        bool withPlafond = false;
        double mldta = 89.0;
        bool rightLeg = true;
        // The picture shows the patient the other way round (from behind, or
        // flipped): together with the leg, which way the medial side points.
        bool mirrored = false;
        double tilt = 0.0;            // the whole leg turned in the picture, degrees
        double mmPerPixel = 0.2;      // 0: no scale, the lengths above are pixels
        bool lateralClickedFirst = false; // the joint lines' ends listed lateral end first
    };

    explicit SyntheticLeg(const Shape &shape);

    const Shape &shape() const { return m_shape; }
    // What the analysis is given: the landmarks in the picture, the medial
    // direction as the file gives it (along the picture's rows), the scale.
    Alignment::Input input() const;
    // The medial side points to the picture's right.
    bool medialPointsRight() const;
    // A point of the leg's frame (mm) in the picture (pixels).
    QPointF toImage(const QPointF &legPoint) const;
    // The plateau's point at `percent` from its medial edge, in the picture.
    QPointF plateauAt(double percent) const;

    // Expected values, from the construction.
    double mhkaVarus() const;    // degrees: + varus (ankle medial of the femoral axis's line), − valgus
    double madMedial() const;    // mm (pixels without a scale): + the weight-bearing line passes medial of the knee
    double wblPercent() const;   // from the medial plateau edge
    // In the leg's frame (mm).
    QPointF hip() const { return m_hip; }
    QPointF ankle() const { return m_ankle; }
    QPointF medialPlateau() const { return m_medialPlateau; }
    QPointF lateralPlateau() const { return m_lateralPlateau; }

private:
    Shape m_shape;
    QPointF m_hip, m_ankle;
    QPointF m_medialCondyle, m_lateralCondyle;
    QPointF m_medialPlateau, m_lateralPlateau;
    QPointF m_medialPlafond, m_lateralPlafond;
};

#endif // SYNTHETICLEG_H
