#include "canvas/namelabel.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "canvas/iitemqgraphics.h"
#include "canvas/labelplacer.h"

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
    // The halo is translucent: every paint from a picture, alike.
    for (PictureCache &picture : m_pictures)
        picture.setAlwaysPicture(true);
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

void NameLabel::setOffset(const QPointF &offset)
{
    if (offset == m_offset)
        return;
    prepareGeometryChange();
    m_offset = offset;
    update();
}

QRectF NameLabel::restingBox() const
{
    const QRectF r = m_path.boundingRect().adjusted(-kOutline, -kOutline, kOutline, kOutline);
    return QRectF(r.topLeft() / m_scale, r.size() / m_scale);
}

void NameLabel::drawOutlined(QPainter *painter, const QPainterPath &text, const QColor &ink, qreal width)
{
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(haloFor(ink), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawPath(text);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ink);
    painter->drawPath(text);
}

QColor NameLabel::haloFor(const QColor &ink)
{
    // Dark ink (relative luminance below a tenth, as the page's is; the
    // screen's green and red are brighter) is outlined in white.
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const double luminance
        = 0.2126 * linear(ink.redF()) + 0.7152 * linear(ink.greenF()) + 0.0722 * linear(ink.blueF());
    return luminance < 0.1 ? QColor(255, 255, 255, 230) : QColor(0, 0, 0, 210);
}

QRectF NameLabel::boundingRect() const
{
    const QRectF box = restingBox().translated(m_offset / m_scale);
    if (m_offset.isNull())
        return box;
    // The line back to the anchor.
    const qreal pen = 1.0 / m_scale;
    return box.united(QRectF(-pen, -pen, 2 * pen, 2 * pen));
}

void NameLabel::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QColor ink = m_element->elementColor();
    PictureCache::State state;
    state << ink << m_scale << m_offset;
    QByteArray bytes = state.bytes();
    bytes.append(reinterpret_cast<const char *>(m_text.utf16()), int(m_text.size() * sizeof(ushort)));
    // The outline's antialiasing reaches a pixel beyond the box.
    const qreal margin = 2.0 / m_scale;
    // A label the placer moves back and forth between two places, as a
    // drag nearby can make it, keeps a picture for each.
    int which = m_pictureAt[0] == m_offset ? 0 : m_pictureAt[1] == m_offset ? 1 : (m_lastPicture == 0 ? 1 : 0);
    m_pictureAt[which] = m_offset;
    m_lastPicture = which;
    m_pictures[which].paint(painter, boundingRect().adjusted(-margin, -margin, margin, margin), bytes,
                    [this, &ink](QPainter *p) { draw(p, ink); });
}

void NameLabel::draw(QPainter *painter, const QColor &ink) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (!m_offset.isNull()) {
        const QLineF leader = LabelPlacer::leader(QPointF(0, 0), restingBox().translated(m_offset / m_scale));
        if (!leader.isNull()) {
            painter->setPen(QPen(ink, 1.0 / m_scale, Qt::SolidLine, Qt::FlatCap));
            painter->drawLine(leader);
        }
    }
    painter->scale(1.0 / m_scale, 1.0 / m_scale);
    painter->translate(m_offset);
    // Drawn from a passing copy of the text: the paint engine leaves a
    // converted copy of each path it draws attached to it, and a label kept
    // by each of thousands of elements would hold one for good.
    QPainterPath passing;
    passing.setFillRule(m_path.fillRule());
    passing.addPath(m_path);
    drawOutlined(painter, passing, ink, kOutline);
    painter->restore();
}
