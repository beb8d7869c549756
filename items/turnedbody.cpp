/*
 * Turns an upright rectangle about a centre into the polygons that are drawn and pressed. The
 * angle and centre are stored first; storing the rectangle then rebuilds the outline, the zones
 * and their bounding boxes. The pen stroke and the joined hit shape are built on first request and
 * kept until a rebuild marks them stale.
 */
#include "items/turnedbody.h"

#include <QPainterPathStroker>
#include <cmath>

#include "items/geometry.h"
#include "items/hitshape.h"

namespace {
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
    // The first corner is repeated to close the polygon. With y pointing down, 90 degrees about
    // (0, 0) takes (10, 0) to (0, 10), which is clockwise.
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

const QPainterPath &TurnedBody::outlineStroke(qreal width) const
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
    // The centre must be settled before turned() runs, since it turns about it. A strip change
    // leaves the stroke valid, as that depends on the outline alone.
    strokeWidth = -1;
    body = rect;
    if (recentre)
        centre = rect.center();
    outline = turned(rect);
    rebuildZones();
}

void TurnedBody::setStripWidth(double width)
{
    if (width == strip)
        return;
    strip = width;
    rebuildZones();
}

void TurnedBody::rebuildZones()
{
    hitsValid = false;
    const double x = body.x(), y = body.y(), w = body.width(), h = body.height();
    const double k = strip;
    // On a body narrower than two strips the inner width is negative and the zone grows outwards:
    // width 2 with strips of 8 gives x - 6 to x + 8, so a thin line can still be grabbed.
    inner = turned(QRectF(x + k, y + k, w - 2 * k, h - 2 * k));
    left = turned(QRectF(x, y, k, h - k));
    top = turned(QRectF(x + k, y, w - k, k));
    right = turned(QRectF(x + w - k, y + k, k, h - 2 * k));
    bottom = turned(QRectF(x, y + h - k, w - k, k));
    // The turning handle sits 10 to 30 px beyond the end at y = 0.
    handle = w > 0 ? turned(QRectF(x + w / 2 - 10, y - 30, 20, 20))
                   : turned(QRectF(x + w / 2 - 10, y + 10, 20, 20));
    // Asked for at every paint and index update: kept, from the zones'
    // corners (the same rectangle as the joined shape's, found cheaper).
    outlineBox = outline.boundingRect();
    zonesBox = QRectF();
    for (const QPolygonF *zone : { &inner, &left, &top, &right, &bottom, &handle })
        zonesBox = zonesBox.united(zone->boundingRect());
}

const QPainterPath &TurnedBody::hitArea() const
{
    if (!hitsValid) {
        hits = QPainterPath();
        // Zones of a thin body overlap; odd-even filling would leave holes where two of them meet.
        hits.setFillRule(Qt::WindingFill);
        for (const QPolygonF *zone : { &inner, &left, &top, &right, &bottom, &handle })
            HitShape::add(&hits, *zone);
        hitsValid = true;
    }
    return hits;
}

QRectF TurnedBody::extent(qreal penWidth) const
{
    // A square cap reaches half the pen beyond each corner; one more pixel
    // for the antialiased edge.
    const qreal m = penWidth / 2 + 1;
    return zonesBox.united(outlineBox.adjusted(-m, -m, m, m));
}

int TurnedBody::centreZoneAt(const QPointF &p) const
{
    if (handle.containsPoint(p, Qt::WindingFill))
        return Handle;
    if (inner.containsPoint(p, Qt::WindingFill))
        return InnerZone;
    return NoZone;
}

int TurnedBody::stripAt(const QPointF &p) const
{
    // The order decides overlaps: with width 2 and strips of 8, x to x + 2 lies in both side
    // strips and counts as left. The inner zone is not checked here, so ask centreZoneAt() first.
    if (left.containsPoint(p, Qt::WindingFill))
        return LeftStrip;
    if (right.containsPoint(p, Qt::WindingFill))
        return RightStrip;
    if (top.containsPoint(p, Qt::WindingFill))
        return TopStrip;
    if (bottom.containsPoint(p, Qt::WindingFill))
        return BottomStrip;
    return NoZone;
}

bool TurnedBody::inStrips(const QPointF &p) const
{
    return left.containsPoint(p, Qt::WindingFill) || right.containsPoint(p, Qt::WindingFill)
        || top.containsPoint(p, Qt::WindingFill) || bottom.containsPoint(p, Qt::WindingFill);
}
