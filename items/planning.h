#ifndef PLANNING_H
#define PLANNING_H

#include <QLineF>
#include <QPointF>
#include <QString>
#include <tuple>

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
// Every field compared (points as Qt compares them): the bindings name each
// field, so that one added to the struct stops this building until it is
// compared too.
inline bool operator==(const LinesAngle &a, const LinesAngle &b)
{
    const auto &[valid, apex, firstArm, secondArm, degrees] = a;
    const auto &[oValid, oApex, oFirstArm, oSecondArm, oDegrees] = b;
    return std::tie(valid, apex, firstArm, secondArm, degrees)
        == std::tie(oValid, oApex, oFirstArm, oSecondArm, oDegrees);
}
inline bool operator!=(const LinesAngle &a, const LinesAngle &b)
{
    return !(a == b);
}
LinesAngle linesAngle(const QLineF &first, const QLineF &second, const QPointF &firstPick, const QPointF &secondPick);

// What an osteotomy plan needs, all in image pixels.
struct OsteotomyInput
{
    // The weight-bearing line's two circle centres, in the order they were
    // placed: which is the hip and which the ankle is read from the anatomy
    // (the ankle lies on the hinge's side of the plateau), not from the order.
    QPointF hip;
    QPointF ankle;
    QLineF plateau;   // the ruler, from its 0 % end (medial) to its 100 % end
    QPointF hinge;
    QPointF cutStart; // on the opposite cortex
    double target = 0.625; // 0..1 along the plateau
};

// As LinesAngle's: every field, named by the bindings.
inline bool operator==(const OsteotomyInput &a, const OsteotomyInput &b)
{
    const auto &[hip, ankle, plateau, hinge, cutStart, target] = a;
    const auto &[oHip, oAnkle, oPlateau, oHinge, oCutStart, oTarget] = b;
    return std::tie(hip, ankle, plateau, hinge, cutStart, target)
        == std::tie(oHip, oAnkle, oPlateau, oHinge, oCutStart, oTarget);
}
inline bool operator!=(const OsteotomyInput &a, const OsteotomyInput &b)
{
    return !(a == b);
}

struct OsteotomyResult
{
    // Empty when the plan can be made; else what keeps it from being made.
    QString refusal;
    QPointF hip;           // the weight-bearing line's end across the plateau from the hinge
    QPointF ankle;         // its end on the hinge's side
    double present = 0.0;  // where the line crosses the plateau now, 0..1 from the 0 % end (may lie outside)
    QPointF targetPoint;   // on the plateau
    QPointF plannedAnkle;  // the ankle turned about the hinge onto the planned line
    double alpha = 0.0;    // signed turn from hinge->ankle to hinge->planned ankle, degrees
    double cutLength = 0.0; // pixels, from the cut's start to the hinge
    double gap = 0.0;      // pixels: 2 L sin(|alpha| / 2), the gap or the wedge's base
    // The cut's start on the distal fragment after the turn: the wedge is
    // the triangle hinge, cut start, this point.
    QPointF turnedCutStart;
    // The distal fragment's turn closes the cut (the wedge is bone taken
    // from the proximal side) rather than opening it.
    bool closing = false;
    // Which way the crossing moves: laterally (valgus) or medially (varus);
    // neither for a target at the present crossing.
    enum class Direction { None, Valgus, Varus };
    Direction direction = Direction::None;
    // The target lies on the present crossing's side of the plateau's
    // middle and farther out: the plan adds to the deviation it has.
    bool worsens = false;
    bool ok() const { return refusal.isEmpty(); }
};
// As LinesAngle's: every field, named by the bindings.
inline bool operator==(const OsteotomyResult &a, const OsteotomyResult &b)
{
    const auto &[refusal, hip, ankle, present, targetPoint, plannedAnkle, alpha, cutLength, gap, turnedCutStart,
                 closing, direction, worsens] = a;
    const auto &[oRefusal, oHip, oAnkle, oPresent, oTargetPoint, oPlannedAnkle, oAlpha, oCutLength, oGap,
                 oTurnedCutStart, oClosing, oDirection, oWorsens] = b;
    return std::tie(refusal, hip, ankle, present, targetPoint, plannedAnkle, alpha, cutLength, gap, turnedCutStart,
                    closing, direction, worsens)
        == std::tie(oRefusal, oHip, oAnkle, oPresent, oTargetPoint, oPlannedAnkle, oAlpha, oCutLength, oGap,
                    oTurnedCutStart, oClosing, oDirection, oWorsens);
}
inline bool operator!=(const OsteotomyResult &a, const OsteotomyResult &b)
{
    return !(a == b);
}
OsteotomyResult osteotomy(const OsteotomyInput &in);

// `p` turned about `centre` by `degrees` (the sign as atan2 in image
// coordinates: positive turns from +x towards +y).
QPointF turned(const QPointF &p, const QPointF &centre, double degrees);

} // namespace Planning

#endif // PLANNING_H
