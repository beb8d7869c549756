/*
 * Fills a plan by copying a block's elements in order, shifting positions and renumbering inputs;
 * the last copy is cut short when `count` is no multiple of the block's size.
 */
#include "support/plantiles.h"

PlanDocument PlanTiles::tiled(const PlanDocument &block, int count, int across, double step)
{
    PlanDocument plan = block;
    plan.elements.clear();
    const int size = block.elements.size();
    // An empty block would never reach `count`, and `across` of 0 would divide by zero below.
    if (size == 0 || across < 1)
        return plan;
    for (int copy = 0; plan.elements.size() < count; ++copy) {
        // With `across` 3 and `step` 100, copy 0 moves by (-100, -100) and copy 4 stays in place;
        // copy 9 lands on copy 0 again.
        const QPointF shift((copy % across - across / 2) * step, (copy / across % across - across / 2) * step);
        for (PlanDocument::Element e : qAsConst(block.elements)) {
            if (plan.elements.size() == count)
                break;
            e.state.pos += shift;
            for (ElementState &c : e.circles) {
                c.pos += shift;
                // A circle at the middle of two points keeps them.
                for (QPointF &m : c.marks)
                    m += shift;
            }
            // In a block of 5, input 3 of copy 2 becomes 3 + 2 * 5 = 13.
            if (!e.state.inputs.isEmpty()) {
                e.state.firstPick += shift;
                e.state.pick += shift;
                e.state.hinge += shift;
                e.state.cutStart += shift;
                // Inputs are rows counted from 1; none is 0.
                for (quint64 &input : e.state.inputs)
                    input = input > 0 ? input + quint64(copy) * quint64(size) : 0;
            }
            plan.elements << e;
        }
    }
    return plan;
}
