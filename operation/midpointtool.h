#ifndef MIDPOINTTOOL_H
#define MIDPOINTTOOL_H

#include "operation/clickmarks.h"
#include "operation/drawingtool.h"

class CirclePointLineTool;

// Two clicks (the malleoli, the edges of the talus) place a vertex circle at
// their middle that keeps the two points as marks: dragging a mark moves
// the circle with it.
class MidpointTool : public DrawingTool
{
public:
    MidpointTool(ToolHost *host, CirclePointLineTool *circles);

    void press(QPointF pos) override;
    void cancel() override;
    bool isHalfMade() const override { return m_hasFirst; }
    bool placesVertexCircles() const override { return true; }

private:
    CirclePointLineTool *const m_circles;
    bool m_hasFirst = false;
    QPointF m_first;
    ClickMarks m_marks;
};

#endif // MIDPOINTTOOL_H
