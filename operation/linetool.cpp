#include "operation/linetool.h"

#include "items/lineitem.h"
#include "operation/opertaionframe.h"
#include "operation/opertaionframe_p.h"

LineTool::LineTool(OpertaionFramePrivate *frame)
    : DragTool(frame, OpertaionFrame::tr("添加直线完成！"), OpertaionFrame::tr("添加辅助线"))
{
}

IItemQGraphics *LineTool::create(const QPointF &start)
{
    LineItem *line = d->createLine(start, start);
    d->selectElement(line);
    return line;
}

void LineTool::lay(IItemQGraphics *item, const QPointF &a, const QPointF &b)
{
    auto *line = static_cast<LineItem *>(item);
    d->placeLine(line, a, b);
    d->announceCrossing(line);
}
