#ifndef SELECTCIRCLEITEM_P_H
#define SELECTCIRCLEITEM_P_H

#include <QColor>
#include <QPointF>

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
};

#endif // SELECTCIRCLEITEM_P_H
