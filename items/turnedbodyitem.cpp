#include "items/turnedbodyitem.h"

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
