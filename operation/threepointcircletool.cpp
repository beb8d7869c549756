/*
 * Gathers three clicked points and hands the circle through them to the circle-point tool, which
 * places it. The points are kept in scene coordinates.
 */
#include "operation/threepointcircletool.h"

#include "items/planning.h"
#include "operation/circlepointlinetool.h"
#include "operation/toolhost.h"
#include "plan/plan.h"

ThreePointCircleTool::ThreePointCircleTool(ToolHost *toolHost, CirclePointLineTool *circles)
    : DrawingTool(toolHost, frameText("请在股骨头边缘依次单击三个点！"))
    , m_circles(circles)
{
}

void ThreePointCircleTool::press(QPointF pos)
{
    // Two circles already wait for their double clicks: a third could never
    // be confirmed.
    if (host->plan()->pendingCircles().size() >= 2) {
        // Without wantsNextPress the release lets this tool go.
        cancel();
        host->tip(TipLevel::Warning, frameText("请先双击确定已放置的顶点圆！"));
        return;
    }
    const QPointF at = host->toScene(pos);
    m_points << at;
    if (m_points.size() < 3) {
        m_marks.add(host->plan()->scene(), at);
        host->tip(TipLevel::Done, m_points.size() == 1 ? frameText("请单击第二个点！") : frameText("请单击第三个点！"));
        Q_EMIT wantsNextPress(this);
        return;
    }
    QPointF centre;
    double radius = 0;
    // The result goes into locals, so cancel can drop the points and marks whether or not a circle
    // was found. (0,0), (10,0) and (0,10) give centre (5,5) and radius about 7.07; (0,0), (5,5)
    // and (10,10) are refused.
    const bool made = Planning::circleThrough(m_points.at(0), m_points.at(1), m_points.at(2), &centre, &radius);
    cancel();
    if (!made) {
        host->tip(TipLevel::Warning, frameText("三点在同一直线上，无法确定圆！"));
        return;
    }
    m_circles->placeCircle(centre, radius);
    host->tip(TipLevel::Done, frameText("三点定圆完成，双击圆内后确定！"));
    host->repaint();
}

void ThreePointCircleTool::cancel()
{
    m_points.clear();
    m_marks.clear();
}
