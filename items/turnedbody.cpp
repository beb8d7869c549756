#include "items/turnedbody.h"

#include <QPainterPathStroker>
#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kStrip = 8.0;
} // namespace

void TurnedBody::setRotationAngle(double a, const QPointF &c)
{
    angle = a;
    centre = (c == QPointF(kBodyCentre, kBodyCentre)) ? body.center() : c;
}

QPolygonF TurnedBody::turned(const QRectF &rect) const
{
    // Corners as they come, even for a negative width or height.
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    const QPointF corners[5] = { { x, y }, { x + w, y }, { x + w, y + h }, { x, y + h }, { x, y } };
    const double t = angle * kPi / 180.0;
    const double c = std::cos(t), s = std::sin(t);
    QPolygonF poly;
    poly.reserve(5);
    for (const QPointF &p : corners) {
        const double dx = p.x() - centre.x(), dy = p.y() - centre.y();
        poly << QPointF(centre.x() + dx * c - dy * s, centre.y() + dx * s + dy * c);
    }
    return poly;
}

const QPainterPath &TurnedBody::outlineStroke(int width) const
{
    if (width != strokeWidth) {
        QPainterPath path;
        path.addPolygon(outline);
        path.closeSubpath();
        QPainterPathStroker stroker;
        stroker.setWidth(width);
        stroker.setCapStyle(Qt::SquareCap);
        stroker.setJoinStyle(Qt::BevelJoin);
        stroke = stroker.createStroke(path).simplified();
        strokeWidth = width;
    }
    return stroke;
}

void TurnedBody::setBodyRect(const QRectF &rect, bool recentre)
{
    strokeWidth = -1;
    body = rect;
    if (recentre)
        centre = rect.center();
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    outline = turned(rect);
    inner = turned(QRectF(x + kStrip, y + kStrip, w - 2 * kStrip, h - 2 * kStrip));
    left = turned(QRectF(x, y, kStrip, h - kStrip));
    top = turned(QRectF(x + kStrip, y, w - kStrip, kStrip));
    right = turned(QRectF(x + w - kStrip, y + kStrip, kStrip, h - 2 * kStrip));
    bottom = turned(QRectF(x, y + h - kStrip, w - kStrip, kStrip));
    // The turning handle sits 10 to 30 px beyond the end at y = 0.
    handle = w > 0 ? turned(QRectF(x + w / 2 - 10, y - 30, 20, 20))
                   : turned(QRectF(x + w / 2 - 10, y + 10, 20, 20));
}

bool TurnedBody::inStrips(const QPointF &p) const
{
    return left.containsPoint(p, Qt::WindingFill) || right.containsPoint(p, Qt::WindingFill)
        || top.containsPoint(p, Qt::WindingFill) || bottom.containsPoint(p, Qt::WindingFill);
}
