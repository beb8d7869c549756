#ifndef SELECTCIRCLEITEM_P_H
#define SELECTCIRCLEITEM_P_H

#include <QColor>
#include <QPointF>
#include <QVector>

#include "items/picturecache.h"

class SelectCircleItemPrivate
{
public:
    QPointF pressPos;
    QPointF lastPos;
    int lineWidth = 3;
    QColor color = Qt::red;
    PictureCache picture;
    // A drag from the rim resizes, but never below this radius.
    double minRadius = 20.0;
    int dragMode = 0;
    // A circle at the middle of two points: where they are from its centre
    // (none for any other circle), and the one being dragged.
    QVector<QPointF> marks;
    int markDragged = -1;
};

#endif // SELECTCIRCLEITEM_P_H
