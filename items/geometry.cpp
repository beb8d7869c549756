#include "items/geometry.h"

#include <algorithm>
#include <cmath>

namespace {

double clampUnit(double v)
{
    return std::max(-1.0, std::min(1.0, v));
}
} // namespace

double lengthOf(const QPointF &a)
{
    return std::hypot(a.x(), a.y());
}

float pointDistance(QPointF a, QPointF b)
{
    const double dx = a.x() - b.x();
    const double dy = a.y() - b.y();
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

double directionAngle(QPointF p1, QPointF p2)
{
    const double d = pointDistance(p1, p2);
    // Two equal points have no direction: they count as pointing straight
    // right (360), the value the case order gives a sine of 0.
    if (d == 0.0)
        return 360.0;
    // The length carries single precision, so the sine of a (nearly) vertical
    // segment can leave [-1, 1] by a rounding error.
    const double s = clampUnit((p1.y() - p2.y()) / d);
    const double a = std::asin(s) * 180.0 / kPi;
    if (p1.y() > p2.y())
        return p2.x() > p1.x() ? a : 180.0 - a;
    if (p1.x() > p2.x())
        return 180.0 - a;
    return a + 360.0;
}

QPointF pointAtAngle(const QPointF &p, double length, double angle)
{
    if (angle == 0.0)
        return QPointF(p.x() + length, p.y());
    if (angle == 90.0)
        return QPointF(p.x(), p.y() - length);
    if (angle == 180.0)
        return QPointF(p.x() - length, p.y());
    if (angle == 270.0)
        return QPointF(p.x(), p.y() + length);
    const double r = angle * kPi / 180.0;
    return QPointF(p.x() + length * std::cos(r), p.y() - length * std::sin(r));
}

double angleBetweenVectors(QPointF a1, QPointF a2, QPointF b1, QPointF b2)
{
    const double ux = a2.x() - a1.x(), uy = a2.y() - a1.y();
    const double vx = b2.x() - b1.x(), vy = b2.y() - b1.y();
    const double lu = std::sqrt(ux * ux + uy * uy);
    const double lv = std::sqrt(vx * vx + vy * vy);
    if (lu == 0.0 || lv == 0.0)
        return 0.0;
    // Rounding can push the cosine of (anti)parallel vectors past 1.
    return std::acos(clampUnit((ux * vx + uy * vy) / (lu * lv)));
}

bool distanceRatio(const QPointF &p1, const QPointF &p2, const QPointF &p3, double &ratio)
{
    const double full = std::hypot(p1.x() - p2.x(), p1.y() - p2.y());
    if (full == 0.0) {
        ratio = 0.0;
        return false;
    }
    ratio = std::hypot(p1.x() - p3.x(), p1.y() - p3.y()) / full;
    return true;
}

bool segmentIntersection(float p0x, float p0y, float p1x, float p1y,
                         float p2x, float p2y, float p3x, float p3y,
                         float *x, float *y)
{
    const float s10x = p1x - p0x, s10y = p1y - p0y;
    const float s32x = p3x - p2x, s32y = p3y - p2y;
    const float denom = s10x * s32y - s32x * s10y;
    if (denom == 0.0f)
        return false;
    const bool positive = denom > 0.0f;

    const float s02x = p0x - p2x, s02y = p0y - p2y;
    const float sNumer = s10x * s02y - s10y * s02x;
    if ((sNumer < 0.0f) == positive)
        return false;
    const float tNumer = s32x * s02y - s32y * s02x;
    if ((tNumer < 0.0f) == positive)
        return false;
    // The end rules are deliberately asymmetric: a crossing exactly at p1 or
    // p3 always counts, one exactly at p0 or p2 only when denom > 0.
    if (std::fabs(sNumer) > std::fabs(denom) || std::fabs(tNumer) > std::fabs(denom))
        return false;

    const float t = tNumer / denom;
    if (x)
        *x = p0x + t * s10x;
    if (y)
        *y = p0y + t * s10y;
    return true;
}
