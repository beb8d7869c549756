#include "operation/dragtool.h"

#include "canvas/iitemqgraphics.h"
#include "operation/opertaionframe.h"
#include "operation/opertaionframe_p.h"

DragTool::DragTool(OpertaionFramePrivate *frame, const QString &tip, const QString &name)
    : DrawingTool(frame)
    , m_tip(tip)
    , m_name(name)
{
}

void DragTool::press(QPointF pos)
{
    start = d->toScene(pos);
    drawing = create(start);
    // The element being drawn must not take the press that creates it (a
    // ruler would take it as a drag of its body).
    drawing->setAcceptedMouseButtons(Qt::NoButton);
}

void DragTool::move(QPointF pos)
{
    if (drawing)
        lay(drawing, start, d->toScene(pos));
}

void DragTool::release()
{
    if (!drawing)
        return;
    IItemQGraphics *finished = drawing;
    // Finished once: a later release must not announce it again.
    drawing = nullptr;
    finished->setAcceptedMouseButtons(Qt::AllButtons);
    d->watch(finished);
    d->emitCompleted(finished);
    Q_EMIT d->q->signal_OnTipChanged(1, m_tip);
    d->recordAdded(finished, m_name);
}

void DragTool::cancel()
{
    drawing = nullptr;
}

void DragTool::forget(IItemQGraphics *item)
{
    if (item == drawing)
        drawing = nullptr;
}
