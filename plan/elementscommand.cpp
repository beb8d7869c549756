#include "plan/elementscommand.h"

#include "operation/opertaionframe_p.h"

ElementsCommand::ElementsCommand(OpertaionFramePrivate *frame, const QString &text, IItemQGraphics *element)
    : QUndoCommand(text)
    , d(frame)
    , m_element(element)
    , m_outside(false)
{
}

ElementsCommand::ElementsCommand(OpertaionFramePrivate *frame, const QString &text, const DetachedElement &held)
    : QUndoCommand(text)
    , d(frame)
    , m_element(held.element)
    , m_held(held)
    , m_outside(true)
{
}

ElementsCommand::~ElementsCommand()
{
    if (m_outside)
        OpertaionFramePrivate::destroy(m_held);
}

void ElementsCommand::toggle()
{
    if (m_outside) {
        d->attach(m_held);
        m_outside = false;
    } else {
        m_held = d->detach(m_element, true);
        m_outside = true;
    }
}

void ElementsCommand::undo()
{
    toggle();
}

void ElementsCommand::redo()
{
    if (m_done) {
        m_done = false;
        return;
    }
    toggle();
}
