#ifndef TURNEDBODY_H
#define TURNEDBODY_H

#include <QPointF>
#include <QPolygonF>
#include <QRectF>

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

    QPolygonF turned(const QRectF &rect) const;
    // Inside one of the four edge strips.
    bool inStrips(const QPointF &p) const;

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
};

#endif // TURNEDBODY_H
