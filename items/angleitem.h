#ifndef ANGLEITEM_H
#define ANGLEITEM_H

#include <QColor>
#include <QObject>

#include "canvas/iitemqgraphics.h"

class AngleItemPrivate;

// An angle: a vertex V with two arms to P1 and P2 and the angle between them
// written next to the vertex.
class AngleItem : public QObject, public IItemQGraphics
{
    Q_OBJECT
public:
    enum HoverZone { NoZone = 0, VertexZone = 1, FirstEndZone = 2, SecondEndZone = 3 };

    AngleItem();
    ~AngleItem() override;

    void setAngleSize(double w, double h);
    double angle() const;
    void setAngle(double value) override;
    void setEqualSided(bool equal) override;
    bool isEqualSided() const override;
    // Its degrees, as the table reads them.
    double shownAngle() const override;
    void setAngleColor(const QColor &color);
    QColor angleColor() const;
    QPointF vertex() const;
    QPointF firstEnd() const;
    QPointF secondEnd() const;
    QString angleText() const;

    void setLineWidth(int width) override;
    int lineWidth() const override;
    QPointF nameAnchor() const override;
    // The degrees beside the vertex.
    QVector<Label> labels() const override;
    Features features() const override;
    void setElementColor(const QColor &color) override;
    QColor elementColor() const override;
    IItemQGraphics *clone() const override;
    void watch(QObject *context, const ElementHooks &hooks) override;
    ElementState state() const override;
    void setState(const ElementState &state) override;
    QRectF boundingRect() const override;
    // The arms with a band like a line's, the vertex and end squares, the
    // text and the inside of the figure.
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

Q_SIGNALS:
    void signal_OnItemAngleChaned(IItemQGraphics *item, double angle);
    void signal_OnItemSelected(IItemQGraphics *item);

private:
    // The figure, with its degrees unless they were moved apart.
    void draw(QPainter *painter, bool withDegrees) const;
    void drawDegrees(QPainter *painter) const;

    friend class AngleItemPrivate;
    AngleItemPrivate *const d;
};

#endif // ANGLEITEM_H
