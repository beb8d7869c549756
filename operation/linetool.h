#ifndef LINETOOL_H
#define LINETOOL_H

#include <QPointF>

#include "operation/drawingtool.h"

class IItemQGraphics;
class LineItem;

// Draws an auxiliary line, laid from the press to the mouse and finished on the release.
class LineTool : public DrawingTool
{
public:
    using DrawingTool::DrawingTool;

    void press(QPointF pos) override;
    void move(QPointF pos) override;
    void release() override;
    void cancel() override;
    // The element was deleted while it was being drawn.
    void forget(IItemQGraphics *item);

    // The element being drawn, until the release finishes it.
    LineItem *drawing = nullptr;
    // Where the press put its first end, in the scene.
    QPointF start;
};

#endif // LINETOOL_H
