#include "operation/linetool.h"

#include "items/lineitem.h"
#include "operation/opertaionframe.h"
#include "operation/opertaionframe_p.h"

void LineTool::press(QPointF pos)
{
    start = d->toScene(pos);
    drawing = d->createLine(start, start);
    // The line being drawn must not take the press that creates it.
    drawing->setAcceptedMouseButtons(Qt::NoButton);
    d->selectElement(drawing);
}

void LineTool::move(QPointF pos)
{
    if (!drawing)
        return;
    d->placeLine(drawing, start, d->toScene(pos));
    d->announceCrossing(drawing);
}

void LineTool::release()
{
    if (!drawing)
        return;
    LineItem *finished = drawing;
    // Finished once: a later release must not announce it again.
    drawing = nullptr;
    finished->setAcceptedMouseButtons(Qt::AllButtons);
    d->watch(finished);
    d->emitCompleted(finished);
    Q_EMIT d->q->signal_OnTipChanged(1, OpertaionFrame::tr("添加直线完成！"));
    d->recordAdded(finished, OpertaionFrame::tr("添加辅助线"));
}

void LineTool::cancel()
{
    drawing = nullptr;
}

void LineTool::forget(IItemQGraphics *item)
{
    if (item == drawing)
        drawing = nullptr;
}
