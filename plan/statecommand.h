#ifndef STATECOMMAND_H
#define STATECOMMAND_H

#include <QUndoCommand>
#include <QVector>

#include "canvas/elementstate.h"

class IItemQGraphics;
class OpertaionFramePrivate;

struct StateChange
{
    IItemQGraphics *element = nullptr;
    ElementState before;
    ElementState after;
};

// An edit that changed elements in place: a drag, a line width, showing or
// hiding, a typed angle, the equal-sided switch, a crossing ratio. Holds the
// states before and after; the elements stay in the scene throughout.
class StateCommand : public QUndoCommand
{
public:
    // Commands with the same merge id on the same single element become one
    // (the steps of one typed angle); -1 never merges.
    StateCommand(OpertaionFramePrivate *frame, const QString &text, const QVector<StateChange> &changes,
                 int mergeId = -1);

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

private:
    OpertaionFramePrivate *const d;
    QVector<StateChange> m_changes;
    int m_mergeId;
    // Pushed after the edit was made: the first redo has nothing to do.
    bool m_done = true;
};

#endif // STATECOMMAND_H
