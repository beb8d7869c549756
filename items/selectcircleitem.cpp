#include "items/selectcircleitem.h"
#include "items/selectcircleitem_p.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <algorithm>

#include "items/geometry.h"

namespace {
constexpr int kRimTolerance = 5;
// A mark's arms and its reach for a press, in screen pixels.
constexpr double kMark = 6.0;
} // namespace

SelectCircleItem::SelectCircleItem()
    : QObject(nullptr)
    , d(new SelectCircleItemPrivate)
{
    setElementType(ElementType::Circle);
    setSize(20, 20);
    setAcceptHoverEvents(true);
    setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsFocusable | QGraphicsItem::ItemIsSelectable
             | QGraphicsItem::ItemSendsGeometryChanges);
}

SelectCircleItem::~SelectCircleItem()
{
    delete d;
}

void SelectCircleItem::setCircleColor(const QColor &color)
{
    d->color = color;
    update();
}

QColor SelectCircleItem::circleColor() const
{
    return d->color;
}

int SelectCircleItem::dragMode() const
{
    return d->dragMode;
}

bool SelectCircleItem::isOnRim(const QPointF &p) const
{
    const QSizeF s = size();
    const double r = std::min(s.width(), s.height()) / 2.0;
    const double dist = pointDistance(p, circleRect().center());
    return r - kRimTolerance < dist && dist < r + kRimTolerance;
}

QRectF SelectCircleItem::circleRect() const
{
    const QSizeF s = size();
    return QRectF(-s.width() / 2.0, -s.height() / 2.0, s.width(), s.height());
}

void SelectCircleItem::setLineWidth(int width)
{
    // The pen may reach beyond the rim's band.
    prepareGeometryChange();
    d->lineWidth = width;
}

int SelectCircleItem::lineWidth() const
{
    return d->lineWidth;
}

void SelectCircleItem::setMarks(const QPointF &first, const QPointF &second)
{
    prepareGeometryChange();
    const QPointF centre = (first + second) / 2;
    setPos(centre);
    d->marks = { first - centre, second - centre };
    update();
}

QVector<QPointF> SelectCircleItem::marks() const
{
    QVector<QPointF> scene;
    for (const QPointF &m : d->marks)
        scene << pos() + m;
    return scene;
}

int SelectCircleItem::markAt(const QPointF &p) const
{
    const double reach = (kMark + 2) / viewScale();
    for (int i = 0; i < d->marks.size(); ++i) {
        if (pointDistance(p, d->marks.at(i)) <= reach)
            return i;
    }
    return -1;
}

ElementState SelectCircleItem::state() const
{
    ElementState s = IItemQGraphics::state();
    s.marks = marks();
    return s;
}

void SelectCircleItem::setState(const ElementState &state)
{
    IItemQGraphics::setState(state);
    if (state.marks.size() == 2) {
        const QVector<QPointF> offsets{ state.marks.at(0) - state.pos, state.marks.at(1) - state.pos };
        if (offsets != d->marks) {
            prepareGeometryChange();
            d->marks = offsets;
            update();
        }
    } else if (!d->marks.isEmpty()) {
        prepareGeometryChange();
        d->marks.clear();
    }
}

QRectF SelectCircleItem::boundingRect() const
{
    // The rim's band, or the pen and its antialiased edge if wider.
    const double m = qMax(double(kRimTolerance), strokeWidth(d->lineWidth) / 2 + 1);
    QRectF box = circleRect().adjusted(-m, -m, m, m);
    const double reach = (kMark + 2) / viewScale() + strokeWidth(1);
    for (const QPointF &mark : d->marks)
        box |= QRectF(mark - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach));
    return box;
}

QPainterPath SelectCircleItem::shape() const
{
    // The disc and the marks' circles, all turned alike: by winding a mark
    // inside the disc adds to it (the odd-even rule would cut it out, and a
    // click there would fall through to what lies under the circle).
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addEllipse(circleRect().adjusted(-kRimTolerance, -kRimTolerance, kRimTolerance, kRimTolerance));
    const double reach = (kMark + 2) / viewScale();
    for (const QPointF &mark : d->marks)
        path.addEllipse(mark, reach, reach);
    return path;
}

void SelectCircleItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    PictureCache::State state;
    state << size() << d->color << d->lineWidth << viewScale();
    const double margin = strokeWidth(d->lineWidth) + 1;
    d->picture.paint(painter, circleRect().adjusted(-margin, -margin, margin, margin), state.bytes(),
                     [this](QPainter *p) { draw(p); });
    if (d->marks.size() == 2) {
        // The two points as small crosses, joined through the centre by a
        // thin dotted line.
        const double k = kMark / viewScale();
        painter->setPen(QPen(QBrush(d->color), strokeWidth(1), Qt::DotLine));
        painter->drawLine(d->marks.at(0), d->marks.at(1));
        painter->setPen(QPen(QBrush(d->color), strokeWidth(2), Qt::SolidLine, Qt::RoundCap));
        for (const QPointF &m : qAsConst(d->marks)) {
            painter->drawLine(m + QPointF(-k, -k), m + QPointF(k, k));
            painter->drawLine(m + QPointF(-k, k), m + QPointF(k, -k));
        }
    }
}

void SelectCircleItem::draw(QPainter *painter) const
{
    painter->setPen(QPen(QBrush(d->color), strokeWidth(d->lineWidth), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const QRectF r = circleRect();
    painter->drawEllipse(r);
    painter->drawPoint(r.center());
}

void SelectCircleItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    hoverMoveEvent(event);
}

void SelectCircleItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    setCursor(isOnRim(event->pos()) ? Qt::CrossCursor : Qt::ArrowCursor);
    event->accept();
}

void SelectCircleItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    setCursor(Qt::ArrowCursor);
    event->accept();
}

void SelectCircleItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        d->pressPos = event->pos();
        d->lastPos = pos();
        d->markDragged = markAt(event->pos());
        if (d->markDragged >= 0) {
            d->dragMode = MovingMark;
            event->accept();
        } else if (isOnRim(event->pos())) {
            d->dragMode = Resizing;
        } else {
            d->dragMode = Moving;
            Q_EMIT signal_OnItemPressed(this);
            event->accept();
        }
        return;
    }
    if (event->button() == Qt::RightButton) {
        Q_EMIT signal_OnItemRightButtonSelected(this);
        return;
    }
    QGraphicsItem::mousePressEvent(event);
}

void SelectCircleItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // A rim or a mark goes to the mouse: a press beside its exact place
    // would move it without a move.
    if (!movedOnScreen(event)) {
        event->accept();
        return;
    }
    if (d->dragMode == Resizing) {
        const double dist = pointDistance(event->pos(), circleRect().center());
        // A rim drag only ever enlarges beyond the minimum radius.
        if (dist > d->minRadius) {
            d->pressPos = event->pos();
            setSize(2 * dist, 2 * dist);
            if (scene())
                scene()->update();
        }
    } else if (d->dragMode == MovingMark && d->markDragged >= 0 && d->markDragged < d->marks.size()) {
        // The other mark stays where it is; the circle goes to the middle.
        const QPointF other = pos() + d->marks.at(1 - d->markDragged);
        const QPointF moved = mapToScene(event->pos());
        QPointF first = d->markDragged == 0 ? moved : other;
        QPointF second = d->markDragged == 0 ? other : moved;
        setMarks(first, second);
        if (scene())
            scene()->update();
        Q_EMIT signal_OnItemMoved(this);
        event->accept();
    } else if (d->dragMode == Moving) {
        setPos(pos() + (event->pos() - d->pressPos));
        if (scene())
            scene()->update();
        Q_EMIT signal_OnItemMoved(this);
        Q_EMIT signal_OnItemMove(this, pos() - d->lastPos);
        d->lastPos = pos();
        event->accept();
    }
}

void SelectCircleItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    d->dragMode = NoDrag;
    d->markDragged = -1;
    Q_EMIT signal_OnItemSelected(this);
    event->accept();
}

void SelectCircleItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem::mouseDoubleClickEvent(event);
    Q_EMIT signal_OnItemDoubleClicked(this, circleRect().center());
}

QString SelectCircleItem::kindKey() const
{
    return QStringLiteral("circle");
}

QString SelectCircleItem::kindName() const
{
    return tr("顶点圆");
}

IItemQGraphics::Features SelectCircleItem::features() const
{
    // A vertex circle being placed has a width and may be deleted; it is
    // named with its line once that is finished.
    return Styled;
}

void SelectCircleItem::setElementColor(const QColor &color)
{
    setCircleColor(color);
}

QColor SelectCircleItem::elementColor() const
{
    return circleColor();
}

IItemQGraphics *SelectCircleItem::clone() const
{
    auto *copy = new SelectCircleItem;
    copy->setCircleColor(circleColor());
    copy->setZValue(zValue());
    copy->setState(state());
    return copy;
}


void SelectCircleItem::watch(QObject *context, const ElementHooks &hooks)
{
    if (hooks.selected)
        connect(this, &SelectCircleItem::signal_OnItemSelected, context,
                [hooks](SelectCircleItem *circle) { hooks.selected(circle); });
    if (hooks.confirmed)
        connect(this, &SelectCircleItem::signal_OnItemDoubleClicked, context,
                [hooks](SelectCircleItem *circle, QPointF) { hooks.confirmed(circle); });
    if (hooks.reshaped)
        connect(this, &SelectCircleItem::signal_OnItemMoved, context,
                [hooks](SelectCircleItem *circle) { hooks.reshaped(circle); });
}

const SelectCircleItem *SelectCircleItem::from(const IItemQGraphics *item)
{
    return dynamic_cast<const SelectCircleItem *>(item);
}
