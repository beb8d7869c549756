#ifndef PLANEDIT_H
#define PLANEDIT_H

#include <QUndoCommand>

// An edit of the plan pushed onto the history after the user made it: the
// history's first redo, which comes with the push, has nothing to do.
// Afterwards undo() takes the edit back and reapply() makes it again.
class PlanEdit : public QUndoCommand
{
public:
    void redo() final;

protected:
    explicit PlanEdit(const QString &text);
    virtual void reapply() = 0;

private:
    bool m_made = true;
};

#endif // PLANEDIT_H
