#include "operation/landmarkring.h"

#include <QPainter>

LandmarkRing::LandmarkRing()
{
    setFlag(QGraphicsItem::ItemIgnoresTransformations);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setZValue(1e6);
    setVisible(false);
    // What it is, for whoever walks the scene's items.
    setData(0, QStringLiteral("landmarkRing"));
}

void LandmarkRing::showAt(const QPointF &centre)
{
    setPos(centre);
    setVisible(true);
}

void LandmarkRing::hideRing()
{
    setVisible(false);
}

QRectF LandmarkRing::boundingRect() const
{
    const double r = kRadius + 3;
    return QRectF(-r, -r, 2 * r, 2 * r);
}

void LandmarkRing::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    // Dark under light: it reads on bone and on the dark background alike.
    painter->setPen(QPen(QColor(0, 0, 0, 160), 4));
    painter->drawEllipse(QPointF(0, 0), kRadius, kRadius);
    painter->setPen(QPen(QColor(255, 212, 0), 2));
    painter->drawEllipse(QPointF(0, 0), kRadius, kRadius);
}
