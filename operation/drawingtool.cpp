#include "operation/drawingtool.h"

DrawingTool::DrawingTool(OpertaionFramePrivate *frame)
    : d(frame)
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
