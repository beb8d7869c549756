#include "operation/linesangletool.h"

#include "items/linesangleitem.h"
#include "operation/toolhost.h"
#include "plan/plan.h"
#include "plan/planeditor.h"

namespace {
// Auxiliary lines, circle-point lines and rulers: what has a length between
// two ends.
bool isStraight(const Plan &plan, const IItemQGraphics *element)
{
    return element && (element->features() & IItemQGraphics::Measured) && !plan.endsOf(element).isNull();
}
} // namespace

LinesAngleTool::LinesAngleTool(ToolHost *toolHost)
    : DrawingTool(toolHost, frameText("请依次单击两条直线（辅助线、圆点直线或比例尺）！"))
{
}

void LinesAngleTool::press(QPointF pos)
{
    Plan *plan = host->plan();
    // The topmost straight element under the click: an angle drawn along a
    // line does not hide the line.
    IItemQGraphics *element = nullptr;
    for (IItemQGraphics *e : host->elementsAt(pos)) {
        if (isStraight(*plan, e) && e->elementId() != m_first) {
            element = e;
            break;
        }
    }
    if (!element) {
        host->tip(TipLevel::Warning, m_first ? frameText("请单击另一条直线！") : frameText("请单击一条直线、圆点直线或比例尺！"));
        Q_EMIT wantsNextPress(this);
        return;
    }
    if (m_first == 0) {
        m_first = element->elementId();
        m_firstPick = host->toScene(pos);
        host->tip(TipLevel::Done, frameText("请单击第二条直线，所量的角在两次单击之间！"));
        Q_EMIT wantsNextPress(this);
        return;
    }
    auto *angle = new LinesAngleItem;
    angle->setInputs(m_first, element->elementId(), m_firstPick, host->toScene(pos));
    m_first = 0;
    angle->setElementColor(host->normalColour());
    // Added, it reads its lines.
    plan->add(angle);
    host->watch(angle);
    host->complete(angle);
    host->tip(TipLevel::Done, frameText("添加两线夹角完成！"));
    host->editor()->finish(angle, frameText("添加两线夹角"));
}

void LinesAngleTool::forget(IItemQGraphics *item)
{
    // Without this the second press would pass the id of a deleted element to the angle.
    if (item && item->elementId() == m_first)
        m_first = 0;
}
