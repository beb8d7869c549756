#include "items/lineitem.h"
#include "items/lineitem_p.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include "items/ink.h"
#include "items/lineplacement.h"

LineItem::LineItem()
    : LineItem(new LineItemPrivate)
{
}

LineItem::LineItem(LineItemPrivate *dd)
    : TurnedBodyItem(&dd->body)
    , d(dd)
{
    setElementType(ElementType::Line);
    setAcceptHoverEvents(true);
    setFlag(QGraphicsItem::ItemIsSelectable, true);
    setCursor(Qt::ArrowCursor);
}

LineItem::~LineItem()
{
    delete d;
}

LineItem *LineItem::of(IItemQGraphics *element)
{
    return dynamic_cast<LineItem *>(element);
}

void LineItem::setLineColor(const QColor &color)
{
    d->color = color;
    update();
}

QColor LineItem::lineColor() const
{
    return d->color;
}

void LineItem::setCirclePointLine(bool joined)
{
    d->circlePointLine = joined;
}

bool LineItem::isCirclePointLine() const
{
    return d->circlePointLine;
}

QString LineItem::kindKey() const
{
    return d->circlePointLine ? QStringLiteral("circlePointLine") : QStringLiteral("line");
}

QString LineItem::kindName() const
{
    return d->circlePointLine ? tr("圆点直线") : tr("辅助线");
}

QRectF LineItem::boundingRect() const
{
    return d->body.extent(strokeWidth(lineWidth()));
}

QPainterPath LineItem::shape() const
{
    return d->body.hitArea();
}

void LineItem::viewScaleChanged()
{
    d->body.setStripWidth(hitHalfWidth(8.0));
}

void LineItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    PictureCache::State state;
    state << d->body.outline << d->color << lineWidth() << viewScale();
    const double margin = strokeWidth(lineWidth()) + 1;
    d->picture.paint(painter, d->body.outline.boundingRect().adjusted(-margin, -margin, margin, margin),
                     state.bytes(), [this](QPainter *p) { draw(p); });
}

void LineItem::draw(QPainter *painter) const
{
    // The outline stroked with the line's pen (solid, square caps, bevel
    // joins), filled from its precomputed merged shape.
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(d->color));
    Ink::draw(painter, d->body.outlineStroke(bodyPenWidth(lineWidth())));
}

void LineItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPointF p = event->pos();
        d->pressPos = p;
        d->posAtPress = pos();
        d->pressZone = d->body.centreZoneAt(p);
        if (d->pressZone == TurnedBody::NoZone)
            d->pressZone = d->body.stripAt(p);
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        event->accept();
        if (d->body.inStrips(event->pos()))
            Q_EMIT signal_OnItemRightButtonSelected(this);
        return;
    }
    QGraphicsItem::mousePressEvent(event);
}

void LineItem::mouseMoveEvent(QGraphicsSceneMouseEvent *)
{
    // A line never follows the mouse: it is laid out by the operation frame.
}

void LineItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    setCursor(Qt::ArrowCursor);
    if (d->body.inStrips(d->pressPos))
        Q_EMIT signal_OnItemSelected(this);
    if (d->pressZone == TurnedBody::InnerZone) {
        d->pressZone = TurnedBody::NoZone;
        return;
    }
    QGraphicsItem::mouseReleaseEvent(event);
}

void LineItem::hoverEnterEvent(QGraphicsSceneHoverEvent *)
{
}

void LineItem::hoverMoveEvent(QGraphicsSceneHoverEvent *)
{
}

void LineItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
}

IItemQGraphics::Features LineItem::features() const
{
    return Styled | Named | Measured | CrossesRulers;
}

void LineItem::setElementColor(const QColor &color)
{
    setLineColor(color);
}

QColor LineItem::elementColor() const
{
    return lineColor();
}

IItemQGraphics *LineItem::clone() const
{
    auto *copy = new LineItem;
    copy->setCirclePointLine(isCirclePointLine());
    copy->setLineColor(lineColor());
    copy->setZValue(zValue());
    copy->setState(state());
    return copy;
}

QLineF LineItem::laidEnds() const
{
    return placedEnds(this);
}

void LineItem::watch(QObject *context, const ElementHooks &hooks)
{
    if (hooks.selected)
        connect(this, &LineItem::signal_OnItemSelected, context, hooks.selected);
}
