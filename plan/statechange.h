#ifndef STATECHANGE_H
#define STATECHANGE_H

#include "canvas/elementstate.h"

class IItemQGraphics;

// One element's state before and after an edit made in place.
struct StateChange
{
    IItemQGraphics *element = nullptr;
    ElementState before;
    ElementState after;
};

#endif // STATECHANGE_H
