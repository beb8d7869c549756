#include "operation/drawingtool.h"

DrawingTool::DrawingTool(ToolHost *toolHost, const QString &chosenTip)
    : host(toolHost)
    , m_chosenTip(chosenTip)
{
}

DrawingTool::~DrawingTool() = default;

void DrawingTool::move(QPointF)
{
}

void DrawingTool::release()
{
}

void DrawingTool::cancel()
{
}

void DrawingTool::forget(IItemQGraphics *)
{
}

bool DrawingTool::isHalfMade() const
{
    return false;
}
