/*
 * Holds a line's colour, turned body and cached picture, and what a left press leaves for the
 * release.
 */
#ifndef LINEITEM_P_H
#define LINEITEM_P_H

#include <QColor>
#include <QPointF>

#include "items/picturecache.h"
#include "items/turnedbody.h"

class LineItemPrivate
{
public:
    QColor color = QColor(0, 0, 170);
    TurnedBody body;
    QPointF pressPos;
    QPointF posAtPress;
    int pressZone = TurnedBody::NoZone;
    PictureCache picture;
    bool circlePointLine = false;
};

#endif // LINEITEM_P_H
