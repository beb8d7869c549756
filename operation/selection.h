#ifndef SELECTION_H
#define SELECTION_H

#include <QColor>

class IItemQGraphics;
class Plan;

// How the current element looks on the canvas: drawn red with the circles
// of its circle-point line, every other element green. Circles still being
// placed keep their own colour.
namespace Selection {

// A finished element at rest, and the current one.
inline const QColor kNormal = QColor(65, 205, 82);
inline const QColor kSelected = QColor(215, 55, 39);

// Paints `element` (null: none) as the current one; returns what stands for
// it in the panels: a circle's line, or the element itself.
IItemQGraphics *paint(const Plan &plan, IItemQGraphics *element);

} // namespace Selection

#endif // SELECTION_H
