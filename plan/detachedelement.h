#ifndef DETACHEDELEMENT_H
#define DETACHEDELEMENT_H

class CirclePointLine;
class IItemQGraphics;

// A finished element taken out of the plan by an undoable edit, with its
// place among the plan's items (which gives its row in the record and what
// lies above and below it), so that it comes back exactly where it was. A
// circle-point line comes with its group and its circles.
struct DetachedElement
{
    IItemQGraphics *element = nullptr;
    CirclePointLine *group = nullptr;
    // Where its first item (a circle-point line's first circle) stood.
    int order = -1;
};

#endif // DETACHEDELEMENT_H
