/*
 * Turns two presses into a circle at their middle. The first press is kept and marked; the second
 * hands the midpoint and both points to CirclePointLineTool, which places the circle. A repeated
 * point is refused and the first one stays.
 */
#include "operation/midpointtool.h"

#include "operation/circlepointlinetool.h"
#include "operation/toolhost.h"
#include "plan/plan.h"

MidpointTool::MidpointTool(ToolHost *toolHost, CirclePointLineTool *circles)
    : DrawingTool(toolHost, frameText("请依次单击两个点，在其中点添加顶点圆！"))
    , m_circles(circles)
{
}

void MidpointTool::press(QPointF pos)
{
    // Two circles already wait for their double clicks: a third could never
    // be confirmed.
    if (host->plan()->pendingCircles().size() >= 2) {
        cancel();
        host->tip(TipLevel::Warning, frameText("请先双击确定已放置的顶点圆！"));
        return;
    }
    const QPointF at = host->toScene(pos);
    if (!m_hasFirst) {
        m_hasFirst = true;
        m_first = at;
        m_marks.add(host->plan()->scene(), at);
        host->tip(TipLevel::Done, frameText("请单击第二个点！"));
        Q_EMIT wantsNextPress(this);
        return;
    }
    if (at == m_first) {
        host->tip(TipLevel::Warning, frameText("两点重合，请单击另一个点！"));
        Q_EMIT wantsNextPress(this);
        return;
    }
    const QPointF first = m_first;
    // Ends the half-made state and removes the click marks before the circle is placed; clicks at
    // (10, 20) and (30, 40) give the centre (20, 30).
    cancel();
    m_circles->placeCircle((first + at) / 2, 0.0, { first, at });
    host->tip(TipLevel::Done, frameText("中点已确定，双击圆内后确定！"));
    host->repaint();
}

void MidpointTool::cancel()
{
    m_hasFirst = false;
    m_marks.clear();
}
