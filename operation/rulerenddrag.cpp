#include "operation/rulerenddrag.h"

#include "items/lineplacement.h"
#include "items/scalelineitem.h"

bool RulerEndDrag::step(ScaleLineItem *ruler, int end, const QPointF &at, bool dragging)
{
    if (end != ScaleLineItem::FirstEnd && end != ScaleLineItem::SecondEnd)
        return false;
    // A click on the square without a drag moves nothing: there is no fixed
    // end of this drag to lay the ruler from.
    if (!dragging && !m_dragging)
        return false;
    if (!dragging) {
        m_dragging = false;
    } else if (!m_dragging) {
        if (ruler->outline().size() < 5)
            return false;
        const QLineF ends = placedEnds(ruler);
        m_fixed = end == ScaleLineItem::FirstEnd ? ends.p1() : ends.p2();
        m_dragging = true;
    }
    const QPointF P = ruler->mapToScene(at);
    if (end == ScaleLineItem::FirstEnd)
        layBetween(ruler, m_fixed, P);
    else
        layBetween(ruler, P, m_fixed);
    return true;
}
