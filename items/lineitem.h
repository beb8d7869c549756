#ifndef LINEITEM_H
#define LINEITEM_H

#include <QColor>

#include "items/turnedbodyitem.h"

class LineItemPrivate;

// An auxiliary line or the line of a circle-point line: a 0.2 px wide body,
// turned about its centre and outlined with the line's pen.
class LineItem : public TurnedBodyItem
{
    Q_OBJECT
public:
    LineItem();
    ~LineItem() override;
    // The element as a line (auxiliary or a circle-point line's); null for
    // any other kind.
    static LineItem *of(IItemQGraphics *element);

    void setLineColor(const QColor &color);
    QColor lineColor() const;
    // The line between the centres of two vertex circles, not an auxiliary
    // line: the user tells the two apart by name.
    void setCirclePointLine(bool joined);
    bool isCirclePointLine() const;

    QRectF boundingRect() const override;
    // The band of strips along the body and the handle: presses elsewhere
    // in the bounding rectangle reach what lies beneath.
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void viewScaleChanged() override;

public:
    QString kindName() const override;
    QString kindKey() const override;
    Features features() const override;
    void setElementColor(const QColor &color) override;
    QColor elementColor() const override;
    IItemQGraphics *clone() const override;
    void watch(QObject *context, const ElementHooks &hooks) override;
    QLineF laidEnds() const override;

Q_SIGNALS:
    void signal_OnItemSelected(IItemQGraphics *item);
    // A right press on the band. Part of the line's face; nothing in the
    // program listens to it.
    void signal_OnItemRightButtonSelected(IItemQGraphics *item);

private:
    explicit LineItem(LineItemPrivate *dd);
    void draw(QPainter *painter) const;

    friend class LineItemPrivate;
    LineItemPrivate *const d;
};

#endif // LINEITEM_H
