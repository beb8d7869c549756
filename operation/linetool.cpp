#include "operation/linetool.h"

#include "items/lineitem.h"
#include "operation/opertaionframe.h"
#include "operation/toolhost.h"

LineTool::LineTool(ToolHost *toolHost)
    : DragTool(toolHost, OpertaionFrame::tr("单击拖拽添加辅助线！"), OpertaionFrame::tr("添加直线完成！"),
               OpertaionFrame::tr("添加辅助线"))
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
