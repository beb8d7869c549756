/*
 * Draws a line from the geometry held in m_body and reports presses on it. boundingRect(), shape()
 * and draw() read that one body, so bounds, hit area and picture agree. A left press stores its
 * point and zone, and the release reads them back, so selection is reported on release. The
 * circle-point flag decides whether the line offers attachments and takes them from a state.
 */
#include "items/lineitem.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include "canvas/elementlookup.h"
#include "items/geometry.h"
#include "items/ink.h"
#include "items/lineplacement.h"

LineItem::LineItem()
{
    setElementType(ElementType::Line);
    setElementColor(QColor(0, 0, 170));
    setAcceptHoverEvents(true);
    setFlag(QGraphicsItem::ItemIsSelectable, true);
    setCursor(Qt::ArrowCursor);
}

LineItem::~LineItem() = default;

void LineItem::setCirclePointLine(bool joined)
{
    m_circlePointLine = joined;
}

bool LineItem::isCirclePointLine() const
{
    return m_circlePointLine;
}

QRectF LineItem::boundingRect() const
{
    return m_body.extent(strokeWidth(lineWidth()));
}

QPainterPath LineItem::shape() const
{
    return m_body.hitArea();
}

void LineItem::viewScaleChanged()
{
    m_body.setStripWidth(hitHalfWidth(8.0));
}

void LineItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // The state is the key of the cached picture: it names the outline, colour, width and view
    // scale that the drawing depends on. Anything new that draw() reads belongs here too.
    PictureCache::State state;
    state << m_body.outline << elementColor() << lineWidth() << viewScale();
    // The stroke reaches outside the outline, so the picture is given a full stroke width plus 1
    // on each side.
    const double margin = strokeWidth(lineWidth()) + 1;
    m_picture.paint(painter, m_body.outline.boundingRect().adjusted(-margin, -margin, margin, margin),
                     state.bytes(), [this](QPainter *p) { draw(p); });
}

void LineItem::draw(QPainter *painter) const
{
    // The outline stroked with the line's pen (solid, square caps, bevel
    // joins), filled from its precomputed merged shape.
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(elementColor()));
    Ink::draw(painter, m_body.outlineStroke(bodyPenWidth(lineWidth())));
}

void LineItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPointF p = event->pos();
        m_pressPos = p;
        // The centre zone goes first; the strips are asked only when the point lies in no centre
        // zone.
        m_pressZone = m_body.centreZoneAt(p);
        if (m_pressZone == TurnedBody::NoZone)
            m_pressZone = m_body.stripAt(p);
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        event->accept();
        if (m_body.inStrips(event->pos()))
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
    // The stored press point is tested, not the point of release, so a press on the band selects
    // even when the button comes up elsewhere.
    if (m_body.inStrips(m_pressPos))
        Q_EMIT signal_OnItemSelected(this);
    if (m_pressZone == TurnedBody::InnerZone) {
        m_pressZone = TurnedBody::NoZone;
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
    if (m_circlePointLine)
        return Styled | Named | Measured | CrossesRulers;
    return Styled | Named | Measured | CrossesRulers | Attachable;
}

ElementState LineItem::state() const
{
    ElementState s = TurnedBodyItem::state();
    storeAttachment(&s);
    return s;
}

void LineItem::setState(const ElementState &state)
{
    TurnedBodyItem::setState(state);
    // The flag must already be right when a state is restored: a circle-point line leaves the
    // state's inputs unread.
    if (m_circlePointLine)
        return;
    takeAttachment(state);
}

bool LineItem::follow(const ElementLookup &lookup)
{
    return followLandmarks(lookup);
}

IItemQGraphics *LineItem::newOfKind() const
{
    auto *copy = new LineItem;
    copy->setCirclePointLine(isCirclePointLine());
    copy->setAttachment(attachedTo(0), attachedTo(1));
    return copy;
}

QLineF LineItem::laidEnds() const
{
    // Undoes layBetween() from the outline as it now lies, taking half the body's width off x: 0.1
    // for a body 0.2 wide. With fewer than five outline points both ends are the item's position.
    return placedEnds(this);
}

void LineItem::watch(QObject *context, const ElementHooks &hooks)
{
    if (hooks.selected)
        connect(this, &LineItem::signal_OnItemSelected, context, hooks.selected);
}

LineItem *LineItem::from(IItemQGraphics *item)
{
    return dynamic_cast<LineItem *>(item);
}
