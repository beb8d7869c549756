#ifndef CIRCLEPOINTLINETOOL_H
#define CIRCLEPOINTLINETOOL_H

#include <QList>
#include <QPointF>

#include "operation/drawingtool.h"

class IItemQGraphics;
class SelectCircleItem;

// A circle-point line: a press puts a vertex circle, a double click in it
// confirms it; the second confirmed circle makes the line between the two.
class CirclePointLineTool : public DrawingTool
{
public:
    using DrawingTool::DrawingTool;

    void press(QPointF pos) override;
    // Removes the pending circles from the canvas and deletes them.
    void cancel() override;
    void onDoubleClicked();
    // A pending circle was deleted from the property panel.
    void forget(IItemQGraphics *item);

    // The circles put down but not yet joined, in order.
    QList<SelectCircleItem *> pending;
};

#endif // CIRCLEPOINTLINETOOL_H
