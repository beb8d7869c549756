#include "operation/opertaionframe_p.h"
#include "operation/opertaionframe.h"

#include <QGraphicsScene>
#include <QTimer>
#include <QUndoStack>
#include <cmath>

#include "canvas/elementsgraphicsview.h"
#include "canvas/labellayout.h"
#include "imaging/dicomimage.h"
#include "items/lineitem.h"
#include "items/scalelineitem.h"
#include "items/selectcircleitem.h"
#include "operation/drawingtool.h"
#include "operation/landmarkring.h"
#include "plan/calibration.h"
#include "plan/elementkinds.h"
#include "plan/plan.h"

OpertaionFramePrivate::OpertaionFramePrivate(OpertaionFrame *frame)
    : QObject(nullptr)
    , q(frame)
    , scene(new QGraphicsScene)
    , view(new ElementsGraphicsView(frame))
    , m_plan(new Plan(scene, this))
    , edits(m_plan)
    , announce(m_plan)
    , tools(this)
    , canvas(scene, view, m_plan, this, frame)
    , files(m_plan, &canvas)
    , report(m_plan, view,
             { [this] { return canvas.item(); },
               [this] { return canvas.openImage().isDicom() ? canvas.openImage().patient() : DicomPatient(); },
               Selection::kNormal },
             frame)
{
    // What the panels are told is the frame's to say.
    connect(&announce, &Announcer::elementSelected, q, &OpertaionFrame::signal_OnElementSelected);
    connect(&announce, &Announcer::elementCompleted, q, &OpertaionFrame::signal_OnAddElementCompleted);
    connect(&announce, &Announcer::lengthChanged, q, &OpertaionFrame::signal_OnElementLengthChanged);
    connect(&announce, &Announcer::crossesAt, q, &OpertaionFrame::signal_OnLinesScaleChanged);
    connect(&announce, &Announcer::crossingChanged, q, &OpertaionFrame::signal_OnLineCrossingChanged);
    connect(m_plan, &Plan::elementRemoved, this, &OpertaionFramePrivate::onElementRemoved);
    connect(m_plan, &Plan::pendingDiscarded, q, &OpertaionFrame::signal_OnElementRemoved);
    connect(m_plan, &Plan::elementRestored, q, &OpertaionFrame::signal_OnElementRestored);
    connect(m_plan, &Plan::elementShown, q, &OpertaionFrame::signal_OnElementShown);
    connect(m_plan, &Plan::elementRenamed, q, &OpertaionFrame::signal_OnElementRenamed);
    connect(m_plan, &Plan::settled, this, &OpertaionFramePrivate::onSettled);
    connect(&windowDrag, &WindowDrag::windowChanged, &canvas, &CanvasImage::showWindow);
    connect(m_plan->history(), &QUndoStack::indexChanged, this, &OpertaionFramePrivate::notePlanReadings);
    // A wedge's opening is read in millimetres once the image has a scale.
    connect(m_plan->calibration(), &Calibration::changed, this, &OpertaionFramePrivate::followInputs);
}

OpertaionFramePrivate::~OpertaionFramePrivate() = default;

// ---------------------------------------------------------------- tool host

QPointF OpertaionFramePrivate::toScene(const QPointF &viewportPos) const
{
    // Halves round away from zero.
    const QPoint p(int(std::lround(viewportPos.x())), int(std::lround(viewportPos.y())));
    return view->mapToScene(p);
}

QPointF OpertaionFramePrivate::snapped(const QPointF &scenePoint) const
{
    return toScene(view->mapFromScene(scenePoint));
}

double OpertaionFramePrivate::zoom() const
{
    return view->zoomScale();
}

QList<IItemQGraphics *> OpertaionFramePrivate::elementsAt(const QPointF &viewportPos) const
{
    // Topmost first, by each item's shape as the view draws it.
    const QList<QGraphicsItem *> under = view->items(QPoint(int(std::lround(viewportPos.x())), int(std::lround(viewportPos.y()))));
    QList<IItemQGraphics *> found;
    for (QGraphicsItem *item : under) {
        auto *element = dynamic_cast<IItemQGraphics *>(item);
        if (!element || !element->isVisible())
            continue;
        if (LineItem *line = m_plan->lineOf(element))
            element = line;
        else if (!m_plan->isFinished(element))
            continue;
        if (!found.contains(element))
            found << element;
    }
    return found;
}

bool OpertaionFramePrivate::landmarkAt(const QPointF &viewportPos, QPointF *centre) const
{
    const QPointF at = toScene(viewportPos);
    // On the disc or its rim, at least 8 screen pixels from the centre: a
    // small circle far zoomed out can still be hit.
    const double least = 8.0 / view->zoomScale();
    const QList<IItemQGraphics *> &items = m_plan->items();
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        const auto *circle = dynamic_cast<const SelectCircleItem *>(*it);
        if (!circle || !circle->isVisible() || circle->scene() != scene)
            continue;
        const double reach = qMax(circle->circleRect().width() / 2 + 5.0, least);
        if (QLineF(at, circle->pos()).length() <= reach) {
            *centre = circle->pos();
            return true;
        }
    }
    return false;
}

void OpertaionFramePrivate::hideLandmarkRing()
{
    delete landmarkRing;
    landmarkRing = nullptr;
}

void OpertaionFramePrivate::showLandmarkUnder(const QPointF &viewportPos)
{
    DrawingTool *tool = tools.chosen();
    QPointF centre;
    if (!canvas.item() || !tool || !tool->snapsToLandmarks() || !landmarkAt(viewportPos, &centre)) {
        hideLandmarkRing();
        return;
    }
    if (!landmarkRing) {
        landmarkRing = new LandmarkRing;
        scene->addItem(landmarkRing);
    }
    landmarkRing->showAt(centre);
}

void OpertaionFramePrivate::notePlanReadings()
{
    QHash<quint64, PlanReading> now;
    QString changed;
    for (IItemQGraphics *e : m_plan->elements()) {
        if (!(e->features() & IItemQGraphics::Planned))
            continue;
        const PlanReading reading{ e->shownAngle(), e->state() };
        const auto before = planReadings.constFind(e->elementId());
        // Its own edits (target, hinge, cut) are meant to change it.
        if (before != planReadings.constEnd() && before->own == reading.own && std::isfinite(before->alpha)
            && std::isfinite(reading.alpha) && std::fabs(before->alpha - reading.alpha) > 1.0 && changed.isEmpty())
            changed = OpertaionFrame::tr("截骨规划的矫正角 α 由 %1° 变为 %2°")
                          .arg(before->alpha, 0, 'f', 1)
                          .arg(reading.alpha, 0, 'f', 1);
        now.insert(e->elementId(), reading);
    }
    planReadings = now;
    if (!changed.isEmpty()) {
        // After whatever the step itself says ("已撤销：移动").
        QTimer::singleShot(0, this, [this, changed] { Q_EMIT q->signal_OnTipChanged(0, changed); });
    }
}

void OpertaionFramePrivate::followInputs()
{
    for (IItemQGraphics *changed : m_plan->follow())
        Q_EMIT q->signal_OnElementReadingChanged(changed);
    // Whatever moved may have brought its texts onto another's.
    LabelLayout::arrange(m_plan->items());
}

void OpertaionFramePrivate::tip(int level, const QString &text)
{
    Q_EMIT q->signal_OnTipChanged(level, text);
}

void OpertaionFramePrivate::repaint()
{
    // Whatever changed may move what is built on it.
    followInputs();
    scene->update();
}

void OpertaionFramePrivate::watch(IItemQGraphics *element)
{
    ElementHooks hooks;
    hooks.selected = [this](IItemQGraphics *e) { selectElement(e); };
    hooks.reshaped = [this](IItemQGraphics *e) { onReshaped(e); };
    hooks.endDragged = [this](IItemQGraphics *e, int end, QPointF at, bool dragging) {
        onRulerEndDragged(e, end, at, dragging);
    };
    element->watch(this, hooks);
}

void OpertaionFramePrivate::placed(IItemQGraphics *element)
{
    repaint();
    announce.length(element);
}

void OpertaionFramePrivate::complete(IItemQGraphics *element)
{
    // The finished element is the current one on the canvas too, as it is
    // in the record and the property panel.
    Selection::paint(*m_plan, element);
    repaint();
    announce.completed(element);
}

// ---------------------------------------------------------------- the mouse

void OpertaionFramePrivate::onGestureEnded()
{
    // Whatever the press began (a circle, a radius, a ruler's end or body,
    // an angle's handles or body) ended with the release.
    if (canvas.item())
        edits.commit(OpertaionFrame::tr("移动"));
}

bool OpertaionFramePrivate::isBusy() const
{
    return tools.isPressed() || view->isButtonHeld() || widthSliderHeld || tools.isHalfMade();
}

void OpertaionFramePrivate::onReshaped(IItemQGraphics *element)
{
    // A vertex circle dragged: its line follows, between the two centres.
    if (LineItem *line = m_plan->relay(element)) {
        placed(line);
        repaint();
        announce.crossing(line);
        return;
    }
    // A ruler dragged by its body or turned by its handle changes the
    // crossings of the lines on it.
    if (element->features() & IItemQGraphics::CountsRatios)
        announce.allCrossings();
    followInputs();
}

void OpertaionFramePrivate::onRulerEndDragged(IItemQGraphics *item, int end, QPointF pt, bool dragging)
{
    auto *ruler = dynamic_cast<ScaleLineItem *>(item);
    if (!ruler || !m_plan->holds(item) || !rulerEndDrag.step(ruler, end, pt, dragging))
        return;
    placed(ruler);
    announce.allCrossings();
}

// ---------------------------------------------------------------- edits

void OpertaionFramePrivate::selectElement(IItemQGraphics *element)
{
    IItemQGraphics *shown = Selection::paint(*m_plan, element);
    if (shown)
        announce.selected(shown);
    repaint();
}

void OpertaionFramePrivate::deleteElement(IItemQGraphics *element)
{
    const bool pending = m_plan->isPending(element);
    // A circle of a finished circle-point line stands for its line.
    if (LineItem *line = m_plan->lineOf(element))
        element = line;
    const QString tip = ElementKinds::deletedTip(element);
    const bool ruler = element->features() & IItemQGraphics::CountsRatios;
    const bool planned = element->features() & IItemQGraphics::Planned;
    tools.forget(element);
    edits.remove(element, OpertaionFrame::tr("删除"));
    // A circle being placed leaves the unfinished line with it; once none is
    // left the workflow is over.
    if (pending && !tools.isHalfMade() && tools.chosenType() == ElementType::Circle)
        tools.choose(ElementType::None);
    hideLandmarkRing();
    Q_EMIT q->signal_OnTipChanged(1, tip);
    repaint();
    // A plan gone frees its line's ratio for typing again.
    if (ruler || planned)
        announce.allCrossings();
}

void OpertaionFramePrivate::clearAll()
{
    tools.cancel();
    hideLandmarkRing();
    edits.clear(&canvas);
}

void OpertaionFramePrivate::applyScaleValue(IItemQGraphics *line, double ratio, int fixedEnd)
{
    if (m_plan->isPlannedOn(line)) {
        // Its circles are the hip and the ankle: a ratio typed here would
        // move a landmark off the bone.
        Q_EMIT q->signal_OnTipChanged(0, OpertaionFrame::tr("目标比例请在截骨规划中设置"));
        announce.crossing(line);
        return;
    }
    switch (edits.moveToRatio(line, ratio, fixedEnd, scene->sceneRect())) {
    case PlanEditor::Moved:
        placed(line);
        announce.crossing(line);
        return;
    case PlanEditor::Unreachable:
        Q_EMIT q->signal_OnTipChanged(0, OpertaionFrame::tr("直线无法在该比例处与比例尺相交，未移动顶点圆！"));
        break;
    case PlanEditor::OutOfBounds:
        Q_EMIT q->signal_OnTipChanged(0, OpertaionFrame::tr("比例超出影像范围，未移动顶点圆！"));
        break;
    case PlanEditor::NotAdjustable:
        break;
    }
    // Nothing moved: the panel is put right again.
    announce.crossing(line);
}

// ---------------------------------------------------------------- undo and redo

void OpertaionFramePrivate::onElementRemoved(IItemQGraphics *element)
{
    Q_EMIT q->signal_OnElementRemoved(element);
    repaint();
    if (element->features() & (IItemQGraphics::CountsRatios | IItemQGraphics::Planned))
        announce.allCrossings();
}

void OpertaionFramePrivate::onSettled(IItemQGraphics *focus)
{
    repaint();
    announce.allCrossings();
    if (focus)
        selectElement(focus);
}
