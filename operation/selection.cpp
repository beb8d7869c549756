/*
 * Recolours every element that is not pending in one pass, by group where it has one.
 */
#include "operation/selection.h"

#include "canvas/iitemqgraphics.h"
#include "items/lineitem.h"
#include "plan/circlepointline.h"
#include "plan/plan.h"

IItemQGraphics *Selection::paint(const Plan &plan, IItemQGraphics *element)
{
    CirclePointLine *chosenGroup = plan.groupOf(element);
    for (IItemQGraphics *e : plan.items()) {
        if (plan.isPending(e))
            continue;
        CirclePointLine *group = plan.groupOf(e);
        // Compared by group alone, two ungrouped elements would match through their null groups.
        const bool on = group ? group == chosenGroup : e == element;
        e->setElementColor(on ? kSelected : kNormal);
    }
    return chosenGroup ? chosenGroup->line() : element;
}
