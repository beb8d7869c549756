#include "items/angleitem.h"
#include "items/angleitem_p.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QTextOption>
#include <cmath>

#include "canvas/namelabel.h"
#include "items/geometry.h"
#include "items/hitshape.h"

namespace {


QRectF boxOf(const QPointF &a, const QPointF &b, const QPointF &c)
{
    return QPolygonF(QVector<QPointF>{ a, b, c }).boundingRect();
}
} // namespace

double AngleItemPrivate::armDirection(const QPointF &p) const
{
    const QPointF reference(V.x() + 60, V.y());
    const double a = angleBetweenVectors(V, p, V, reference) * 180.0 / kPi;
    return p.y() < V.y() ? a : -a;
}

void AngleItemPrivate::updateGeometry()
{
    q->prepareGeometryChange();
    hitsValid = false;
    const QRectF b = boxOf(V, P1, P2);
    itemRect = QRectF(b.x() - 5, b.y() - 5, b.width() + 10, b.height() + 10);
    vertexSquare = HitShape::square(V);
    firstEndSquare = HitShape::square(P1);
    secondEndSquare = HitShape::square(P2);
    refreshBounds();
}

void AngleItemPrivate::refreshBounds()
{
    hitsValid = false;
    // The figure with its pen, the rings (10 px around the points) and the
    // text, besides every zone that takes presses: the arms' bands, the
    // squares and the text box all lie within these. Worked out from the
    // points, without building the shape, at every step of a drag.
    const double pen = qMax(q->strokeWidth(lineWidth) / 2, 10.0 + q->strokeWidth(1.0) / 2) + 1;
    const double margin = qMax(pen + 5, q->hitHalfWidth(8.0));
    bounds = boxOf(V, P1, P2).adjusted(-margin, -margin, margin, margin).united(textExtent());
}

void AngleItemPrivate::rebase()
{
    const QRectF b = boxOf(V, P1, P2);
    const QPointF corner = b.topLeft();
    q->setPos(q->pos() + corner);
    V -= corner;
    P1 -= corner;
    P2 -= corner;
    q->setSize(b.width(), b.height());
}

double AngleItemPrivate::measuredAngle() const
{
    return angleBetweenVectors(V, P1, V, P2) * 180.0 / kPi;
}

int AngleItemPrivate::handleZoneAt(const QPointF &p) const
{
    if (vertexSquare.containsPoint(p, Qt::WindingFill))
        return AngleItem::VertexZone;
    if (firstEndSquare.containsPoint(p, Qt::WindingFill))
        return AngleItem::FirstEndZone;
    if (secondEndSquare.containsPoint(p, Qt::WindingFill))
        return AngleItem::SecondEndZone;
    return AngleItem::NoZone;
}

const QPointF *AngleItemPrivate::pointOfZone(int zone) const
{
    switch (zone) {
    case AngleItem::VertexZone:
        return &V;
    case AngleItem::FirstEndZone:
        return &P1;
    case AngleItem::SecondEndZone:
        return &P2;
    default:
        return nullptr;
    }
}

bool AngleItemPrivate::insideFigure(const QPointF &p) const
{
    return QPolygonF(QVector<QPointF>{ V, P1, P2 }).containsPoint(p, Qt::WindingFill);
}

QRectF AngleItemPrivate::textBox() const
{
    const double k = 1.0 / q->viewScale();
    return QRectF(V.x() + 20 * k, V.y() - 20 * k, 50 * k, 20 * k).translated(textShift());
}

QRectF AngleItemPrivate::textExtent() const
{
    const double k = 1.0 / q->viewScale();
    return QRectF(V.x() + 15 * k, V.y() - 30 * k, 140 * k, 40 * k).translated(textShift());
}

QPointF AngleItemPrivate::textShift() const
{
    return q->labelOffset(0) / q->viewScale();
}

QRectF AngleItemPrivate::restingTextBox() const
{
    const QString text = q->angleText();
    if (text != measuredText) {
        const QFontMetricsF metrics(QGuiApplication::font());
        measuredText = text;
        measuredWidth = metrics.horizontalAdvance(text);
        measuredHeight = metrics.height();
    }
    // The text from 20 px right of and 20 px above the vertex, with its
    // outline.
    const double k = 1.0 / q->viewScale();
    return QRectF(V.x() + 18 * k, V.y() - 22 * k, (measuredWidth + 4) * k, (measuredHeight + 4) * k);
}

AngleItem::AngleItem()
    : QObject(nullptr)
    , d(new AngleItemPrivate(this))
{
    setElementType(ElementType::Angle);
    setCursor(Qt::ArrowCursor);
    setAcceptHoverEvents(true);
    setFlag(QGraphicsItem::ItemIsSelectable, true);
    d->updateGeometry();
}

AngleItem::~AngleItem()
{
    delete d;
}

void AngleItem::setAngleSize(double w, double h)
{
    setSize(w, h);
    d->V = QPointF(w / 2, 0);
    const double s = std::tan(d->angle * kPi / 360.0);
    d->P1 = QPointF(w / 2 - s * h, h);
    d->P2 = QPointF(w / 2 + s * h, h);
    d->updateGeometry();
}

double AngleItem::angle() const
{
    return d->angle;
}

void AngleItem::setAngle(double value)
{
    const double length = pointDistance(d->V, d->P2);
    const double t = d->armDirection(d->P2) - value;
    d->P1 = pointAtAngle(d->V, length, t);
    d->rebase();
    d->updateGeometry();
    d->angle = d->measuredAngle();
    repaintScene();
}

void AngleItem::setEqualSided(bool equal)
{
    d->equalSided = equal;
}

bool AngleItem::isEqualSided() const
{
    return d->equalSided;
}

void AngleItem::setAngleColor(const QColor &color)
{
    d->lineColor = color;
    update();
}

QColor AngleItem::angleColor() const
{
    return d->lineColor;
}

QPointF AngleItem::vertex() const
{
    return d->V;
}

QPointF AngleItem::firstEnd() const
{
    return d->P1;
}

QPointF AngleItem::secondEnd() const
{
    return d->P2;
}

QString AngleItem::angleText() const
{
    return QString::number(d->angle, 'f', 1) + QChar(0x00B0);
}

void AngleItem::setLineWidth(int width)
{
    prepareGeometryChange();
    d->lineWidth = width;
    d->refreshBounds();
}

int AngleItem::lineWidth() const
{
    return d->lineWidth;
}

QRectF AngleItem::boundingRect() const
{
    return d->bounds;
}

QPainterPath AngleItem::shape() const
{
    if (!d->hitsValid) {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        const double half = hitHalfWidth(8.0);
        HitShape::add(&path, HitShape::band(d->V, d->P1, half));
        HitShape::add(&path, HitShape::band(d->V, d->P2, half));
        for (const QPolygonF *square : { &d->vertexSquare, &d->firstEndSquare, &d->secondEndSquare })
            HitShape::add(&path, *square);
        HitShape::add(&path, QPolygonF(d->textBox()));
        HitShape::add(&path, QPolygonF(QVector<QPointF>{ d->V, d->P1, d->P2 }));
        d->hits = path;
        d->hitsValid = true;
    }
    return d->hits;
}

void AngleItem::viewScaleChanged()
{
    d->refreshBounds();
}

void AngleItem::labelOffsetsChanged()
{
    d->refreshBounds();
}

QVector<IItemQGraphics::Label> AngleItem::labels() const
{
    return { { d->restingTextBox().translated(scenePos()), d->V + scenePos() } };
}

void AngleItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // Degrees moved off other texts are a picture of their own: in one
    // picture with the figure they would make it as large as the distance
    // between them, and every repaint would blend all of it.
    const bool apart = !labelOffset(0).isNull();
    PictureCache::State state;
    state << d->V << d->P1 << d->P2 << d->angle << d->lineColor << d->ringColor << d->lineWidth << d->hoverZone
          << viewScale() << apart;
    // The figure, the rings (10 px around the points) and the text above
    // and right of the vertex, which may run past its 50 px box.
    const double margin = qMax(strokeWidth(d->lineWidth) + 1.0, 12.0 + strokeWidth(1.0));
    QRectF extent = d->itemRect.adjusted(-margin, -margin, margin, margin);
    if (!apart)
        extent = extent.united(d->textExtent());
    d->picture.paint(painter, extent, state.bytes(), [this, apart](QPainter *p) { draw(p, !apart); });
    if (!apart)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    drawLeader(painter, 0, d->V, d->restingTextBox().translated(d->textShift()), d->lineColor);
    painter->restore();
    PictureCache::State text;
    text << d->V << d->angle << d->lineColor << viewScale() << labelOffset(0);
    d->textPicture.paint(painter, d->textExtent(), text.bytes(), [this](QPainter *p) { drawDegrees(p); });
}

void AngleItem::draw(QPainter *painter, bool withDegrees) const
{
    const QPen pen(QBrush(d->lineColor), strokeWidth(d->lineWidth), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter->setPen(pen);
    const QLineF arms[2] = { QLineF(d->V, d->P1), QLineF(d->V, d->P2) };
    painter->drawLines(arms, 2);
    if (withDegrees)
        drawDegrees(painter);
    if (const QPointF *ringCentre = d->pointOfZone(d->hoverZone)) {
        painter->setPen(QPen(d->ringColor, strokeWidth(1)));
        painter->drawEllipse(*ringCentre, 10.0, 10.0);
    }
}

void AngleItem::drawDegrees(QPainter *painter) const
{
    painter->setPen(QPen(QBrush(d->lineColor), strokeWidth(d->lineWidth), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    if (atUnitScale()) {
        painter->drawText(d->textBox(), angleText(), QTextOption());
        return;
    }
    // At its zoom-1 size on screen, with a thin dark outline that keeps it
    // legible on bright bone.
    painter->save();
    painter->translate(d->V + d->textShift());
    painter->scale(1.0 / viewScale(), 1.0 / viewScale());
    QPainterPath text;
    text.addText(QPointF(20, -20 + QFontMetricsF(painter->font()).ascent()), painter->font(), angleText());
    NameLabel::drawOutlined(painter, text, d->lineColor);
    painter->restore();
}

void AngleItem::hoverEnterEvent(QGraphicsSceneHoverEvent *)
{
}

void AngleItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    const QPointF p = event->pos();
    d->hoverZone = d->handleZoneAt(p);
    d->handleHover = d->hoverZone != NoZone;
    d->bodyHover = !d->handleHover && d->insideFigure(p);
    if (d->handleHover)
        setCursor(Qt::DragMoveCursor);
    else
        setCursor(d->bodyHover ? Qt::PointingHandCursor : Qt::ArrowCursor);
    repaintScene();
}

void AngleItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    d->hoverZone = NoZone;
    setCursor(Qt::ArrowCursor);
    repaintScene();
}

void AngleItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (d->handleHover) {
        d->rectAtPress = d->itemRect;
        d->lastMousePos = event->pos();
        d->handlePress = true;
        d->posAtPress = pos();
    } else if (d->bodyHover) {
        d->rectAtPress = d->itemRect;
        d->posAtPress = pos();
        d->lastMousePos = event->pos();
    }
    Q_EMIT signal_OnItemSelected(this);
}

void AngleItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // Measured again from the points, the angle would come back a rounding
    // away from the one it was given (60 as 60.000000000000007).
    if (!movedOnScreen(event))
        return;
    const QPointF delta = event->pos() - d->lastMousePos;
    if (!d->handlePress) {
        if (!d->bodyHover)
            return;
        d->lastMousePos = event->pos();
        d->V += delta;
        d->P1 += delta;
        d->P2 += delta;
        d->updateGeometry();
        repaintScene();
        return;
    }

    switch (d->hoverZone) {
    case VertexZone:
        d->V += delta;
        if (d->equalSided) {
            const float l1 = pointDistance(d->V, d->P1);
            const float l2 = pointDistance(d->V, d->P2);
            if (l1 > l2)
                d->P1 = pointAtAngle(d->V, l2, d->armDirection(d->P1));
            else if (l2 > l1)
                d->P2 = pointAtAngle(d->V, l1, d->armDirection(d->P2));
        }
        break;
    case FirstEndZone:
        d->P1 += delta;
        if (d->equalSided)
            d->P2 = pointAtAngle(d->V, pointDistance(d->V, d->P1), d->armDirection(d->P2));
        break;
    case SecondEndZone:
        d->P2 += delta;
        if (d->equalSided)
            d->P1 = pointAtAngle(d->V, pointDistance(d->V, d->P2), d->armDirection(d->P1));
        break;
    default:
        break;
    }
    d->lastMousePos = event->pos();
    d->angle = d->measuredAngle();
    d->updateGeometry();
    repaintScene();
    Q_EMIT signal_OnItemAngleChaned(this, d->angle);
}

void AngleItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *)
{
    const QRectF &now = d->itemRect;
    const QRectF &before = d->rectAtPress;
    const bool changed = !qFuzzyCompare(now.x(), before.x()) || !qFuzzyCompare(now.y(), before.y())
        || !qFuzzyCompare(now.width(), before.width()) || !qFuzzyCompare(now.height(), before.height());
    if (d->handlePress && changed) {
        d->rebase();
        d->updateGeometry();
        repaintScene();
    } else if (d->bodyHover) {
        // The body drag moved the points; turn it into a move of the item.
        const QPointF delta = d->itemRect.topLeft() - d->rectAtPress.topLeft();
        setPos(d->posAtPress + delta);
        prepareGeometryChange();
        d->itemRect = d->rectAtPress;
        d->V -= delta;
        d->P1 -= delta;
        d->P2 -= delta;
        d->vertexSquare = HitShape::square(d->V);
        d->firstEndSquare = HitShape::square(d->P1);
        d->secondEndSquare = HitShape::square(d->P2);
        d->refreshBounds();
        placeName();
        repaintScene();
    }
    d->handlePress = false;
}

ElementState AngleItem::state() const
{
    ElementState s = IItemQGraphics::state();
    s.vertex = d->V;
    s.first = d->P1;
    s.second = d->P2;
    s.angle = d->angle;
    s.equalSided = d->equalSided;
    return s;
}

void AngleItem::setState(const ElementState &state)
{
    IItemQGraphics::setState(state);
    d->V = state.vertex;
    d->P1 = state.first;
    d->P2 = state.second;
    d->angle = state.angle;
    d->equalSided = state.equalSided;
    d->updateGeometry();
    // The name was placed with the state's position, before the vertex it
    // stands by was set (a copy's name stood where a new angle's vertex is).
    placeName();
    repaintScene();
}

QPointF AngleItem::nameAnchor() const
{
    return d->V;
}

IItemQGraphics::Features AngleItem::features() const
{
    return Styled | Named | Angled;
}

void AngleItem::setElementColor(const QColor &color)
{
    setAngleColor(color);
}

QColor AngleItem::elementColor() const
{
    return angleColor();
}

IItemQGraphics *AngleItem::clone() const
{
    auto *copy = new AngleItem;
    copy->setAngleColor(angleColor());
    copy->setZValue(zValue());
    copy->setState(state());
    return copy;
}

double AngleItem::shownAngle() const
{
    return angle();
}

void AngleItem::watch(QObject *context, const ElementHooks &hooks)
{
    if (hooks.selected)
        connect(this, &AngleItem::signal_OnItemSelected, context, hooks.selected);
    if (hooks.reshaped)
        connect(this, &AngleItem::signal_OnItemAngleChaned, context,
                [hooks](IItemQGraphics *item, double) { hooks.reshaped(item); });
    if (hooks.angleChanged)
        connect(this, &AngleItem::signal_OnItemAngleChaned, context, hooks.angleChanged);
}
