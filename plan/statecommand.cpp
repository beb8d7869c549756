#include "plan/statecommand.h"

#include "operation/opertaionframe_p.h"

StateCommand::StateCommand(OpertaionFramePrivate *frame, const QString &text, const QVector<StateChange> &changes,
                           int mergeId)
    : QUndoCommand(text)
    , d(frame)
    , m_changes(changes)
    , m_mergeId(mergeId)
{
}

void StateCommand::undo()
{
    d->applyStates(m_changes, false);
}

void StateCommand::redo()
{
    if (m_done) {
        m_done = false;
        return;
    }
    d->applyStates(m_changes, true);
}

int StateCommand::id() const
{
    return m_mergeId;
}

bool StateCommand::mergeWith(const QUndoCommand *other)
{
    const auto *next = static_cast<const StateCommand *>(other);
    if (m_changes.size() != 1 || next->m_changes.size() != 1
        || m_changes.at(0).element != next->m_changes.at(0).element)
        return false;
    const StateChange merged{ m_changes.at(0).element, m_changes.at(0).before, next->m_changes.at(0).after };
    m_changes = QVector<StateChange>{ merged };
    // Typed and put back (Esc): nothing is left to undo.
    setObsolete(merged.before == merged.after);
    return true;
}
