#include "plan/measurements.h"

#include <cmath>

namespace {
// How far outside a segment, as a fraction of its length, a crossing still
// counts as on it: the ends themselves must count after a circle was moved
// so that the line passes exactly through one.
constexpr double kEndTolerance = 1e-9;

double cross(const QPointF &a, const QPointF &b)
{
    return a.x() * b.y() - a.y() * b.x();
}
} // namespace

bool Measurements::crossingRatio(const QLineF &ruler, const QLineF &line, double *ratio)
{
    const QPointF r = ruler.p2() - ruler.p1();
    const QPointF l = line.p2() - line.p1();
    const double rl = std::hypot(r.x(), r.y());
    const double ll = std::hypot(l.x(), l.y());
    if (!(rl > 0) || !(ll > 0) || !std::isfinite(rl) || !std::isfinite(ll))
        return false;
    const double denom = cross(r, l);
    // Parallel, or so nearly that the crossing is lost in rounding.
    if (std::fabs(denom) <= 1e-12 * rl * ll)
        return false;
    const QPointF w = line.p1() - ruler.p1();
    const double s = cross(w, l) / denom;
    const double t = cross(w, r) / denom;
    if (!std::isfinite(s) || !std::isfinite(t))
        return false;
    if (s < -kEndTolerance || s > 1.0 + kEndTolerance || t < -kEndTolerance || t > 1.0 + kEndTolerance)
        return false;
    *ratio = qBound(0.0, s, 1.0);
    return true;
}
