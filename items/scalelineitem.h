#ifndef SCALELINEITEM_H
#define SCALELINEITEM_H

#include <QColor>

#include "items/turnedbodyitem.h"

class ScaleLineItemPrivate;

// A ruler in ten parts: a line body like the auxiliary line, eleven white
// division dots, and an end square at each end that can be dragged.
class ScaleLineItem : public TurnedBodyItem
{
    Q_OBJECT
public:
    enum Zone { FirstEnd = 8, SecondEnd = 9 };

    ScaleLineItem();
    ~ScaleLineItem() override;
    // The element as a ruler; null for any other kind.
    static ScaleLineItem *of(IItemQGraphics *element);

    void setScaleLineColor(const QColor &color);
    QColor scaleLineColor() const;
    void setEditable(bool editable);
    bool isEditable() const;
    int hoverZone() const;
    // Crossing ratios count from the ruler's left end (the upper one when it
    // stands upright) unless it is reversed; a "0" beside that end says so.
    void setReversed(bool reversed);
    bool isReversed() const;
    // The ends where the user put them, in the scene: the one the ratio
    // counts from (0 %) first. Null when the ruler has no body yet.
    QLineF countingEnds() const;
    // A plan's plateau, on a knee whose sides are known: which end is medial (0: the 0 %
    // end, 1: the other; -1: not known, or the ruler does not run across),
    // marked "内" and "外" beside the ends.
    void setMedialEnd(int end);
    int medialEnd() const;

    QRectF boundingRect() const override;
    // The band of strips along the body, the handle and the two end squares.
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
    void labelOffsetsChanged() override;
    void bodyRectChanged() override;

public:
    QString kindName() const override;
    QString kindKey() const override;
    Features features() const override;
    void setElementColor(const QColor &color) override;
    QColor elementColor() const override;
    IItemQGraphics *clone() const override;
    void watch(QObject *context, const ElementHooks &hooks) override;
    QLineF laidEnds() const override;
    // The "0" beside the counting end.
    QVector<Label> labels() const override;
    ElementState state() const override;
    void setState(const ElementState &state) override;

Q_SIGNALS:
    void signal_OnItemSelected(IItemQGraphics *item);
    void signal_OnItemMoved(IItemQGraphics *item, QPointF pt);
    void signal_OnItemChanged(IItemQGraphics *item, int type, QPointF pt, bool dragging);
    // A right press on the band. Part of the ruler's face; nothing in the
    // program listens to it.
    void signal_OnItemRightButtonSelected(IItemQGraphics *item);
    // After each step of a turn by the handle.
    void signal_OnItemTurned(IItemQGraphics *item);

private:
    explicit ScaleLineItem(ScaleLineItemPrivate *dd);
    // The ruler, with its "0" unless it was moved apart.
    void draw(QPainter *painter, bool withMark) const;
    void drawZeroMark(QPainter *painter) const;
    // Where the side mark of end i (0: the 0 % end) stands, in item
    // coordinates, before any offset: its top left.
    QPointF sideMarkAt(int i) const;

    friend class ScaleLineItemPrivate;
    ScaleLineItemPrivate *const d;
};

#endif // SCALELINEITEM_H
