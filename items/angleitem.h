#ifndef ANGLEITEM_H
#define ANGLEITEM_H

#include <QColor>
#include <QObject>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

#include "canvas/iitemqgraphics.h"
#include "canvas/picturecache.h"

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
    IItemQGraphics *newOfKind() const override;

Q_SIGNALS:
    void signal_OnItemAngleChaned(IItemQGraphics *item, double angle);
    void signal_OnItemSelected(IItemQGraphics *item);

private:
    // The figure, with its degrees unless they were moved apart.
    void draw(QPainter *painter, bool withDegrees) const;
    void drawDegrees(QPainter *painter) const;
    // Direction of the arm V -> p in degrees, in the convention of pointAtAngle.
    double armDirection(const QPointF &p) const;
    // Item rectangle and handle squares after V, P1 or P2 changed.
    void updateGeometry();
    // The bounding rectangle, from the state now; called only right after
    // the geometry change has been prepared, as the scene's index needs.
    void refreshBounds();
    // Moves the item so that the figure's bounding box starts at its origin.
    void rebase();
    double measuredAngle() const;
    // The handle square under p (a HoverZone), NoZone if none.
    int handleZoneAt(const QPointF &p) const;
    // The point that a handle zone drags: V, P1 or P2; null for NoZone.
    const QPointF *pointOfZone(int zone) const;
    // Inside the triangle of the vertex and the arms' ends.
    bool insideFigure(const QPointF &p) const;
    // Where the degree text is drawn: right of and above the vertex, at its
    // zoom-1 size on screen whatever the view's scale.
    QRectF textBox() const;
    // Everything the text may cover, also when it runs past its box.
    QRectF textExtent() const;
    // Where the degrees stand apart from their own place beside the vertex,
    // off the other texts (item coordinates).
    QPointF textShift() const;
    // The box the degrees' ink covers at their own place (item coordinates).
    QRectF restingTextBox() const;

    // The degrees' width on screen, measured once for each text.
    mutable QString m_measuredText;
    mutable double m_measuredWidth = 0.0;
    mutable double m_measuredHeight = 0.0;
    double m_angle = 60.0;
    QColor m_ringColor = Qt::white;
    // The vertex V and the arms' ends P1 and P2, in item coordinates.
    QPointF m_vertex;
    QPointF m_first;
    QPointF m_second;
    QPointF m_lastMousePos;
    QPolygonF m_vertexSquare;
    QPolygonF m_firstEndSquare;
    QPolygonF m_secondEndSquare;
    bool m_handleHover = false;
    bool m_handlePress = false;
    bool m_bodyHover = false;
    bool m_equalSided = false;
    int m_lineWidth = 3;
    QPointF m_posAtPress;
    QRectF m_rectAtPress;
    QRectF m_itemRect;
    QRectF m_bounds;
    int m_hoverZone = NoZone;
    PictureCache m_picture;
    // The degrees while they stand apart from the figure.
    PictureCache m_textPicture;
    mutable QPainterPath m_hits;
    mutable bool m_hitsValid = false;
};

#endif // ANGLEITEM_H
