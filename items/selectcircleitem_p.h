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
};

#endif // SELECTCIRCLEITEM_P_H
