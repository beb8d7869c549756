/*
 * Supplies DragTool with a new LineItem, selects it on the canvas when drawing starts, and passes
 * on the landmark numbers its two ends hang on.
 */
#include "operation/linetool.h"

#include "items/lineitem.h"
#include "operation/toolhost.h"

LineTool::LineTool(ToolHost *toolHost)
    : DragTool(toolHost, frameText("单击拖拽添加辅助线！"), frameText("添加直线完成！"),
               frameText("添加辅助线"))
{
}

TurnedBodyItem *LineTool::create()
{
    return new LineItem;
}

void LineTool::started(TurnedBodyItem *item)
{
    host->select(item);
}

void LineTool::attach(TurnedBodyItem *item, quint64 start, quint64 end)
{
    if (LineItem *line = LineItem::from(item))
        line->setAttachment(start, end);
}
