#ifndef CIRCLEPOINTLINETOOL_H
#define CIRCLEPOINTLINETOOL_H

#include "operation/drawingtool.h"

// A circle-point line: a press puts a vertex circle, a double click in it
// confirms it; the second confirmed circle makes the line between the two.
// The circles being placed are the plan's; the tool knows what comes next.
class CirclePointLineTool : public DrawingTool
{
public:
    explicit CirclePointLineTool(ToolHost *host);

    void press(QPointF pos) override;
    // Removes the circles being placed from the canvas and deletes them.
    void cancel() override;
    // A circle-point line is half made while its circles are being placed.
    bool isHalfMade() const override;

private:
    void confirm();
};

#endif // CIRCLEPOINTLINETOOL_H
