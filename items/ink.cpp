#include "items/ink.h"

#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "items/geometry.h"

namespace {
// Every outline turns the same way, so that overlapping strokes add up under
// the winding rule instead of cutting holes in each other.
void addTurned(QPainterPath &ink, QPolygonF polygon, bool forward)
{
    double area = 0;
    for (int i = 0; i < polygon.size(); ++i) {
        const QPointF &p = polygon.at(i);
        const QPointF &q = polygon.at((i + 1) % polygon.size());
        area += p.x() * q.y() - q.x() * p.y();
    }
    if ((area > 0) != forward)
        std::reverse(polygon.begin(), polygon.end());
    ink.addPolygon(polygon);
    ink.closeSubpath();
}
} // namespace

void Ink::addSegment(QPainterPath &ink, const QPointF &a, const QPointF &b, double half)
{
    const QPointF d = b - a;
    const double len = std::hypot(d.x(), d.y());
    // Written as a negation so that a NaN length is refused along with 0.
    if (!(len > 0))
        return;
    // Both ends are pushed out by `half`: from (0, 0) to (10, 0) with half 2, the outline spans x
    // from -2 to 12.
    const QPointF along = d / len * half;
    const QPointF across(-along.y(), along.x());
    addTurned(ink, QPolygonF({ a - along + across, b + along + across, b + along - across, a - along - across }), true);
}

bool Ink::dashedWithin(QLineF &line, const QRectF &within, double period)
{
    const QPointF d = line.p2() - line.p1();
    double t0 = 0, t1 = 1;
    // Liang-Barsky: narrow [t0, t1] by each side of the rectangle.
    const double p[4] = { -d.x(), d.x(), -d.y(), d.y() };
    const double q[4] = { line.p1().x() - within.left(), within.right() - line.p1().x(), line.p1().y() - within.top(),
                          within.bottom() - line.p1().y() };
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side: the line is wholly outside it or not limited by it, and there is
        // nothing to divide by.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    const double len = std::hypot(d.x(), d.y());
    // A line that only touches the rectangle leaves t0 equal to t1 and counts as outside. `line`
    // is unchanged whenever false is returned.
    if (!(t0 < t1) || !(len > 0) || !std::isfinite(len))
        return false;
    // Length 100, period 8 and t0 0.3: 30 / 8 floors to 3 periods, so the part starts at 24.
    if (period > 0 && t0 > 0)
        t0 = std::floor(t0 * len / period) * period / len;
    line = QLineF(line.p1() + d * t0, line.p1() + d * t1);
    return true;
}

void Ink::addArc(QPainterPath &ink, const QPointF &c, double r, double half, double startDegrees, double spanDegrees)
{
    // Screen degrees turn counter-clockwise on screen, where y grows down.
    const int steps = std::max(4, int(std::ceil(std::fabs(spanDegrees) / 8.0)));
    QPolygonF band;
    // A span of 90 degrees takes ceil(11.25) = 12 steps: 13 points along the outer edge and 13
    // back along the inner one.
    band.reserve(2 * steps + 2);
    for (int i = 0; i <= steps; ++i) {
        const double t = (startDegrees + spanDegrees * i / steps) * kPi / 180.0;
        band << c + QPointF(std::cos(t), -std::sin(t)) * (r + half);
    }
    for (int i = steps; i >= 0; --i) {
        const double t = (startDegrees + spanDegrees * i / steps) * kPi / 180.0;
        // When half exceeds r the inner edge collapses onto c; a negative radius would throw its
        // points to the far side.
        band << c + QPointF(std::cos(t), -std::sin(t)) * std::max(0.0, r - half);
    }
    addTurned(ink, band, true);
}

void Ink::addRing(QPainterPath &ink, const QPointF &c, double r, double half)
{
    // Two circles of opposite turn: the odd-even and the winding rule both
    // leave the hole open.
    QPolygonF outer, inner;
    const int steps = 24;
    for (int i = 0; i < steps; ++i) {
        const double t = 2 * kPi * i / steps;
        outer << c + QPointF(std::cos(t), std::sin(t)) * (r + half);
        inner << c + QPointF(std::cos(t), std::sin(t)) * std::max(0.0, r - half);
    }
    addTurned(ink, outer, true);
    addTurned(ink, inner, false);
}

void Ink::addDisc(QPainterPath &ink, const QPointF &c, double r)
{
    QPolygonF disc;
    const int steps = 20;
    for (int i = 0; i < steps; ++i) {
        const double t = 2 * kPi * i / steps;
        disc << c + QPointF(std::cos(t), std::sin(t)) * r;
    }
    addTurned(ink, disc, true);
}

void Ink::addBox(QPainterPath &ink, const QRectF &box)
{
    // isEmpty also holds for a negative width or height, so a box must be normalised to be added.
    if (box.isEmpty())
        return;
    addTurned(ink, QPolygonF({ box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft() }), true);
}

void Ink::draw(QPainter *painter, const QPainterPath &kept)
{
    // A copy that shares the path would share its converted copy too: the
    // elements are copied, the fill rule with them.
    QPainterPath passing;
    passing.setFillRule(kept.fillRule());
    passing.addPath(kept);
    painter->drawPath(passing);
}
