#include "items/outlinedtext.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

#include "canvas/namelabel.h"

void OutlinedText::setLines(const QStringList &lines)
{
    if (lines == m_lines && !m_box.isEmpty())
        return;
    m_lines = lines;
    const QFont font = QGuiApplication::font();
    const QFontMetricsF metrics(font);
    m_laid.clear();
    for (const QString &line : lines) {
        QStaticText text(line);
        text.setTextFormat(Qt::PlainText);
        text.setPerformanceHint(QStaticText::AggressiveCaching);
        text.prepare(QTransform(), font);
        m_laid << text;
    }
    double width = 0;
    for (const QString &line : lines)
        width = qMax(width, metrics.horizontalAdvance(line));
    m_ascent = metrics.ascent();
    m_lineSpacing = metrics.lineSpacing();
    // The outline and a margin for fonts that overhang.
    m_box = QRectF(-4, -4, width + 8, m_lineSpacing * lines.size() + 8);
}

void OutlinedText::drawGlyphs(QPainter *painter, const QColor &colour) const
{
    // Four copies a pixel away make the outline: the glyphs' strokes are
    // wider than a pixel, so no gap shows between them.
    static const QPointF around[] = { { -1, 0 }, { 1, 0 }, { 0, -1 }, { 0, 1 } };
    painter->setFont(QGuiApplication::font());
    // A static text stands by its top left, not its baseline.
    for (int i = 0; i < m_laid.size(); ++i) {
        const QPointF top(0, i * m_lineSpacing);
        painter->setPen(NameLabel::haloFor(colour));
        for (const QPointF &step : around)
            painter->drawStaticText(top + step, m_laid.at(i));
        painter->setPen(colour);
        painter->drawStaticText(top, m_laid.at(i));
    }
}

void OutlinedText::draw(QPainter *painter, const QPointF &at, qreal viewScale, const QColor &colour) const
{
    painter->save();
    painter->translate(at);
    painter->scale(1.0 / viewScale, 1.0 / viewScale);
    if (painter->device()->devType() != QInternal::Widget) {
        // A copy or a page: the glyphs themselves, sharp at any resolution.
        drawGlyphs(painter, colour);
        painter->restore();
        return;
    }
    // On screen the same few numbers come back again and again while a
    // drag goes on: each is drawn once into a picture shared by all.
    const qreal ratio = painter->device()->devicePixelRatioF();
    const QString key = QStringLiteral("calivern-outlined:%1:%2:%3")
                            .arg(colour.rgba())
                            .arg(ratio)
                            .arg(m_lines.join(QLatin1Char('\n')));
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = QPixmap((m_box.size() * ratio).toSize());
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHints(painter->renderHints());
        p.translate(-m_box.topLeft());
        drawGlyphs(&p, colour);
        p.end();
        QPixmapCache::insert(key, picture);
    }
    painter->drawPixmap(m_box.topLeft(), picture);
    painter->restore();
}

QRectF OutlinedText::bounds(const QPointF &at, qreal viewScale) const
{
    return QRectF(at + m_box.topLeft() / viewScale, m_box.size() / viewScale);
}
