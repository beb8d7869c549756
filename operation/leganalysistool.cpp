/*
 * Builds a leg analysis from clicks taken in six steps, the last of them optional. A press
 * collects points in m_clicks; a full set becomes items kept in m_placed under their step, and the
 * end of the run hands all of them, with the analysis, to the editor in one call. From the
 * condyles on, the leg must be known to tell medial from lateral, so m_asksLeg holds clicks back
 * until it is. Going back undoes one stage at a time, while cancelling, or losing a placed item,
 * drops the whole run.
 */
#include "operation/leganalysistool.h"

#include <cmath>

#include "items/geometry.h"
#include "items/landmarkitem.h"
#include "items/leganalysisitem.h"
#include "items/lineplacement.h"
#include "items/planning.h"
#include "items/scalelineitem.h"
#include "operation/toolhost.h"
#include "plan/plan.h"
#include "plan/planeditor.h"

LegAnalysisTool::LegAnalysisTool(ToolHost *toolHost)
    : DrawingTool(toolHost, frameText("第 1/6 步：请在股骨头边缘依次单击三个点！"))
{
}

LegAnalysisTool::~LegAnalysisTool() = default;

int LegAnalysisTool::clicksOf(Step step)
{
    switch (step) {
    case FemoralHead:
        return 3;
    case Knee:
        return 1;
    default:
        return 2;
    }
}

// Reads m_step, m_clicks and m_asksLeg as they stand, so callers change these first and ask for
// the text afterwards.
QString LegAnalysisTool::stepText() const
{
    const int n = m_clicks.size();
    switch (m_step) {
    case FemoralHead:
        return n == 0 ? frameText("第 1/6 步：请在股骨头边缘依次单击三个点！")
            : n == 1  ? frameText("第 1/6 步：请单击股骨头边缘的第二个点！")
                      : frameText("第 1/6 步：请单击股骨头边缘的第三个点！");
    case Knee:
        return frameText("第 2/6 步：请单击膝关节中心（髁间窝顶点或胫骨髁间棘中点）！");
    case Condyles:
        if (m_asksLeg)
            return frameText("请先选择左腿或右腿");
        return n == 0 ? frameText("第 3/6 步：请单击股骨内侧髁和外侧髁的最低点！")
                      : frameText("第 3/6 步：请单击另一侧股骨髁的最低点！");
    case Plateau:
        return n == 0 ? frameText("第 4/6 步：请单击胫骨平台的内侧缘和外侧缘！")
                      : frameText("第 4/6 步：请单击胫骨平台另一侧的边缘！");
    case Ankle:
        return n == 0 ? frameText("第 5/6 步：请单击距骨顶的两侧边缘（或内、外踝）！")
                      : frameText("第 5/6 步：请单击另一侧的边缘！");
    case Plafond:
        return n == 0 ? frameText("第 6/6 步（可选）：请单击胫骨远端关节面的两个点，按 Enter 跳过！")
                      : frameText("第 6/6 步（可选）：请单击胫骨远端关节面的另一个点！");
    case StepCount:
        break;
    }
    return frameText("下肢力线分析完成！");
}

bool LegAnalysisTool::isHalfMade() const
{
    // The step alone is not enough: after one click on the femoral head it is still the first
    // step.
    return m_step != FemoralHead || !m_clicks.isEmpty() || m_asksLeg;
}

void LegAnalysisTool::say(TipLevel level, const QString &text)
{
    host->tip(level, text);
}

Leg LegAnalysisTool::askedBefore() const
{
    // The leg is asked once an image: an earlier answer stands.
    for (const IItemQGraphics *e : host->plan()->elements()) {
        if (e->askedLeg() != Leg::Unknown)
            return e->askedLeg();
    }
    return Leg::Unknown;
}

// An answer given in this run goes before one found on the plan's elements. Without a placed knee
// the result is Unknown and `medial` is left untouched.
Leg LegAnalysisTool::legAtKnee(QPointF *medial) const
{
    const QList<IItemQGraphics *> &knee = m_placed[Knee];
    if (knee.isEmpty())
        return Leg::Unknown;
    const Leg asked = m_asked != Leg::Unknown ? m_asked : askedBefore();
    return host->plan()->legAt(knee.first()->pos(), asked, medial);
}

// The answer is kept even when nobody asked for it; only a run that was waiting for it gets its
// step's tip again.
void LegAnalysisTool::chooseLeg(Leg leg)
{
    if (leg == Leg::Unknown)
        return;
    m_asked = leg;
    if (m_asksLeg) {
        m_asksLeg = false;
        say(TipLevel::Done, stepText());
    }
    Q_EMIT guideChanged();
}

// The landmark joins the plan but is not finished yet. The caller must put it in m_placed, or
// back() and cancel() cannot remove it and finishRun() will not hand it over.
LandmarkItem *LegAnalysisTool::place(const QPointF &at, const QString &name)
{
    auto *landmark = new LandmarkItem;
    landmark->setElementColor(host->normalColour());
    landmark->setPos(at);
    landmark->setName(name);
    host->plan()->add(landmark);
    return landmark;
}

// Sorts two points by their distance along the medial direction. With medial (1, 0), a (120, 300)
// and b (80, 310), `across` is 40, so a is the medial point. On false the outputs are not written.
bool LegAnalysisTool::bySide(const QPointF &a, const QPointF &b, QPointF *medialPoint, QPointF *lateralPoint) const
{
    QPointF medial;
    if (legAtKnee(&medial) == Leg::Unknown)
        return false;
    // Less than a pixel apart across the leg: no side can be told.
    const double across = dotOf(a - b, medial);
    if (std::abs(across) < 1.0)
        return false;
    *medialPoint = across > 0 ? a : b;
    *lateralPoint = across > 0 ? b : a;
    return true;
}

// Needs the step's full number of clicks. The checks come before the first place(), so a false
// return leaves nothing on the canvas and the step can simply be asked again.
bool LegAnalysisTool::completeStep()
{
    QList<IItemQGraphics *> &placed = m_placed[m_step];
    const QVector<QPointF> c = m_clicks;
    QPointF medial, lateral;
    switch (m_step) {
    case FemoralHead: {
        QPointF centre;
        double radius = 0;
        if (!Planning::circleThrough(c.at(0), c.at(1), c.at(2), &centre, &radius)) {
            say(TipLevel::Warning, frameText("三点在同一直线上，无法确定圆！"));
            return false;
        }
        LandmarkItem *head = place(centre, frameText("股骨头中心"));
        head->setCircleRadius(radius);
        placed << head;
        return true;
    }
    case Knee:
        placed << place(c.at(0), frameText("膝关节中心"));
        return true;
    case Ankle: {
        // The centre is the midpoint: (100, 800) and (140, 804) give (120, 802). The clicked
        // points stay with the landmark as its marks.
        LandmarkItem *ankle = place((c.at(0) + c.at(1)) / 2, frameText("踝关节中心"));
        ankle->setMarks({ c.at(0), c.at(1) });
        placed << ankle;
        return true;
    }
    case Condyles:
    case Plateau:
    case Plafond:
        if (!bySide(c.at(0), c.at(1), &medial, &lateral)) {
            say(TipLevel::Warning, frameText("两点应分别位于内侧和外侧，请重新单击！"));
            return false;
        }
        break;
    case StepCount:
        return false;
    }
    if (m_step == Condyles) {
        // Medial first, then lateral, whatever the order of the clicks: finishRun() reads them by
        // these positions.
        placed << place(medial, frameText("股骨内侧髁")) << place(lateral, frameText("股骨外侧髁"));
        return true;
    }
    if (m_step == Plafond) {
        placed << place(medial, frameText("胫骨远端关节面内侧")) << place(lateral, frameText("胫骨远端关节面外侧"));
        return true;
    }
    LandmarkItem *medialEdge = place(medial, frameText("胫骨平台内侧缘"));
    LandmarkItem *lateralEdge = place(lateral, frameText("胫骨平台外侧缘"));
    // The plateau's ruler hangs on its two edges, laid from the medial one,
    // and counts from it: 0 % is medial whichever way the image shows the leg.
    auto *ruler = new ScaleLineItem;
    ruler->setEditable(true);
    ruler->setElementColor(host->normalColour());
    ruler->setPos(medial);
    ruler->setName(frameText("胫骨平台比例尺"));
    host->plan()->add(ruler);
    layBetween(ruler, medial, lateral);
    ruler->setAttachment(medialEdge->elementId(), lateralEdge->elementId());
    // If counting runs from (180, 500) to (100, 500) and the medial edge is at (100, 500), the
    // distances are 80 and 0, so the ruler is turned round.
    const QLineF counting = ruler->countingEnds();
    if (QLineF(counting.p1(), medial).length() > QLineF(counting.p2(), medial).length())
        ruler->setReversed(true);
    // The ruler goes last: the edges keep positions 0 and 1 for finishRun(), and discardStep(),
    // working from the end, removes the ruler before the edges it hangs on.
    placed << medialEdge << lateralEdge << ruler;
    // Lines crossing it count on it from now on, as on a ruler being drawn.
    host->plan()->tell({ ruler }, Plan::Shape | Plan::Place);
    return true;
}

// The host lets a tool go after the release, so each path that leaves the run unfinished asks for
// the next press; only a completed run does not.
void LegAnalysisTool::press(QPointF pos)
{
    if (m_asksLeg) {
        say(TipLevel::Warning, frameText("请先选择左腿或右腿"));
        Q_EMIT wantsNextPress(this);
        return;
    }
    const QPointF at = host->toScene(pos);
    // Only the current step's clicks are compared; a point used in an earlier step may be clicked
    // again.
    if (m_clicks.contains(at)) {
        say(TipLevel::Warning, frameText("两点重合，请单击另一个点！"));
        Q_EMIT wantsNextPress(this);
        return;
    }
    m_clicks << at;
    if (m_clicks.size() < clicksOf(m_step)) {
        m_marks.add(host->plan()->scene(), at);
        say(TipLevel::Done, stepText());
        Q_EMIT guideChanged();
        Q_EMIT wantsNextPress(this);
        return;
    }
    const bool made = completeStep();
    // Cleared only now, since completeStep() reads the clicks, and cleared on failure too, so that
    // a retry starts from none.
    dropClicks();
    host->repaint();
    if (!made) {
        // The tip says why; the step is asked again from its first point.
        Q_EMIT guideChanged();
        Q_EMIT wantsNextPress(this);
        return;
    }
    m_step = Step(m_step + 1);
    if (m_step == StepCount) {
        finishRun();
        return;
    }
    if (m_step == Condyles && legAtKnee(nullptr) == Leg::Unknown) {
        // The sides name the condyles and turn the plateau's ruler: asked
        // before, never assumed.
        m_asksLeg = true;
        say(TipLevel::Warning, frameText("请先选择左腿或右腿"));
    } else {
        say(TipLevel::Done, stepText());
    }
    Q_EMIT guideChanged();
    Q_EMIT wantsNextPress(this);
}

void LegAnalysisTool::finishRun()
{
    // A missing item gives 0, so a skipped last step leaves both plafond inputs at 0.
    auto id = [this](Step step, int i) -> quint64 {
        return i < m_placed[step].size() ? m_placed[step].at(i)->elementId() : 0;
    };
    QVector<quint64> inputs(LegAnalysisItem::InputCount, 0);
    inputs[LegAnalysisItem::HipCentre] = id(FemoralHead, 0);
    inputs[LegAnalysisItem::KneeCentre] = id(Knee, 0);
    inputs[LegAnalysisItem::FirstCondyle] = id(Condyles, 0);
    inputs[LegAnalysisItem::SecondCondyle] = id(Condyles, 1);
    inputs[LegAnalysisItem::FirstPlateauEdge] = id(Plateau, 0);
    inputs[LegAnalysisItem::SecondPlateauEdge] = id(Plateau, 1);
    inputs[LegAnalysisItem::AnkleCentre] = id(Ankle, 0);
    inputs[LegAnalysisItem::FirstPlafondPoint] = id(Plafond, 0);
    inputs[LegAnalysisItem::SecondPlafondPoint] = id(Plafond, 1);
    auto *analysis = new LegAnalysisItem;
    analysis->setInputs(inputs);
    // Must be read before m_asked is reset below.
    const Leg asked = m_asked != Leg::Unknown ? m_asked : askedBefore();
    if (asked != Leg::Unknown)
        analysis->setLeg(asked);
    analysis->setElementColor(host->normalColour());
    host->plan()->add(analysis);

    QList<IItemQGraphics *> run;
    // The lists are emptied before the editor and the host are called: from then on forget() finds
    // none of these items here and cannot cancel a finished run.
    for (QList<IItemQGraphics *> &placed : m_placed) {
        run << placed;
        placed.clear();
    }
    run << analysis;
    m_step = FemoralHead;
    m_asked = Leg::Unknown;
    // Into the record together, then read: the analysis finds its landmarks.
    host->editor()->finishAll(run, frameText("下肢力线分析"));
    for (IItemQGraphics *e : qAsConst(run))
        host->watch(e);
    for (IItemQGraphics *e : qAsConst(run))
        host->complete(e);
    say(TipLevel::Done, frameText("下肢力线分析完成！"));
    Q_EMIT guideChanged();
}

void LegAnalysisTool::discardStep(Step step)
{
    QList<IItemQGraphics *> &placed = m_placed[step];
    bool ruler = false;
    for (int i = placed.size() - 1; i >= 0; --i) {
        // The kind is noted before the item is discarded.
        ruler = ruler || ScaleLineItem::from(placed.at(i));
        host->plan()->discard(placed.at(i), false);
    }
    placed.clear();
    // The lines that crossed the plateau's ruler cross it no more.
    if (ruler)
        host->plan()->tell({}, Plan::Whole);
}

void LegAnalysisTool::dropClicks()
{
    m_clicks.clear();
    m_marks.clear();
}

// With one ankle point clicked, the first call drops that click; the second removes the plateau's
// edges and ruler and asks for step 4 again. m_asked survives, so an answer about the leg still
// counts when the knee is placed anew.
bool LegAnalysisTool::back()
{
    if (!m_clicks.isEmpty()) {
        dropClicks();
    } else {
        if (m_step == FemoralHead)
            return false;
        m_step = Step(m_step - 1);
        discardStep(m_step);
    }
    m_asksLeg = false;
    host->repaint();
    say(TipLevel::Done, stepText());
    Q_EMIT guideChanged();
    return true;
}

// Once something is half made the key belongs to the tool, so a refused skip returns true as well.
bool LegAnalysisTool::skip()
{
    if (!isHalfMade())
        return false;
    if (m_step != Plafond || m_asksLeg) {
        say(TipLevel::Warning, frameText("此步不可跳过！"));
        return true;
    }
    // A single point already clicked in the optional step is dropped with it.
    dropClicks();
    m_step = StepCount;
    finishRun();
    return true;
}

void LegAnalysisTool::cancel()
{
    dropClicks();
    bool dropped = false;
    // Latest step first, as repeated back() calls would do; steps not reached have empty lists.
    for (int s = StepCount - 1; s >= 0; --s) {
        dropped = dropped || !m_placed[s].isEmpty();
        discardStep(Step(s));
    }
    m_step = FemoralHead;
    m_asksLeg = false;
    // Unlike back(), a cancelled run also forgets the leg it was told.
    m_asked = Leg::Unknown;
    if (dropped)
        host->repaint();
    Q_EMIT guideChanged();
}

void LegAnalysisTool::forget(IItemQGraphics *item)
{
    // Something placed in this run went another way: the run starts again.
    for (QList<IItemQGraphics *> &placed : m_placed) {
        // Taken out of its list first, so that cancel() discards the rest of the run but not this
        // item again.
        if (placed.removeAll(item) > 0) {
            cancel();
            return;
        }
    }
}
