#include "operation/scalelinetool.h"

#include "items/scalelineitem.h"
#include "operation/opertaionframe.h"
#include "operation/opertaionframe_p.h"

ScaleLineTool::ScaleLineTool(OpertaionFramePrivate *frame)
    : DragTool(frame, OpertaionFrame::tr("添加比例尺完成！"), OpertaionFrame::tr("添加比例尺"))
{
}

IItemQGraphics *ScaleLineTool::create(const QPointF &start)
{
    auto *scaleLine = new ScaleLineItem;
    scaleLine->setEditable(true);
    scaleLine->setScaleLineColor(d->palette.at(0));
    scaleLine->setPos(start);
    d->addToScene(scaleLine);
    d->placeScaleLine(scaleLine, start, start);
    return scaleLine;
}

void ScaleLineTool::lay(IItemQGraphics *item, const QPointF &a, const QPointF &b)
{
    d->placeScaleLine(static_cast<ScaleLineItem *>(item), a, b);
    d->announceAllCrossings();
}
