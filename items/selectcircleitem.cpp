/*
 * Shows a circle that is moved by its disc and resized by its rim, and that can carry two marked
 * points with the circle placed midway between them. The circle is centred on the item's origin,
 * so moving the item moves the centre, and m_marks holds the points as offsets from it. A press
 * chooses one drag mode, the move handler acts on that mode, and the release clears it and signals
 * the selection. watch() links these signals to the hooks a caller supplies.
 */
#include "items/selectcircleitem.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <algorithm>

#include "items/geometry.h"

namespace {
// In item units, to either side of the rim, whereas the marks' sizes below are divided by the view
// scale.
constexpr int kRimTolerance = 5;
// A mark's arms and its reach for a press, in screen pixels.
constexpr double kMark = 6.0;
} // namespace

SelectCircleItem::SelectCircleItem()
    : QObject(nullptr)
{
    setElementType(ElementType::Circle);
    setElementColor(Qt::red);
    setSize(20, 20);
    setAcceptHoverEvents(true);
    setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsFocusable | QGraphicsItem::ItemIsSelectable
             | QGraphicsItem::ItemSendsGeometryChanges);
}

SelectCircleItem::~SelectCircleItem() = default;

int SelectCircleItem::dragMode() const
{
    return m_dragMode;
}

// The band excludes its own limits: a circle of 20 by 20 has radius 10 and is caught at distances
// above 5 and below 15. For unequal sides the shorter one gives the radius.
bool SelectCircleItem::isOnRim(const QPointF &p) const
{
    const QSizeF s = size();
    const double r = std::min(s.width(), s.height()) / 2.0;
    const double dist = pointDistance(p, circleRect().center());
    return r - kRimTolerance < dist && dist < r + kRimTolerance;
}

// Centred on the origin, so a change of size leaves the centre where it is.
QRectF SelectCircleItem::circleRect() const
{
    const QSizeF s = size();
    return QRectF(-s.width() / 2.0, -s.height() / 2.0, s.width(), s.height());
}

void SelectCircleItem::setLineWidth(int width)
{
    // The pen may reach beyond the rim's band.
    prepareGeometryChange();
    m_lineWidth = width;
}

int SelectCircleItem::lineWidth() const
{
    return m_lineWidth;
}

// Takes scene points and keeps their order, but does not change the circle's size. For (100, 100)
// and (140, 160) the item goes to (120, 130) and the offsets become (-20, -30) and (20, 30).
void SelectCircleItem::setMarks(const QPointF &first, const QPointF &second)
{
    prepareGeometryChange();
    const QPointF centre = (first + second) / 2;
    setPos(centre);
    m_marks = { first - centre, second - centre };
    update();
}

// Adding pos() gives scene points only while the item has no parent and is neither turned nor
// scaled.
QVector<QPointF> SelectCircleItem::marks() const
{
    QVector<QPointF> scene;
    for (const QPointF &m : m_marks)
        scene << pos() + m;
    return scene;
}

// The reach is a mark's arm plus 2 pixels on screen: at a view scale of 2 it is 4 item units.
// Where two marks overlap the first is taken; -1 means none was hit.
int SelectCircleItem::markAt(const QPointF &p) const
{
    const double reach = (kMark + 2) / viewScale();
    for (int i = 0; i < m_marks.size(); ++i) {
        if (pointDistance(p, m_marks.at(i)) <= reach)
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
        // The offsets are taken from the stored position. setMarks() would instead move the item
        // to the middle of the two points.
        const QVector<QPointF> offsets{ state.marks.at(0) - state.pos, state.marks.at(1) - state.pos };
        // Restoring the same marks leaves the geometry alone and causes no repaint.
        if (offsets != m_marks) {
            prepareGeometryChange();
            m_marks = offsets;
            update();
        }
    } else if (!m_marks.isEmpty()) {
        // A state without exactly two marks removes those the circle had.
        prepareGeometryChange();
        m_marks.clear();
    }
}

// Must enclose both what paint() draws and the area shape() offers for presses. With a thin pen, a
// circle of 20 by 20 gets a box of 30 by 30 from the rim's band.
QRectF SelectCircleItem::boundingRect() const
{
    // The rim's band, or the pen and its antialiased edge if wider.
    const double m = qMax(double(kRimTolerance), strokeWidth(m_lineWidth) / 2 + 1);
    QRectF box = circleRect().adjusted(-m, -m, m, m);
    const double reach = (kMark + 2) / viewScale() + strokeWidth(1);
    for (const QPointF &mark : m_marks)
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
    // The whole disc is included, not just the rim, so that a press inside reaches the item and
    // can move it. The outer edge is the outer limit of isOnRim().
    path.addEllipse(circleRect().adjusted(-kRimTolerance, -kRimTolerance, kRimTolerance, kRimTolerance));
    // The same reach as in markAt(), so a mark lying outside the disc can be pressed wherever
    // markAt() would find it.
    const double reach = (kMark + 2) / viewScale();
    for (const QPointF &mark : m_marks)
        path.addEllipse(mark, reach, reach);
    return path;
}

void SelectCircleItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    PictureCache::State state;
    const QColor colour = elementColor();
    // The marks are not part of this key because they are drawn directly below, outside the cached
    // picture.
    state << size() << colour << m_lineWidth << viewScale();
    const double margin = strokeWidth(m_lineWidth) + 1;
    m_picture.paint(painter, circleRect().adjusted(-margin, -margin, margin, margin), state.bytes(),
                     [this](QPainter *p) { draw(p); });
    if (m_marks.size() == 2) {
        // The two points as small crosses, joined through the centre by a
        // thin dotted line.
        const double k = kMark / viewScale();
        painter->setPen(QPen(QBrush(colour), strokeWidth(1), Qt::DotLine));
        painter->drawLine(m_marks.at(0), m_marks.at(1));
        painter->setPen(QPen(QBrush(colour), strokeWidth(2), Qt::SolidLine, Qt::RoundCap));
        for (const QPointF &m : qAsConst(m_marks)) {
            painter->drawLine(m + QPointF(-k, -k), m + QPointF(k, k));
            painter->drawLine(m + QPointF(-k, k), m + QPointF(k, -k));
        }
    }
}

void SelectCircleItem::draw(QPainter *painter) const
{
    painter->setPen(QPen(QBrush(elementColor()), strokeWidth(m_lineWidth), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const QRectF r = circleRect();
    painter->drawEllipse(r);
    // The square cap makes the centre a square dot as wide as the pen.
    painter->drawPoint(r.center());
}

// Sets the cursor at once, without waiting for the first move inside the circle.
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
        m_pressPos = event->pos();
        m_lastPos = pos();
        // Marks are tried before the rim because a mark may lie on it, and the rim would then take
        // the press.
        m_markDragged = markAt(event->pos());
        if (m_markDragged >= 0) {
            m_dragMode = MovingMark;
            event->accept();
        } else if (isOnRim(event->pos())) {
            m_dragMode = Resizing;
        } else {
            m_dragMode = Moving;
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
    if (m_dragMode == Resizing) {
        const double dist = pointDistance(event->pos(), circleRect().center());
        // A rim drag only ever enlarges beyond the minimum radius.
        if (dist > m_minRadius) {
            m_pressPos = event->pos();
            // The pointer's distance from the centre becomes the radius: at 35 units the circle is
            // 70 by 70, provided 35 is above m_minRadius. At or below that limit the size stays as
            // it was.
            setSize(2 * dist, 2 * dist);
            if (scene())
                scene()->update();
        }
    } else if (m_dragMode == MovingMark && m_markDragged >= 0 && m_markDragged < m_marks.size()) {
        // The other mark stays where it is; the circle goes to the middle.
        const QPointF other = pos() + m_marks.at(1 - m_markDragged);
        // Both points are fixed in the scene before setMarks() shifts the item. With marks at x =
        // 100 and 140, dragging the second to 180 moves the centre from 120 to 140, and the first
        // mark's offset goes from -20 to -40 so that it stays at 100.
        const QPointF moved = mapToScene(event->pos());
        // The order is kept, so m_markDragged still names the same mark at the next step.
        QPointF first = m_markDragged == 0 ? moved : other;
        QPointF second = m_markDragged == 0 ? other : moved;
        setMarks(first, second);
        if (scene())
            scene()->update();
        Q_EMIT signal_OnItemMoved(this);
        event->accept();
    } else if (m_dragMode == Moving) {
        // m_pressPos stays unchanged during the drag: event positions are relative to the item,
        // which has already followed the earlier steps, so the difference is only the remaining
        // distance.
        setPos(pos() + (event->pos() - m_pressPos));
        if (scene())
            scene()->update();
        Q_EMIT signal_OnItemMoved(this);
        Q_EMIT signal_OnItemMove(this, pos() - m_lastPos);
        // Renewed at each step, so signal_OnItemMove reports single steps that a listener can add
        // up.
        m_lastPos = pos();
        event->accept();
    }
}

void SelectCircleItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // Cleared before the signal, so a listener that asks dragMode() already gets NoDrag.
    m_dragMode = NoDrag;
    m_markDragged = -1;
    Q_EMIT signal_OnItemSelected(this);
    event->accept();
}

void SelectCircleItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    // Qt's default handler calls mousePressEvent(), so the press is handled in full before the
    // double click is signalled. The point sent is the circle's centre in item coordinates, not
    // the place clicked.
    QGraphicsItem::mouseDoubleClickEvent(event);
    Q_EMIT signal_OnItemDoubleClicked(this, circleRect().center());
}

IItemQGraphics::Features SelectCircleItem::features() const
{
    // A vertex circle being placed has a width and may be deleted; it is
    // named with its line once that is finished.
    return Styled;
}

IItemQGraphics *SelectCircleItem::newOfKind() const
{
    return new SelectCircleItem;
}

// Hooks that are not set are skipped. The lambdas hold copies of the hooks and pass the circle on,
// dropping the point that comes with a double click. The reshaped hook runs at each step of a move
// or a mark drag.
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

// Null when the item is of another kind or is itself null.
const SelectCircleItem *SelectCircleItem::from(const IItemQGraphics *item)
{
    return dynamic_cast<const SelectCircleItem *>(item);
}
