#ifndef HITSHAPE_H
#define HITSHAPE_H

#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>

// Building the shapes in which elements take presses: zones added to one
// path with the winding rule, so that overlapping zones add up to their
// union whichever way their corners run.
namespace HitShape {

// Adds a closed zone, turned to run clockwise on screen if it does not.
void add(QPainterPath *path, const QPolygonF &zone);
// The 10 x 10 square a handle or an end takes presses in, centred on p.
QPolygonF square(const QPointF &p);
// The band `halfWidth` to each side of the segment a-b, no longer than it.
QPolygonF band(const QPointF &a, const QPointF &b, qreal halfWidth);

} // namespace HitShape

#endif // HITSHAPE_H
