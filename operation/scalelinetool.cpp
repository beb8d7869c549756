#include "operation/scalelinetool.h"

#include "items/scalelineitem.h"
#include "operation/opertaionframe.h"
#include "operation/opertaionframe_p.h"

void ScaleLineTool::press(QPointF pos)
{
    start = d->toScene(pos);
    auto *scaleLine = new ScaleLineItem;
    drawing = scaleLine;
    scaleLine->setEditable(true);
    scaleLine->setScaleLineColor(d->palette.at(0));
    // Otherwise the new ruler would take this press as a body drag.
    scaleLine->setAcceptedMouseButtons(Qt::NoButton);
    scaleLine->setPos(start);
    d->addToScene(scaleLine);
    d->placeScaleLine(scaleLine, start, start);
}

void ScaleLineTool::move(QPointF pos)
{
    if (!drawing)
        return;
    d->placeScaleLine(drawing, start, d->toScene(pos));
    d->announceAllCrossings();
}

void ScaleLineTool::release()
{
    if (!drawing)
        return;
    ScaleLineItem *finished = drawing;
    drawing = nullptr;
    finished->setAcceptedMouseButtons(Qt::AllButtons);
    d->watch(finished);
    d->emitCompleted(finished);
    Q_EMIT d->q->signal_OnTipChanged(1, OpertaionFrame::tr("添加比例尺完成！"));
    d->recordAdded(finished, OpertaionFrame::tr("添加比例尺"));
}

void ScaleLineTool::cancel()
{
    drawing = nullptr;
}

void ScaleLineTool::forget(IItemQGraphics *item)
{
    if (item == drawing)
        drawing = nullptr;
}
