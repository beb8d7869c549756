#include "operation/drawingtool.h"

DrawingTool::DrawingTool(ToolHost *host, const QString &chosenTip)
    : host(host)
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
