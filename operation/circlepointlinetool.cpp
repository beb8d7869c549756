#include "operation/circlepointlinetool.h"

#include "items/lineitem.h"
#include "items/lineplacement.h"
#include "items/selectcircleitem.h"
#include "operation/toolhost.h"
#include "plan/plan.h"
#include "plan/planeditor.h"

CirclePointLineTool::CirclePointLineTool(ToolHost *toolHost)
    : DrawingTool(toolHost, frameText("单击后添加第一个顶点圆，双击圆内后确定！"))
{
}

void CirclePointLineTool::press(QPointF pos)
{
    placeCircle(host->toScene(pos));
    m_placed = host->plan()->pendingCircles().value(host->plan()->pendingCircles().size() - 1, nullptr);
}

void CirclePointLineTool::release()
{
    m_placed = nullptr;
}

QGraphicsItem *CirclePointLineTool::pressTarget() const
{
    return m_placed;
}

void CirclePointLineTool::forget(IItemQGraphics *item)
{
    if (item == m_placed)
        m_placed = nullptr;
}

void CirclePointLineTool::placeCircle(const QPointF &centre, double radius, const QVector<QPointF> &marks)
{
    auto *circle = new SelectCircleItem;
    // Vertex circles are handles: they stay above the lines, whose
    // bounding boxes would otherwise swallow every press on them.
    circle->setZValue(1);
    circle->setPos(centre);
    if (radius > 0)
        circle->setSize(2 * radius, 2 * radius);
    if (marks.size() == 2)
        circle->setMarks(marks.at(0), marks.at(1));
    host->plan()->add(circle, true);
    host->watch(circle);
    ElementHooks hooks;
    hooks.confirmed = [this](IItemQGraphics *) { confirm(); };
    circle->watch(this, hooks);
}

void CirclePointLineTool::confirm()
{
    Plan *plan = host->plan();
    const QList<SelectCircleItem *> pending = plan->pendingCircles();
    if (pending.size() == 1) {
        Q_EMIT wantsNextPress(this);
        host->tip(TipLevel::Done, frameText("请继续添加第二个顶点圆，双击圆内后确定！"));
        return;
    }
    if (pending.size() != 2)
        return;

    SelectCircleItem *first = pending.at(0);
    SelectCircleItem *second = pending.at(1);
    // Laid through the viewport first, as a drawn line is, then exactly
    // between the centres below.
    const QPointF a = host->snapped(first->pos());
    const QPointF b = host->snapped(second->pos());
    auto *line = new LineItem;
    line->setCirclePointLine(true);
    line->setElementColor(host->normalColour());
    line->setPos(a);
    plan->add(line);
    layBetween(line, a, b);
    plan->tell({ line }, Plan::Shape);
    plan->join(line);
    // A click on the line itself selects it with its circles: the line takes
    // the presses on its band, and one that selected nothing would be lost.
    host->watch(line);
    host->complete(line);
    host->tip(TipLevel::Done, frameText("添加直线完成！"));
    layBetween(line, first->pos(), second->pos());
    plan->tell({ line }, Plan::Shape | Plan::Place);
    host->editor()->finish(line, frameText("添加顶点圆直线"));
}

void CirclePointLineTool::cancel()
{
    m_placed = nullptr;
    const QList<SelectCircleItem *> circles = host->plan()->pendingCircles();
    for (SelectCircleItem *c : circles)
        host->plan()->discard(c, true);
    if (!circles.isEmpty())
        host->repaint();
}

bool CirclePointLineTool::isHalfMade() const
{
    return !host->plan()->pendingCircles().isEmpty();
}
