#include "operation/announcer.h"

#include "items/lineitem.h"
#include "plan/measurements.h"
#include "plan/plan.h"

Announcer::Announcer(const Plan *plan)
    : m_plan(plan)
{
}

void Announcer::selected(IItemQGraphics *element) const
{
    Q_EMIT elementSelected(element);
    if (element && (element->features() & IItemQGraphics::CrossesRulers) && m_plan->holds(element))
        crossing(element);
    length(element);
}

void Announcer::completed(IItemQGraphics *element) const
{
    Q_EMIT elementCompleted(element);
    if (element->features() & IItemQGraphics::CrossesRulers)
        crossing(element);
    length(element);
}

void Announcer::length(IItemQGraphics *element) const
{
    if (element && m_plan->holds(element) && (element->features() & IItemQGraphics::Measured))
        Q_EMIT lengthChanged(element, Measurements::length(*m_plan, element));
}

void Announcer::crossing(IItemQGraphics *line) const
{
    crossing(line, m_plan->plannedOn());
}

void Announcer::crossing(IItemQGraphics *line, const QSet<quint64> &plannedOn) const
{
    double ratio = 0.0;
    const bool crosses = Measurements::countingCrossing(*m_plan, line, &ratio);
    if (crosses)
        Q_EMIT crossesAt(line, ratio);
    // The weight-bearing line of an osteotomy plan: its circles are the
    // patient's hip and ankle, which a typed ratio must not move.
    const QString locked = line && line->elementId() != 0 && plannedOn.contains(line->elementId()) ? tr("目标比例请在截骨规划中设置") : QString();
    Q_EMIT crossingChanged(line, crosses, crosses ? ratio : 0.0, m_plan->circlesOf(line).size() == 2 && locked.isEmpty(),
                           locked);
}

void Announcer::allCrossings() const
{
    // Which lines plans stand on, asked once for all of them.
    const QSet<quint64> plannedOn = m_plan->plannedOn();
    for (LineItem *line : m_plan->lines())
        crossing(line, plannedOn);
}

void Announcer::crossingsOf(IItemQGraphics *element) const
{
    if (element->features() & IItemQGraphics::CountsRatios)
        allCrossings();
    else if (element->features() & IItemQGraphics::CrossesRulers)
        crossing(element);
}
