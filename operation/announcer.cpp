#include "operation/announcer.h"

#include "items/lineitem.h"
#include "operation/opertaionframe.h"
#include "plan/measurements.h"
#include "plan/plan.h"

Announcer::Announcer(OpertaionFrame *frame, const Plan *plan)
    : q(frame)
    , m_plan(plan)
{
}

void Announcer::selected(IItemQGraphics *element) const
{
    Q_EMIT q->signal_OnElementSelected(element);
    if (element && (element->features() & IItemQGraphics::CrossesRulers) && m_plan->holds(element))
        crossing(element);
    length(element);
}

void Announcer::completed(IItemQGraphics *element) const
{
    Q_EMIT q->signal_OnAddElementCompleted(element);
    if (element->features() & IItemQGraphics::CrossesRulers)
        crossing(element);
    length(element);
}

void Announcer::length(IItemQGraphics *element) const
{
    if (element && m_plan->holds(element) && (element->features() & IItemQGraphics::Measured))
        Q_EMIT q->signal_OnElementLengthChanged(element, Measurements::length(*m_plan, element));
}

void Announcer::crossing(IItemQGraphics *line) const
{
    double ratio = 0.0;
    const bool crosses = Measurements::countingCrossing(*m_plan, line, &ratio);
    if (crosses)
        Q_EMIT q->signal_OnLinesScaleChanged(line, ratio);
    Q_EMIT q->signal_OnLineCrossingChanged(line, crosses, crosses ? ratio : 0.0, m_plan->circlesOf(line).size() == 2);
}

void Announcer::allCrossings() const
{
    for (LineItem *line : m_plan->lines())
        crossing(line);
}

void Announcer::crossingsOf(IItemQGraphics *element) const
{
    if (element->features() & IItemQGraphics::CountsRatios)
        allCrossings();
    else if (element->features() & IItemQGraphics::CrossesRulers)
        crossing(element);
}
