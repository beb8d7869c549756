#ifndef TURNEDBODY_H
#define TURNEDBODY_H

#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

#include "canvas/elementstate.h"

// The thin turned rectangle that lines and scale lines are drawn as, with its
// hit zones. A value type shared by both items.
class TurnedBody
{
public:
    enum Zone {
        NoZone = 0,
        LeftStrip = 1,
        TopStrip = 2,
        RightStrip = 3,
        BottomStrip = 4,
        InnerZone = 6,
        Handle = 7
    };

    // The centre (-999, -999) stands for the centre of the current body.
    static constexpr double kBodyCentre = -999.0;

    // Stores the angle (degrees, clockwise on screen) and the centre; the
    // polygons follow at the next setBodyRect().
    void setRotationAngle(double angle, const QPointF &centre);
    // Stores the body and rebuilds the outline and every zone.
    void setBodyRect(const QRectF &rect, bool recentre);
    // The width of the four edge strips, 8 image pixels unless small zooms
    // ask for more; rebuilds the zones.
    void setStripWidth(double width);
    // Where the body takes a press: the strips, the inner zone and the
    // handle, as one shape. Kept until the body or the strips change.
    const QPainterPath &hitArea() const;
    // Everything the body may draw or take presses in, for a pen of at most
    // this width.
    QRectF extent(qreal penWidth) const;

    QPolygonF turned(const QRectF &rect) const;
    // The outline as a pen of this width strokes it (square caps, bevel
    // joins), merged into one shape: filling it draws the same pixels as
    // stroking the outline, at a fraction of the cost. Kept until the body
    // or the width changes.
    const QPainterPath &outlineStroke(qreal width) const;
    // Inside one of the four edge strips.
    bool inStrips(const QPointF &p) const;
    // Which part of the body a press at p takes: the handle or the inner
    // zone first, then the strip it lies in; NoZone elsewhere.
    int centreZoneAt(const QPointF &p) const;
    int stripAt(const QPointF &p) const;
    // The body's part of an element's state: its angle, centre and rectangle.
    void store(ElementState *state) const
    {
        state->turn = angle;
        state->centre = centre;
        state->body = body;
    }

    double angle = 0.0;
    QPointF centre;
    QRectF body;
    QPolygonF outline;
    QPolygonF inner;
    QPolygonF left;
    QPolygonF top;
    QPolygonF right;
    QPolygonF bottom;
    QPolygonF handle;

private:
    void rebuildZones();

    double strip = 8.0;
    QRectF outlineBox;
    QRectF zonesBox;
    mutable QPainterPath stroke;
    mutable qreal strokeWidth = -1;
    mutable QPainterPath hits;
    mutable bool hitsValid = false;
};

#endif // TURNEDBODY_H
