#include "items/scalelineitem.h"
#include "items/scalelineitem_p.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <cmath>

#include "canvas/namelabel.h"

#include "items/geometry.h"
#include "items/hitshape.h"
#include "items/ink.h"
#include "items/lineplacement.h"

namespace {
// The "0" mark: its centre this far beyond the end, and half its box, in
// screen pixels.
constexpr double kZeroMarkDistance = 16.0;
constexpr double kZeroMarkHalf = 12.0;

} // namespace

void ScaleLineItemPrivate::rebuildEndSquares()
{
    hitsValid = false;
    const QPolygonF &o = body.outline;
    if (o.size() < 2)
        return;
    firstEndSquare = HitShape::square(o.at(0));
    secondEndSquare = HitShape::square(o.at(o.size() - 2));
}

QRectF ScaleLineItemPrivate::ringAround(const QPolygonF &square) const
{
    const QPointF c = square.boundingRect().center();
    // Radius 10, and the ring's own pen.
    const double r = 10.0 + q->strokeWidth(1.0) / 2 + 1;
    return QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r);
}

QPointF ScaleLineItemPrivate::zeroMarkCentre() const
{
    const QLineF ends = q->countingEnds();
    if (ends.isNull())
        return q->mapFromScene(ends.p1());
    const QPointF zero = q->mapFromScene(ends.p1());
    const QPointF other = q->mapFromScene(ends.p2());
    const QLineF away(other, zero);
    return zero + (zero - other) / away.length() * (kZeroMarkDistance / q->viewScale());
}

QRectF ScaleLineItemPrivate::zeroMarkRect() const
{
    const double half = kZeroMarkHalf / q->viewScale();
    const QPointF c = zeroMarkCentre() + q->labelOffset(0) / q->viewScale();
    return QRectF(c.x() - half, c.y() - half, 2 * half, 2 * half);
}

QRectF ScaleLineItemPrivate::zeroInkBox() const
{
    if (zeroInk.isNull()) {
        // The glyph as drawMark() lays it, centred on the mark's centre,
        // with its outline.
        const QFontMetricsF metrics(QGuiApplication::font());
        const QString zero = QStringLiteral("0");
        zeroInk = metrics.tightBoundingRect(zero)
                      .translated(-metrics.horizontalAdvance(zero) / 2, (metrics.ascent() - metrics.descent()) / 2)
                      .adjusted(-2, -2, 2, 2);
    }
    const double k = 1.0 / q->viewScale();
    const QPointF c = zeroMarkCentre();
    return QRectF(c + zeroInk.topLeft() * k, zeroInk.size() * k);
}

ScaleLineItem::ScaleLineItem()
    : ScaleLineItem(new ScaleLineItemPrivate(this))
{
}

ScaleLineItem::ScaleLineItem(ScaleLineItemPrivate *dd)
    : TurnedBodyItem(&dd->body)
    , d(dd)
{
    setElementType(ElementType::ScaleLine);
    setAcceptHoverEvents(true);
    setFlag(QGraphicsItem::ItemIsSelectable, true);
    setCursor(Qt::ArrowCursor);
    d->rebuildEndSquares();
}

ScaleLineItem::~ScaleLineItem()
{
    delete d;
}

ScaleLineItem *ScaleLineItem::of(IItemQGraphics *element)
{
    return dynamic_cast<ScaleLineItem *>(element);
}

void ScaleLineItem::bodyRectChanged()
{
    d->rebuildEndSquares();
    update();
}

void ScaleLineItem::setScaleLineColor(const QColor &color)
{
    d->lineColor = color;
}

QColor ScaleLineItem::scaleLineColor() const
{
    return d->lineColor;
}

void ScaleLineItem::setEditable(bool editable)
{
    d->editable = editable;
    if (editable)
        setFlags(flags() | QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsFocusable
                 | QGraphicsItem::ItemIsSelectable);
    else
        setFlag(QGraphicsItem::ItemIsMovable, false);
}

bool ScaleLineItem::isEditable() const
{
    return d->editable;
}

int ScaleLineItemPrivate::endZoneAt(const QPointF &p) const
{
    if (firstEndSquare.containsPoint(p, Qt::WindingFill))
        return ScaleLineItem::FirstEnd;
    if (secondEndSquare.containsPoint(p, Qt::WindingFill))
        return ScaleLineItem::SecondEnd;
    return TurnedBody::NoZone;
}

void ScaleLineItem::setReversed(bool reversed)
{
    if (reversed == d->reversed)
        return;
    // The mark moves to the other end.
    prepareGeometryChange();
    d->reversed = reversed;
    update();
}

bool ScaleLineItem::isReversed() const
{
    return d->reversed;
}

void ScaleLineItem::setMedialEnd(int end)
{
    if (end != 0 && end != 1)
        end = -1;
    if (end == d->medialEnd)
        return;
    prepareGeometryChange();
    d->medialEnd = end;
    if (end >= 0) {
        d->sideMarks[0].setLines({ end == 0 ? tr("内") : tr("外") });
        d->sideMarks[1].setLines({ end == 0 ? tr("外") : tr("内") });
    }
    d->hitsValid = false;
    update();
}

int ScaleLineItem::medialEnd() const
{
    return d->medialEnd;
}

QPointF ScaleLineItem::sideMarkAt(int i) const
{
    // Beyond the end, outside the "0" at the counting end.
    const QLineF ends(mapFromScene(countingEnds().p1()), mapFromScene(countingEnds().p2()));
    const QPointF end = i == 0 ? ends.p1() : ends.p2();
    const QPointF other = i == 0 ? ends.p2() : ends.p1();
    const QLineF away(other, end);
    const QPointF u = away.length() > 0 ? (end - other) / away.length() : QPointF(1, 0);
    const double k = 1.0 / viewScale();
    const QPointF centre = end + u * ((i == 0 ? 38.0 : 18.0) * k);
    const QSizeF size = d->sideMarks[i].size() * k;
    return centre - QPointF(size.width() / 2, size.height() / 2);
}

QLineF ScaleLineItem::countingEnds() const
{
    if (d->body.outline.size() < 5)
        return QLineF(pos(), pos());
    const QLineF ends = placedEnds(this);
    QPointF a = ends.p1();
    QPointF b = ends.p2();
    // Upright within rounding (the body's corners are turned in single
    // precision), the upper end counts first.
    const double dx = b.x() - a.x();
    const double upright = 1e-6 * QLineF(a, b).length();
    if (dx < -upright || (std::fabs(dx) <= upright && b.y() < a.y()))
        std::swap(a, b);
    if (d->reversed)
        std::swap(a, b);
    return QLineF(a, b);
}

int ScaleLineItem::hoverZone() const
{
    return d->endHover ? d->zone : 0;
}

QRectF ScaleLineItem::boundingRect() const
{
    QRectF box = d->body.extent(strokeWidth(lineWidth()))
                     .united(d->ringAround(d->firstEndSquare))
                     .united(d->ringAround(d->secondEndSquare))
                     .united(d->zeroMarkRect());
    if (d->medialEnd >= 0 && countingEnds().length() > 0) {
        for (int i = 0; i < 2; ++i)
            box = box.united(d->sideMarks[i].bounds(sideMarkAt(i) + labelOffset(1 + i) / viewScale(), viewScale()));
    }
    return box;
}

QPainterPath ScaleLineItem::shape() const
{
    if (!d->hitsValid) {
        d->hits = d->body.hitArea();
        HitShape::add(&d->hits, d->firstEndSquare);
        HitShape::add(&d->hits, d->secondEndSquare);
        d->hitsValid = true;
    }
    return d->hits;
}

QVector<IItemQGraphics::Label> ScaleLineItem::labels() const
{
    if (d->body.outline.size() < 5 || countingEnds().length() <= 0)
        return {};
    QVector<Label> all{ { d->zeroInkBox().translated(scenePos()), countingEnds().p1() } };
    if (d->medialEnd >= 0) {
        all << Label{ d->sideMarks[0].bounds(sideMarkAt(0), viewScale()).translated(scenePos()), countingEnds().p1() }
            << Label{ d->sideMarks[1].bounds(sideMarkAt(1), viewScale()).translated(scenePos()), countingEnds().p2() };
    }
    return all;
}

void ScaleLineItem::labelOffsetsChanged()
{
    d->hitsValid = false;
}

void ScaleLineItem::viewScaleChanged()
{
    d->body.setStripWidth(hitHalfWidth(8.0));
    d->hitsValid = false;
}

void ScaleLineItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // A "0" moved off other texts is a picture of its own (see AngleItem).
    const bool apart = !labelOffset(0).isNull();
    PictureCache::State state;
    state << d->body.outline << d->lineColor << d->markColor << lineWidth() << d->endHover << d->zone
          << viewScale() << d->reversed << apart;
    // The hover ring reaches 10 px beyond the end it marks.
    const double margin = qMax(strokeWidth(lineWidth()) + 1.0, 12.0 + strokeWidth(1.0));
    QRectF extent = d->body.outline.boundingRect().adjusted(-margin, -margin, margin, margin);
    if (!apart)
        extent = extent.united(d->zeroMarkRect());
    d->picture.paint(painter, extent, state.bytes(), [this, apart](QPainter *p) { draw(p, !apart); });
    if (d->medialEnd >= 0 && d->body.outline.size() >= 5 && countingEnds().length() > 0) {
        for (int i = 0; i < 2; ++i) {
            const QPointF at = sideMarkAt(i) + labelOffset(1 + i) / viewScale();
            if (!labelOffset(1 + i).isNull()) {
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing, true);
                drawLeader(painter, 1 + i, mapFromScene(i == 0 ? countingEnds().p1() : countingEnds().p2()),
                           d->sideMarks[i].bounds(at, viewScale()), d->lineColor);
                painter->restore();
            }
            d->sideMarks[i].draw(painter, at, viewScale(), d->lineColor);
        }
    }
    if (!apart || d->body.outline.size() < 5 || countingEnds().length() <= 0)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    drawLeader(painter, 0, mapFromScene(countingEnds().p1()),
               d->zeroInkBox().translated(labelOffset(0) / viewScale()), d->lineColor);
    painter->restore();
    PictureCache::State mark;
    mark << d->zeroMarkCentre() << d->lineColor << viewScale() << labelOffset(0);
    d->markPicture.paint(painter, d->zeroMarkRect(), mark.bytes(), [this](QPainter *p) { drawZeroMark(p); });
}

void ScaleLineItem::draw(QPainter *painter, bool withMark) const
{
    const QPolygonF &o = d->body.outline;
    // The outline stroked with the line's pen, filled from its precomputed
    // merged shape (see LineItem::paint).
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(d->lineColor));
    Ink::draw(painter, d->body.outlineStroke(bodyPenWidth(lineWidth())));
    painter->setBrush(Qt::NoBrush);

    if (o.size() >= 2) {
        painter->setPen(QPen(QBrush(d->markColor), strokeWidth(lineWidth()), Qt::SolidLine, Qt::SquareCap,
                             Qt::BevelJoin));
        const QPointF a = o.at(0);
        const QPointF b = o.at(o.size() - 2);
        // The same eleven points, handed to the painter in one call.
        QPointF dots[11];
        for (int i = 0; i <= 10; ++i)
            dots[i] = a + i * (b - a) / 10.0;
        painter->drawPoints(dots, 11);
    }

    if (withMark)
        drawZeroMark(painter);

    if (d->endHover) {
        painter->setPen(QPen(QBrush(d->markColor), strokeWidth(1), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        if (d->zone == FirstEnd)
            painter->drawEllipse(d->firstEndSquare.boundingRect().center(), 10.0, 10.0);
        else if (d->zone == SecondEnd)
            painter->drawEllipse(d->secondEndSquare.boundingRect().center(), 10.0, 10.0);
    }
}

void ScaleLineItem::drawZeroMark(QPainter *painter) const
{
    if (d->body.outline.size() < 5 || countingEnds().length() <= 0)
        return;
    // At a constant size on screen, outlined like the degree text so that it
    // reads on bright bone.
    const QPointF shift = labelOffset(0) / viewScale();
    painter->save();
    painter->translate(d->zeroMarkCentre() + shift);
    painter->scale(1.0 / viewScale(), 1.0 / viewScale());
    const QString zero = QStringLiteral("0");
    const QFontMetricsF metrics(painter->font());
    QPainterPath text;
    text.addText(QPointF(-metrics.horizontalAdvance(zero) / 2, (metrics.ascent() - metrics.descent()) / 2),
                 painter->font(), zero);
    NameLabel::drawOutlined(painter, text, d->lineColor);
    painter->restore();
}

void ScaleLineItem::hoverEnterEvent(QGraphicsSceneHoverEvent *)
{
}

void ScaleLineItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    d->zone = d->endZoneAt(event->pos());
    d->endHover = d->zone != TurnedBody::NoZone;
    setCursor(d->endHover ? Qt::DragMoveCursor : Qt::ArrowCursor);
    repaintScene();
}

void ScaleLineItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    d->endHover = false;
    setCursor(Qt::ArrowCursor);
    d->zone = 0;
    repaintScene();
}

void ScaleLineItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPointF p = event->pos();
        d->pressPos = p;
        d->posAtPress = pos();
        // The end squares lie over the strips' ends and come before them.
        d->zone = d->body.centreZoneAt(p);
        if (d->zone == TurnedBody::NoZone)
            d->zone = d->endZoneAt(p);
        if (d->zone == TurnedBody::NoZone)
            d->zone = d->body.stripAt(p);
        if (d->endHover)
            d->endPress = true;
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        if (d->body.inStrips(event->pos()))
            Q_EMIT signal_OnItemRightButtonSelected(this);
        return;
    }
    QGraphicsItem::mousePressEvent(event);
}

void ScaleLineItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // An end goes to the mouse and a turn to whole degrees: neither may
    // happen without a move.
    if (!movedOnScreen(event))
        return;
    const QPointF p = event->pos();
    switch (d->zone) {
    case TurnedBody::Handle: {
        const QPointF c = d->body.centre;
        const double a = std::atan2(p.x() - c.x(), p.y() - c.y());
        const double angle = 180.0 - std::trunc(a * 180.0 / kPi);
        setRotationAngle(angle, QPointF(TurnedBody::kBodyCentre, TurnedBody::kBodyCentre));
        setBodyRect(d->body.body, true);
        Q_EMIT signal_OnItemTurned(this);
        break;
    }
    case TurnedBody::InnerZone:
        if (d->editable) {
            setPos(pos() + p - d->pressPos);
            setBodyRect(d->body.body, true);
            Q_EMIT signal_OnItemMoved(this, pos() - d->posAtPress);
            d->posAtPress = pos();
            repaintScene();
        }
        break;
    case FirstEnd:
    case SecondEnd:
        if (d->endPress)
            Q_EMIT signal_OnItemChanged(this, d->zone, p, true);
        break;
    default:
        break;
    }
}

void ScaleLineItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    setCursor(Qt::ArrowCursor);
    if (d->body.inStrips(d->pressPos))
        Q_EMIT signal_OnItemSelected(this);
    if (d->endPress && (d->zone == FirstEnd || d->zone == SecondEnd))
        Q_EMIT signal_OnItemChanged(this, d->zone, event->pos(), false);
    d->endPress = false;
    d->zone = 0;
    QGraphicsItem::mouseReleaseEvent(event);
}

ElementState ScaleLineItem::state() const
{
    ElementState s = TurnedBodyItem::state();
    s.reversed = d->reversed;
    return s;
}

void ScaleLineItem::setState(const ElementState &state)
{
    TurnedBodyItem::setState(state);
    setReversed(state.reversed);
}

QString ScaleLineItem::kindKey() const
{
    return QStringLiteral("ruler");
}

QString ScaleLineItem::kindName() const
{
    return tr("比例尺");
}

IItemQGraphics::Features ScaleLineItem::features() const
{
    return Styled | Named | Measured | CountsRatios;
}

void ScaleLineItem::setElementColor(const QColor &color)
{
    setScaleLineColor(color);
}

QColor ScaleLineItem::elementColor() const
{
    return scaleLineColor();
}

IItemQGraphics *ScaleLineItem::clone() const
{
    auto *copy = new ScaleLineItem;
    copy->setEditable(isEditable());
    copy->setScaleLineColor(scaleLineColor());
    copy->setZValue(zValue());
    copy->setState(state());
    copy->setMedialEnd(medialEnd());
    return copy;
}

QLineF ScaleLineItem::laidEnds() const
{
    return placedEnds(this);
}

void ScaleLineItem::watch(QObject *context, const ElementHooks &hooks)
{
    if (hooks.selected)
        connect(this, &ScaleLineItem::signal_OnItemSelected, context, hooks.selected);
    if (hooks.endDragged)
        connect(this, &ScaleLineItem::signal_OnItemChanged, context, hooks.endDragged);
    if (hooks.reshaped) {
        // Dragged by its body or turned by its handle.
        connect(this, &ScaleLineItem::signal_OnItemMoved, context, [hooks](IItemQGraphics *item, QPointF) {
            hooks.reshaped(item);
        });
        connect(this, &ScaleLineItem::signal_OnItemTurned, context, hooks.reshaped);
    }
}
