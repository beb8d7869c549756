#include "operation/opertaionframe_p.h"
#include "operation/opertaionframe.h"

#include <QGraphicsScene>
#include <QLabel>
#include <QUndoStack>
#include <algorithm>
#include <cmath>

#include "canvas/backimageqgraphics.h"
#include "canvas/elementsgraphicsview.h"
#include "items/angleitem.h"
#include "items/geometry.h"
#include "items/lineitem.h"
#include "items/lineplacement.h"
#include "items/scalelineitem.h"
#include "items/selectcircleitem.h"
#include "items/calibration.h"
#include "operation/angletool.h"
#include "plan/circlepointline.h"
#include "operation/circlepointlinetool.h"
#include "plan/clearcommand.h"
#include "plan/elementscommand.h"
#include "operation/linetool.h"
#include "operation/scalelinetool.h"
#include "plan/measurements.h"

namespace {

bool isFinitePoint(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

} // namespace

OpertaionFramePrivate::OpertaionFramePrivate(OpertaionFrame *frame)
    : QObject(nullptr)
    , q(frame)
    , activeType(ElementType::None)
{
    lineTool = new LineTool(this);
    circlePointTool = new CirclePointLineTool(this);
    scaleLineTool = new ScaleLineTool(this);
    angleTool = new AngleTool(this);
}

OpertaionFramePrivate::~OpertaionFramePrivate()
{
    delete lineTool;
    delete circlePointTool;
    delete scaleLineTool;
    delete angleTool;
    qDeleteAll(groups);
}

QPointF OpertaionFramePrivate::toScene(const QPointF &viewportPos) const
{
    // Halves round away from zero.
    const QPoint p(int(std::lround(viewportPos.x())), int(std::lround(viewportPos.y())));
    return view->mapToScene(p);
}

bool OpertaionFramePrivate::isElement(IItemQGraphics *graphic) const
{
    return graphic && elements.contains(graphic);
}

void OpertaionFramePrivate::repaintScene()
{
    scene->update();
}

// ---------------------------------------------------------------- elements

void OpertaionFramePrivate::addToScene(IItemQGraphics *element)
{
    scene->addItem(element);
    elements.append(element);
    if (element->elementType() == ElementType::Line)
        lines.append(static_cast<LineItem *>(element));
    else if (element->elementType() == ElementType::ScaleLine)
        scaleLines.append(static_cast<ScaleLineItem *>(element));
}

void OpertaionFramePrivate::watch(IItemQGraphics *element)
{
    switch (element->elementType()) {
    case ElementType::Line:
        connect(static_cast<LineItem *>(element), &LineItem::signal_OnItemSelected, this,
                &OpertaionFramePrivate::selectElement);
        break;
    case ElementType::ScaleLine: {
        auto *scaleLine = static_cast<ScaleLineItem *>(element);
        connect(scaleLine, &ScaleLineItem::signal_OnItemSelected, this, &OpertaionFramePrivate::selectElement);
        connect(scaleLine, &ScaleLineItem::signal_OnItemChanged, this, &OpertaionFramePrivate::onScaleLineEndDragged);
        // A ruler dragged by its body or turned by its handle changes the
        // crossings of the lines on it.
        connect(scaleLine, &ScaleLineItem::signal_OnItemMoved, this, [this] { announceAllCrossings(); });
        connect(scaleLine, &ScaleLineItem::signal_OnItemTurned, this, [this] { announceAllCrossings(); });
        break;
    }
    case ElementType::Angle:
        connect(static_cast<AngleItem *>(element), &AngleItem::signal_OnItemSelected, this,
                &OpertaionFramePrivate::selectElement);
        break;
    default:
        break;
    }
}

CirclePointLine *OpertaionFramePrivate::groupOf(const IItemQGraphics *item) const
{
    for (CirclePointLine *group : groups) {
        if (group->contains(item))
            return group;
    }
    return nullptr;
}

QList<SelectCircleItem *> OpertaionFramePrivate::circlesOf(LineItem *line) const
{
    CirclePointLine *group = groupOf(line);
    return group ? group->circles() : QList<SelectCircleItem *>();
}

LineItem *OpertaionFramePrivate::lineOf(SelectCircleItem *circle) const
{
    CirclePointLine *group = groupOf(circle);
    return group ? group->line() : nullptr;
}

// ---------------------------------------------------------------- placement

void OpertaionFramePrivate::placeLine(LineItem *line, QPointF A, QPointF B)
{
    layBetween(line, A, B);
    repaintScene();
    announceLength(line);
}

void OpertaionFramePrivate::placeScaleLine(ScaleLineItem *scaleLine, QPointF A, QPointF B)
{
    layBetween(scaleLine, A, B);
    repaintScene();
    announceLength(scaleLine);
}

LineItem *OpertaionFramePrivate::createLine(const QPointF &a, const QPointF &b)
{
    auto *line = new LineItem;
    line->setLineColor(palette.at(0));
    line->setPos(a);
    addToScene(line);
    placeLine(line, a, b);
    return line;
}

// ---------------------------------------------------------------- mouse

DrawingTool *OpertaionFramePrivate::toolFor(int type) const
{
    switch (type) {
    case ElementType::Line:
        return lineTool;
    case ElementType::Circle:
        return circlePointTool;
    case ElementType::ScaleLine:
        return scaleLineTool;
    case ElementType::Angle:
        return angleTool;
    default:
        return nullptr;
    }
}

void OpertaionFramePrivate::onMousePressed(QPointF pos)
{
    // Another button pressed while one is still held starts nothing: it would
    // leave a half-made element behind, or a third vertex circle that no
    // double click can ever confirm.
    if (mousePressed)
        return;
    if (DrawingTool *tool = toolFor(activeType))
        tool->press(pos);
    mousePressed = true;
}

void OpertaionFramePrivate::onMouseMoved(QPointF pos)
{
    if (!mousePressed)
        return;
    if (DrawingTool *tool = toolFor(activeType))
        tool->move(pos);
}

void OpertaionFramePrivate::onMouseReleased(QPointF)
{
    if (mousePressed) {
        if (DrawingTool *tool = toolFor(activeType))
            tool->release();
    }
    if (activeType == ElementType::Circle) {
        if (circlePointTool->pending.size() == 2)
            activeType = ElementType::None;
    } else {
        activeType = ElementType::None;
    }
    mousePressed = false;
}

void OpertaionFramePrivate::onGestureEnded()
{
    // A drag of anything finished (a circle, a radius, a ruler's end or body,
    // an angle's handles or body) is one edit from press to release.
    if (backImage)
        commit(OpertaionFrame::tr("移动"));
}

// ---------------------------------------------------------------- circle-point line

void OpertaionFramePrivate::onCircleDoubleClicked(SelectCircleItem *, QPointF)
{
    circlePointTool->onDoubleClicked();
}

void OpertaionFramePrivate::onCircleMoved(SelectCircleItem *circle)
{
    CirclePointLine *group = groupOf(circle);
    if (!group)
        return;
    LineItem *line = group->line();
    placeLine(line, group->first()->pos(), group->second()->pos());
    repaintScene();
    if (!scalePropagating)
        announceCrossing(line);
}

// ---------------------------------------------------------------- scale line ends

void OpertaionFramePrivate::onScaleLineEndDragged(IItemQGraphics *item, int type, QPointF pt, bool dragging)
{
    if (type != ScaleLineItem::FirstEnd && type != ScaleLineItem::SecondEnd)
        return;
    if (!isElement(item) || item->elementType() != ElementType::ScaleLine)
        return;
    auto *scaleLine = static_cast<ScaleLineItem *>(item);

    if (!dragging) {
        scaleEndDragging = false;
    } else if (!scaleEndDragging) {
        // The fixed end is captured once, at the start of the drag, where the
        // user put it (not at a corner of the body, a fraction of a pixel off).
        if (scaleLine->outline().size() < 5)
            return;
        const QLineF ends = placedEnds(scaleLine);
        scaleEndFixed = type == ScaleLineItem::FirstEnd ? ends.p1() : ends.p2();
        scaleEndDragging = true;
    }
    const QPointF P = scaleLine->mapToScene(pt);
    if (type == ScaleLineItem::FirstEnd)
        placeScaleLine(scaleLine, scaleEndFixed, P);
    else
        placeScaleLine(scaleLine, P, scaleEndFixed);
    announceAllCrossings();
}

// ---------------------------------------------------------------- selection

LineItem *OpertaionFramePrivate::paintSelection(IItemQGraphics *element)
{
    const QColor normal = palette.at(0);
    const QColor selected = palette.at(1);
    CirclePointLine *chosenGroup = groupOf(element);

    for (IItemQGraphics *e : qAsConst(elements)) {
        switch (e->elementType()) {
        case ElementType::Angle:
            static_cast<AngleItem *>(e)->setAngleColor(e == element ? selected : normal);
            break;
        case ElementType::ScaleLine:
            static_cast<ScaleLineItem *>(e)->setScaleLineColor(e == element ? selected : normal);
            break;
        case ElementType::Line: {
            CirclePointLine *group = groupOf(e);
            const bool on = group ? group == chosenGroup : e == element;
            static_cast<LineItem *>(e)->setLineColor(on ? selected : normal);
            break;
        }
        case ElementType::Circle: {
            // A pending circle keeps its colour.
            if (CirclePointLine *group = groupOf(e))
                static_cast<SelectCircleItem *>(e)->setCircleColor(group == chosenGroup ? selected : normal);
            break;
        }
        default:
            break;
        }
    }
    return chosenGroup ? chosenGroup->line() : nullptr;
}

void OpertaionFramePrivate::selectElement(IItemQGraphics *element)
{
    LineItem *groupLine = paintSelection(element);
    if (element)
        emitSelected(groupLine ? static_cast<IItemQGraphics *>(groupLine) : element);
    repaintScene();
}

// ---------------------------------------------------------------- deletion

void OpertaionFramePrivate::deleteElement(IItemQGraphics *element)
{
    const int type = element->elementType();
    // A circle of a finished circle-point line stands for its line.
    if (type == ElementType::Circle) {
        if (LineItem *line = lineOf(static_cast<SelectCircleItem *>(element)))
            element = line;
    }
    QString tip;
    if (type == ElementType::Circle && !groupOf(element)) {
        // A pending circle leaves the unfinished circle-point line with it;
        // once none is left the workflow is over.
        scene->removeItem(element);
        elements.removeOne(element);
        circlePointTool->forget(element);
        if (circlePointTool->pending.isEmpty() && activeType == ElementType::Circle)
            activeType = ElementType::None;
        delete static_cast<SelectCircleItem *>(element);
        tip = OpertaionFrame::tr("删除顶点圆成功！");
    } else {
        lineTool->forget(element);
        scaleLineTool->forget(element);
        commit(OpertaionFrame::tr("移动"));
        const bool finishedOne = finished.contains(element);
        const DetachedElement held = detach(element, false);
        if (type == ElementType::Angle)
            tip = OpertaionFrame::tr("删除角度成功！");
        else if (type == ElementType::ScaleLine)
            tip = OpertaionFrame::tr("删除比例尺成功！");
        else
            tip = OpertaionFrame::tr("删除直线成功！");
        if (finishedOne)
            history->push(new ElementsCommand(this, OpertaionFrame::tr("删除"), held));
        else
            destroy(held);
    }

    Q_EMIT q->signal_OnTipChanged(1, tip);
    repaintScene();
    if (type == ElementType::ScaleLine)
        announceAllCrossings();
}

void OpertaionFramePrivate::clearAll()
{
    circlePointTool->cancel();
    lineTool->cancel();
    scaleLineTool->cancel();
    HeldImage image;
    QList<DetachedElement> held;
    takeForClear(&image, &held, false);
    history->push(new ClearCommand(this, image, held));
}

// ---------------------------------------------------------------- undo history

bool OpertaionFramePrivate::isBusy() const
{
    return mousePressed || view->isButtonHeld() || widthSliderHeld || !circlePointTool->pending.isEmpty();
}

void OpertaionFramePrivate::rememberStates()
{
    known.clear();
    for (IItemQGraphics *e : qAsConst(finished)) {
        known.insert(e, e->state());
        if (CirclePointLine *group = groupOf(e)) {
            for (SelectCircleItem *c : group->circles())
                known.insert(c, c->state());
        }
    }
}

bool OpertaionFramePrivate::commit(const QString &name, int mergeId)
{
    QVector<StateChange> changes;
    for (auto it = known.begin(); it != known.end(); ++it) {
        const ElementState now = it.key()->state();
        if (now != it.value()) {
            changes.append({ it.key(), it.value(), now });
            it.value() = now;
        }
    }
    if (changes.isEmpty())
        return false;
    // The same order every time, whatever the hash's.
    std::sort(changes.begin(), changes.end(), [this](const StateChange &x, const StateChange &y) {
        return elements.indexOf(x.element) < elements.indexOf(y.element);
    });
    history->push(new StateCommand(this, name, changes, changes.size() == 1 ? mergeId : -1));
    return true;
}

void OpertaionFramePrivate::recordAdded(IItemQGraphics *element, const QString &name)
{
    // An edit in place made before this one but not yet committed is its own.
    commit(OpertaionFrame::tr("移动"));
    finished.append(element);
    rememberStates();
    history->push(new ElementsCommand(this, name, element));
}

void OpertaionFramePrivate::applyStates(const QVector<StateChange> &changes, bool after)
{
    IItemQGraphics *focus = nullptr;
    for (const StateChange &change : changes) {
        const ElementState &state = after ? change.after : change.before;
        const bool shownBefore = change.element->isVisible();
        change.element->setState(state);
        if (shownBefore != state.visible)
            Q_EMIT q->signal_OnElementShown(change.element, state.visible);
        if (!focus)
            focus = change.element;
    }
    rememberStates();
    repaintScene();
    announceAllCrossings();
    if (focus)
        selectElement(focus);
}

DetachedElement OpertaionFramePrivate::detach(IItemQGraphics *element, bool announce)
{
    DetachedElement held;
    held.element = element;
    held.group = groupOf(element);
    held.row = finished.indexOf(element);
    QList<IItemQGraphics *> items;
    if (held.group) {
        for (SelectCircleItem *c : held.group->circles())
            items << c;
        groups.removeOne(held.group);
    }
    items << element;
    held.order = elements.indexOf(items.first());
    held.lineOrder = element->elementType() == ElementType::Line ? lines.indexOf(static_cast<LineItem *>(element)) : -1;
    held.scaleOrder = element->elementType() == ElementType::ScaleLine
        ? scaleLines.indexOf(static_cast<ScaleLineItem *>(element))
        : -1;
    for (IItemQGraphics *item : qAsConst(items)) {
        if (item->scene())
            scene->removeItem(item);
        elements.removeOne(item);
        known.remove(item);
    }
    finished.removeOne(element);
    if (held.lineOrder >= 0)
        lines.removeAt(held.lineOrder);
    if (held.scaleOrder >= 0)
        scaleLines.removeAt(held.scaleOrder);
    if (announce) {
        Q_EMIT q->signal_OnElementRemoved(element);
        repaintScene();
        if (element->elementType() == ElementType::ScaleLine)
            announceAllCrossings();
    }
    return held;
}

void OpertaionFramePrivate::attach(const DetachedElement &held, bool settle)
{
    QList<IItemQGraphics *> items;
    if (held.group) {
        for (SelectCircleItem *c : held.group->circles())
            items << c;
        groups.append(held.group);
    }
    items << held.element;
    int at = qBound(0, held.order, elements.size());
    for (IItemQGraphics *item : qAsConst(items)) {
        // Back at its place in the stacking order, not on top of everything.
        scene->addItem(item);
        for (int i = at; i < elements.size(); ++i) {
            if (elements.at(i)->scene() == scene && !elements.at(i)->parentItem()) {
                item->stackBefore(elements.at(i));
                break;
            }
        }
        elements.insert(at++, item);
    }
    if (held.lineOrder >= 0)
        lines.insert(qBound(0, held.lineOrder, lines.size()), static_cast<LineItem *>(held.element));
    if (held.scaleOrder >= 0)
        scaleLines.insert(qBound(0, held.scaleOrder, scaleLines.size()), static_cast<ScaleLineItem *>(held.element));
    const int row = qBound(0, held.row, finished.size());
    finished.insert(row, held.element);
    Q_EMIT q->signal_OnElementRestored(held.element, row);
    if (!settle)
        return;
    rememberStates();
    announceAllCrossings();
    selectElement(held.element);
}

void OpertaionFramePrivate::destroy(const DetachedElement &held)
{
    if (held.group) {
        delete held.group->first();
        delete held.group->second();
        delete held.group;
    }
    delete held.element;
}

void OpertaionFramePrivate::takeForClear(HeldImage *image, QList<DetachedElement> *held, bool announce)
{
    // Last first, so that every element's places are those it had with all
    // the earlier ones present; brought back first to last.
    held->clear();
    while (!finished.isEmpty())
        held->prepend(detach(finished.last(), false));
    // Told afterwards: the crossings of what is left need no telling.
    if (announce) {
        for (const DetachedElement &e : qAsConst(*held))
            Q_EMIT q->signal_OnElementRemoved(e.element);
    }
    // Anything else left on the canvas is half made and has no way back.
    const QList<IItemQGraphics *> rest = elements;
    for (IItemQGraphics *e : rest) {
        scene->removeItem(e);
        delete e;
    }
    elements.clear();
    lines.clear();
    scaleLines.clear();
    known.clear();

    image->item = backImage;
    image->source = source;
    image->window = window;
    image->defaultWindow = defaultWindow;
    image->path = imagePath;
    image->sceneRect = scene->sceneRect();
    image->calibrated = calibration->isSet();
    image->millimetresPerPixel = calibration->millimetresPerPixel();
    if (backImage)
        scene->removeItem(backImage);
    backImage = nullptr;
    // The empty canvas needs no scroll bars.
    scene->setSceneRect(QRectF(0, 0, 1, 1));
    source = QImage();
    window = defaultWindow = DisplayWindow();
    // The scale belonged to the image.
    calibration->clear();
    imagePath.clear();
    activeType = ElementType::None;
    view->resetZoomFloor();
    largeTipLabel->show();
    repaintScene();
}

void OpertaionFramePrivate::restoreCleared(const HeldImage &image, const QList<DetachedElement> &held)
{
    imagePath = image.path;
    source = image.source;
    window = image.window;
    defaultWindow = image.defaultWindow;
    scene->setSceneRect(image.sceneRect);
    backImage = image.item;
    if (backImage) {
        scene->addItem(backImage);
        // Beneath every element, as when it was opened first.
        if (!elements.isEmpty())
            backImage->stackBefore(elements.first());
    }
    if (image.calibrated)
        calibration->set(image.millimetresPerPixel);
    largeTipLabel->hide();
    for (const DetachedElement &e : held)
        attach(e, false);
    rememberStates();
    announceAllCrossings();
    if (!finished.isEmpty())
        selectElement(finished.last());
    repaintScene();
}

// ---------------------------------------------------------------- crossing ratio

void OpertaionFramePrivate::onWindowDragStarted()
{
    windowAtDragStart = window;
}

void OpertaionFramePrivate::onWindowDragged(QPoint offset)
{
    // A screen pixel moves the window by 1/256 of the default window's width:
    // right widens it (less contrast), down raises its centre (darker).
    const double step = qMax(1.0, defaultWindow.width()) / 256.0;
    pendingWindow = windowAtDragStart.moved(offset.y() * step, offset.x() * step);
    if (windowScheduled)
        return;
    windowScheduled = true;
    QMetaObject::invokeMethod(this, &OpertaionFramePrivate::applyPendingWindow, Qt::QueuedConnection);
}

void OpertaionFramePrivate::applyPendingWindow()
{
    windowScheduled = false;
    showWindow(pendingWindow);
}

void OpertaionFramePrivate::showWindow(const DisplayWindow &w)
{
    if (!backImage || source.isNull() || w == window)
        return;
    window = w;
    // The decoded image is converted once per change; repaints draw the result.
    backImage->setImage(window.apply(source));
}

QRectF OpertaionFramePrivate::imageRect() const
{
    return scene->sceneRect();
}

void OpertaionFramePrivate::emitSelected(IItemQGraphics *element)
{
    Q_EMIT q->signal_OnElementSelected(element);
    if (element && element->elementType() == ElementType::Line && isElement(element))
        announceCrossing(static_cast<LineItem *>(element));
    announceLength(element);
}

void OpertaionFramePrivate::emitCompleted(IItemQGraphics *element)
{
    // The finished element is the current one on the canvas too, as it is
    // in the record and the property panel.
    paintSelection(element);
    repaintScene();
    Q_EMIT q->signal_OnAddElementCompleted(element);
    if (element && element->elementType() == ElementType::Line && isElement(element))
        announceCrossing(static_cast<LineItem *>(element));
    announceLength(element);
}

double OpertaionFramePrivate::elementLength(IItemQGraphics *element) const
{
    if (element->elementType() == ElementType::Line)
        return lineEnds(static_cast<LineItem *>(element)).length();
    if (element->elementType() == ElementType::ScaleLine)
        return placedEnds(static_cast<ScaleLineItem *>(element)).length();
    return 0.0;
}

void OpertaionFramePrivate::announceLength(IItemQGraphics *element)
{
    if (!element || !isElement(element))
        return;
    const int type = element->elementType();
    if (type == ElementType::Line || type == ElementType::ScaleLine)
        Q_EMIT q->signal_OnElementLengthChanged(element, elementLength(element));
}

QVector<QLineF> OpertaionFramePrivate::collidingRulerEnds(LineItem *line) const
{
    // The rulers whose outlines' boxes meet the line's, oldest first: the
    // candidates that a collision search over those boxes has always given,
    // whatever shapes the items take presses in.
    QVector<QLineF> ends;
    const QRectF box = line->mapRectToScene(line->outline().boundingRect());
    for (ScaleLineItem *ruler : scaleLines) {
        // A hidden ruler measures nothing: the user cannot see what it says.
        if (!ruler->isVisible() || !ruler->mapRectToScene(ruler->outline().boundingRect()).intersects(box))
            continue;
        const QLineF counting = ruler->countingEnds();
        if (counting.length() > 0)
            ends << counting;
    }
    return ends;
}

QLineF OpertaionFramePrivate::lineEnds(LineItem *line) const
{
    const QList<SelectCircleItem *> circles = circlesOf(line);
    if (circles.size() == 2)
        return QLineF(circles.at(0)->pos(), circles.at(1)->pos());
    return placedEnds(line);
}

bool OpertaionFramePrivate::countingCrossing(LineItem *line, double *ratio, QLineF *ruler) const
{
    const QLineF ends = lineEnds(line);
    for (const QLineF &r : collidingRulerEnds(line)) {
        double value = 0.0;
        if (!Measurements::crossingRatio(r, ends, &value))
            continue;
        *ratio = value;
        if (ruler)
            *ruler = r;
        return true;
    }
    return false;
}

void OpertaionFramePrivate::announceCrossing(LineItem *line)
{
    double ratio = 0.0;
    const bool crosses = countingCrossing(line, &ratio);
    if (crosses)
        Q_EMIT q->signal_OnLinesScaleChanged(line, ratio);
    Q_EMIT q->signal_OnLineCrossingChanged(line, crosses, crosses ? ratio : 0.0,
                                           circlesOf(line).size() == 2);
}

void OpertaionFramePrivate::announceAllCrossings()
{
    for (LineItem *line : qAsConst(lines))
        announceCrossing(line);
}

void OpertaionFramePrivate::applyScaleValue(IItemQGraphics *graphic, double ratio, int fixedEnd)
{
    if (!graphic || graphic->elementType() != ElementType::Line)
        return;
    auto *line = static_cast<LineItem *>(graphic);
    const QList<SelectCircleItem *> circles = circlesOf(line);
    QLineF ruler;
    double now = 0.0;
    // An auxiliary line has no circle to move, and a line that crosses no
    // visible ruler has no ratio to set: the panel is put right again.
    if (circles.size() != 2 || !std::isfinite(ratio) || !countingCrossing(line, &now, &ruler)) {
        announceCrossing(line);
        return;
    }

    const QPointF P = ruler.p1() + ratio * (ruler.p2() - ruler.p1());
    SelectCircleItem *fixed = circles.at(fixedEnd == 0 ? 0 : 1);
    SelectCircleItem *moved = circles.at(fixedEnd == 0 ? 1 : 0);
    const QPointF F = fixed->pos();
    const QPointF M = moved->pos();
    // The moved end keeps its height and slides horizontally until the line
    // from the fixed end through P reaches it. P must then lie between the
    // two ends, or the line would no longer cross the ruler at all.
    const double t = (P.y() - F.y()) / (M.y() - F.y());
    QPointF target = M;
    if (P.y() != F.y())
        target.setX(F.x() + (P.x() - F.x()) * (M.y() - F.y()) / (P.y() - F.y()));
    if (P.y() == F.y() || !std::isfinite(t) || t < -1e-9 || t > 1.0 + 1e-9 || !isFinitePoint(target)) {
        Q_EMIT q->signal_OnTipChanged(0, OpertaionFrame::tr("直线无法在该比例处与比例尺相交，未移动顶点圆！"));
        announceCrossing(line);
        return;
    }
    if (!imageRect().contains(target)) {
        Q_EMIT q->signal_OnTipChanged(0, OpertaionFrame::tr("比例超出影像范围，未移动顶点圆！"));
        announceCrossing(line);
        return;
    }

    scalePropagating = true;
    moved->setPos(target);
    onCircleMoved(moved);
    scalePropagating = false;
    repaintScene();
    announceCrossing(line);
    commit(OpertaionFrame::tr("设置比例"));
}
