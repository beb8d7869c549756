#ifndef PLANNING_H
#define PLANNING_H

#include <QLineF>
#include <QPointF>
#include <QString>

// The geometry of planning an osteotomy, in image pixels: landmarks found
// from clicks, the angle between two lines, and the correction about a hinge.
namespace Planning {

// The circle through three points. False when they lie on one line (two of
// them the same, or the circle would be larger than any image).
bool circleThrough(const QPointF &a, const QPointF &b, const QPointF &c, QPointF *centre, double *radius);

// The angle between two straight elements, between the rays from where they
// meet towards the points the user clicked on each (`firstPick` on the
// first, `secondPick` on the second).
struct LinesAngle
{
    bool valid = false;
    // Where the arc is drawn: the lines' crossing when the segments meet,
    // else the middle of the shortest link between them.
    QPointF apex;
    // The arms' directions from the apex (unit vectors), in the quadrant.
    QPointF firstArm;
    QPointF secondArm;
    // In degrees, 0 to 180 (0 for parallel lines).
    double degrees = 0.0;
};
LinesAngle linesAngle(const QLineF &first, const QLineF &second, const QPointF &firstPick, const QPointF &secondPick);

// What an osteotomy plan needs, all in image pixels.
struct OsteotomyInput
{
    QPointF hip;      // centre of the femoral head
    QPointF ankle;    // centre of the ankle
    QLineF plateau;   // the ruler, from its 0 % end to its 100 % end
    QPointF hinge;
    QPointF cutStart; // on the opposite cortex
    double target = 0.625; // 0..1 along the plateau
};

struct OsteotomyResult
{
    // Empty when the plan can be made; else what keeps it from being made.
    QString refusal;
    QPointF targetPoint;   // on the plateau
    QPointF plannedAnkle;  // the ankle turned about the hinge onto the planned line
    double alpha = 0.0;    // signed turn from hinge->ankle to hinge->planned ankle, degrees
    double cutLength = 0.0; // pixels, from the cut's start to the hinge
    double gap = 0.0;      // pixels: 2 L sin(|alpha| / 2)
    bool ok() const { return refusal.isEmpty(); }
};
OsteotomyResult osteotomy(const OsteotomyInput &in);

// `p` turned about `centre` by `degrees` (the sign as atan2 in image
// coordinates: positive turns from +x towards +y).
QPointF turned(const QPointF &p, const QPointF &centre, double degrees);

} // namespace Planning

#endif // PLANNING_H
