/*
 * Keeps an element's thin turned body, its line width and its ties to landmarks in step. A change
 * of rectangle passes through setBodyRect(), which rebuilds the body, then calls the
 * bodyRectChanged() hook, then places the name. An angle set alone is only stored, so it must come
 * before the rectangle. followLandmarks() compares the laid ends with their landmarks and lays the
 * body again when one has moved off.
 */
#include "items/turnedbodyitem.h"

#include "canvas/elementlookup.h"
#include "items/geometry.h"
#include "items/lineplacement.h"

TurnedBodyItem::TurnedBodyItem()
    : QObject(nullptr)
{
    m_body.setBodyRect(QRectF(), true);
    m_body.setRotationAngle(0.0, m_body.body.center());
}

qreal TurnedBodyItem::bodyPenWidth(int width) const
{
    const qreal stroke = strokeWidth(width);
    if (atUnitScale())
        return stroke;
    // Half the stroke is the floor: for a stroke of 3, a body 1 wide gives 2, while a body 2 wide
    // gives 1.5 instead of 1.
    return qMax(stroke - m_body.body.width(), stroke / 2);
}

void TurnedBodyItem::setRotationAngle(double angle, const QPointF &centre)
{
    m_body.setRotationAngle(angle, centre);
    placeName();
    update();
}

double TurnedBodyItem::rotationAngle() const
{
    return m_body.angle;
}

void TurnedBodyItem::setBodyRect(const QRectF &rect, bool recentre)
{
    // The scene must hear of the change while boundingRect() still gives the old area, or its
    // index goes stale.
    prepareGeometryChange();
    m_body.setBodyRect(rect, recentre);
    bodyRectChanged();
    placeName();
}

QRectF TurnedBodyItem::bodyRect() const
{
    return m_body.body;
}

QPolygonF TurnedBodyItem::outline() const
{
    return m_body.outline;
}

void TurnedBodyItem::setLineWidth(int width)
{
    // The pen's caps reach beyond the bounding rectangle's corners.
    prepareGeometryChange();
    m_lineWidth = width;
}

int TurnedBodyItem::lineWidth() const
{
    return m_lineWidth;
}

ElementState TurnedBodyItem::state() const
{
    ElementState s = IItemQGraphics::state();
    m_body.store(&s);
    return s;
}

void TurnedBodyItem::setState(const ElementState &state)
{
    IItemQGraphics::setState(state);
    setRotationAngle(state.turn, state.centre);
    // Rebuilds the polygons with the angle just stored; false keeps the restored centre.
    setBodyRect(state.body, false);
    update();
}

QPointF TurnedBodyItem::nameAnchor() const
{
    return mapFromScene(laidEnds().p2());
}

const TurnedBodyItem *TurnedBodyItem::from(const IItemQGraphics *item)
{
    return dynamic_cast<const TurnedBodyItem *>(item);
}

void TurnedBodyItem::setAttachment(quint64 start, quint64 end)
{
    m_attached[0] = start;
    m_attached[1] = end;
}

void TurnedBodyItem::storeAttachment(ElementState *state) const
{
    if (isAttached())
        state->inputs = { m_attached[0], m_attached[1] };
}

void TurnedBodyItem::takeAttachment(const ElementState &state)
{
    // A state stored while free has no inputs, and value() then yields 0, a free end.
    m_attached[0] = state.inputs.value(0);
    m_attached[1] = state.inputs.value(1);
}

bool TurnedBodyItem::followLandmarks(const ElementLookup &lookup)
{
    if (!isAttached())
        return false;
    const QLineF laid = placedEnds(this);
    QPointF ends[2] = { laid.p1(), laid.p2() };
    bool away = false;
    for (int i = 0; i < 2; ++i) {
        // A landmark deleted leaves its end where it was, still naming it:
        // undo brings the landmark back under the same number.
        const IItemQGraphics *landmark = m_attached[i] ? lookup.finishedElement(m_attached[i]) : nullptr;
        if (!landmark)
            continue;
        // The tolerance keeps rounding in the laid body from counting as a move at each call.
        if (pointDistance(ends[i], landmark->pos()) > kAttachedWithin) {
            ends[i] = landmark->pos();
            away = true;
        }
    }
    if (!away)
        return false;
    layBetween(this, ends[0], ends[1]);
    return true;
}
