#ifndef THREEPOINTCIRCLETOOL_H
#define THREEPOINTCIRCLETOOL_H

#include <QVector>

#include "operation/clickmarks.h"
#include "operation/drawingtool.h"

class CirclePointLineTool;

// Three clicks on a rim (the femoral head's) place a vertex circle through
// them, as the circle-point tool places one: a double click in it confirms
// it. Three points on one line are refused.
class ThreePointCircleTool : public DrawingTool
{
public:
    ThreePointCircleTool(ToolHost *host, CirclePointLineTool *circles);

    void press(QPointF pos) override;
    void cancel() override;
    bool isHalfMade() const override { return !m_points.isEmpty(); }
    bool placesVertexCircles() const override { return true; }

private:
    CirclePointLineTool *const m_circles;
    QVector<QPointF> m_points;
    ClickMarks m_marks;
};

#endif // THREEPOINTCIRCLETOOL_H
