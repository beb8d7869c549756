#include "plan/measurements.h"

#include <cmath>

#include "items/geometry.h"
#include "items/lineitem.h"
#include "items/scalelineitem.h"
#include "plan/plan.h"

namespace {
// How far outside a segment, as a fraction of its length, a crossing still
// counts as on it: the ends themselves must count after a circle was moved
// so that the line passes exactly through one.
constexpr double kEndTolerance = 1e-9;
} // namespace

bool Measurements::crossingRatio(const QLineF &ruler, const QLineF &line, double *ratio)
{
    const QPointF r = ruler.p2() - ruler.p1();
    const QPointF l = line.p2() - line.p1();
    const double rl = std::hypot(r.x(), r.y());
    const double ll = std::hypot(l.x(), l.y());
    if (!(rl > 0) || !(ll > 0) || !std::isfinite(rl) || !std::isfinite(ll))
        return false;
    const double denom = crossOf(r, l);
    // Parallel, or so nearly that the crossing is lost in rounding.
    if (std::fabs(denom) <= 1e-12 * rl * ll)
        return false;
    const QPointF w = line.p1() - ruler.p1();
    const double s = crossOf(w, l) / denom;
    const double t = crossOf(w, r) / denom;
    if (!std::isfinite(s) || !std::isfinite(t))
        return false;
    if (s < -kEndTolerance || s > 1.0 + kEndTolerance || t < -kEndTolerance || t > 1.0 + kEndTolerance)
        return false;
    *ratio = qBound(0.0, s, 1.0);
    return true;
}

QVector<QLineF> Measurements::rulersNear(const Plan &plan, const IItemQGraphics *line)
{
    // The rulers whose outlines' boxes meet the line's, oldest first: the
    // candidates that a collision search over those boxes has always given,
    // whatever shapes the items take presses in.
    QVector<QLineF> ends;
    const auto *body = TurnedBodyItem::from(line);
    if (!body)
        return ends;
    const QRectF box = body->mapRectToScene(body->outline().boundingRect());
    for (const ScaleLineItem *ruler : plan.rulers()) {
        // A hidden ruler measures nothing: the user cannot see what it says.
        if (!ruler->isVisible() || !ruler->mapRectToScene(ruler->outline().boundingRect()).intersects(box))
            continue;
        const QLineF counting = ruler->countingEnds();
        if (counting.length() > 0)
            ends << counting;
    }
    return ends;
}

bool Measurements::countingCrossing(const Plan &plan, const IItemQGraphics *line, double *ratio, QLineF *ruler)
{
    const QLineF ends = plan.endsOf(line);
    for (const QLineF &r : rulersNear(plan, line)) {
        double value = 0.0;
        if (!crossingRatio(r, ends, &value))
            continue;
        *ratio = value;
        if (ruler)
            *ruler = r;
        return true;
    }
    return false;
}

double Measurements::length(const Plan &plan, const IItemQGraphics *element)
{
    if (!element || !(element->features() & IItemQGraphics::Measured))
        return 0.0;
    return plan.endsOf(element).length();
}

bool Measurements::ratioTarget(const QLineF &ruler, double ratio, const QPointF &fixed, const QPointF &moved,
                               QPointF *target)
{
    if (!std::isfinite(ratio))
        return false;
    const QPointF P = ruler.p1() + ratio * (ruler.p2() - ruler.p1());
    const QPointF F = fixed;
    const QPointF M = moved;
    // The moved end keeps its height and slides horizontally until the line
    // from the fixed end through P reaches it. P must then lie between the
    // two ends, or the line would no longer cross the ruler at all.
    if (P.y() == F.y())
        return false;
    const double t = (P.y() - F.y()) / (M.y() - F.y());
    const QPointF to(F.x() + (P.x() - F.x()) * (M.y() - F.y()) / (P.y() - F.y()), M.y());
    if (!std::isfinite(t) || t < -1e-9 || t > 1.0 + 1e-9 || !std::isfinite(to.x()) || !std::isfinite(to.y()))
        return false;
    *target = to;
    return true;
}
