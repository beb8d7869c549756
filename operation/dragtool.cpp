#include "operation/dragtool.h"

#include "items/lineplacement.h"
#include "items/turnedbodyitem.h"
#include "operation/toolhost.h"
#include "plan/plan.h"
#include "plan/planeditor.h"

DragTool::DragTool(ToolHost *toolHost, const QString &chosenTip, const QString &doneTip, const QString &name)
    : DrawingTool(toolHost, chosenTip)
    , m_doneTip(doneTip)
    , m_name(name)
{
}

QPointF DragTool::endAt(const QPointF &pos, quint64 *landmark) const
{
    QPointF centre;
    if (host->landmarkAt(pos, &centre, landmark))
        return centre;
    *landmark = 0;
    return host->toScene(pos);
}

void DragTool::press(QPointF pos)
{
    m_start = endAt(pos, &m_startLandmark);
    m_endLandmark = m_startLandmark;
    m_drawing = create();
    m_drawing->setElementColor(host->normalColour());
    m_drawing->setPos(m_start);
    host->plan()->add(m_drawing);
    layBetween(m_drawing, m_start, m_start);
    host->plan()->tell({ m_drawing }, Plan::Shape);
    started(m_drawing);
    // The element being drawn must not take the press that creates it (a
    // ruler would take it as a drag of its body).
    m_drawing->setAcceptedMouseButtons(Qt::NoButton);
}

void DragTool::started(TurnedBodyItem *)
{
}

void DragTool::attach(TurnedBodyItem *, quint64, quint64)
{
}

void DragTool::lay(const QPointF &b)
{
    layBetween(m_drawing, m_start, b);
    host->plan()->tell({ m_drawing }, Plan::Shape | Plan::Place);
}

void DragTool::move(QPointF pos)
{
    if (m_drawing)
        lay(endAt(pos, &m_endLandmark));
}

void DragTool::release()
{
    if (!m_drawing)
        return;
    TurnedBodyItem *finished = m_drawing;
    // Finished once: a later release must not announce it again.
    m_drawing = nullptr;
    finished->setAcceptedMouseButtons(Qt::AllButtons);
    // Both ends on one landmark lay a line of no length: it hangs on nothing.
    if (m_startLandmark != m_endLandmark || m_startLandmark == 0)
        attach(finished, m_startLandmark, m_endLandmark);
    host->watch(finished);
    host->complete(finished);
    host->tip(TipLevel::Done, m_doneTip);
    host->editor()->finish(finished, m_name);
}

void DragTool::cancel()
{
    m_drawing = nullptr;
}

void DragTool::forget(IItemQGraphics *item)
{
    if (item == m_drawing)
        m_drawing = nullptr;
}
