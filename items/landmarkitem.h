#ifndef LANDMARKITEM_H
#define LANDMARKITEM_H

#include <QObject>
#include <QPointF>
#include <QVector>

#include "canvas/iitemqgraphics.h"
#include "canvas/picturecache.h"

// A named point of the anatomy (a femoral head centre, a knee centre, a
// plateau edge): a small cross in a ring of a constant size on screen,
// centred on its position, dragged from anywhere inside the ring. Lines
// drawn from it may hang on it and follow it. The construction it was found
// by stays visible with it, thin and dashed: the circle whose centre it is
// (its radius in the size), or the two points whose middle it is (its marks,
// in the scene); both move with it.
class LandmarkItem : public QObject, public IItemQGraphics
{
    Q_OBJECT
public:
    LandmarkItem();
    ~LandmarkItem() override;
    // The element as a LandmarkItem; null for any other kind.
    static const LandmarkItem *from(const IItemQGraphics *item);

    // Whether a scene point lies within the ring's reach (its radius and a
    // few screen pixels more), as a press or a line's end is taken.
    bool reaches(const QPointF &scenePoint) const;

    // The construction: a circle of this radius about it (0: none), the two
    // points it is the middle of (scene; none: empty).
    void setCircleRadius(double radius);
    double circleRadius() const { return size().width() / 2; }
    void setMarks(const QVector<QPointF> &marks);
    const QVector<QPointF> &marks() const { return m_marks; }

    void setLineWidth(int width) override;
    int lineWidth() const override { return m_lineWidth; }
    Features features() const override;
    void watch(QObject *context, const ElementHooks &hooks) override;
    // Beside the ring, to its upper right.
    QPointF nameAnchor() const override;
    ElementState state() const override;
    void setState(const ElementState &state) override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // The ring's radius and the cross's half arm, in screen pixels.
    static constexpr double kRing = 9.0;
    static constexpr double kCross = 5.0;

Q_SIGNALS:
    void signal_OnItemMoved(IItemQGraphics *item);
    void signal_OnItemSelected(IItemQGraphics *item);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void viewScaleChanged() override;
    IItemQGraphics *newOfKind() const override;

private:
    // The reach of a press, in image pixels at the current view scale.
    double reach() const;

    void draw(QPainter *painter) const;
    // The construction drawn beneath the ring.
    void drawConstruction(QPainter *painter) const;

    int m_lineWidth = 2;
    QVector<QPointF> m_marks;
    QPointF m_pressPos;
    bool m_dragging = false;
    // A landmark lying in a drag's repaint is blitted, not drawn again.
    PictureCache m_picture;
};

#endif // LANDMARKITEM_H
