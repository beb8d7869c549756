#include "operation/opertaionframe_p.h"
#include "operation/opertaionframe.h"

#include <QGraphicsScene>
#include <QLabel>
#include <cmath>

#include "canvas/backimageqgraphics.h"
#include "canvas/elementsgraphicsview.h"
#include "items/angleitem.h"
#include "items/geometry.h"
#include "items/lineitem.h"
#include "items/lineplacement.h"
#include "items/scalelineitem.h"
#include "items/selectcircleitem.h"

namespace {

// The two ends of a scale line in the scene, where the user put them, left
// end first (the upper one when it is vertical). Crossing ratios are measured
// from that first end.
bool scaleLineEnds(const ScaleLineItem *scaleLine, QPointF *first, QPointF *second)
{
    if (scaleLine->outline().size() < 5)
        return false;
    const QLineF ends = placedEnds(scaleLine);
    QPointF a = ends.p1();
    QPointF b = ends.p2();
    const double dx = b.x() - a.x();
    if (dx < -1e-9 || (std::fabs(dx) <= 1e-9 && b.y() < a.y()))
        std::swap(a, b);
    *first = a;
    *second = b;
    return true;
}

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
}

OpertaionFramePrivate::~OpertaionFramePrivate() = default;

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
    currentLine = line;
    line->setLineColor(palette.at(0));
    pressPoint = toScene(a);
    line->setPos(pressPoint);
    scene->addItem(line);
    elements.append(line);
    lines.append(line);
    placeLine(line, pressPoint, toScene(b));
    return line;
}

// ---------------------------------------------------------------- mouse

void OpertaionFramePrivate::onMousePressed(QPointF pos)
{
    // Another button pressed while one is still held starts nothing: it would
    // leave a half-made element behind, or a third vertex circle that no
    // double click can ever confirm.
    if (mousePressed)
        return;
    switch (activeType) {
    case ElementType::Line: {
        LineItem *line = createLine(pos, pos);
        // The line being drawn must not take the press that creates it.
        line->setAcceptedMouseButtons(Qt::NoButton);
        selectElement(line);
        break;
    }
    case ElementType::Circle: {
        auto *circle = new SelectCircleItem;
        // Vertex circles are handles: they stay above the lines, whose
        // bounding boxes would otherwise swallow every press on them.
        circle->setZValue(1);
        pressPoint = toScene(pos);
        circle->setPos(pressPoint);
        scene->addItem(circle);
        elements.append(circle);
        connect(circle, &SelectCircleItem::signal_OnItemSelected, this,
                [this](SelectCircleItem *c) { selectElement(c); });
        connect(circle, &SelectCircleItem::signal_OnItemDoubleClicked, this,
                &OpertaionFramePrivate::onCircleDoubleClicked);
        connect(circle, &SelectCircleItem::signal_OnItemMoved, this, &OpertaionFramePrivate::onCircleMoved);
        if (pendingCircles.size() != 1)
            activeType = ElementType::None;
        pendingCircles.append(circle);
        break;
    }
    case ElementType::ScaleLine: {
        auto *scaleLine = new ScaleLineItem;
        currentScaleLine = scaleLine;
        scaleLine->setEditable(true);
        scaleLine->setScaleLineColor(palette.at(0));
        // Otherwise the new ruler would take this press as a body drag.
        scaleLine->setAcceptedMouseButtons(Qt::NoButton);
        pressPoint = toScene(pos);
        scaleLine->setPos(pressPoint);
        scene->addItem(scaleLine);
        elements.append(scaleLine);
        scaleLines.append(scaleLine);
        placeScaleLine(scaleLine, pressPoint, toScene(pos));
        break;
    }
    case ElementType::Angle: {
        auto *angle = new AngleItem;
        pressPoint = toScene(pos);
        angle->setAngleSize(160, 160);
        angle->setPos(pressPoint.x() - 80, pressPoint.y());
        scene->addItem(angle);
        elements.append(angle);
        connect(angle, &AngleItem::signal_OnItemSelected, this, &OpertaionFramePrivate::selectElement);
        emitCompleted(angle);
        Q_EMIT q->signal_OnTipChanged(1, OpertaionFrame::tr("添加角度完成！"));
        break;
    }
    default:
        break;
    }
    mousePressed = true;
}

void OpertaionFramePrivate::onMouseMoved(QPointF pos)
{
    if (!mousePressed)
        return;
    if (activeType == ElementType::Line && currentLine) {
        placeLine(currentLine, pressPoint, toScene(pos));
        announceCrossing(currentLine);
    } else if (activeType == ElementType::ScaleLine && currentScaleLine) {
        placeScaleLine(currentScaleLine, pressPoint, toScene(pos));
        announceAllCrossings();
    }
}

void OpertaionFramePrivate::onMouseReleased(QPointF)
{
    if (mousePressed && activeType == ElementType::Line && currentLine) {
        currentLine->setAcceptedMouseButtons(Qt::AllButtons);
        connect(currentLine, &LineItem::signal_OnItemSelected, this, &OpertaionFramePrivate::selectElement);
        LineItem *finished = currentLine;
        // Finished once: a later release must not announce it again.
        currentLine = nullptr;
        emitCompleted(finished);
        Q_EMIT q->signal_OnTipChanged(1, OpertaionFrame::tr("添加直线完成！"));
    }
    if (mousePressed && activeType == ElementType::ScaleLine && currentScaleLine) {
        currentScaleLine->setAcceptedMouseButtons(Qt::AllButtons);
        connect(currentScaleLine, &ScaleLineItem::signal_OnItemSelected, this,
                &OpertaionFramePrivate::selectElement);
        connect(currentScaleLine, &ScaleLineItem::signal_OnItemChanged, this,
                &OpertaionFramePrivate::onScaleLineEndDragged);
        // A ruler dragged by its body or turned by its handle changes the
        // crossings of the lines on it.
        connect(currentScaleLine, &ScaleLineItem::signal_OnItemMoved, this, [this] { announceAllCrossings(); });
        connect(currentScaleLine, &ScaleLineItem::signal_OnItemTurned, this, [this] { announceAllCrossings(); });
        ScaleLineItem *finished = currentScaleLine;
        currentScaleLine = nullptr;
        emitCompleted(finished);
        Q_EMIT q->signal_OnTipChanged(1, OpertaionFrame::tr("添加比例尺完成！"));
    }
    if (activeType == ElementType::Circle) {
        if (pendingCircles.size() == 2)
            activeType = ElementType::None;
    } else {
        activeType = ElementType::None;
    }
    mousePressed = false;
}

// ---------------------------------------------------------------- circle-point line

void OpertaionFramePrivate::onCircleDoubleClicked(SelectCircleItem *, QPointF)
{
    if (pendingCircles.size() == 1) {
        activeType = ElementType::Circle;
        Q_EMIT q->signal_OnTipChanged(1, OpertaionFrame::tr("请继续添加第二个顶点圆，双击圆内后确定！"));
        return;
    }
    if (pendingCircles.size() != 2)
        return;

    SelectCircleItem *first = pendingCircles.at(0);
    SelectCircleItem *second = pendingCircles.at(1);
    const QPointF a(view->mapFromScene(first->pos()));
    const QPointF b(view->mapFromScene(second->pos()));
    LineItem *line = createLine(a, b);
    circleToLine[second] = line;
    circleToLine[first] = line;
    lineToCircles[line] = QList<SelectCircleItem *>{ first, second };
    // A click on the line itself selects it with its circles: the line takes
    // the presses on its band, and one that selected nothing would be lost.
    connect(line, &LineItem::signal_OnItemSelected, this, &OpertaionFramePrivate::selectElement);
    emitCompleted(line);
    Q_EMIT q->signal_OnTipChanged(1, OpertaionFrame::tr("添加直线完成！"));
    // Lay the line exactly between the centres: the viewport passage above
    // snapped its ends to whole pixels.
    onCircleMoved(second);
    pendingCircles.clear();
    activeType = ElementType::None;
    // The line is finished already; it is not one being drawn that a later
    // release could announce a second time.
    currentLine = nullptr;
}

void OpertaionFramePrivate::onCircleMoved(SelectCircleItem *circle)
{
    const auto it = circleToLine.constFind(circle);
    if (it == circleToLine.constEnd())
        return;
    LineItem *line = it.value();
    if (!line)
        return;
    const QList<SelectCircleItem *> circles = lineToCircles.value(line);
    if (circles.size() == 2) {
        placeLine(line, circles.at(0)->pos(), circles.at(1)->pos());
        repaintScene();
    }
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

void OpertaionFramePrivate::selectElement(IItemQGraphics *element)
{
    const QColor normal = palette.at(0);
    const QColor selected = palette.at(1);
    QList<IItemQGraphics *> done;
    LineItem *groupLine = nullptr;

    for (IItemQGraphics *e : qAsConst(elements)) {
        if (!e || done.contains(e))
            continue;
        switch (e->elementType()) {
        case ElementType::Angle:
            static_cast<AngleItem *>(e)->setAngleColor(e == element ? selected : normal);
            break;
        case ElementType::ScaleLine:
            static_cast<ScaleLineItem *>(e)->setScaleLineColor(e == element ? selected : normal);
            break;
        case ElementType::Line: {
            auto *line = static_cast<LineItem *>(e);
            line->setLineColor(e == element ? selected : normal);
            if (e == element && lineToCircles.contains(line)) {
                done.append(e);
                for (SelectCircleItem *c : lineToCircles.value(line)) {
                    c->setCircleColor(selected);
                    done.append(c);
                }
            }
            break;
        }
        case ElementType::Circle: {
            auto *circle = static_cast<SelectCircleItem *>(e);
            LineItem *line = circleToLine.value(circle, nullptr);
            if (!line || !lineToCircles.contains(line))
                break; // a pending circle keeps its colour
            const QList<SelectCircleItem *> circles = lineToCircles.value(line);
            bool groupSelected = element == static_cast<IItemQGraphics *>(line);
            for (SelectCircleItem *c : circles)
                groupSelected = groupSelected || element == static_cast<IItemQGraphics *>(c);
            done.append(line);
            for (SelectCircleItem *c : circles) {
                done.append(c);
                c->setCircleColor(groupSelected ? selected : normal);
            }
            line->setLineColor(groupSelected ? selected : normal);
            if (groupSelected)
                groupLine = line;
            break;
        }
        default:
            break;
        }
    }

    if (element)
        emitSelected(groupLine ? static_cast<IItemQGraphics *>(groupLine) : element);
    repaintScene();
}

// ---------------------------------------------------------------- deletion

void OpertaionFramePrivate::deleteElement(IItemQGraphics *element)
{
    scene->removeItem(element);
    elements.removeOne(element);

    QString tip;
    const int type = element->elementType();
    switch (type) {
    case ElementType::Angle:
        delete static_cast<AngleItem *>(element);
        tip = OpertaionFrame::tr("删除角度成功！");
        break;
    case ElementType::ScaleLine: {
        auto *scaleLine = static_cast<ScaleLineItem *>(element);
        scaleLines.removeOne(scaleLine);
        if (currentScaleLine == scaleLine)
            currentScaleLine = nullptr;
        delete scaleLine;
        tip = OpertaionFrame::tr("删除比例尺成功！");
        break;
    }
    case ElementType::Line: {
        auto *line = static_cast<LineItem *>(element);
        lines.removeOne(line);
        if (currentLine == line)
            currentLine = nullptr;
        if (lineToCircles.contains(line)) {
            const QList<SelectCircleItem *> circles = lineToCircles.take(line);
            for (SelectCircleItem *c : circles) {
                circleToLine.remove(c);
                elements.removeOne(c);
                pendingCircles.removeAll(c);
                delete c;
            }
        }
        delete line;
        tip = OpertaionFrame::tr("删除直线成功！");
        break;
    }
    case ElementType::Circle: {
        auto *circle = static_cast<SelectCircleItem *>(element);
        QList<SelectCircleItem *> group{ circle };
        LineItem *line = circleToLine.take(circle);
        if (line && lineToCircles.contains(line)) {
            const QList<SelectCircleItem *> circles = lineToCircles.take(line);
            elements.removeOne(line);
            lines.removeOne(line);
            if (currentLine == line)
                currentLine = nullptr;
            delete line;
            for (SelectCircleItem *c : circles) {
                circleToLine.remove(c);
                elements.removeOne(c);
                if (!group.contains(c))
                    group.append(c);
            }
        }
        // A pending circle leaves the unfinished circle-point line with it;
        // once none is left the workflow is over.
        for (SelectCircleItem *c : qAsConst(group))
            pendingCircles.removeAll(c);
        if (pendingCircles.isEmpty() && activeType == ElementType::Circle)
            activeType = ElementType::None;
        qDeleteAll(group);
        tip = OpertaionFrame::tr("删除直线成功！");
        break;
    }
    default:
        break;
    }

    if (!tip.isEmpty())
        Q_EMIT q->signal_OnTipChanged(1, tip);
    repaintScene();
    if (type == ElementType::ScaleLine)
        announceAllCrossings();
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
        QPointF first, second;
        if (scaleLineEnds(ruler, &first, &second))
            ends << QLineF(first, second);
    }
    return ends;
}

QLineF OpertaionFramePrivate::lineEnds(LineItem *line) const
{
    const QList<SelectCircleItem *> circles = lineToCircles.value(line);
    if (circles.size() == 2)
        return QLineF(circles.at(0)->pos(), circles.at(1)->pos());
    return placedEnds(line);
}

bool OpertaionFramePrivate::countingCrossing(LineItem *line, double *ratio, QLineF *ruler) const
{
    const QLineF ends = lineEnds(line);
    const QPointF L1 = ends.p1(), L2 = ends.p2();
    for (const QLineF &r : collidingRulerEnds(line)) {
        const QPointF S1 = r.p1(), S2 = r.p2();
        float x = 0, y = 0;
        if (!segmentIntersection(float(S1.x()), float(S1.y()), float(S2.x()), float(S2.y()),
                                 float(L1.x()), float(L1.y()), float(L2.x()), float(L2.y()), &x, &y))
            continue;
        double value = 0.0;
        if (!distanceRatio(S1, S2, QPointF(x, y), value) || !std::isfinite(value))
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
                                           lineToCircles.value(line).size() == 2);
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
    const QList<SelectCircleItem *> circles = lineToCircles.value(line);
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
}
