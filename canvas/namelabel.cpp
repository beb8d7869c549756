/*
 * Keeps the text as a path in screen pixels and divides by the view's scale wherever the scene
 * needs item units. setText rebuilds the path and follow stores the scale; boundingRect and paint
 * must apply that same scale, or repaints would miss part of the text.
 */
#include "canvas/namelabel.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

#include "canvas/iitemqgraphics.h"

namespace {
// Screen pixels between the anchor and the text's top-left corner.
constexpr qreal kOffset = 10.0;
// The dark outline's width on screen.
constexpr qreal kOutline = 2.0;
} // namespace

NameLabel::NameLabel(IItemQGraphics *element)
    : QGraphicsItem(element)
    , m_element(element)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

void NameLabel::setText(const QString &text)
{
    prepareGeometryChange();
    m_text = text;
    QFont font = QApplication::font();
    font.setPixelSize(14);
    m_path = QPainterPath();
    m_path.addText(QPointF(kOffset, kOffset + QFontMetricsF(font).ascent()), font, text);
    update();
}

void NameLabel::follow(const QPointF &anchor, qreal viewScale)
{
    // Written this way round so that NaN is refused as well as zero and negatives; the last good
    // scale, a divisor elsewhere, stays.
    if (!(viewScale > 0))
        return;
    // Must precede the new scale, because the scene still needs the old bounding rectangle.
    prepareGeometryChange();
    m_scale = viewScale;
    setPos(anchor);
}

QRectF NameLabel::boundingRect() const
{
    const QRectF r = m_path.boundingRect().adjusted(-kOutline, -kOutline, kOutline, kOutline);
    // At scale 2, a 60 x 20 pixel outline takes 30 x 10 item units.
    return QRectF(r.topLeft() / m_scale, r.size() / m_scale);
}

void NameLabel::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->scale(1.0 / m_scale, 1.0 / m_scale);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(QColor(0, 0, 0, 210), kOutline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawPath(m_path);
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_element->elementColor());
    painter->drawPath(m_path);
    painter->restore();
}
