#ifndef SELECTCIRCLEITEM_H
#define SELECTCIRCLEITEM_H

#include <QObject>
#include <QPointF>
#include <QVector>

#include "canvas/iitemqgraphics.h"
#include "canvas/picturecache.h"

// A vertex circle of a circle-point line, centred on its position: dragged
// from inside, enlarged from its rim, confirmed by a double click.
class SelectCircleItem : public QObject, public IItemQGraphics
{
    Q_OBJECT
public:
    enum DragMode { NoDrag = 0, Resizing = 1, Moving = 2, MovingMark = 3 };

    SelectCircleItem();
    // The element as a SelectCircleItem; null for any other kind.
    static const SelectCircleItem *from(const IItemQGraphics *item);
    ~SelectCircleItem() override;

    int dragMode() const;
    // On the rim: within 5 px of the radius, both bounds strict.
    bool isOnRim(const QPointF &p) const;
    // The square the circle is drawn in, centred on the item's origin.
    QRectF circleRect() const;

    // A circle placed at the middle of two points keeps them as marks that
    // can be dragged; it stays at their middle. Scene coordinates.
    void setMarks(const QPointF &first, const QPointF &second);
    QVector<QPointF> marks() const;
    // The mark within reach of `p` (item coordinates), or -1.
    int markAt(const QPointF &p) const;
    ElementState state() const override;
    void setState(const ElementState &state) override;

    void setLineWidth(int width) override;
    int lineWidth() const override;
    Features features() const override;
    void watch(QObject *context, const ElementHooks &hooks) override;
    QRectF boundingRect() const override;
    // The disc and its rim: presses elsewhere reach what lies beneath.
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    IItemQGraphics *newOfKind() const override;

Q_SIGNALS:
    void signal_OnItemMoved(SelectCircleItem *item);
    // The step of a move, a press and a right press: part of the circle's
    // face; nothing in the program listens to them.
    void signal_OnItemMove(SelectCircleItem *item, QPointF step);
    void signal_OnItemPressed(void *item);
    void signal_OnItemRightButtonSelected(void *item);
    void signal_OnItemSelected(SelectCircleItem *item);
    void signal_OnItemDoubleClicked(SelectCircleItem *item, QPointF pt);

private:
    void draw(QPainter *painter) const;

    QPointF m_pressPos;
    QPointF m_lastPos;
    int m_lineWidth = 3;
    PictureCache m_picture;
    // A drag from the rim resizes, but never below this radius.
    double m_minRadius = 20.0;
    int m_dragMode = NoDrag;
    // A circle at the middle of two points: where they are from its centre
    // (none for any other circle), and the one being dragged.
    QVector<QPointF> m_marks;
    int m_markDragged = -1;
};

#endif // SELECTCIRCLEITEM_H
