#ifndef INK_H
#define INK_H

#include <QPainterPath>
#include <QPointF>

// Strokes as filled outlines, made once when an element's geometry changes
// and filled at every paint: filling a few polygons costs the paint engine
// far less than stroking lines, arcs and circles with a wide antialiased pen
// (a drag repaints the elements that follow it at every step).
namespace Ink {

// A straight stroke from a to b, `half` wide on each side, square ends.
void addSegment(QPainterPath &ink, const QPointF &a, const QPointF &b, double half);
// Dashes along a to b: `dash` long, `gap` apart.
void addDashes(QPainterPath &ink, const QPointF &a, const QPointF &b, double half, double dash, double gap);
// An arc of radius r about c, from `startDegrees` through `spanDegrees`
// (screen degrees: 0 right, counter-clockwise on screen), `half` wide.
void addArc(QPainterPath &ink, const QPointF &c, double r, double half, double startDegrees, double spanDegrees);
// A full ring (its hole stays open under the winding rule), and a filled disc.
void addRing(QPainterPath &ink, const QPointF &c, double r, double half);
void addDisc(QPainterPath &ink, const QPointF &c, double r);

} // namespace Ink

#endif // INK_H
