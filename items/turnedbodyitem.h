#ifndef TURNEDBODYITEM_H
#define TURNEDBODYITEM_H

#include <QObject>
#include <QPolygonF>

#include "canvas/iitemqgraphics.h"
#include "items/turnedbody.h"

// What the auxiliary line and the ruler share: a thin body that the user
// lays down, turns about a centre and stretches.
class TurnedBodyItem : public QObject, public IItemQGraphics
{
public:
    // The element as a body turned between two ends; null for any other kind.
    static const TurnedBodyItem *from(const IItemQGraphics *item);

    void setRotationAngle(double angle, const QPointF &centre);
    double rotationAngle() const;
    void setBodyRect(const QRectF &rect, bool recentre);
    QRectF bodyRect() const;
    QPolygonF outline() const;
    // The pen that outlines the thin body: at 1:1 the element's own width;
    // elsewhere that less the body's own width, so that the line is as wide
    // on screen as its stroke width says.
    qreal bodyPenWidth(int width) const;

    void setLineWidth(int width) override;
    int lineWidth() const override;
    // The element's state with its turned body: angle, centre and rectangle.
    ElementState state() const override;
    void setState(const ElementState &state) override;
    // Beside the end it was laid to (a circle-point line's second circle).
    QPointF nameAnchor() const override;

protected:
    TurnedBodyItem();
    // After setBodyRect() rebuilt the body: what the element draws around it.
    virtual void bodyRectChanged() {}

    TurnedBody m_body;

private:
    int m_lineWidth = 3;
};

#endif // TURNEDBODYITEM_H
