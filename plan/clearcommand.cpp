#include "plan/clearcommand.h"

#include <QCoreApplication>

#include "canvas/backimageqgraphics.h"
#include "operation/opertaionframe_p.h"

ClearCommand::ClearCommand(OpertaionFramePrivate *frame, const HeldImage &image,
                           const QList<DetachedElement> &elements)
    : QUndoCommand(QCoreApplication::translate("OpertaionFrame", "清除"))
    , d(frame)
    , m_image(image)
    , m_elements(elements)
{
}

ClearCommand::~ClearCommand()
{
    if (!m_outside)
        return;
    for (const DetachedElement &e : qAsConst(m_elements))
        OpertaionFramePrivate::destroy(e);
    delete m_image.item;
}

void ClearCommand::undo()
{
    d->restoreCleared(m_image, m_elements);
    m_outside = false;
}

void ClearCommand::redo()
{
    if (m_done) {
        m_done = false;
        return;
    }
    d->takeForClear(&m_image, &m_elements, true);
    m_outside = true;
}
