#include "plan/planeditor.h"

#include <QCoreApplication>
#include <QUndoStack>
#include <cmath>

#include "canvas/iitemqgraphics.h"
#include "imaging/valuelimits.h"
#include "items/lineitem.h"
#include "items/scalelineitem.h"
#include "items/selectcircleitem.h"
#include "plan/calibration.h"
#include "plan/calibrationcommand.h"
#include "plan/clearcommand.h"
#include "plan/elementscommand.h"
#include "plan/imageholder.h"
#include "plan/measurements.h"
#include "plan/plan.h"
#include "plan/statecommand.h"

namespace {
QString frameText(const char *text)
{
    return QCoreApplication::translate("OpertaionFrame", text);
}

QString moveName()
{
    return frameText("移动");
}

// Five significant digits without an exponent, trailing zeros dropped:
// 2857.1, 400, 0.0000090909.
QString significant(double value)
{
    const int decimals = qBound(0, 4 - int(std::floor(std::log10(std::fabs(value)))), 20);
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}
} // namespace

PlanEditor::PlanEditor(Plan *plan)
    : m_plan(plan)
{
}

void PlanEditor::finish(IItemQGraphics *element, const QString &name)
{
    if (!m_plan->holds(element) || m_plan->isFinished(element))
        return;
    // Earlier edits in place get their own step first, since markFinished() remembers all states
    // anew and would swallow them.
    commit(moveName());
    m_plan->markFinished(element);
    m_plan->history()->push(new ElementsCommand(m_plan, name, element));
}

void PlanEditor::finishAll(const QList<IItemQGraphics *> &elements, const QString &name)
{
    QList<IItemQGraphics *> taken;
    for (IItemQGraphics *e : elements) {
        if (m_plan->holds(e) && !m_plan->isFinished(e))
            taken << e;
    }
    if (taken.isEmpty())
        return;
    commit(moveName());
    for (IItemQGraphics *e : qAsConst(taken))
        m_plan->markFinished(e);
    m_plan->history()->push(new ElementsCommand(m_plan, name, taken));
}

void PlanEditor::remove(IItemQGraphics *element, const QString &name)
{
    if (!m_plan->holds(element))
        return;
    if (m_plan->isPending(element)) {
        m_plan->discard(element, false);
        return;
    }
    commit(moveName());
    const bool finished = m_plan->isFinished(element);
    // What hangs on a landmark goes with it, in the same step; what is
    // built on anything else stays, and says what it lacks.
    const QList<IItemQGraphics *> hanging = finished && (element->features() & IItemQGraphics::Anchoring)
        ? m_plan->builtOn(element)
        : QList<IItemQGraphics *>();
    const DetachedElement held = m_plan->takeOut(element, false);
    QList<DetachedElement> with;
    for (IItemQGraphics *e : hanging)
        with << m_plan->takeOut(e, true);
    if (finished)
        m_plan->history()->push(new ElementsCommand(m_plan, name, held, with));
    else
        Plan::destroy(held);
}

void PlanEditor::clear(ImageHolder *holder)
{
    const Plan::Cleared cleared = m_plan->takeAll(false);
    const HeldImage held = holder->takeImage();
    m_plan->history()->push(new ClearCommand(m_plan, holder, cleared, held));
}

void PlanEditor::calibrate(double millimetresPerPixel)
{
    // A scale no plan may hold is never set, nor made a step of the history.
    if (!ValueLimits::scaleFits(millimetresPerPixel))
        return;
    Calibration *scale = m_plan->calibration();
    const double before = scale->millimetresPerPixel();
    const ScaleSource beforeSource = scale->source();
    scale->set(millimetresPerPixel, ScaleSource::User);
    m_plan->history()->push(new CalibrationCommand(scale, before, beforeSource, scale->millimetresPerPixel()));
}

QString PlanEditor::calibrateOn(double pixels, double millimetres)
{
    if (!(pixels > 1e-9) || !(millimetres > 0))
        return frameText("线段长度为零，无法标定！");
    // A scale no radiograph has is a slip of the hand (a line a pixel long,
    // a length typed wrong): refused before it changes any length.
    const double factor = millimetres / pixels;
    if (!ValueLimits::scaleFits(factor))
        return frameText("标定结果不合理：1 像素 = %1 毫米（应在 %2–%3 毫米之间）")
            .arg(significant(factor), QString::number(ValueLimits::kMinScale), QString::number(ValueLimits::kMaxScale));
    calibrate(factor);
    return QString();
}

bool PlanEditor::step(bool forward, QString *said)
{
    QUndoStack *history = m_plan->history();
    if (!(forward ? history->canRedo() : history->canUndo())) {
        *said = forward ? frameText("没有可重做的操作！") : frameText("没有可撤销的操作！");
        return false;
    }
    const QString name = forward ? history->redoText() : history->undoText();
    if (forward)
        history->redo();
    else
        history->undo();
    *said = (forward ? frameText("已重做：%1") : frameText("已撤销：%1")).arg(name);
    return true;
}

void PlanEditor::setShown(IItemQGraphics *element, bool shown, const QString &name)
{
    element->setVisible(shown);
    // A ruler shown or hidden starts or stops counting for the lines on it;
    // what is built on it shows again, or says it lacks it.
    m_plan->tell({ element }, Plan::Shown);
    commit(name);
}

void PlanEditor::rename(IItemQGraphics *element, const QString &text, const QString &name)
{
    element->setName(text);
    commit(name);
    m_plan->tell({ element }, Plan::Looks);
}

void PlanEditor::setLineWidth(IItemQGraphics *element, int width, bool asStep, const QString &name)
{
    element->setLineWidth(width);
    m_plan->tell({ element }, Plan::Looks);
    if (asStep)
        commit(name);
}

bool PlanEditor::reverseRuler(IItemQGraphics *element, const QString &name)
{
    ScaleLineItem *ruler = ScaleLineItem::from(element);
    if (!ruler)
        return false;
    ruler->setReversed(!ruler->isReversed());
    m_plan->tell({ ruler }, Plan::Counting);
    commit(name);
    return true;
}

bool PlanEditor::detach(IItemQGraphics *element, const QString &name)
{
    auto *line = dynamic_cast<TurnedBodyItem *>(element);
    if (!line || !m_plan->isFinished(line) || !line->isAttached())
        return false;
    line->detach();
    commit(name);
    m_plan->tell({ line }, Plan::Looks);
    return true;
}

bool PlanEditor::commit(const QString &name, int mergeId)
{
    const QVector<StateChange> changes = m_plan->takeChanges();
    if (changes.isEmpty())
        return false;
    // Only a step with a single changed element may merge; -1 is QUndoCommand's id for no merging.
    m_plan->history()->push(new StateCommand(m_plan, name, changes, changes.size() == 1 ? mergeId : -1));
    return true;
}

void PlanEditor::commitTyping(IItemQGraphics *element, const QString &name)
{
    // The first keystroke of this number: how the element was before it.
    if (m_typed.typing != m_typing || m_typed.element != element)
        m_typed = { element, m_plan->rememberedState(element), m_typing };
    // While m_typing is 4, each keystroke's step carries id 5; after closeTyping() the next
    // carries 6 and stays separate.
    commit(name, 1 + m_typing);
}

void PlanEditor::closeTyping()
{
    ++m_typing;
}

void PlanEditor::abandonTyping(const QString &name)
{
    if (m_typed.typing != m_typing || !m_plan->holds(m_typed.element))
        return;
    // Put back exactly as it was (the typed value going back through the
    // geometry would leave it a rounding away), and the step merges to
    // nothing.
    m_typed.element->setState(m_typed.before);
    commit(name, 1 + m_typing);
    m_plan->tell({ m_typed.element }, Plan::Looks);
}

PlanEditor::RatioMove PlanEditor::moveToRatio(IItemQGraphics *line, double ratio, int fixedEnd, const QRectF &bounds)
{
    if (m_plan->isPlannedOn(line))
        return Locked;
    const QList<SelectCircleItem *> circles = m_plan->circlesOf(line);
    QLineF ruler;
    double now = 0.0;
    // An auxiliary line has no circle to move, and a line that crosses no
    // visible ruler has no ratio to set.
    if (circles.size() != 2 || !std::isfinite(ratio) || !Measurements::countingCrossing(*m_plan, line, &now, &ruler))
        return NotAdjustable;
    SelectCircleItem *fixed = circles.at(fixedEnd == 0 ? 0 : 1);
    SelectCircleItem *moved = circles.at(fixedEnd == 0 ? 1 : 0);
    QPointF target;
    if (!Measurements::ratioTarget(ruler, ratio, fixed->pos(), moved->pos(), &target))
        return Unreachable;
    if (!bounds.contains(target))
        return OutOfBounds;
    moved->setPos(target);
    LineItem *laid = m_plan->relay(moved);
    commit(QCoreApplication::translate("OpertaionFrame", "设置比例"));
    // Told once it is a step, as the panels have always heard it.
    m_plan->tell({ laid }, Plan::Shape | Plan::Place);
    return Moved;
}
