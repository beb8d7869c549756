/*
 * Moves the plan's elements and the image off the canvas and back as one step. The command is
 * built after the first clearing, with what was taken, and so starts out as the owner.
 */
#include "plan/clearcommand.h"

#include <QCoreApplication>

#include "canvas/backimageqgraphics.h"
#include "plan/imageholder.h"

ClearCommand::ClearCommand(Plan *plan, ImageHolder *holder, const Plan::Cleared &cleared, const HeldImage &image)
    : PlanEdit(QCoreApplication::translate("OpertaionFrame", "清除"))
    , m_plan(plan)
    , m_holder(holder)
    , m_cleared(cleared)
    , m_image(image)
{
}

ClearCommand::~ClearCommand()
{
    // Once undone, the canvas has everything again and nothing may be deleted here.
    if (!m_outside)
        return;
    for (const DetachedElement &e : qAsConst(m_cleared.elements))
        Plan::destroy(e);
    delete m_image.item;
}

void ClearCommand::undo()
{
    // The image first: the elements lie on it.
    m_holder->putImageBack(m_image);
    m_plan->putAllBack(m_cleared);
    m_outside = false;
}

void ClearCommand::reapply()
{
    // Taken afresh on each redo, elements before the image they lie on.
    m_cleared = m_plan->takeAll(true);
    m_image = m_holder->takeImage();
    m_outside = true;
}
