#ifndef ANGLEITEM_P_H
#define ANGLEITEM_P_H

#include <QColor>
#include <QObject>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

#include "items/picturecache.h"

class AngleItem;

class AngleItemPrivate
{
public:
    explicit AngleItemPrivate(AngleItem *item)
        : q(item)
    {
    }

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
    // The handle square under p (a HoverZone of the item), NoZone if none.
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
    mutable QString measuredText;
    mutable double measuredWidth = 0.0;
    mutable double measuredHeight = 0.0;

    AngleItem *q;
    double angle = 60.0;
    QColor lineColor = QColor(0, 0, 170);
    QColor ringColor = Qt::white;
    QPointF V;
    QPointF P1;
    QPointF P2;
    QPointF lastMousePos;
    QPolygonF vertexSquare;
    QPolygonF firstEndSquare;
    QPolygonF secondEndSquare;
    bool handleHover = false;
    bool handlePress = false;
    bool bodyHover = false;
    bool equalSided = false;
    int lineWidth = 3;
    QPointF posAtPress;
    QRectF rectAtPress;
    QRectF itemRect;
    QRectF bounds;
    int hoverZone = 0;
    PictureCache picture;
    // The degrees while they stand apart from the figure.
    PictureCache textPicture;
    mutable QPainterPath hits;
    mutable bool hitsValid = false;
};

#endif // ANGLEITEM_P_H
