/*
 * Undo and redo both run one toggle, which moves the elements out of the plan or back in according
 * to a flag. That flag also decides whether the destructor deletes them, so each constructor sets
 * it to match where the elements already are.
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

// The list must not be empty. Given A, B, C, undo takes out C, A, B and redo puts back B, A, C.
ElementsCommand::ElementsCommand(Plan *plan, const QString &text, const QList<IItemQGraphics *> &elements)
    : PlanEdit(text)
    , m_plan(plan)
    , m_element(elements.last())
    , m_with(elements.mid(0, elements.size() - 1))
    , m_outside(false)
{
}

ElementsCommand::ElementsCommand(Plan *plan, const QString &text, const DetachedElement &held,
                                 const QList<DetachedElement> &with)
    : PlanEdit(text)
    , m_plan(plan)
    , m_element(held.element)
    , m_held(held)
    , m_withHeld(with)
    , m_outside(true)
{
    for (const DetachedElement &e : with)
        m_with << e.element;
}

ElementsCommand::~ElementsCommand()
{
    // Held entries stay filled after a put back, so only the flag tells who owns the elements.
    if (!m_outside)
        return;
    for (const DetachedElement &e : qAsConst(m_withHeld))
        Plan::destroy(e);
    Plan::destroy(m_held);
}

void ElementsCommand::toggle()
{
    if (m_outside) {
        // Last taken out first back: each finds the places it left.
        for (int i = m_withHeld.size() - 1; i >= 0; --i)
            m_plan->putBack(m_withHeld.at(i), false);
        m_plan->putBack(m_held);
        m_outside = false;
    } else {
        m_held = m_plan->takeOut(m_element, true);
        // Entries left from an earlier round would be put back twice.
        m_withHeld.clear();
        for (IItemQGraphics *e : qAsConst(m_with))
            m_withHeld << m_plan->takeOut(e, true);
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
