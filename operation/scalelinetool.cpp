/*
 * Gives the shared drag tool its prompts and, through create(), a new scale line made editable.
 */
#include "operation/scalelinetool.h"

#include "items/scalelineitem.h"

ScaleLineTool::ScaleLineTool(ToolHost *toolHost)
    : DragTool(toolHost, frameText("单击拖拽添加比例尺！"), frameText("添加比例尺完成！"),
               frameText("添加比例尺"))
{
}

TurnedBodyItem *ScaleLineTool::create()
{
    auto *ruler = new ScaleLineItem;
    ruler->setEditable(true);
    return ruler;
}
