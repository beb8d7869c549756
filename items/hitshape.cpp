/*
 * Turns points and segments into polygons that take presses and adds them to a path in one common
 * turn. The fill rule is left to the caller: add never sets it.
 */
#include "items/hitshape.h"

#include <QLineF>
#include <algorithm>

namespace HitShape {

void add(QPainterPath *path, const QPolygonF &zone)
{
    if (zone.size() < 3)
        return;
    // Twice the signed area: positive when the corners run clockwise on a
    // screen whose y grows downward.
    qreal area = 0;
    for (int i = 0; i < zone.size(); ++i) {
        const QPointF &p = zone.at(i);
        const QPointF &n = zone.at((i + 1) % zone.size());
        area += p.x() * n.y() - n.x() * p.y();
    }
    // Corners on one line, or a bow tie whose halves cancel, sum to 0 and are dropped.
    if (area == 0)
        return;
    QPolygonF clockwise = zone;
    if (area < 0)
        std::reverse(clockwise.begin(), clockwise.end());
    path->addPolygon(clockwise);
    path->closeSubpath();
}

QPolygonF band(const QPointF &a, const QPointF &b, qreal halfWidth)
{
    const QLineF axis(a, b);
    if (axis.length() <= 0)
        return QPolygonF(QRectF(a.x() - halfWidth, a.y() - halfWidth, 2 * halfWidth, 2 * halfWidth));
    // From (0, 0) to (10, 0) with halfWidth 4, n is (0, 4), so the band spans y from -4 to 4.
    const QPointF n = QPointF(-axis.dy(), axis.dx()) / axis.length() * halfWidth;
    return QPolygonF(QVector<QPointF>{ a + n, b + n, b - n, a - n });
}

} // namespace HitShape

QPolygonF HitShape::square(const QPointF &p)
{
    return QPolygonF(QRectF(p.x() - 5, p.y() - 5, 10, 10));
}
