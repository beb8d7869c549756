#include "operation/opertaionframe_p.h"
#include "operation/opertaionframe.h"

#include <QGraphicsScene>
#include <cmath>

#include "canvas/elementsgraphicsview.h"
#include "imaging/dicomimage.h"
#include "items/lineitem.h"
#include "items/scalelineitem.h"
#include "operation/drawingtool.h"
#include "operation/leganalysistool.h"
#include "operation/legguidefigure.h"
#include "plan/elementkinds.h"
#include "plan/plan.h"

OpertaionFramePrivate::OpertaionFramePrivate(OpertaionFrame *frame)
    : QObject(nullptr)
    , q(frame)
    , scene(new QGraphicsScene)
    , view(new ElementsGraphicsView(frame))
    , m_plan(new Plan(scene, this))
    , edits(m_plan)
    , readings(m_plan)
    , announce(&readings)
    , tools(this)
    , landmarks(m_plan, view)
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
    connect(&readings, &Readings::readingChanged, q, &OpertaionFrame::signal_OnElementReadingChanged);
    connect(&readings, &Readings::lengthChanged, q, &OpertaionFrame::signal_OnElementLengthChanged);
    connect(&readings, &Readings::crossesAt, q, &OpertaionFrame::signal_OnLinesScaleChanged);
    connect(&readings, &Readings::crossingChanged, q, &OpertaionFrame::signal_OnLineCrossingChanged);
    connect(&readings, &Readings::tip, q, &OpertaionFrame::signal_OnTipChanged);
    // Whatever the plan changed is drawn anew.
    connect(m_plan, &Plan::elementsChanged, this, &OpertaionFramePrivate::repaint);
    connect(m_plan, &Plan::elementRemoved, q, &OpertaionFrame::signal_OnElementRemoved);
    connect(m_plan, &Plan::pendingDiscarded, q, &OpertaionFrame::signal_OnElementRemoved);
    connect(m_plan, &Plan::elementRestored, q, &OpertaionFrame::signal_OnElementRestored);
    connect(m_plan, &Plan::elementShown, q, &OpertaionFrame::signal_OnElementShown);
    connect(m_plan, &Plan::elementRenamed, q, &OpertaionFrame::signal_OnElementRenamed);
    connect(m_plan, &Plan::settled, this, &OpertaionFramePrivate::onSettled);
    connect(&windowDrag, &WindowDrag::windowChanged, &canvas, &CanvasImage::showWindow);
}

OpertaionFramePrivate::~OpertaionFramePrivate() = default;

// ---------------------------------------------------------------- tool host

QPointF OpertaionFramePrivate::toScene(const QPointF &viewportPos) const
{
    // Halves round away from zero.
    const QPoint p(int(std::lround(viewportPos.x())), int(std::lround(viewportPos.y())));
    return view->mapToScene(p);
}

QList<IItemQGraphics *> OpertaionFramePrivate::elementsAt(const QPointF &viewportPos) const
{
    // Topmost first, by each item's shape as the view draws it.
    return m_plan->elementsAmong(view->items(QPoint(int(std::lround(viewportPos.x())), int(std::lround(viewportPos.y())))));
}

void OpertaionFramePrivate::showLandmarkUnder(const QPointF &viewportPos)
{
    DrawingTool *tool = tools.chosen();
    landmarks.showUnder(toScene(viewportPos), canvas.item() && tool && tool->snapsToLandmarks());
}

void OpertaionFramePrivate::showGuide()
{
    if (guide)
        guide->refresh(tools.chosen() == guided || guided->isHalfMade());
}

void OpertaionFramePrivate::watch(IItemQGraphics *element)
{
    ElementHooks hooks;
    hooks.selected = [this](IItemQGraphics *e) { selectElement(e); };
    hooks.reshaped = [this](IItemQGraphics *e) { m_plan->reshaped(e); };
    hooks.endDragged = [this](IItemQGraphics *e, int end, QPointF at, bool dragging) {
        onRulerEndDragged(e, end, at, dragging);
    };
    element->watch(this, hooks);
}

void OpertaionFramePrivate::complete(IItemQGraphics *element)
{
    // The finished element is the current one on the canvas too, as it is
    // in the record and the property panel.
    Selection::paint(*m_plan, element);
    m_plan->tell({ element }, Plan::Came);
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

void OpertaionFramePrivate::onRulerEndDragged(IItemQGraphics *item, int end, QPointF pt, bool dragging)
{
    auto *ruler = ScaleLineItem::from(item);
    if (!ruler || !m_plan->holds(item) || !rulerEndDrag.step(ruler, end, pt, dragging))
        return;
    m_plan->tell({ ruler }, Plan::Shape | Plan::Place);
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
    const bool finished = m_plan->isFinished(element);
    // What hangs on a landmark goes with it: the user is told how much.
    const int hanging = finished && (element->features() & IItemQGraphics::Anchoring)
        ? m_plan->builtOn(element).size()
        : 0;
    tools.forget(element);
    edits.remove(element, OpertaionFrame::tr("删除"));
    // A circle being placed leaves the unfinished line with it; once none is
    // left the workflow is over.
    if (pending && !tools.isHalfMade() && tools.chosenType() == ToolId::CirclePointLine)
        tools.choose(ToolId::None);
    hideLandmarkRing();
    if (hanging > 0)
        Q_EMIT q->signal_OnTipChanged(TipLevel::Warning,
                                      OpertaionFrame::tr("该标志点被 %1 个测量使用，已一并删除（可撤销）").arg(hanging));
    else
        Q_EMIT q->signal_OnTipChanged(TipLevel::Done, tip);
    // A plan gone frees its line's ratio for typing again. One never
    // finished is deleted already, and nothing was built on it.
    m_plan->tell(finished ? QList<IItemQGraphics *>{ element } : QList<IItemQGraphics *>(), Plan::Left);
}

void OpertaionFramePrivate::clearAll()
{
    tools.cancel();
    hideLandmarkRing();
    showGuide();
    edits.clear(&canvas);
}

void OpertaionFramePrivate::applyScaleValue(IItemQGraphics *line, double ratio, int fixedEnd)
{
    const PlanEditor::RatioMove moved = edits.moveToRatio(line, ratio, fixedEnd, scene->sceneRect());
    if (moved == PlanEditor::Moved)
        return;
    const QString why = moved == PlanEditor::Locked  ? OpertaionFrame::tr("目标比例请在截骨规划中设置")
        : moved == PlanEditor::Unreachable           ? OpertaionFrame::tr("直线无法在该比例处与比例尺相交，未移动顶点圆！")
        : moved == PlanEditor::OutOfBounds           ? OpertaionFrame::tr("比例超出影像范围，未移动顶点圆！")
                                                     : QString();
    if (!why.isEmpty())
        Q_EMIT q->signal_OnTipChanged(TipLevel::Warning, why);
    // Nothing moved: the panel is put right again.
    m_plan->tell({ line }, Plan::Place);
}
