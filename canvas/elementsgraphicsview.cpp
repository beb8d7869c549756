#include "canvas/elementsgraphicsview.h"
#include "canvas/elementsgraphicsview_p.h"
#include "canvas/labellayout.h"

#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

#include "canvas/iitemqgraphics.h"
#include "canvas/imageoverlay.h"

namespace {
// Base of the zoom curve: 2.718 exactly, not e, so the reachable scales stay
// those users know (about 0.5169 to 2.7729).
constexpr double kZoomBase = 2.718;
constexpr double kMinScale = 0.5;
constexpr double kMaxScale = 2.8;
// The zoom keys: a step of 1.25 times, up to 16 times (a small CT fitted to
// the screen is already 6 times).
constexpr double kKeyStep = 1.25;
constexpr double kKeyMaxScale = 16.0;
} // namespace

void ElementsGraphicsViewPrivate::followScale(double s)
{
    zoomValue = 50.0 * std::log(s) / std::log(kZoomBase);
}

ElementsGraphicsView::ElementsGraphicsView(QWidget *parent)
    : QGraphicsView(parent)
    , d(new ElementsGraphicsViewPrivate(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setRenderHint(QPainter::Antialiasing, true);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    // Over the viewport, not in it: what the viewport scrolls moves its
    // children with it, and the overlay keeps its place.
    d->overlay = new ImageOverlay(this);
    // A scroll bar moved by the user is the user moving the view.
    for (QScrollBar *bar : { horizontalScrollBar(), verticalScrollBar() })
        connect(bar, &QScrollBar::actionTriggered, this, [this] { d->userMoved(); });
    // A style sheet background turns the viewport's auto-fill off, so Qt
    // takes it for see-through and repaints every ancestor under the whole
    // view on each frame. Marked opaque, it paints its own background.
    updateViewportOpacity();
}

ElementsGraphicsView::~ElementsGraphicsView()
{
    delete d;
}

void ElementsGraphicsView::paintEvent(QPaintEvent *event)
{
    QWidget *port = viewport();
    if (port->testAttribute(Qt::WA_OpaquePaintEvent)) {
        // What shows under the scene otherwise: the view's background, which
        // the style sheet puts in the palette, or the viewport's own fill.
        QPainter painter(port);
        painter.setClipRegion(event->region());
        painter.fillRect(event->region().boundingRect(), port->palette().brush(port->backgroundRole()));
    }
    QGraphicsView::paintEvent(event);
}

bool ElementsGraphicsView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        updateViewportOpacity();
        break;
    case QEvent::Resize:
        // Also when the scroll bars came or went: the overlay covers the
        // viewport exactly.
        d->overlay->setGeometry(viewport()->geometry());
        d->overlay->raise();
        break;
    default:
        break;
    }
    return QGraphicsView::viewportEvent(event);
}

void ElementsGraphicsView::updateViewportOpacity()
{
    // Only a background that covers everything may stand in for what lies
    // beneath; a see-through one leaves the painting to Qt.
    QWidget *port = viewport();
    port->setAttribute(Qt::WA_OpaquePaintEvent, port->palette().brush(port->backgroundRole()).isOpaque());
}

void ElementsGraphicsView::zoomIn(double step)
{
    if (d->zoomValue > 100.0 && step != 0)
        return;
    d->zoomValue += step;
    const double s = std::pow(kZoomBase, d->zoomValue / 50.0);
    if (s > kMaxScale) {
        d->zoomValue -= step;
        return;
    }
    setZoomScale(s);
}

void ElementsGraphicsView::zoomOut(double step)
{
    // A fitted floor may lie below the exponent's usual bound too.
    const double lowest = qMin(-100.0, 50.0 * std::log(d->floorScale) / std::log(kZoomBase) - 1e-6);
    if (d->zoomValue < lowest && step != 0)
        return;
    d->zoomValue -= step;
    const double s = std::pow(kZoomBase, d->zoomValue / 50.0);
    // Below the floor by more than rounding: a fitted floor is met exactly
    // when the wheel comes back down the steps it went up.
    if (s < qMin(kMinScale, d->floorScale) * (1.0 - 1e-9)) {
        d->zoomValue += step;
        return;
    }
    setZoomScale(s);
}

double ElementsGraphicsView::zoomScale() const
{
    return d->scale;
}

double ElementsGraphicsView::fittedScale(const QRectF &rect) const
{
    if (rect.isEmpty())
        return 0.0;
    // The viewport without scroll bars: the whole image needs none.
    const QSize room = maximumViewportSize();
    return qMin(room.width() / rect.width(), room.height() / rect.height());
}

void ElementsGraphicsView::fitInView(const QRectF &rect)
{
    const double s = fittedScale(rect);
    if (!(s > 0))
        return;
    d->keepOpened = false;
    setZoomScale(s);
    // The wheel goes on from here, and may come back down to it.
    d->followScale(s);
    d->floorScale = qMin(kMinScale, s);
    keepCentred(rect.center());
}

void ElementsGraphicsView::showOpened(const QRectF &rect)
{
    d->opened = rect;
    d->keepOpened = true;
    d->carried = { d->scale, d->zoomValue, d->floorScale };
    d->showOpened();
}

void ElementsGraphicsViewPrivate::showOpened()
{
    // At one image pixel to a screen pixel, is the image larger than the
    // canvas without scroll bars?
    const double fitted = q->fittedScale(opened);
    if (fitted > 0 && fitted < 1.0) {
        q->setZoomScale(fitted);
        followScale(fitted);
        floorScale = qMin(kMinScale, fitted);
    } else if (scale != carried.scale) {
        // It fits: the zoom it found stays, as it always did.
        q->setZoomScale(carried.scale);
        zoomValue = carried.zoomValue;
        floorScale = carried.floorScale;
    }
    q->keepCentred(opened.center());
}

void ElementsGraphicsView::keepCentred(const QPointF &point)
{
    d->centre = point;
    d->keepCentred = true;
    centerOn(point);
}

ImageOverlay *ElementsGraphicsView::overlay() const
{
    return d->overlay;
}

void ElementsGraphicsView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    // Also when the scroll bars came or went with a new scale.
    if (d->keepOpened)
        d->showOpened();
    else if (d->keepCentred)
        centerOn(d->centre);
}

void ElementsGraphicsView::showActualSize()
{
    const QPointF centre = d->keepCentred ? d->centre : mapToScene(viewport()->rect().center());
    setZoomScale(1.0);
    d->zoomValue = 1.0;
    resetZoomFloor();
    centerOn(centre);
    d->userMoved();
}

void ElementsGraphicsView::stepAboutCentre(bool in)
{
    const double now = d->scale;
    double next = now;
    if (in) {
        if (now >= kKeyMaxScale * (1.0 - 1e-9))
            return;
        next = qMin(now * kKeyStep, kKeyMaxScale);
    } else {
        const double floor = scene() ? fittedScale(scene()->sceneRect()) : 0.0;
        if (!(floor > 0) || now <= floor * (1.0 + 1e-9))
            return;
        next = qMax(now / kKeyStep, floor);
    }
    const QPointF centre = d->keepCentred ? d->centre : mapToScene(viewport()->rect().center());
    setZoomScale(next);
    centerOn(centre);
    d->userMoved();
    // The wheel steps on from here and never jumps back into its own range.
    d->followScale(next);
    if (next < d->floorScale)
        d->floorScale = next;
}

void ElementsGraphicsView::resetZoomFloor()
{
    d->floorScale = kMinScale;
}

void ElementsGraphicsView::setSpaceHeld(bool held)
{
    d->spaceHeld = held;
}

void ElementsGraphicsView::setWindowDragAllowed(const std::function<bool()> &allowed)
{
    d->windowDragAllowed = allowed;
}

void ElementsGraphicsView::setPressTakenByTool(const std::function<bool()> &taken)
{
    d->pressTakenByTool = taken;
}

void ElementsGraphicsView::setToolPressTarget(const std::function<QGraphicsItem *()> &target)
{
    d->toolPressTarget = target;
}

void ElementsGraphicsView::setLabelArranger(const std::function<void()> &arrange)
{
    d->arrangeLabels = arrange;
}

void ElementsGraphicsView::setZoomScale(double s)
{
    setTransform(QTransform::fromScale(s, s));
    d->scale = s;
    if (!scene())
        return;
    for (QGraphicsItem *item : scene()->items())
        if (auto *element = dynamic_cast<IItemQGraphics *>(item))
            element->setViewScale(s);
    // The texts keep their size on screen: at another zoom they crowd or
    // spread, and are arranged again.
    if (d->arrangeLabels)
        d->arrangeLabels();
    else
        LabelLayout::arrange(scene());
}

void ElementsGraphicsView::wheelEvent(QWheelEvent *event)
{
    d->userMoved();
    if (event->modifiers() & Qt::ControlModifier) {
        // The vertical delta, or the horizontal one for a sideways wheel, as
        // the old single-axis delta reported it.
        const QPoint angle = event->angleDelta();
        const int delta = angle.y() != 0 ? angle.y() : angle.x();
        if (delta > 0)
            zoomIn(2.0);
        else
            zoomOut(2.0);
        event->accept();
        return;
    }
    QGraphicsView::wheelEvent(event);
}

bool ElementsGraphicsView::isButtonHeld() const
{
    return d->held != Qt::NoButton;
}

void ElementsGraphicsView::mousePressEvent(QMouseEvent *event)
{
    d->held = event->buttons();
    d->userMoved();
    // A pan scrolls the canvas and is nothing else: no tool sees it, no
    // element takes it.
    if (!d->panning && (event->button() == Qt::MiddleButton
                        || (event->button() == Qt::LeftButton && d->spaceHeld && event->buttons() == Qt::LeftButton))) {
        d->panning = true;
        d->panFrom = event->pos();
        viewport()->setCursor(Qt::ClosedHandCursor);
        event->accept();
        return;
    }
    if (d->panning || d->windowDragging) {
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton && event->buttons() == Qt::RightButton && d->windowDragAllowed
        && d->windowDragAllowed()) {
        d->windowDragging = true;
        d->windowFrom = event->pos();
        Q_EMIT singal_OnWindowDragStarted();
        event->accept();
        return;
    }
    const QPointF pos(event->pos());
    if (event->button() == Qt::LeftButton && event->modifiers() == Qt::ControlModifier) {
        d->lastKey = Qt::Key_Control;
        d->controlDragging = 1;
        Q_EMIT singal_OnMouseControlPressed(pos);
    } else {
        d->lastKey = Qt::Key_unknown;
        d->controlDragging = 0;
    }
    Q_EMIT singal_OnMousePressed(pos);
    if (d->pressTakenByTool && d->pressTakenByTool()) {
        // Only what the tool has just built may take the press, and only
        // where it lies on top: a landmark under a new line's end stays put.
        QGraphicsItem *own = d->toolPressTarget ? d->toolPressTarget() : nullptr;
        QGraphicsItem *top = nullptr;
        for (QGraphicsItem *item : items(event->pos())) {
            if (item->acceptedMouseButtons() & event->button()) {
                top = item;
                break;
            }
        }
        if (!own || top != own) {
            d->toolPress = true;
            event->accept();
            return;
        }
    }
    QGraphicsView::mousePressEvent(event);
}

void ElementsGraphicsView::mouseMoveEvent(QMouseEvent *event)
{
    if (d->panning) {
        const QPoint step = event->pos() - d->panFrom;
        d->panFrom = event->pos();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - step.x());
        verticalScrollBar()->setValue(verticalScrollBar()->value() - step.y());
        event->accept();
        return;
    }
    if (d->windowDragging) {
        Q_EMIT singal_OnWindowDragged(event->pos() - d->windowFrom);
        event->accept();
        return;
    }
    const QPointF pos(event->pos());
    if (d->controlDragging == 1 && d->lastKey == Qt::Key_Control)
        Q_EMIT singal_OnMouseControlMoved(pos);
    Q_EMIT singal_OnMouseMoved(pos);
    if (d->toolPress) {
        event->accept();
        return;
    }
    if (event->buttons() == Qt::NoButton && d->pressTakenByTool && d->pressTakenByTool()) {
        // A chosen tool: the elements under the mouse are not hovered (a
        // hovered handle would take the next press as a drag of its own).
        if (!d->hoverWithheld) {
            d->hoverWithheld = true;
            QEvent leave(QEvent::Leave);
            QGraphicsView::viewportEvent(&leave);
        }
        event->accept();
        return;
    }
    d->hoverWithheld = false;
    // The scene maps a move into an item through the place it last drew it
    // at: a move arriving before the item dragged by the one before was
    // drawn would be counted from there, and the item would run ahead of
    // the mouse. Asking for its transform brings that place up to date.
    if (QGraphicsItem *grabber = scene() ? scene()->mouseGrabberItem() : nullptr)
        grabber->sceneTransform();
    QGraphicsView::mouseMoveEvent(event);
}

void ElementsGraphicsView::mouseReleaseEvent(QMouseEvent *event)
{
    d->held = event->buttons();
    if (d->windowDragging) {
        if (!(event->buttons() & Qt::RightButton))
            d->windowDragging = false;
        event->accept();
        return;
    }
    if (d->panning) {
        // The pan ends when its button is let go; other releases meanwhile
        // belong to it too.
        if (!(event->buttons() & (Qt::MiddleButton | Qt::LeftButton))) {
            d->panning = false;
            viewport()->unsetCursor();
        }
        event->accept();
        return;
    }
    d->lastKey = Qt::Key_unknown;
    d->controlDragging = 0;
    Q_EMIT singal_OnMouseReleased(QPointF(event->pos()));
    if (d->toolPress) {
        d->toolPress = event->buttons() != Qt::NoButton;
        event->accept();
    } else {
        QGraphicsView::mouseReleaseEvent(event);
    }
    Q_EMIT signal_OnMouseGestureEnded();
}

void ElementsGraphicsView::mouseDoubleClickEvent(QMouseEvent *event)
{
    d->held = event->buttons();
    // The second press during a pan or a window drag is theirs, as the first
    // was: an element taking it would keep the mouse with no release to come.
    if (d->panning || d->windowDragging) {
        event->accept();
        return;
    }
    // The second press of a right double click: the window goes back to its
    // default, where a right drag would have set it.
    if (event->button() == Qt::RightButton && d->windowDragAllowed && d->windowDragAllowed()) {
        Q_EMIT singal_OnWindowReset();
        event->accept();
        return;
    }
    // Two quick clicks for a chosen tool are two presses.
    if (d->pressTakenByTool && d->pressTakenByTool()) {
        Q_EMIT singal_OnMousePressed(QPointF(event->pos()));
        d->toolPress = true;
        event->accept();
        return;
    }
    QGraphicsView::mouseDoubleClickEvent(event);
}

void ElementsGraphicsView::keyPressEvent(QKeyEvent *event)
{
    d->lastKey = event->modifiers() == Qt::ControlModifier ? int(Qt::Key_Control) : int(Qt::Key_unknown);
    QGraphicsView::keyPressEvent(event);
}
