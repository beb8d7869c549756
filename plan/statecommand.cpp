/*
 * Undo and redo pass the same changes to Plan::applyStates(), whose flag picks the states before
 * or after, and edits that share a merge id fold into one command.
 */
#include "plan/statecommand.h"

#include "plan/plan.h"

StateCommand::StateCommand(Plan *plan, const QString &text, const QVector<StateChange> &changes, int mergeId)
    : PlanEdit(text)
    , m_plan(plan)
    , m_changes(changes)
    , m_mergeId(mergeId)
{
}

void StateCommand::undo()
{
    m_plan->applyStates(m_changes, false);
}

void StateCommand::reapply()
{
    m_plan->applyStates(m_changes, true);
}

int StateCommand::id() const
{
    return m_mergeId;
}

bool StateCommand::mergeWith(const QUndoCommand *other)
{
    // QUndoStack offers only commands with an equal id other than -1, so other command classes
    // must not use these ids.
    const auto *next = static_cast<const StateCommand *>(other);
    if (m_changes.size() != 1 || next->m_changes.size() != 1
        || m_changes.at(0).element != next->m_changes.at(0).element)
        return false;
    // Typing 4, then 45, keeps the state before the 4 and the one after 45.
    const StateChange merged{ m_changes.at(0).element, m_changes.at(0).before, next->m_changes.at(0).after };
    m_changes = QVector<StateChange>{ merged };
    // Typed and put back (Esc): nothing is left to undo.
    setObsolete(merged.before == merged.after);
    return true;
}
