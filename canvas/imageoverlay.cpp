/*
 * Draws a text layer over the parent widget from strings that setText replaces as a set. setText
 * also shows or hides the widget; paintEvent works out each position afresh from the current size,
 * and outlinedText draws with whatever font the painter holds at that moment.
 */
#include "canvas/imageoverlay.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kMargin = 10;

// Light text with a dark outline: it reads on black film and on bone.
void outlinedText(QPainter *painter, const QPointF &baseline, const QString &text)
{
    // The outline goes first: its 3 px pen straddles the glyph edge, and the fill then covers the
    // inner half, leaving about 1.5 px of dark rim.
    QPainterPath path;
    path.addText(baseline, painter->font(), text);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(QColor(0, 0, 0, 220), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawPath(path);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(235, 235, 235));
    painter->drawPath(path);
}
} // namespace

ImageOverlay::ImageOverlay(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setObjectName(QStringLiteral("ImageOverlay"));
    hide();
}

void ImageOverlay::setText(const QStringList &lines, const QString &left, const QString &right, const QString &top,
                           const QString &bottom)
{
    m_lines = lines;
    m_left = left;
    m_right = right;
    m_top = top;
    m_bottom = bottom;
    setVisible(!lines.isEmpty() || !(left + right + top + bottom).isEmpty());
    // When the widget is already visible, setVisible causes no repaint.
    update();
}

void ImageOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont small = font();
    small.setPixelSize(13);
    painter.setFont(small);
    const QFontMetricsF metrics(small);
    double y = kMargin + metrics.ascent();
    for (const QString &line : qAsConst(m_lines)) {
        outlinedText(&painter, QPointF(kMargin, y), line);
        y += metrics.lineSpacing();
    }
    QFont large = small;
    large.setPixelSize(18);
    large.setBold(true);
    painter.setFont(large);
    const QFontMetricsF big(large);
    // Centres the glyph box, not the baseline: with height 400, ascent 15 and descent 5 the
    // baseline is 205 and the text spans 190 to 210.
    const double midY = height() / 2.0 + (big.ascent() - big.descent()) / 2;
    outlinedText(&painter, QPointF(kMargin, midY), m_left);
    outlinedText(&painter, QPointF(width() - kMargin - big.horizontalAdvance(m_right), midY), m_right);
    outlinedText(&painter, QPointF((width() - big.horizontalAdvance(m_top)) / 2, kMargin + big.ascent()), m_top);
    outlinedText(&painter, QPointF((width() - big.horizontalAdvance(m_bottom)) / 2, height() - kMargin - big.descent()),
                 m_bottom);
}
