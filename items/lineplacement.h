#ifndef LINEPLACEMENT_H
#define LINEPLACEMENT_H

#include <QLineF>
#include <QPointF>
#include <QPolygonF>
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

// The inverse of layBetween: the scene points (A, B) that the item was laid
// between, also after it was dragged by its body. The drawn axis runs half
// the body's width to the right of them, because the body stands on the
// item's origin rather than on its axis.
template<typename BodyItem>
QLineF placedEnds(const BodyItem *item)
{
    const QPolygonF o = item->outline();
    if (o.size() < 5)
        return QLineF(item->pos(), item->pos());
    const QPointF shift(item->bodyRect().width() / 2, 0);
    return QLineF(item->mapToScene((o.at(2) + o.at(3)) / 2) - shift,
                  item->mapToScene((o.at(0) + o.at(1)) / 2) - shift);
}

#endif // LINEPLACEMENT_H
