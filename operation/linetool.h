#ifndef LINETOOL_H
#define LINETOOL_H

#include "operation/dragtool.h"

// Draws an auxiliary line, selected while it is drawn.
class LineTool : public DragTool
{
public:
    explicit LineTool(OpertaionFramePrivate *frame);

protected:
    IItemQGraphics *create(const QPointF &start) override;
    void lay(IItemQGraphics *item, const QPointF &a, const QPointF &b) override;
};

#endif // LINETOOL_H
