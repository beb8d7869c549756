#ifndef LINEITEM_H
#define LINEITEM_H

#include <QPointF>

#include "canvas/picturecache.h"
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

    // An auxiliary line's ends may hang on landmarks (setAttachment()); a
    // circle-point line's never do.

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
};

#endif // LINEITEM_H
