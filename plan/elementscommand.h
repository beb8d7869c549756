#ifndef ELEMENTSCOMMAND_H
#define ELEMENTSCOMMAND_H

#include <QUndoCommand>

#include "plan/detachedelement.h"

class IItemQGraphics;
class OpertaionFramePrivate;

// An element added or deleted. Undo and redo take it out of the scene and put
// it back; while it is out, this command owns it and deletes it when the
// history drops the command.
class ElementsCommand : public QUndoCommand
{
public:
    // Just added: `element` is in the scene.
    ElementsCommand(OpertaionFramePrivate *frame, const QString &text, IItemQGraphics *element);
    // Just deleted: `held` is already out of the scene.
    ElementsCommand(OpertaionFramePrivate *frame, const QString &text, const DetachedElement &held);
    ~ElementsCommand() override;

    void undo() override;
    void redo() override;

private:
    void toggle();

    OpertaionFramePrivate *const d;
    IItemQGraphics *m_element;
    DetachedElement m_held;
    bool m_outside;
    bool m_done = true;
};

#endif // ELEMENTSCOMMAND_H
