#include "plan/plan.h"

#include <QGraphicsScene>
#include <QUndoStack>
#include <algorithm>
#include <cmath>
#include <functional>

#include "canvas/iitemqgraphics.h"
#include "items/lineitem.h"
#include "items/lineplacement.h"
#include "items/scalelineitem.h"
#include "items/selectcircleitem.h"
#include "plan/calibration.h"
#include "plan/circlepointline.h"

Plan::Plan(QGraphicsScene *scene, QObject *parent)
    : QObject(parent)
    , m_scene(scene)
    , m_calibration(new Calibration(this))
    , m_history(new QUndoStack(this))
{
    // A wedge's opening is read in millimetres once the image has a scale.
    connect(m_calibration, &Calibration::changed, this, [this] { tell({}, Scale); });
}

Plan::~Plan()
{
    // The history first: it deletes what it holds outside the scene. The
    // scene deletes what is on it.
    delete m_history;
    // Groups are no scene items, so those still in the plan go here. The group of an element taken
    // out has left this list and is not deleted twice.
    qDeleteAll(m_groups);
}

// ---------------------------------------------------------------- reading

int Plan::indexOf(const IItemQGraphics *item) const
{
    derive();
    return m_indexOf.value(item, -1);
}

void Plan::derive() const
{
    if (m_derived)
        return;
    m_items.clear();
    m_lines.clear();
    m_rulers.clear();
    m_indexOf.clear();
    m_groupOf.clear();
    m_byId.clear();
    m_dependents.clear();
    m_ordered = false;
    for (const Entry &e : m_entries) {
        m_indexOf.insert(e.item, m_items.size());
        m_items << e.item;
        m_byId.insert(e.item->elementId(), e.item);
        if (e.item->dependsOnOthers())
            m_dependents << e.item;
        if (auto *line = LineItem::from(e.item))
            m_lines << line;
        else if (auto *ruler = ScaleLineItem::from(e.item))
            m_rulers << ruler;
    }
    for (CirclePointLine *group : m_groups) {
        m_groupOf.insert(group->line(), group);
        for (SelectCircleItem *circle : group->circles())
            m_groupOf.insert(circle, group);
    }
    m_derived = true;
}

// The reference is to the plan's own list, which is emptied and refilled after a change. Copy it
// before adding or removing items in a loop over it.
const QList<IItemQGraphics *> &Plan::items() const
{
    derive();
    return m_items;
}

const QList<LineItem *> &Plan::lines() const
{
    derive();
    return m_lines;
}

const QList<ScaleLineItem *> &Plan::rulers() const
{
    derive();
    return m_rulers;
}

QList<IItemQGraphics *> Plan::elements() const
{
    QList<IItemQGraphics *> finished;
    for (const Entry &e : m_entries) {
        if (e.role == Finished)
            finished << e.item;
    }
    return finished;
}

QList<IItemQGraphics *> Plan::finishedItems() const
{
    QList<IItemQGraphics *> finished;
    for (const Entry &e : m_entries) {
        if (e.role == Finished || e.role == Joined)
            finished << e.item;
    }
    return finished;
}

QList<IItemQGraphics *> Plan::elementsAmong(const QList<QGraphicsItem *> &items) const
{
    QList<IItemQGraphics *> found;
    for (QGraphicsItem *item : items) {
        auto *element = dynamic_cast<IItemQGraphics *>(item);
        if (!element || !element->isVisible())
            continue;
        if (LineItem *line = lineOf(element))
            element = line;
        else if (!isFinished(element))
            continue;
        if (!found.contains(element))
            found << element;
    }
    return found;
}

bool Plan::holds(const IItemQGraphics *item) const
{
    return item && indexOf(item) >= 0;
}

bool Plan::isFinished(const IItemQGraphics *item) const
{
    const int i = indexOf(item);
    return i >= 0 && m_entries.at(i).role == Finished;
}

// Counts finished entries alone: with two joined circles, their finished line and a finished ruler
// in the list, the line is row 0 and the ruler row 1, though their indexes are 2 and 3.
int Plan::rowOf(const IItemQGraphics *element) const
{
    int row = 0;
    for (const Entry &e : m_entries) {
        if (e.item == element)
            return e.role == Finished ? row : -1;
        if (e.role == Finished)
            ++row;
    }
    return -1;
}

CirclePointLine *Plan::groupOf(const IItemQGraphics *item) const
{
    derive();
    return m_groupOf.value(item, nullptr);
}

QList<SelectCircleItem *> Plan::circlesOf(const IItemQGraphics *line) const
{
    CirclePointLine *group = groupOf(line);
    // groupOf() also answers for a circle. Without the comparison a circle would get its group's
    // circles, and endsOf() would measure it as if it were the line.
    return group && group->line() == line ? group->circles() : QList<SelectCircleItem *>();
}

LineItem *Plan::lineOf(const IItemQGraphics *circle) const
{
    CirclePointLine *group = groupOf(circle);
    return group ? group->line() : nullptr;
}

// The cast is unchecked, so add() may be given `pending` for a SelectCircleItem and nothing else.
// The circles come in the order they were put down, which makes the first one the line's first
// end.
QList<SelectCircleItem *> Plan::pendingCircles() const
{
    QList<SelectCircleItem *> pending;
    for (const Entry &e : m_entries) {
        if (e.role == Pending)
            pending << static_cast<SelectCircleItem *>(e.item);
    }
    return pending;
}

bool Plan::isPending(const IItemQGraphics *item) const
{
    const int i = indexOf(item);
    return i >= 0 && m_entries.at(i).role == Pending;
}

QLineF Plan::endsOf(const IItemQGraphics *element) const
{
    const QList<SelectCircleItem *> circles = circlesOf(element);
    // Centres are read at the moment of asking, so a moved circle counts even before relay() has
    // laid its line again.
    if (circles.size() == 2)
        return QLineF(circles.at(0)->pos(), circles.at(1)->pos());
    return element ? element->laidEnds() : QLineF();
}

// ---------------------------------------------------------------- drawing

void Plan::add(IItemQGraphics *item, bool pending)
{
    m_scene->addItem(item);
    if (item->elementId() == 0)
        item->setElementId(++m_lastId);
    m_entries.append({ item, pending ? Pending : Drawn });
    // On top: the derived lists grow by it rather than being read again (a
    // plan read from a file adds a thousand elements one after another).
    deriveAppended(item);
    // An element built on others reads them at once; the plan as a whole
    // follows with the next change it tells of.
    if (item->dependsOnOthers())
        item->follow(*this);
}

void Plan::deriveAppended(IItemQGraphics *item) const
{
    if (!m_derived)
        return;
    m_indexOf.insert(item, m_items.size());
    m_items << item;
    m_byId.insert(item->elementId(), item);
    if (item->dependsOnOthers()) {
        m_dependents << item;
        m_ordered = false;
    }
    if (auto *line = LineItem::from(item))
        m_lines << line;
    else if (auto *ruler = ScaleLineItem::from(item))
        m_rulers << ruler;
}

CirclePointLine *Plan::join(LineItem *line)
{
    // Collected before the roles change below, after which no circle would be found as pending.
    // With other than two circles, or a line not yet added, nothing is altered. The line itself
    // stays Drawn until markFinished().
    const QList<SelectCircleItem *> circles = pendingCircles();
    if (circles.size() != 2 || !holds(line))
        return nullptr;
    for (Entry &e : m_entries) {
        if (e.role == Pending)
            e.role = Joined;
    }
    auto *group = new CirclePointLine(line, circles.at(0), circles.at(1));
    m_groups.append(group);
    // Roles are no derived data; only the group is new.
    if (m_derived) {
        m_groupOf.insert(line, group);
        for (SelectCircleItem *circle : group->circles())
            m_groupOf.insert(circle, group);
    }
    return group;
}

void Plan::markFinished(IItemQGraphics *element, bool remember)
{
    const int i = indexOf(element);
    if (i < 0 || m_entries.at(i).role == Finished)
        return;
    // A role is no derived data: the lists stand as they are.
    m_entries[i].role = Finished;
    // This remembers every finished element anew, not just this one. An edit of another element
    // not yet taken by takeChanges() would be lost to the history, so PlanEditor::finish() commits
    // first.
    if (remember)
        rememberStates();
}

void Plan::discard(IItemQGraphics *item, bool announce)
{
    const int i = indexOf(item);
    // Finished elements and joined circles are refused: they leave through takeOut(), which keeps
    // them alive for undo and holds line and circles together.
    if (i < 0 || m_entries.at(i).role == Finished || m_entries.at(i).role == Joined)
        return;
    const bool pending = m_entries.at(i).role == Pending;
    m_entries.removeAt(i);
    changed();
    if (item->scene())
        m_scene->removeItem(item);
    // No panel may keep showing it.
    if (pending && announce)
        Q_EMIT pendingDiscarded(item);
    // Deleted last, because the signal hands out the pointer. A receiver must not keep it.
    delete item;
}

LineItem *Plan::relay(const IItemQGraphics *circle)
{
    CirclePointLine *group = groupOf(circle);
    if (!group || circle == group->line())
        return nullptr;
    // Reads the centres as they are now, so the circle must have been moved before the call.
    layBetween(group->line(), group->first()->pos(), group->second()->pos());
    return group->line();
}

// ---------------------------------------------------------------- history

void Plan::rememberStates()
{
    // Items still being drawn or placed are left out, so changes to them make no history step.
    m_known.clear();
    for (const Entry &e : qAsConst(m_entries)) {
        if (e.role == Finished || e.role == Joined)
            m_known.insert(e.item, e.item->state());
    }
}

ElementState Plan::rememberedState(IItemQGraphics *item) const
{
    // An item not remembered yet counts as unchanged: its present state is returned.
    return m_known.value(item, item->state());
}

QVector<StateChange> Plan::takeChanges()
{
    QVector<StateChange> changes;
    for (auto it = m_known.begin(); it != m_known.end(); ++it) {
        const ElementState now = it.key()->state();
        if (now != it.value()) {
            changes.append({ it.key(), it.value(), now });
            // Remembering the new state here makes a second call return nothing until something
            // changes again.
            it.value() = now;
        }
    }
    // The same order every time, whatever the hash's.
    std::sort(changes.begin(), changes.end(), [this](const StateChange &x, const StateChange &y) {
        return indexOf(x.element) < indexOf(y.element);
    });
    return changes;
}

void Plan::applyStates(const QVector<StateChange> &changes, bool after)
{
    IItemQGraphics *focus = nullptr;
    for (const StateChange &change : changes) {
        const ElementState &state = after ? change.after : change.before;
        const bool shownBefore = change.element->isVisible();
        const QString nameBefore = change.element->name();
        change.element->setState(state);
        if (shownBefore != state.visible)
            Q_EMIT elementShown(change.element, state.visible);
        if (nameBefore != state.name)
            Q_EMIT elementRenamed(change.element);
        if (!focus)
            focus = change.element;
    }
    rememberStates();
    QList<IItemQGraphics *> changedElements;
    for (const StateChange &change : changes)
        changedElements << change.element;
    finishStep(changedElements, focus);
}

void Plan::finishStep(const QList<IItemQGraphics *> &elements, IItemQGraphics *focus)
{
    Q_EMIT elementsChanged(elements, Whole);
    Q_EMIT settled(focus);
}

DetachedElement Plan::takeOut(IItemQGraphics *element, bool announce)
{
    DetachedElement held;
    held.element = element;
    held.group = groupOf(element);
    QList<IItemQGraphics *> items;
    if (held.group) {
        for (SelectCircleItem *c : held.group->circles())
            items << c;
        m_groups.removeOne(held.group);
        changed();
    }
    items << element;
    held.order = indexOf(items.first());
    for (IItemQGraphics *item : qAsConst(items)) {
        if (item->scene())
            m_scene->removeItem(item);
        const int i = indexOf(item);
        if (i >= 0)
            m_entries.removeAt(i);
        changed();
        m_known.remove(item);
    }
    changed();
    // The user's own delete is told by whoever asked for it, after its tip.
    if (announce) {
        Q_EMIT elementRemoved(element);
        Q_EMIT elementsChanged({ element }, Left);
    }
    return held;
}

void Plan::stackAt(IItemQGraphics *item, int index)
{
    // Back at its place in the stacking order, not on top of everything.
    m_scene->addItem(item);
    // `index` is where the item is about to be inserted, so call this before the insertion. The
    // first entry from there on that lies directly on the scene is the one to go beneath, as
    // stackBefore() works between siblings. If there is none, the item stays where addItem() put
    // it.
    for (int i = index; i < m_entries.size(); ++i) {
        IItemQGraphics *above = m_entries.at(i).item;
        if (above->scene() == m_scene && !above->parentItem()) {
            item->stackBefore(above);
            break;
        }
    }
}

void Plan::putBack(const DetachedElement &held, bool settle)
{
    restore(held, settle, -1);
}

void Plan::restore(const DetachedElement &held, bool settle, int knownRow)
{
    int at = qBound(0, held.order, int(m_entries.size()));
    // At the end, as a cleared plan comes back first to last, the derived
    // lists grow by it; elsewhere they are read again when next asked.
    const bool appended = at == m_entries.size();
    if (held.group) {
        for (SelectCircleItem *c : held.group->circles()) {
            stackAt(c, at);
            m_entries.insert(at++, { c, Joined });
            if (appended)
                deriveAppended(c);
            else
                changed();
        }
        m_groups.append(held.group);
        if (appended && m_derived) {
            m_groupOf.insert(held.group->line(), held.group);
            for (SelectCircleItem *circle : held.group->circles())
                m_groupOf.insert(circle, held.group);
        }
    }
    stackAt(held.element, at);
    m_entries.insert(at, { held.element, Finished });
    if (appended)
        deriveAppended(held.element);
    else
        changed();
    Q_EMIT elementRestored(held.element, appended && knownRow >= 0 ? knownRow : rowOf(held.element));
    if (!settle)
        return;
    rememberStates();
    finishStep({ held.element }, held.element);
}

// For an element out of both plan and scene. The circles are reached through the group, so the
// group goes after them.
void Plan::destroy(const DetachedElement &held)
{
    if (held.group) {
        delete held.group->first();
        delete held.group->second();
        delete held.group;
    }
    delete held.element;
}

Plan::Cleared Plan::takeAll(bool announce)
{
    Cleared cleared;
    // Last first, so that every element's places are those it had with all
    // the earlier ones present; brought back first to last. The groups are
    // read once: asking the plan after each element would read the whole
    // list again each time.
    derive();
    const QHash<const IItemQGraphics *, CirclePointLine *> groups = m_groupOf;
    const QList<IItemQGraphics *> finished = elements();
    // Taken out of a plain list rather than the scene's tree: an item leaves
    // every leaf it lies in, and thousands of overlapping elements share
    // leaves. The tree is built again for what stays, the image.
    const QGraphicsScene::ItemIndexMethod index = m_scene->itemIndexMethod();
    m_scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    QList<IItemQGraphics *> leaving;
    for (int i = finished.size() - 1; i >= 0; --i) {
        DetachedElement held;
        held.element = finished.at(i);
        held.group = groups.value(held.element, nullptr);
        QList<IItemQGraphics *> items;
        if (held.group) {
            for (SelectCircleItem *c : held.group->circles())
                items << c;
            const int group = m_groups.lastIndexOf(held.group);
            if (group >= 0)
                m_groups.removeAt(group);
        }
        items << held.element;
        held.order = -1;
        for (IItemQGraphics *item : qAsConst(items)) {
            leaving << item;
            // Near the end: what lay after it has gone already.
            for (int at = m_entries.size() - 1; at >= 0; --at) {
                if (m_entries.at(at).item == item) {
                    if (item == items.first())
                        held.order = at;
                    m_entries.removeAt(at);
                    break;
                }
            }
            m_known.remove(item);
        }
        cleared.elements << held;
    }
    std::reverse(cleared.elements.begin(), cleared.elements.end());
    changed();
    // Off the scene first to last: the plain list holds them bottom first.
    for (int i = leaving.size() - 1; i >= 0; --i) {
        if (leaving.at(i)->scene())
            m_scene->removeItem(leaving.at(i));
    }
    m_scene->setItemIndexMethod(index);
    // Told afterwards: the crossings of what is left need no telling.
    if (announce) {
        for (const DetachedElement &e : qAsConst(cleared.elements)) {
            Q_EMIT elementRemoved(e.element);
            Q_EMIT elementsChanged({ e.element }, Left);
        }
    }
    // Anything else left on the canvas is half made and has no way back.
    const QList<Entry> rest = m_entries;
    m_entries.clear();
    changed();
    for (const Entry &e : rest) {
        m_scene->removeItem(e.item);
        delete e.item;
    }
    m_known.clear();
    // The scale belonged to the image.
    cleared.source = m_calibration->source();
    cleared.millimetresPerPixel = m_calibration->millimetresPerPixel();
    m_calibration->clear();
    return cleared;
}

void Plan::putAllBack(const Cleared &cleared)
{
    if (cleared.source != ScaleSource::None)
        m_calibration->set(cleared.millimetresPerPixel, cleared.source);
    // Each comes back after the last: its row is the count of those before.
    int row = elements().size();
    for (const DetachedElement &e : cleared.elements)
        restore(e, false, row++);
    rememberStates();
    const QList<IItemQGraphics *> finished = elements();
    finishStep(finished, finished.isEmpty() ? nullptr : finished.last());
}

// ---------------------------------------------------------------- elements built on others

IItemQGraphics *Plan::finishedElement(quint64 id) const
{
    derive();
    IItemQGraphics *item = m_byId.value(id, nullptr);
    // m_byId also holds items still being drawn, which others may not build on yet.
    return item && isFinished(item) ? item : nullptr;
}

bool Plan::circleCentres(const IItemQGraphics *element, QPointF *first, QPointF *second) const
{
    const QList<SelectCircleItem *> circles = circlesOf(element);
    if (circles.size() != 2)
        return false;
    *first = circles.at(0)->pos();
    *second = circles.at(1)->pos();
    return true;
}

double Plan::millimetresPerPixel() const
{
    // 0 tells the caller that no scale is set.
    return m_calibration->isSet() ? m_calibration->millimetresPerPixel() : 0.0;
}

bool Plan::isPlannedOn(const IItemQGraphics *element) const
{
    if (!element || element->elementId() == 0)
        return false;
    derive();
    for (const IItemQGraphics *item : m_dependents) {
        if ((item->features() & IItemQGraphics::Planned) && isFinished(item)
            && item->state().inputs.contains(element->elementId()))
            return true;
    }
    return false;
}

QSet<quint64> Plan::plannedOn() const
{
    derive();
    QSet<quint64> ids;
    for (const IItemQGraphics *item : m_dependents) {
        if ((item->features() & IItemQGraphics::Planned) && isFinished(item)) {
            for (quint64 id : item->state().inputs) {
                if (id != 0)
                    ids.insert(id);
            }
        }
    }
    return ids;
}

QList<IItemQGraphics *> Plan::builtOn(const IItemQGraphics *element) const
{
    QList<IItemQGraphics *> found;
    if (!element || element->elementId() == 0)
        return found;
    derive();
    QSet<quint64> reached{ element->elementId() };
    // Until a pass finds nothing new: a chain is as deep as its passes.
    for (bool grew = true; grew;) {
        grew = false;
        for (IItemQGraphics *item : qAsConst(m_dependents)) {
            if (reached.contains(item->elementId()) || !isFinished(item))
                continue;
            for (quint64 id : item->state().inputs) {
                // What hangs on a landmark, or cannot read without it, goes
                // with it; what reads without it (a leg's plafond) stays.
                if (id == element->elementId() && (element->features() & IItemQGraphics::Anchoring)
                    && !item->needsInput(id))
                    continue;
                if (id != 0 && reached.contains(id)) {
                    reached.insert(item->elementId());
                    grew = true;
                    break;
                }
            }
        }
    }
    for (IItemQGraphics *item : elements()) {
        if (item != element && reached.contains(item->elementId()))
            found << item;
    }
    return found;
}

void Plan::setLegFrame(const LegFrame &frame)
{
    m_legFrame = frame;
    tell({}, Sides);
}

Leg Plan::legAt(const QPointF &scenePoint, Leg asked, QPointF *medial) const
{
    Leg leg = asked;
    if (m_legFrame.laterality == 'L')
        leg = Leg::Left;
    else if (m_legFrame.laterality == 'R')
        leg = Leg::Right;
    else if (m_legFrame.laterality == 'B') {
        // Both legs on one film: the one on whose half, the patient's right
        // or left, the knee lies.
        const QPointF off = scenePoint - m_legFrame.centre;
        const double towardLeft = off.x() * m_legFrame.towardLeft.x() + off.y() * m_legFrame.towardLeft.y();
        leg = towardLeft > 0 ? Leg::Left : towardLeft < 0 ? Leg::Right : asked;
    }
    if (leg != Leg::Unknown && medial) {
        // A knee's medial side faces the patient's middle: the right leg's
        // is towards the patient's left.
        *medial = leg == Leg::Right ? m_legFrame.towardLeft : -m_legFrame.towardLeft;
    }
    return leg;
}

void Plan::orderDependents() const
{
    // Depth first from each in the list's order: an element goes in after
    // every element of the list it is built on. A file with a cycle is
    // refused when read, and nothing drawn can name what comes after it,
    // so `seen` only guards against reading one twice.
    QHash<quint64, IItemQGraphics *> byId;
    for (IItemQGraphics *item : qAsConst(m_dependents))
        byId.insert(item->elementId(), item);
    QList<IItemQGraphics *> ordered;
    ordered.reserve(m_dependents.size());
    QSet<const IItemQGraphics *> seen;
    std::function<void(IItemQGraphics *)> visit = [&](IItemQGraphics *item) {
        if (seen.contains(item))
            return;
        seen.insert(item);
        for (quint64 id : item->state().inputs) {
            if (IItemQGraphics *input = byId.value(id, nullptr))
                visit(input);
        }
        ordered << item;
    };
    for (IItemQGraphics *item : qAsConst(m_dependents))
        visit(item);
    m_dependents = ordered;
    m_ordered = true;
}

QList<IItemQGraphics *> Plan::follow()
{
    derive();
    if (!m_ordered)
        orderDependents();
    QList<IItemQGraphics *> changed;
    // A copy: nothing is added or taken out while they read, but the list
    // is the plan's own.
    const QList<IItemQGraphics *> dependents = m_dependents;
    for (IItemQGraphics *item : dependents) {
        if (item->follow(*this))
            changed << item;
    }
    // A ruler across a knee whose sides are known says which end is medial:
    // read after the rulers hanging on landmarks have followed them.
    // The rulers plans stand on as their plateau, with the leg the first
    // plan on each was told (if any): those are the rulers across a knee.
    QHash<quint64, Leg> plateaus;
    for (const IItemQGraphics *item : m_dependents) {
        if (!(item->features() & IItemQGraphics::Planned))
            continue;
        const ElementState s = item->state();
        if (s.inputs.size() == 2 && plateaus.value(s.inputs.at(1), Leg::Unknown) == Leg::Unknown)
            plateaus.insert(s.inputs.at(1), Leg(s.leg));
    }
    for (ScaleLineItem *ruler : m_rulers) {
        const QLineF ends = ruler->countingEnds();
        QPointF medial;
        int end = -1;
        const auto plateau = plateaus.constFind(ruler->elementId());
        if (plateau != plateaus.constEnd() && ends.length() > 0
            && legAt(ends.pointAt(0.5), *plateau, &medial) != Leg::Unknown) {
            const QPointF towardZero = (ends.p1() - ends.p2()) / ends.length();
            const double along = towardZero.x() * medial.x() + towardZero.y() * medial.y();
            // Within 60 degrees of the line between the sides.
            if (std::fabs(along) >= 0.5)
                end = along > 0 ? 0 : 1;
        }
        ruler->setMedialEnd(end);
    }
    return changed;
}

// ---------------------------------------------------------------- telling of changes

void Plan::tell(const QList<IItemQGraphics *> &elements, Changes what)
{
    Q_EMIT elementsChanged(elements, what);
}

void Plan::reshaped(IItemQGraphics *element)
{
    // A vertex circle dragged: its line follows, between the two centres,
    // and that is what changed.
    if (LineItem *line = relay(element)) {
        tell({ line }, Shape | Place);
        return;
    }
    tell({ element }, Place);
}

void Plan::readDone()
{
    // The inputs were given their lasting numbers after the elements were
    // added: the order is found again.
    m_ordered = false;
    follow();
    rememberStates();
}
