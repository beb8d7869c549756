#include "operation/opertaionframe_p.h"
#include "operation/opertaionframe.h"

#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QLabel>
#include <QUndoStack>
#include <cmath>

#include "canvas/backimageqgraphics.h"
#include "canvas/elementsgraphicsview.h"
#include "items/lineitem.h"
#include "items/lineplacement.h"
#include "items/scalelineitem.h"
#include "items/selectcircleitem.h"
#include "operation/angletool.h"
#include "operation/circlepointlinetool.h"
#include "operation/linetool.h"
#include "operation/scalelinetool.h"
#include "plan/calibration.h"
#include "plan/circlepointline.h"
#include "plan/clearcommand.h"
#include "plan/elementkinds.h"
#include "plan/measurements.h"
#include "plan/plan.h"

OpertaionFramePrivate::OpertaionFramePrivate(OpertaionFrame *frame)
    : QObject(nullptr)
    , q(frame)
{
}

OpertaionFramePrivate::~OpertaionFramePrivate()
{
    qDeleteAll(tools);
}

void OpertaionFramePrivate::build()
{
    scene = new QGraphicsScene;
    view = new ElementsGraphicsView(q);
    m_plan = new Plan(scene, this);
    circleTool = new CirclePointLineTool(this);
    tools = { { ElementType::Line, new LineTool(this) },
              { ElementType::Circle, circleTool },
              { ElementType::ScaleLine, new ScaleLineTool(this) },
              { ElementType::Angle, new AngleTool(this) } };
    for (DrawingTool *tool : qAsConst(tools))
        connect(tool, &DrawingTool::wantsNextPress, this, [this](DrawingTool *t) { current = t; });
    connect(m_plan, &Plan::elementRemoved, this, &OpertaionFramePrivate::onElementRemoved);
    connect(m_plan, &Plan::pendingDiscarded, q, &OpertaionFrame::signal_OnElementRemoved);
    connect(m_plan, &Plan::elementRestored, q, &OpertaionFrame::signal_OnElementRestored);
    connect(m_plan, &Plan::elementShown, q, &OpertaionFrame::signal_OnElementShown);
    connect(m_plan, &Plan::settled, this, &OpertaionFramePrivate::onSettled);
    connect(&windowDrag, &WindowDrag::windowChanged, this, &OpertaionFramePrivate::showWindow);
}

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

void OpertaionFramePrivate::tip(int level, const QString &text)
{
    Q_EMIT q->signal_OnTipChanged(level, text);
}

void OpertaionFramePrivate::repaint()
{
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
    announceLength(element);
}

void OpertaionFramePrivate::crossingsChanged(IItemQGraphics *element)
{
    if (element->features() & IItemQGraphics::CountsRatios)
        announceAllCrossings();
    else if (element->features() & IItemQGraphics::CrossesRulers)
        announceCrossing(element);
}

void OpertaionFramePrivate::complete(IItemQGraphics *element)
{
    // The finished element is the current one on the canvas too, as it is
    // in the record and the property panel.
    Selection::paint(*m_plan, element);
    repaint();
    Q_EMIT q->signal_OnAddElementCompleted(element);
    if (element->features() & IItemQGraphics::CrossesRulers)
        announceCrossing(element);
    announceLength(element);
}

// ---------------------------------------------------------------- the image

HeldImage OpertaionFramePrivate::takeImage()
{
    const HeldImage held{ backImage, image, scene->sceneRect() };
    if (backImage)
        scene->removeItem(backImage);
    backImage = nullptr;
    image.close();
    // The empty canvas needs no scroll bars.
    scene->setSceneRect(QRectF(0, 0, 1, 1));
    current = nullptr;
    view->resetZoomFloor();
    largeTipLabel->show();
    repaint();
    return held;
}

void OpertaionFramePrivate::putImageBack(const HeldImage &held)
{
    image = held.image;
    scene->setSceneRect(held.sceneRect);
    backImage = held.item;
    if (backImage) {
        scene->addItem(backImage);
        // Beneath every element, as when it was opened first.
        if (!m_plan->items().isEmpty())
            backImage->stackBefore(m_plan->items().first());
    }
    largeTipLabel->hide();
}

// ---------------------------------------------------------------- mouse

void OpertaionFramePrivate::onMousePressed(QPointF pos)
{
    // Another button pressed while one is still held starts nothing: it would
    // leave a half-made element behind, or a third vertex circle that no
    // double click can ever confirm.
    if (mousePressed)
        return;
    if (current)
        current->press(pos);
    mousePressed = true;
}

void OpertaionFramePrivate::onMouseMoved(QPointF pos)
{
    if (mousePressed && current)
        current->move(pos);
}

void OpertaionFramePrivate::onMouseReleased(QPointF)
{
    // A tool makes one element a press. The circle-point tool is chosen
    // again by the double click that confirms its first circle, whose
    // release follows no press of ours.
    if (mousePressed && current) {
        current->release();
        current = nullptr;
    }
    mousePressed = false;
}

void OpertaionFramePrivate::onGestureEnded()
{
    // A drag of anything finished (a circle, a radius, a ruler's end or body,
    // an angle's handles or body) is one edit from press to release.
    if (backImage)
        m_plan->commit(OpertaionFrame::tr("移动"));
}

void OpertaionFramePrivate::choose(int type)
{
    current = tools.value(type, nullptr);
}

int OpertaionFramePrivate::chosenType() const
{
    return current ? tools.key(current) : int(ElementType::None);
}

bool OpertaionFramePrivate::isHalfMade() const
{
    return circleTool->isHalfMade();
}

bool OpertaionFramePrivate::isBusy() const
{
    return mousePressed || view->isButtonHeld() || widthSliderHeld || isHalfMade();
}

void OpertaionFramePrivate::cancelTools()
{
    for (DrawingTool *tool : qAsConst(tools))
        tool->cancel();
    current = nullptr;
}

// ---------------------------------------------------------------- what elements report

void OpertaionFramePrivate::onReshaped(IItemQGraphics *element)
{
    // A vertex circle dragged: its line follows, between the two centres.
    if (LineItem *line = m_plan->relay(element)) {
        placed(line);
        repaint();
        announceCrossing(line);
        return;
    }
    // A ruler dragged by its body or turned by its handle changes the
    // crossings of the lines on it.
    if (element->features() & IItemQGraphics::CountsRatios)
        announceAllCrossings();
}

void OpertaionFramePrivate::onRulerEndDragged(IItemQGraphics *item, int end, QPointF pt, bool dragging)
{
    auto *ruler = dynamic_cast<ScaleLineItem *>(item);
    if (!ruler || !m_plan->holds(item) || !rulerEndDrag.step(ruler, end, pt, dragging))
        return;
    placed(ruler);
    announceAllCrossings();
}

// ---------------------------------------------------------------- selection

void OpertaionFramePrivate::selectElement(IItemQGraphics *element)
{
    IItemQGraphics *shown = Selection::paint(*m_plan, element);
    if (shown)
        emitSelected(shown);
    repaint();
}

void OpertaionFramePrivate::emitSelected(IItemQGraphics *element)
{
    Q_EMIT q->signal_OnElementSelected(element);
    if (element && (element->features() & IItemQGraphics::CrossesRulers) && m_plan->holds(element))
        announceCrossing(element);
    announceLength(element);
}

// ---------------------------------------------------------------- deletion

void OpertaionFramePrivate::deleteElement(IItemQGraphics *element)
{
    const bool pending = m_plan->isPending(element);
    // A circle of a finished circle-point line stands for its line.
    if (LineItem *line = m_plan->lineOf(element))
        element = line;
    const QString tip = ElementKinds::deletedTip(element);
    const bool ruler = element->features() & IItemQGraphics::CountsRatios;
    for (DrawingTool *tool : qAsConst(tools))
        tool->forget(element);
    m_plan->remove(element, OpertaionFrame::tr("删除"));
    // A circle being placed leaves the unfinished line with it; once none is
    // left the workflow is over.
    if (pending && !isHalfMade() && current == circleTool)
        current = nullptr;
    Q_EMIT q->signal_OnTipChanged(1, tip);
    repaint();
    if (ruler)
        announceAllCrossings();
}

void OpertaionFramePrivate::clearAll()
{
    cancelTools();
    const Plan::Cleared cleared = m_plan->takeAll(false);
    const HeldImage image = takeImage();
    m_plan->history()->push(new ClearCommand(m_plan, this, cleared, image));
}

// ---------------------------------------------------------------- undo and redo

void OpertaionFramePrivate::onElementRemoved(IItemQGraphics *element)
{
    Q_EMIT q->signal_OnElementRemoved(element);
    repaint();
    if (element->features() & IItemQGraphics::CountsRatios)
        announceAllCrossings();
}

void OpertaionFramePrivate::onSettled(IItemQGraphics *focus)
{
    repaint();
    announceAllCrossings();
    if (focus)
        selectElement(focus);
}

// ---------------------------------------------------------------- crossings and lengths

void OpertaionFramePrivate::announceLength(IItemQGraphics *element)
{
    if (element && m_plan->holds(element) && (element->features() & IItemQGraphics::Measured))
        Q_EMIT q->signal_OnElementLengthChanged(element, Measurements::length(*m_plan, element));
}

void OpertaionFramePrivate::announceCrossing(IItemQGraphics *line)
{
    double ratio = 0.0;
    const bool crosses = Measurements::countingCrossing(*m_plan, line, &ratio);
    if (crosses)
        Q_EMIT q->signal_OnLinesScaleChanged(line, ratio);
    Q_EMIT q->signal_OnLineCrossingChanged(line, crosses, crosses ? ratio : 0.0, m_plan->circlesOf(line).size() == 2);
}

void OpertaionFramePrivate::announceAllCrossings()
{
    for (LineItem *line : m_plan->lines())
        announceCrossing(line);
}

void OpertaionFramePrivate::applyScaleValue(IItemQGraphics *line, double ratio, int fixedEnd)
{
    switch (m_plan->moveToRatio(line, ratio, fixedEnd, scene->sceneRect())) {
    case Plan::Moved:
        placed(line);
        announceCrossing(line);
        m_plan->commit(OpertaionFrame::tr("设置比例"));
        return;
    case Plan::Unreachable:
        Q_EMIT q->signal_OnTipChanged(0, OpertaionFrame::tr("直线无法在该比例处与比例尺相交，未移动顶点圆！"));
        break;
    case Plan::OutOfBounds:
        Q_EMIT q->signal_OnTipChanged(0, OpertaionFrame::tr("比例超出影像范围，未移动顶点圆！"));
        break;
    case Plan::NotAdjustable:
        break;
    }
    // Nothing moved: the panel is put right again.
    announceCrossing(line);
}

// ---------------------------------------------------------------- brightness and contrast

void OpertaionFramePrivate::showWindow(const DisplayWindow &window)
{
    if (backImage && image.setWindow(window))
        backImage->setImage(image.shown());
}
