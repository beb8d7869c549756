/*
 * Collects the inputs of an osteotomy plan click by click and builds the item on the last one.
 * m_step tells what the next press means: 0 the line, 1 the ruler, 2 the hinge, 3 the cut's start.
 * With a usable analysis in the plan the first press is already the hinge, and the step goes from
 * 0 straight to 3. Inputs are kept as element ids, 0 for none. A press that leaves the plan
 * unfinished emits wantsNextPress, without which ToolBox would let the tool go on release.
 */
#include "operation/osteotomytool.h"

#include <QLineF>

#include "items/leganalysisitem.h"
#include "items/osteotomyitem.h"
#include "operation/toolhost.h"
#include "plan/plan.h"
#include "plan/planeditor.h"

OsteotomyTool::OsteotomyTool(ToolHost *toolHost)
    : DrawingTool(toolHost, frameText("请单击负重线（由股骨头中心到踝关节中心的圆点直线）！"))
{
}

QString OsteotomyTool::chosenTip() const
{
    // An analysis gives the weight-bearing line and the plateau: the hinge
    // comes first.
    if (host->plan() && analysisNear(QPointF()) != 0)
        return frameText("请单击铰链点！");
    return DrawingTool::chosenTip();
}

quint64 OsteotomyTool::analysisNear(const QPointF &at) const
{
    // Of several legs on one film, the one whose knee the hinge is placed at.
    quint64 nearest = 0;
    double best = 0.0;
    for (const IItemQGraphics *e : host->plan()->elements()) {
        const LegAnalysisItem *analysis = LegAnalysisItem::from(e);
        if (!analysis || !analysis->isVisible() || !analysis->lacking().isEmpty() || !host->plan()->isFinished(e))
            continue;
        const double distance = QLineF(analysis->result().leg.knee, at).length();
        // While nearest is 0 the first candidate is taken whatever its distance, so best needs no
        // large starting value. With knees 300 and then 120 away the second replaces the first; an
        // equal distance keeps the earlier one.
        if (nearest == 0 || distance < best) {
            nearest = analysis->elementId();
            best = distance;
        }
    }
    return nearest;
}

void OsteotomyTool::press(QPointF pos)
{
    Plan *plan = host->plan();
    // The origin serves only to ask whether there is a usable analysis at all; which one is meant
    // is decided from the click itself.
    if (m_step == 0 && analysisNear(QPointF()) != 0) {
        const QPointF at = host->toScene(pos);
        m_analysis = analysisNear(at);
        m_hinge = at;
        m_marks.add(plan->scene(), at);
        m_step = 3;
        host->tip(TipLevel::Done, frameText("请单击截骨线起点！"));
        Q_EMIT wantsNextPress(this);
        return;
    }
    if (m_step == 0) {
        IItemQGraphics *line = nullptr;
        for (IItemQGraphics *e : host->elementsAt(pos)) {
            // The line is known by its two circles. On a miss the step stays, so only this click
            // is repeated.
            if (plan->circlesOf(e).size() == 2) {
                line = e;
                break;
            }
        }
        if (!line) {
            host->tip(TipLevel::Warning, frameText("请单击一条圆点直线作为负重线！"));
            Q_EMIT wantsNextPress(this);
            return;
        }
        m_line = line->elementId();
        m_step = 1;
        host->tip(TipLevel::Done, frameText("请单击胫骨平台比例尺（0% 端为内侧）！"));
        Q_EMIT wantsNextPress(this);
        return;
    }
    if (m_step == 1) {
        IItemQGraphics *ruler = nullptr;
        for (IItemQGraphics *e : host->elementsAt(pos)) {
            if (e->features() & IItemQGraphics::CountsRatios) {
                ruler = e;
                break;
            }
        }
        if (!ruler) {
            host->tip(TipLevel::Warning, frameText("请单击一把比例尺作为胫骨平台！"));
            Q_EMIT wantsNextPress(this);
            return;
        }
        m_ruler = ruler->elementId();
        m_step = 2;
        host->tip(TipLevel::Done, frameText("请单击铰链点！"));
        Q_EMIT wantsNextPress(this);
        return;
    }
    const QPointF at = host->toScene(pos);
    if (m_step == 2) {
        m_hinge = at;
        m_marks.add(plan->scene(), at);
        m_step = 3;
        host->tip(TipLevel::Done, frameText("请单击截骨线起点！"));
        Q_EMIT wantsNextPress(this);
        return;
    }
    // When refused, the hinge, its mark and the step stay: only the start is clicked again.
    if (at == m_hinge) {
        host->tip(TipLevel::Warning, frameText("截骨线起点不能与铰链点重合！"));
        Q_EMIT wantsNextPress(this);
        return;
    }
    auto *osteotomy = new OsteotomyItem;
    if (m_analysis != 0)
        osteotomy->setAnalysis(m_analysis);
    else
        osteotomy->setInputs(m_line, m_ruler);
    osteotomy->setHinge(m_hinge);
    osteotomy->setCutStart(at);
    // Must follow setAnalysis or setInputs, since it zeroes the ids they take. The tool is then no
    // longer half made when the plan gets the item.
    cancel();
    // The leg is asked once an image: a new plan takes an earlier one's
    // answer (its panel still shows it, and it can be changed there).
    for (const IItemQGraphics *e : plan->elements()) {
        // The new item is not in the plan yet, so only earlier elements are asked; the first with
        // a known leg decides.
        if (e->askedLeg() != Leg::Unknown) {
            osteotomy->setLeg(e->askedLeg());
            break;
        }
    }
    osteotomy->setElementColor(host->normalColour());
    // Added, it reads its line and its ruler.
    plan->add(osteotomy);
    host->watch(osteotomy);
    host->complete(osteotomy);
    host->tip(TipLevel::Done, frameText("添加截骨规划完成！"));
    host->editor()->finish(osteotomy, frameText("添加截骨规划"));
}

void OsteotomyTool::cancel()
{
    m_step = 0;
    m_line = m_ruler = m_analysis = 0;
    m_marks.clear();
}

// deleteElement calls this before the removal, while the item can still give its id. Deleting
// something that is no input leaves the picking where it was.
void OsteotomyTool::forget(IItemQGraphics *item)
{
    // An input deleted while the plan was being picked: start again.
    if (item && m_step > 0
        && (item->elementId() == m_line || item->elementId() == m_ruler || item->elementId() == m_analysis))
        cancel();
}
