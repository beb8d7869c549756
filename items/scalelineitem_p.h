#ifndef SCALELINEITEM_P_H
#define SCALELINEITEM_P_H

#include <QColor>
#include <QObject>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>

#include "items/outlinedtext.h"
#include "items/picturecache.h"
#include "items/turnedbody.h"

class ScaleLineItem;

class ScaleLineItemPrivate
{
public:
    explicit ScaleLineItemPrivate(ScaleLineItem *item)
        : q(item)
    {
    }

    void rebuildEndSquares();
    // FirstEnd or SecondEnd when p is in an end square, else NoZone.
    int endZoneAt(const QPointF &p) const;
    // The hover ring's circle around an end square.
    QRectF ringAround(const QPolygonF &square) const;
    // Where the "0" beside the counting end is drawn, in item coordinates;
    // its size is constant on screen.
    QRectF zeroMarkRect() const;
    QPointF zeroMarkCentre() const;
    // The "0" glyph's ink at its own place (item coordinates), and at its
    // zoom-1 size around the mark's centre, measured once.
    QRectF zeroInkBox() const;
    mutable QRectF zeroInk;

    ScaleLineItem *q;
    TurnedBody body;
    QPointF pressPos;
    QPointF posAtPress;
    QColor lineColor = QColor(0, 0, 170);
    QColor markColor = Qt::white;
    QPolygonF firstEndSquare;
    QPolygonF secondEndSquare;
    bool editable = false;
    bool reversed = false;
    bool endHover = false;
    bool endPress = false;
    int zone = 0;
    PictureCache picture;
    // The "0" while it stands apart from the ruler.
    PictureCache markPicture;
    mutable QPainterPath hits;
    mutable bool hitsValid = false;
    // "内" and "外" beside the 0 % end and the other end.
    int medialEnd = -1;
    OutlinedText sideMarks[2];
};

#endif // SCALELINEITEM_P_H
