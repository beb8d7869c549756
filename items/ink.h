#ifndef INK_H
#define INK_H

#include <QPainterPath>
#include <QLineF>
#include <QPointF>
#include <QRectF>

class QPainter;

// Strokes as filled outlines, made once when an element's geometry changes
// and filled at every paint: filling a few polygons costs the paint engine
// far less than stroking arcs and circles with a wide antialiased pen (a
// drag repaints the elements that follow it at every step). Straight
// strokes are cheaper still as lines with a square-capped pen.
namespace Ink {

// A straight stroke from a to b, `half` wide on each side, square ends.
void addSegment(QPainterPath &ink, const QPointF &a, const QPointF &b, double half);
// The part of a dashed line inside `within`, its start moved back to a whole
// number of dash periods from the line's start so that the dashes stay where
// they are as the view scrolls; false when no part is inside. A line far
// longer than the view then costs the paint engine only what is seen.
bool dashedWithin(QLineF &line, const QRectF &within, double period);
// An arc of radius r about c, from `startDegrees` through `spanDegrees`
// (screen degrees: 0 right, counter-clockwise on screen), `half` wide.
void addArc(QPainterPath &ink, const QPointF &c, double r, double half, double startDegrees, double spanDegrees);
// A full ring (its hole stays open under the winding rule), and a filled disc.
void addRing(QPainterPath &ink, const QPointF &c, double r, double half);
void addDisc(QPainterPath &ink, const QPointF &c, double r);
// A filled rectangle, turned as the others.
void addBox(QPainterPath &ink, const QRectF &box);
// Draws a path the element keeps with the painter's pen and brush. The
// paint engine leaves a converted copy of every path it draws attached to
// it, as large as the path again; drawn from a passing copy, that copy goes
// with it instead of staying with each of thousands of elements.
void draw(QPainter *painter, const QPainterPath &kept);

} // namespace Ink

#endif // INK_H
