/*
 * Skips the redo that comes with the push, then forwards to reapply().
 */
#include "plan/planedit.h"

PlanEdit::PlanEdit(const QString &text)
    : QUndoCommand(text)
{
}

void PlanEdit::redo()
{
    if (m_made) {
        m_made = false;
        return;
    }
    reapply();
}
