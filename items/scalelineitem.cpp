/*
 * Draws a ruler divided into ten parts and turns mouse input on it into body moves, turns and end
 * drags. The shape comes from the outline in m_body; countingEnds() derives an ordered pair of
 * scene points from it, and the "0", the side marks and the labels are all placed from that pair.
 * A press stores a zone in m_zone, the move handler acts on it, and the release reports the
 * outcome and clears it. Moves and turns are applied here and then signalled, while an end drag is
 * only signalled, leaving the reshaping to the listener. The hit shape is cached behind
 * m_hitsValid and the pictures under keys of the values they are drawn from.
 */
#include "items/scalelineitem.h"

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

// The squares are derived from the outline, so this has to run after each change of the body.
// Without an outline the old squares stay as they are, but the cached hit shape is dropped all the
// same.
void ScaleLineItem::rebuildEndSquares()
{
    m_hitsValid = false;
    const QPolygonF &o = m_body.outline;
    if (o.size() < 2)
        return;
    m_firstEndSquare = HitShape::square(o.at(0));
    // With five outline points this is index 3. draw() takes the ends of its dots from the same
    // two indexes, so squares and dots stay lined up.
    m_secondEndSquare = HitShape::square(o.at(o.size() - 2));
}

// The 10 here matches the radius draw() gives the hover ring. If one changes without the other,
// the ring can reach outside boundingRect() and leave traces on screen.
QRectF ScaleLineItem::ringAround(const QPolygonF &square) const
{
    const QPointF c = square.boundingRect().center();
    // Radius 10, and the ring's own pen.
    const double r = 10.0 + strokeWidth(1.0) / 2 + 1;
    return QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r);
}

// Steps outwards from the counting end along the ruler's own direction. With the zero end at (100,
// 0), the other at (0, 0) and a view scale of 2, the step is 16 / 2 = 8 and the centre is (108,
// 0).
QPointF ScaleLineItem::zeroMarkCentre() const
{
    const QLineF ends = countingEnds();
    // Coinciding ends give no direction, and the division by their distance below would fail.
    if (ends.isNull())
        return mapFromScene(ends.p1());
    const QPointF zero = mapFromScene(ends.p1());
    const QPointF other = mapFromScene(ends.p2());
    const QLineF away(other, zero);
    return zero + (zero - other) / away.length() * (kZeroMarkDistance / viewScale());
}

// Unlike zeroMarkCentre(), this includes the label's offset. Sizes and offsets are in screen
// pixels and so are divided by the view scale: at scale 2 the box is 12 item units wide, which is
// 24 pixels on screen.
QRectF ScaleLineItem::zeroMarkRect() const
{
    const double half = kZeroMarkHalf / viewScale();
    const QPointF c = zeroMarkCentre() + labelOffset(0) / viewScale();
    return QRectF(c.x() - half, c.y() - half, 2 * half, 2 * half);
}

// The glyph's place before any offset; paint() adds the offset itself when it needs the moved box.
QRectF ScaleLineItem::zeroInkBox() const
{
    if (m_zeroInk.isNull()) {
        // The glyph as drawMark() lays it, centred on the mark's centre,
        // with its outline.
        const QFontMetricsF metrics(QGuiApplication::font());
        const QString zero = QStringLiteral("0");
        // The baseline is lowered so that the text's height is centred on 0: with an ascent of 12
        // and a descent of 4 it lies at y = 4, and the text spans -8 to 8. drawZeroMark() uses the
        // same formula, and the two must stay in step.
        m_zeroInk = metrics.tightBoundingRect(zero)
                      .translated(-metrics.horizontalAdvance(zero) / 2, (metrics.ascent() - metrics.descent()) / 2)
                      .adjusted(-2, -2, 2, 2);
    }
    const double k = 1.0 / viewScale();
    const QPointF c = zeroMarkCentre();
    return QRectF(c + m_zeroInk.topLeft() * k, m_zeroInk.size() * k);
}

ScaleLineItem::ScaleLineItem()
{
    setElementType(ElementType::ScaleLine);
    setElementColor(QColor(0, 0, 170));
    setAcceptHoverEvents(true);
    setFlag(QGraphicsItem::ItemIsSelectable, true);
    setCursor(Qt::ArrowCursor);
    rebuildEndSquares();
}

ScaleLineItem::~ScaleLineItem() = default;

// The end squares and the hit shape both follow the outline, so they are renewed before the next
// press or hover is tested against them.
void ScaleLineItem::bodyRectChanged()
{
    rebuildEndSquares();
    update();
}

// The movable flag alone does not decide whether the body moves: mouseMoveEvent() moves the item
// itself and asks m_editable. Switching editing off clears only that one flag, so the ruler stays
// selectable.
void ScaleLineItem::setEditable(bool editable)
{
    m_editable = editable;
    if (editable)
        setFlags(flags() | QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsFocusable
                 | QGraphicsItem::ItemIsSelectable);
    else
        setFlag(QGraphicsItem::ItemIsMovable, false);
}

bool ScaleLineItem::isEditable() const
{
    return m_editable;
}

// On a ruler so short that its squares overlap, the first end wins.
int ScaleLineItem::endZoneAt(const QPointF &p) const
{
    if (m_firstEndSquare.containsPoint(p, Qt::WindingFill))
        return FirstEnd;
    if (m_secondEndSquare.containsPoint(p, Qt::WindingFill))
        return SecondEnd;
    return TurnedBody::NoZone;
}

void ScaleLineItem::setReversed(bool reversed)
{
    if (reversed == m_reversed)
        return;
    // The mark moves to the other end.
    prepareGeometryChange();
    // Changed only after prepareGeometryChange(), because boundingRect() depends on it through
    // countingEnds() and the scene must first note the old box.
    m_reversed = reversed;
    update();
}

bool ScaleLineItem::isReversed() const
{
    return m_reversed;
}

// Anything but 0 or 1 counts as not known and is stored as -1, so the other methods need only test
// for >= 0. The texts are left alone in that case, since nothing draws or measures them then.
void ScaleLineItem::setMedialEnd(int end)
{
    if (end != 0 && end != 1)
        end = -1;
    if (end == m_medialEnd)
        return;
    prepareGeometryChange();
    m_medialEnd = end;
    if (end >= 0) {
        m_sideMarks[0].setLines({ end == 0 ? tr("内") : tr("外") });
        m_sideMarks[1].setLines({ end == 0 ? tr("外") : tr("内") });
    }
    m_hitsValid = false;
    update();
}

int ScaleLineItem::medialEnd() const
{
    return m_medialEnd;
}

QPointF ScaleLineItem::sideMarkAt(int i) const
{
    // Beyond the end, outside the "0" at the counting end.
    const QLineF ends(mapFromScene(countingEnds().p1()), mapFromScene(countingEnds().p2()));
    const QPointF end = i == 0 ? ends.p1() : ends.p2();
    const QPointF other = i == 0 ? ends.p2() : ends.p1();
    const QLineF away(other, end);
    // Ends that coincide have no direction; an arbitrary one avoids dividing by zero.
    const QPointF u = away.length() > 0 ? (end - other) / away.length() : QPointF(1, 0);
    const double k = 1.0 / viewScale();
    // The "0" has its box from 16 - 12 = 4 to 16 + 12 = 28 pixels beyond the counting end, so the
    // mark there is centred farther out, at 38. The other end has no "0" and needs only 18. At a
    // view scale of 2 these become 19 and 9 item units.
    const QPointF centre = end + u * ((i == 0 ? 38.0 : 18.0) * k);
    const QSizeF size = m_sideMarks[i].size() * k;
    return centre - QPointF(size.width() / 2, size.height() / 2);
}

// Without a full outline both points are the item's position, so callers test for a length above
// zero before they use the direction.
QLineF ScaleLineItem::countingEnds() const
{
    if (m_body.outline.size() < 5)
        return QLineF(pos(), pos());
    const QLineF ends = placedEnds(this);
    QPointF a = ends.p1();
    QPointF b = ends.p2();
    // Upright within rounding (the body's corners are turned in single
    // precision), the upper end counts first.
    const double dx = b.x() - a.x();
    // The tolerance grows with the ruler: one 1000 pixels long counts as upright when its ends
    // differ by no more than 0.001 in x.
    const double upright = 1e-6 * QLineF(a, b).length();
    // For a = (10, 200) and b = (10, 50), dx is 0 and b is higher on screen, so they are swapped
    // and counting starts at (10, 50). A reversed ruler is then swapped once more and starts at
    // (10, 200).
    if (dx < -upright || (std::fabs(dx) <= upright && b.y() < a.y()))
        std::swap(a, b);
    if (m_reversed)
        std::swap(a, b);
    return QLineF(a, b);
}

// m_zone also holds the zone of a press, so it is reported only while an end is hovered.
int ScaleLineItem::hoverZone() const
{
    return m_endHover ? m_zone : 0;
}

// Has to cover whatever paint() draws, including marks moved by their label offsets. A change to a
// value used here therefore needs prepareGeometryChange() before it, as in setReversed() and
// setMedialEnd().
QRectF ScaleLineItem::boundingRect() const
{
    QRectF box = m_body.extent(strokeWidth(lineWidth()))
                     .united(ringAround(m_firstEndSquare))
                     .united(ringAround(m_secondEndSquare))
                     .united(zeroMarkRect());
    if (m_medialEnd >= 0 && countingEnds().length() > 0) {
        for (int i = 0; i < 2; ++i)
            box = box.united(m_sideMarks[i].bounds(sideMarkAt(i) + labelOffset(1 + i) / viewScale(), viewScale()));
    }
    return box;
}

// The "0" and the side marks are not part of the hit area, so they cannot be used to grab the
// ruler.
QPainterPath ScaleLineItem::shape() const
{
    if (!m_hitsValid) {
        m_hits = m_body.hitArea();
        HitShape::add(&m_hits, m_firstEndSquare);
        HitShape::add(&m_hits, m_secondEndSquare);
        m_hitsValid = true;
    }
    return m_hits;
}

// Boxes are given at their own places, without offsets, each with the end it belongs to. The order
// is the numbering paint() uses for labelOffset(): 0 for the "0", 1 and 2 for the side marks.
// Adding scenePos() is enough only while the item has no rotation or scale of its own.
QVector<IItemQGraphics::Label> ScaleLineItem::labels() const
{
    if (m_body.outline.size() < 5 || countingEnds().length() <= 0)
        return {};
    QVector<Label> all{ { zeroInkBox().translated(scenePos()), countingEnds().p1() } };
    if (m_medialEnd >= 0) {
        all << Label{ m_sideMarks[0].bounds(sideMarkAt(0), viewScale()).translated(scenePos()), countingEnds().p1() }
            << Label{ m_sideMarks[1].bounds(sideMarkAt(1), viewScale()).translated(scenePos()), countingEnds().p2() };
    }
    return all;
}

void ScaleLineItem::labelOffsetsChanged()
{
    m_hitsValid = false;
}

// The strips' width depends on the zoom, so a hit shape built at the old scale no longer fits.
void ScaleLineItem::viewScaleChanged()
{
    m_body.setStripWidth(hitHalfWidth(8.0));
    m_hitsValid = false;
}

void ScaleLineItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // A "0" moved off other texts is a picture of its own (see AngleItem).
    const bool apart = !labelOffset(0).isNull();
    PictureCache::State state;
    // The key must hold each changeable value that draw() reads; one left out would keep an old
    // picture on screen after it changed.
    state << m_body.outline << elementColor() << m_markColor << lineWidth() << m_endHover << m_zone
          << viewScale() << m_reversed << apart;
    // The hover ring reaches 10 px beyond the end it marks.
    const double margin = qMax(strokeWidth(lineWidth()) + 1.0, 12.0 + strokeWidth(1.0));
    QRectF extent = m_body.outline.boundingRect().adjusted(-margin, -margin, margin, margin);
    // A "0" that stands apart is left out, or the cached picture would have to stretch as far as
    // the mark was moved.
    if (!apart)
        extent = extent.united(zeroMarkRect());
    m_picture.paint(painter, extent, state.bytes(), [this, apart](QPainter *p) { draw(p, !apart); });
    // The side marks are drawn directly on each paint and not into m_picture, which is why
    // m_medialEnd is missing from the key above.
    if (m_medialEnd >= 0 && m_body.outline.size() >= 5 && countingEnds().length() > 0) {
        for (int i = 0; i < 2; ++i) {
            const QPointF at = sideMarkAt(i) + labelOffset(1 + i) / viewScale();
            if (!labelOffset(1 + i).isNull()) {
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing, true);
                drawLeader(painter, 1 + i, mapFromScene(i == 0 ? countingEnds().p1() : countingEnds().p2()),
                           m_sideMarks[i].bounds(at, viewScale()), elementColor());
                painter->restore();
            }
            m_sideMarks[i].draw(painter, at, viewScale(), elementColor());
        }
    }
    // From here on only the separate "0" is handled: first the leader from the counting end to the
    // moved glyph, then the glyph from its own cache.
    if (!apart || m_body.outline.size() < 5 || countingEnds().length() <= 0)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    drawLeader(painter, 0, mapFromScene(countingEnds().p1()),
               zeroInkBox().translated(labelOffset(0) / viewScale()), elementColor());
    painter->restore();
    PictureCache::State mark;
    mark << zeroMarkCentre() << elementColor() << viewScale() << labelOffset(0);
    m_markPicture.paint(painter, zeroMarkRect(), mark.bytes(), [this](QPainter *p) { drawZeroMark(p); });
}

void ScaleLineItem::draw(QPainter *painter, bool withMark) const
{
    const QPolygonF &o = m_body.outline;
    // The outline stroked with the line's pen, filled from its precomputed
    // merged shape (see LineItem::paint).
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(elementColor()));
    Ink::draw(painter, m_body.outlineStroke(bodyPenWidth(lineWidth())));
    painter->setBrush(Qt::NoBrush);

    if (o.size() >= 2) {
        // With a square cap each point appears as a square as wide as the pen.
        painter->setPen(QPen(QBrush(m_markColor), strokeWidth(lineWidth()), Qt::SolidLine, Qt::SquareCap,
                             Qt::BevelJoin));
        const QPointF a = o.at(0);
        const QPointF b = o.at(o.size() - 2);
        // The same eleven points, handed to the painter in one call.
        QPointF dots[11];
        // Both ends are included, so eleven points bound ten equal parts: from x = 0 to x = 200, i
        // = 3 lands on 60.
        for (int i = 0; i <= 10; ++i)
            dots[i] = a + i * (b - a) / 10.0;
        painter->drawPoints(dots, 11);
    }

    if (withMark)
        drawZeroMark(painter);

    if (m_endHover) {
        painter->setPen(QPen(QBrush(m_markColor), strokeWidth(1), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        if (m_zone == FirstEnd)
            painter->drawEllipse(m_firstEndSquare.boundingRect().center(), 10.0, 10.0);
        else if (m_zone == SecondEnd)
            painter->drawEllipse(m_secondEndSquare.boundingRect().center(), 10.0, 10.0);
    }
}

void ScaleLineItem::drawZeroMark(QPainter *painter) const
{
    if (m_body.outline.size() < 5 || countingEnds().length() <= 0)
        return;
    // At a constant size on screen, outlined like the degree text so that it
    // reads on bright bone.
    const QPointF shift = labelOffset(0) / viewScale();
    painter->save();
    // Moving comes before scaling, so the centre is given in item units while the text that
    // follows is laid out in screen pixels around it.
    painter->translate(zeroMarkCentre() + shift);
    painter->scale(1.0 / viewScale(), 1.0 / viewScale());
    const QString zero = QStringLiteral("0");
    const QFontMetricsF metrics(painter->font());
    QPainterPath text;
    text.addText(QPointF(-metrics.horizontalAdvance(zero) / 2, (metrics.ascent() - metrics.descent()) / 2),
                 painter->font(), zero);
    NameLabel::drawOutlined(painter, text, elementColor());
    painter->restore();
}

void ScaleLineItem::hoverEnterEvent(QGraphicsSceneHoverEvent *)
{
}

// The m_endHover set here is also what mousePressEvent() looks at to arm an end drag.
void ScaleLineItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    m_zone = endZoneAt(event->pos());
    m_endHover = m_zone != TurnedBody::NoZone;
    setCursor(m_endHover ? Qt::DragMoveCursor : Qt::ArrowCursor);
    repaintScene();
}

void ScaleLineItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    m_endHover = false;
    setCursor(Qt::ArrowCursor);
    m_zone = 0;
    repaintScene();
}

void ScaleLineItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPointF p = event->pos();
        m_pressPos = p;
        // The centre zones are tried first, then the end squares, then the strips, and the first
        // match decides what the drag does.
        m_posAtPress = pos();
        // The end squares lie over the strips' ends and come before them.
        m_zone = m_body.centreZoneAt(p);
        if (m_zone == TurnedBody::NoZone)
            m_zone = endZoneAt(p);
        if (m_zone == TurnedBody::NoZone)
            m_zone = m_body.stripAt(p);
        // This only arms the drag; the move and release handlers also require m_zone to be one of
        // the ends.
        if (m_endHover)
            m_endPress = true;
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        if (m_body.inStrips(event->pos()))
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
    switch (m_zone) {
    case TurnedBody::Handle: {
        const QPointF c = m_body.centre;
        // The arguments are given as x, y, so the angle is measured from straight down, and 180
        // minus it runs clockwise from straight up. A pointer at (30, -40) from the centre gives
        // 143.13 degrees, cut to 143, and so an angle of 37. The result lies between 0 and 360.
        const double a = std::atan2(p.x() - c.x(), p.y() - c.y());
        const double angle = 180.0 - std::trunc(a * 180.0 / kPi);
        setRotationAngle(angle, QPointF(TurnedBody::kBodyCentre, TurnedBody::kBodyCentre));
        setBodyRect(m_body.body, true);
        Q_EMIT signal_OnItemTurned(this);
        break;
    }
    case TurnedBody::InnerZone:
        if (m_editable) {
            // Both points are in item coordinates, which travel with the item, so the difference
            // is only what is left to move. Pressed at x = 10, a pointer at 15 moves the ruler by
            // 5; 3 pixels later it reads 13 and adds 3.
            setPos(pos() + p - m_pressPos);
            setBodyRect(m_body.body, true);
            Q_EMIT signal_OnItemMoved(this, pos() - m_posAtPress);
            // Renewed at each step, so signal_OnItemMoved carries the distance since the last step
            // and not since the press.
            m_posAtPress = pos();
            repaintScene();
        }
        break;
    case FirstEnd:
    case SecondEnd:
        // The point goes out in item coordinates, with true for a drag under way. The release
        // sends the same signal with false as the last one.
        if (m_endPress)
            Q_EMIT signal_OnItemChanged(this, m_zone, p, true);
        break;
    default:
        break;
    }
}

void ScaleLineItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    setCursor(Qt::ArrowCursor);
    // Judged by where the press was, so a drag that ends away from the ruler still selects it.
    if (m_body.inStrips(m_pressPos))
        Q_EMIT signal_OnItemSelected(this);
    if (m_endPress && (m_zone == FirstEnd || m_zone == SecondEnd))
        Q_EMIT signal_OnItemChanged(this, m_zone, event->pos(), false);
    m_endPress = false;
    m_zone = 0;
    QGraphicsItem::mouseReleaseEvent(event);
}

ElementState ScaleLineItem::state() const
{
    ElementState s = TurnedBodyItem::state();
    s.reversed = m_reversed;
    storeAttachment(&s);
    return s;
}

void ScaleLineItem::setState(const ElementState &state)
{
    TurnedBodyItem::setState(state);
    // Goes through the setter so that a change announces the new geometry. The medial end is not
    // stored by state(); copyOwn() carries it to a copy.
    setReversed(state.reversed);
    takeAttachment(state);
}

bool ScaleLineItem::follow(const ElementLookup &lookup)
{
    return followLandmarks(lookup);
}

IItemQGraphics::Features ScaleLineItem::features() const
{
    return Styled | Named | Measured | CountsRatios | Attachable;
}

IItemQGraphics *ScaleLineItem::newOfKind() const
{
    auto *copy = new ScaleLineItem;
    copy->setEditable(isEditable());
    copy->setAttachment(attachedTo(0), attachedTo(1));
    return copy;
}

// The cast is not checked, so the original must be a ScaleLineItem.
void ScaleLineItem::copyOwn(const IItemQGraphics &original)
{
    setMedialEnd(static_cast<const ScaleLineItem &>(original).medialEnd());
}

// The ends in the order they were placed, without the left-to-right sorting or the reversal that
// countingEnds() applies.
QLineF ScaleLineItem::laidEnds() const
{
    return placedEnds(this);
}

// Hooks that are not set are skipped. The lambda keeps its own copy of the hooks, so the caller's
// may go out of scope, and the connections end with the context object.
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

// A null item gives null as well.
ScaleLineItem *ScaleLineItem::from(IItemQGraphics *item)
{
    return dynamic_cast<ScaleLineItem *>(item);
}
