#ifndef SCALELINETOOL_H
#define SCALELINETOOL_H

#include <QPointF>

#include "operation/drawingtool.h"

class IItemQGraphics;
class ScaleLineItem;

// Draws a scale line, laid from the press to the mouse and finished on the release.
class ScaleLineTool : public DrawingTool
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
    ScaleLineItem *drawing = nullptr;
    // Where the press put its first end, in the scene.
    QPointF start;
};

#endif // SCALELINETOOL_H
