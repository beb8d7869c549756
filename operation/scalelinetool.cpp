#include "operation/scalelinetool.h"

#include "items/scalelineitem.h"
#include "operation/opertaionframe.h"

ScaleLineTool::ScaleLineTool(ToolHost *toolHost)
    : DragTool(toolHost, OpertaionFrame::tr("单击拖拽添加比例尺！"), OpertaionFrame::tr("添加比例尺完成！"),
               OpertaionFrame::tr("添加比例尺"))
{
}

TurnedBodyItem *ScaleLineTool::create()
{
    auto *ruler = new ScaleLineItem;
    ruler->setEditable(true);
    return ruler;
}
