#ifndef LINEPLACEMENT_H
#define LINEPLACEMENT_H

#include <QPointF>
#include <QRectF>

#include "items/geometry.h"

// Lays a line or a scale line from scene point A (start) to B (end): a body
// of 0.2 x L standing on the item's origin, turned about its own centre so
// that its end at y = 0 lies at B and its end at y = L at A.
template<typename BodyItem>
void layBetween(BodyItem *item, QPointF A, QPointF B)
{
    const float length = pointDistance(A, B);
    const double theta = directionAngle(A, B);
    const QRectF box = QRectF(A, B).normalized();
    const QPointF centre(box.x() + box.width() * 0.5, box.y() + box.height() * 0.5);
    item->setRotationAngle(90.0 - theta, centre);
    item->setPos(centre.x(), centre.y() - length * 0.5);
    // 0.2 in single precision, like the length.
    item->setBodyRect(QRectF(0, 0, 0.2f, length), true);
}

#endif // LINEPLACEMENT_H
