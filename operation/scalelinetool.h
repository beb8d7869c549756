#ifndef SCALELINETOOL_H
#define SCALELINETOOL_H

#include "operation/dragtool.h"

// Draws a scale line; the lines that it crosses hear of it as it grows.
class ScaleLineTool : public DragTool
{
public:
    explicit ScaleLineTool(OpertaionFramePrivate *frame);

protected:
    IItemQGraphics *create(const QPointF &start) override;
    void lay(IItemQGraphics *item, const QPointF &a, const QPointF &b) override;
};

#endif // SCALELINETOOL_H
