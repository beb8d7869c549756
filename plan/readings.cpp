#include "plan/readings.h"

#include <QCoreApplication>
#include <QTimer>
#include <QUndoStack>
#include <cmath>

#include "canvas/iitemqgraphics.h"
#include "canvas/labellayout.h"
#include "items/lineitem.h"
#include "plan/measurements.h"

namespace {
QString frameText(const char *text)
{
    return QCoreApplication::translate("OpertaionFrame", text);
}
} // namespace

Readings::Readings(Plan *plan, QObject *parent)
    : QObject(parent)
    , m_plan(plan)
{
    connect(plan, &Plan::elementsChanged, this, &Readings::onChanged);
    connect(plan->history(), &QUndoStack::indexChanged, this, &Readings::noteStep);
}

void Readings::onChanged(const QList<IItemQGraphics *> &elements, Plan::Changes what)
{
    bool ruler = false;
    bool planned = false;
    for (const IItemQGraphics *e : elements) {
        ruler = ruler || (e->features() & IItemQGraphics::CountsRatios);
        planned = planned || (e->features() & IItemQGraphics::Planned);
    }
    // Where the lines cross depends on the lines and the rulers alone, so
    // either order is right; the panels have always heard a ruler moved or
    // shown as the crossings first, everything else after the readings.
    const bool rulerFirst = ruler && !(what & Plan::Shape) && (what & (Plan::Place | Plan::Shown));
    if (rulerFirst)
        allCrossings();
    bringUpToDate();
    if (what & Plan::Shape) {
        for (IItemQGraphics *e : elements)
            length(e);
    }
    if (rulerFirst)
        return;
    // Every line's crossing: a ruler moved, hidden, turned round or gone, a
    // plan (which locks its line's ratio) planned anew or gone, or anything
    // at all.
    if ((what & Plan::Whole) || (ruler && (what & (Plan::Place | Plan::Counting | Plan::Left)))
        || (planned && (what & (Plan::Counting | Plan::Left)))) {
        allCrossings();
        return;
    }
    // A line moved: its own.
    if (what & Plan::Place) {
        const QSet<quint64> plannedOn = m_plan->plannedOn();
        for (IItemQGraphics *e : elements) {
            if (e->features() & IItemQGraphics::CrossesRulers)
                crossing(e, plannedOn);
        }
    }
}

void Readings::bringUpToDate()
{
    QList<IItemQGraphics *> laid;
    for (IItemQGraphics *changed : m_plan->follow()) {
        // A line hanging on a landmark was laid anew: it reads nothing, but
        // its length and its crossing moved with it.
        if (changed->features() & IItemQGraphics::Derived)
            Q_EMIT readingChanged(changed);
        else
            laid << changed;
    }
    // Whatever moved may have brought its texts onto another's.
    LabelLayout::arrange(m_plan->items());
    if (laid.isEmpty())
        return;
    const QSet<quint64> plannedOn = m_plan->plannedOn();
    bool ruler = false;
    for (IItemQGraphics *line : qAsConst(laid)) {
        length(line);
        if (line->features() & IItemQGraphics::CrossesRulers)
            crossing(line, plannedOn);
        ruler = ruler || (line->features() & IItemQGraphics::CountsRatios);
    }
    // A ruler laid anew on its landmarks moved every line's crossing on it.
    if (ruler)
        allCrossings();
}

void Readings::tellAbout(IItemQGraphics *element) const
{
    if (element && (element->features() & IItemQGraphics::CrossesRulers) && m_plan->holds(element))
        crossing(element, m_plan->plannedOn());
    length(element);
}

bool Readings::settableRatio(const Plan &plan, const IItemQGraphics *line, double *ratio)
{
    return line && (line->features() & IItemQGraphics::CrossesRulers) && plan.circlesOf(line).size() == 2
        && Measurements::countingCrossing(plan, line, ratio);
}

void Readings::length(IItemQGraphics *element) const
{
    if (element && m_plan->holds(element) && (element->features() & IItemQGraphics::Measured))
        Q_EMIT lengthChanged(element, Measurements::length(*m_plan, element));
}

void Readings::crossing(IItemQGraphics *line, const QSet<quint64> &plannedOn) const
{
    double ratio = 0.0;
    const bool crosses = Measurements::countingCrossing(*m_plan, line, &ratio);
    if (crosses)
        Q_EMIT crossesAt(line, ratio);
    // The weight-bearing line of an osteotomy plan: its circles are the
    // patient's hip and ankle, which a typed ratio must not move.
    const QString locked = line && line->elementId() != 0 && plannedOn.contains(line->elementId())
        ? frameText("目标比例请在截骨规划中设置")
        : QString();
    Q_EMIT crossingChanged(line, crosses, crosses ? ratio : 0.0, m_plan->circlesOf(line).size() == 2 && locked.isEmpty(),
                           locked);
}

void Readings::allCrossings() const
{
    // Which lines plans stand on, asked once for all of them.
    const QSet<quint64> plannedOn = m_plan->plannedOn();
    for (LineItem *line : m_plan->lines())
        crossing(line, plannedOn);
}

void Readings::noteStep()
{
    QHash<quint64, PlanReading> now;
    QString changed;
    for (IItemQGraphics *e : m_plan->elements()) {
        if (!(e->features() & IItemQGraphics::Planned))
            continue;
        const PlanReading reading{ e->shownAngle(), e->state() };
        const auto before = m_planReadings.constFind(e->elementId());
        // Its own edits (target, hinge, cut) are meant to change it.
        if (before != m_planReadings.constEnd() && before->own == reading.own && std::isfinite(before->alpha)
            && std::isfinite(reading.alpha) && std::fabs(before->alpha - reading.alpha) > 1.0 && changed.isEmpty())
            changed = frameText("截骨规划的矫正角 α 由 %1° 变为 %2°")
                          .arg(before->alpha, 0, 'f', 1)
                          .arg(reading.alpha, 0, 'f', 1);
        now.insert(e->elementId(), reading);
    }
    m_planReadings = now;
    if (!changed.isEmpty()) {
        // After whatever the step itself says ("已撤销：移动").
        QTimer::singleShot(0, this, [this, changed] { Q_EMIT tip(TipLevel::Warning, changed); });
    }
}
