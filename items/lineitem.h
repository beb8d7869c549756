#ifndef LINEITEM_H
#define LINEITEM_H

#include <QPointF>

#include "items/picturecache.h"
#include "items/turnedbodyitem.h"

// An auxiliary line or the line of a circle-point line: a 0.2 px wide body,
// turned about its centre and outlined with the line's pen.
class LineItem : public TurnedBodyItem
{
    Q_OBJECT
public:
    LineItem();
    // The element as a LineItem; null for any other kind.
    static LineItem *from(IItemQGraphics *item);
    ~LineItem() override;

    // The line between the centres of two vertex circles, not an auxiliary
    // line: the user tells the two apart by name.
    void setCirclePointLine(bool joined);
    bool isCirclePointLine() const;

    // An auxiliary line's ends may hang on landmarks, by their lasting
    // numbers (0: that end is free): the line is laid again between them
    // whenever they move. Its start is the end it was drawn from.
    void setAttachment(quint64 start, quint64 end);
    quint64 attachedTo(int end) const { return m_attached[end == 0 ? 0 : 1]; }
    // Both ends free.
    void detach() { setAttachment(0, 0); }
    // How far a laid end may lie from its landmark before the line is laid
    // again, in image pixels: what the line's body keeps in single precision.
    static constexpr double kAttachedWithin = 1e-3;

    QRectF boundingRect() const override;
    // The band of strips along the body and the handle: presses elsewhere
    // in the bounding rectangle reach what lies beneath.
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    // A line takes hover so that what lies under its band shows none where
    // a press would choose the line; it shows none itself, and these spare
    // the repaint that QGraphicsItem's own make.
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void viewScaleChanged() override;
    IItemQGraphics *newOfKind() const override;

public:
    Features features() const override;
    void watch(QObject *context, const ElementHooks &hooks) override;
    QLineF laidEnds() const override;
    // The attachment is kept in the state's inputs (none for a free line).
    ElementState state() const override;
    void setState(const ElementState &state) override;
    // Every auxiliary line is followed (one hanging on nothing reads nothing),
    // so that attaching or freeing it never changes the order of reading.
    bool dependsOnOthers() const override { return !m_circlePointLine; }
    bool follow(const ElementLookup &lookup) override;
    bool isAttached() const override { return m_attached[0] != 0 || m_attached[1] != 0; }

Q_SIGNALS:
    void signal_OnItemSelected(IItemQGraphics *item);
    // A right press on the band. Part of the line's face; nothing in the
    // program listens to it.
    void signal_OnItemRightButtonSelected(IItemQGraphics *item);

private:
    void draw(QPainter *painter) const;

    QPointF m_pressPos;
    int m_pressZone = TurnedBody::NoZone;
    PictureCache m_picture;
    bool m_circlePointLine = false;
    quint64 m_attached[2] = { 0, 0 };
};

#endif // LINEITEM_H
