#ifndef STATECOMMAND_H
#define STATECOMMAND_H

#include <QVector>

#include "plan/planedit.h"
#include "plan/statechange.h"

class Plan;

// An edit that changed elements in place: a drag, a line width, showing or
// hiding, a typed angle, the equal-sided switch, a crossing ratio, a ruler
// reversed. Holds the states before and after; the elements stay in the plan
// throughout.
class StateCommand : public PlanEdit
{
public:
    // Commands with the same merge id on the same single element become one
    // (the keystrokes of one typed angle); -1 never merges.
    StateCommand(Plan *plan, const QString &text, const QVector<StateChange> &changes, int mergeId = -1);

    void undo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

protected:
    void reapply() override;

private:
    Plan *const m_plan;
    QVector<StateChange> m_changes;
    int m_mergeId;
};

#endif // STATECOMMAND_H
