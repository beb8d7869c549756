/*
 * Undo and redo are the same toggle, since an addition and a deletion differ only in where the
 * element starts. m_outside says where it is now, and with that who must delete it.
 */
#include "plan/elementscommand.h"

#include "plan/plan.h"

ElementsCommand::ElementsCommand(Plan *plan, const QString &text, IItemQGraphics *element)
    : PlanEdit(text)
    , m_plan(plan)
    , m_element(element)
    , m_outside(false)
{
}

ElementsCommand::ElementsCommand(Plan *plan, const QString &text, const DetachedElement &held)
    : PlanEdit(text)
    , m_plan(plan)
    , m_element(held.element)
    , m_held(held)
    , m_outside(true)
{
}

ElementsCommand::~ElementsCommand()
{
    if (m_outside)
        Plan::destroy(m_held);
}

void ElementsCommand::toggle()
{
    if (m_outside) {
        m_plan->putBack(m_held);
        m_outside = false;
    } else {
        // The place is recorded anew at each removal, as the next putBack() relies on it.
        m_held = m_plan->takeOut(m_element, true);
        m_outside = true;
    }
}

void ElementsCommand::undo()
{
    toggle();
}

void ElementsCommand::reapply()
{
    toggle();
}
