#ifndef MEASUREMENTS_H
#define MEASUREMENTS_H

#include <QLineF>
#include <QPointF>
#include <QVector>

class IItemQGraphics;
class Plan;

// The numbers a plan shows, as plain geometry in image pixels.
namespace Measurements {

// Where the segment `line` crosses the segment `ruler`, as the fraction of
// the ruler from its first end (0) to its second (1). A crossing exactly at
// either end of either segment counts, within rounding. False when they do
// not meet, are parallel, or either has no length.
bool crossingRatio(const QLineF &ruler, const QLineF &line, double *ratio);

// The ends of every visible ruler whose outline's box meets the line's,
// oldest first, the end its ratio counts from first.
QVector<QLineF> rulersNear(const Plan &plan, const IItemQGraphics *line);
// The crossing that counts when several rulers cross the line: the one
// with the ruler drawn first. False when it crosses none.
bool countingCrossing(const Plan &plan, const IItemQGraphics *line, double *ratio, QLineF *ruler = nullptr);

// An element's length in image pixels: between its circles' centres, or
// the ends it was laid between; 0 for what has no length.
double length(const Plan &plan, const IItemQGraphics *element);

// Where the moved circle of a circle-point line must go so that the line
// from the fixed circle crosses `ruler` at `ratio`: it keeps its height and
// slides sideways. False when no such place exists (the crossing would lie
// outside the two circles, or the line would run along the ruler's height).
bool ratioTarget(const QLineF &ruler, double ratio, const QPointF &fixed, const QPointF &moved, QPointF *target);

} // namespace Measurements

#endif // MEASUREMENTS_H
