#ifndef TURNEDBODYITEM_H
#define TURNEDBODYITEM_H

#include <QObject>
#include <QPolygonF>

#include "canvas/iitemqgraphics.h"
#include "items/turnedbody.h"

class ElementLookup;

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

    // Its ends may hang on landmarks, by their lasting numbers (0: that end
    // is free): the body is laid again between them whenever they move. Its
    // start is the end it was drawn from. Kept in the state's inputs.
    void setAttachment(quint64 start, quint64 end);
    quint64 attachedTo(int end) const { return m_attached[end == 0 ? 0 : 1]; }
    // Both ends free.
    void detach() { setAttachment(0, 0); }
    bool isAttached() const override { return m_attached[0] != 0 || m_attached[1] != 0; }
    // How far a laid end may lie from its landmark before the body is laid
    // again, in image pixels: what the body keeps in single precision.
    static constexpr double kAttachedWithin = 1e-3;

protected:
    TurnedBodyItem();
    // After setBodyRect() rebuilt the body: what the element draws around it.
    virtual void bodyRectChanged() {}

    // The attachment into a state (left out while free), and back from one.
    void storeAttachment(ElementState *state) const;
    void takeAttachment(const ElementState &state);
    // Lays the body again between the landmarks its ends hang on, where one
    // moved away; a landmark deleted leaves its end where it was. True when
    // it was laid again.
    bool followLandmarks(const ElementLookup &lookup);

    TurnedBody m_body;

private:
    quint64 m_attached[2] = { 0, 0 };
    int m_lineWidth = 3;
};

#endif // TURNEDBODYITEM_H
