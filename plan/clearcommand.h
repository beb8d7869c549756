#ifndef CLEARCOMMAND_H
#define CLEARCOMMAND_H

#include <QList>
#include <QUndoCommand>

#include "plan/detachedelement.h"
#include "imaging/heldimage.h"

class OpertaionFramePrivate;

// "清除": the image and every finished element leave the canvas. Undo brings
// them all back as they were; while they are out, this command owns them.
class ClearCommand : public QUndoCommand
{
public:
    ClearCommand(OpertaionFramePrivate *frame, const HeldImage &image, const QList<DetachedElement> &elements);
    ~ClearCommand() override;

    void undo() override;
    void redo() override;

private:
    OpertaionFramePrivate *const d;
    HeldImage m_image;
    QList<DetachedElement> m_elements;
    bool m_outside = true;
    bool m_done = true;
};

#endif // CLEARCOMMAND_H
