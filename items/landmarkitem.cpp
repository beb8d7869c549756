/*
 * Draws a landmark as a cross in a ring of constant screen size and lets the user drag it. Screen
 * sizes are divided by the view scale, so hit testing, bounds and drawing follow the zoom
 * together. The marks are kept in scene coordinates, the rest relative to pos(), which is why
 * drawing subtracts pos() from them. A press starts a drag, each move shifts marks and position by
 * one step and announces it, and the release announces the selection.
 */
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
    // Its dark ring is translucent: every paint from a picture, alike.
    m_picture.setAlwaysPicture(true);
    setCursor(Qt::ArrowCursor);
}

LandmarkItem::~LandmarkItem() = default;

const LandmarkItem *LandmarkItem::from(const IItemQGraphics *item)
{
    return dynamic_cast<const LandmarkItem *>(item);
}

// The 13 screen pixels of ring and slack are 6.5 image pixels at a view scale of 2 and 26 at 0.5.
double LandmarkItem::reach() const
{
    return (kRing + 4.0) / viewScale();
}

bool LandmarkItem::reaches(const QPointF &scenePoint) const
{
    return pointDistance(scenePoint, pos()) <= reach();
}

void LandmarkItem::setCircleRadius(double radius)
{
    setSize(2 * radius, 2 * radius);
}

// Takes exactly two marks or none: a list of another length clears them, so the drawing and the
// drag can index 0 and 1 without a further check.
void LandmarkItem::setMarks(const QVector<QPointF> &marks)
{
    prepareGeometryChange();
    m_marks = marks.size() == 2 ? marks : QVector<QPointF>();
    update();
}

ElementState LandmarkItem::state() const
{
    ElementState s = IItemQGraphics::state();
    s.marks = m_marks;
    return s;
}

void LandmarkItem::setState(const ElementState &state)
{
    IItemQGraphics::setState(state);
    // Exactly as kept: a point's own comparison forgives a little.
    setMarks(state.marks);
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

// Has to hold all that draw() paints, or a moved landmark would leave traces behind: the ring, the
// construction circle if there is one, and the crosses at the marks, however far off they are.
QRectF LandmarkItem::boundingRect() const
{
    const double r = reach() + strokeWidth(m_lineWidth);
    QRectF box(-r, -r, 2 * r, 2 * r);
    const double pad = strokeWidth(m_lineWidth) + 2.0 / viewScale();
    if (circleRadius() > 0) {
        const double c = circleRadius() + pad;
        box |= QRectF(-c, -c, 2 * c, 2 * c);
    }
    const double k = kCross / viewScale() + pad;
    for (const QPointF &m : m_marks) {
        const QPointF at = m - pos();
        box |= QRectF(at.x() - k, at.y() - k, 2 * k, 2 * k);
    }
    return box;
}

// The construction takes no presses: a large circle would otherwise block the elements lying
// inside it.
QPainterPath LandmarkItem::shape() const
{
    QPainterPath path;
    path.addEllipse(QPointF(0, 0), reach(), reach());
    return path;
}

void LandmarkItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    PictureCache::State state;
    // The key under which the picture is kept. Whatever draw() reads must be in it, or a stale
    // picture is shown after a change. The marks enter relative to pos(), as they are drawn.
    state << elementColor() << m_lineWidth << viewScale() << strokeWidth(m_lineWidth) << circleRadius();
    for (const QPointF &m : m_marks)
        state << (m - pos());
    const double margin = 2.0 / viewScale();
    m_picture.paint(painter, boundingRect().adjusted(-margin, -margin, margin, margin), state.bytes(),
                    [this](QPainter *p) { draw(p); });
}

void LandmarkItem::draw(QPainter *painter) const
{
    const double k = 1.0 / viewScale();
    const QColor colour = elementColor();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    drawConstruction(painter);
    // Dark beneath the colour: it reads on bone and on the background alike.
    for (int pass = 0; pass < 2; ++pass) {
        // The dark pass is wider by one screen pixel on each side, which leaves a rim around the
        // colour.
        const double width = pass == 0 ? strokeWidth(m_lineWidth) + 2 * k : strokeWidth(m_lineWidth);
        painter->setPen(QPen(pass == 0 ? QColor(0, 0, 0, 150) : colour, width, Qt::SolidLine, Qt::RoundCap));
        painter->drawEllipse(QPointF(0, 0), kRing * k, kRing * k);
        painter->drawLine(QPointF(-kCross * k, 0), QPointF(kCross * k, 0));
        painter->drawLine(QPointF(0, -kCross * k), QPointF(0, kCross * k));
    }
}

void LandmarkItem::drawConstruction(QPainter *painter) const
{
    if (!(circleRadius() > 0) && m_marks.isEmpty())
        return;
    const double k = 1.0 / viewScale();
    // Thin and dashed: how the point was found, not a measurement.
    QPen pen(elementColor(), 1.0 * k, Qt::DashLine);
    pen.setCosmetic(false);
    painter->setPen(pen);
    if (circleRadius() > 0)
        painter->drawEllipse(QPointF(0, 0), circleRadius(), circleRadius());
    if (m_marks.size() == 2) {
        const QPointF a = m_marks.at(0) - pos();
        const QPointF b = m_marks.at(1) - pos();
        painter->drawLine(a, b);
        pen.setStyle(Qt::SolidLine);
        pen.setWidthF(strokeWidth(m_lineWidth));
        painter->setPen(pen);
        // A diagonal of 3.5 by 3.5 pixels is about 4.95 long, so these slanted arms match the
        // upright cross's 5.
        const double c = 0.7 * kCross * k;
        for (const QPointF &m : { a, b }) {
            painter->drawLine(m + QPointF(-c, -c), m + QPointF(c, c));
            painter->drawLine(m + QPointF(-c, c), m + QPointF(c, -c));
        }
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
    // The point under the mouse stays where it was pressed on the ring; the
    // construction goes with it.
    const QPointF by = event->pos() - m_pressPos;
    // The event's position is relative to the item, so once the item has moved, the pressed point
    // is under the mouse again and the next step starts from zero. Pressed at 3 and moved to 13,
    // it goes by 10; the same mouse place then reads 3.
    if (!m_marks.isEmpty())
        setMarks({ m_marks.at(0) + by, m_marks.at(1) + by });
    setPos(pos() + by);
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
