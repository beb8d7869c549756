#include "items/landmarkitem.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include "items/geometry.h"

LandmarkItem::LandmarkItem()
{
    setElementType(ElementType::Landmark);
    setElementColor(Qt::red);
    // Above the lines that hang on it, as the vertex circles are.
    setZValue(1);
    setFlags(QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsFocusable);
    setCursor(Qt::ArrowCursor);
}

LandmarkItem::~LandmarkItem() = default;

const LandmarkItem *LandmarkItem::from(const IItemQGraphics *item)
{
    return dynamic_cast<const LandmarkItem *>(item);
}

double LandmarkItem::reach() const
{
    return (kRing + 4.0) / viewScale();
}

bool LandmarkItem::reaches(const QPointF &scenePoint) const
{
    return pointDistance(scenePoint, pos()) <= reach();
}

void LandmarkItem::setLineWidth(int width)
{
    prepareGeometryChange();
    m_lineWidth = width;
    update();
}

IItemQGraphics::Features LandmarkItem::features() const
{
    return Styled | Named | Anchoring;
}

void LandmarkItem::watch(QObject *context, const ElementHooks &hooks)
{
    if (hooks.selected)
        connect(this, &LandmarkItem::signal_OnItemSelected, context, hooks.selected);
    if (hooks.reshaped)
        connect(this, &LandmarkItem::signal_OnItemMoved, context, hooks.reshaped);
}

QPointF LandmarkItem::nameAnchor() const
{
    const double r = kRing / viewScale();
    return QPointF(r, -r);
}

QRectF LandmarkItem::boundingRect() const
{
    const double r = reach() + strokeWidth(m_lineWidth);
    return QRectF(-r, -r, 2 * r, 2 * r);
}

QPainterPath LandmarkItem::shape() const
{
    QPainterPath path;
    path.addEllipse(QPointF(0, 0), reach(), reach());
    return path;
}

void LandmarkItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const double k = 1.0 / viewScale();
    const QColor colour = elementColor();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    // Dark beneath the colour: it reads on bone and on the background alike.
    for (int pass = 0; pass < 2; ++pass) {
        const double width = pass == 0 ? strokeWidth(m_lineWidth) + 2 * k : strokeWidth(m_lineWidth);
        painter->setPen(QPen(pass == 0 ? QColor(0, 0, 0, 150) : colour, width, Qt::SolidLine, Qt::RoundCap));
        painter->drawEllipse(QPointF(0, 0), kRing * k, kRing * k);
        painter->drawLine(QPointF(-kCross * k, 0), QPointF(kCross * k, 0));
        painter->drawLine(QPointF(0, -kCross * k), QPointF(0, kCross * k));
    }
}

void LandmarkItem::viewScaleChanged()
{
    placeName();
}

void LandmarkItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressPos = event->pos();
    m_dragging = true;
    event->accept();
}

void LandmarkItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // A press and a release without a move leave it exactly where it was.
    if (!m_dragging || !movedOnScreen(event)) {
        event->accept();
        return;
    }
    // The point under the mouse stays where it was pressed on the ring.
    setPos(pos() + (event->pos() - m_pressPos));
    if (scene())
        scene()->update();
    Q_EMIT signal_OnItemMoved(this);
    event->accept();
}

void LandmarkItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    m_dragging = false;
    Q_EMIT signal_OnItemSelected(this);
    event->accept();
}

IItemQGraphics *LandmarkItem::newOfKind() const
{
    return new LandmarkItem;
}
