#ifndef DETACHEDELEMENT_H
#define DETACHEDELEMENT_H

class CirclePointLine;
class IItemQGraphics;

// A finished element taken out of the scene by an undoable edit, with the
// places it had, so that it comes back exactly where it was: its row in the
// record and its place among the scene's elements (which decides what lies
// above what). A circle-point line comes with its group and its circles.
struct DetachedElement
{
    IItemQGraphics *element = nullptr;
    CirclePointLine *group = nullptr;
    int row = -1;
    int order = -1;
    int lineOrder = -1;
    int scaleOrder = -1;
};

#endif // DETACHEDELEMENT_H
