#include "items/outlinedtext.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace {
QPainterPath outline(const QStringList &lines, const QFont &font)
{
    const QFontMetricsF metrics(font);
    QPainterPath path;
    double y = metrics.ascent();
    for (const QString &line : lines) {
        path.addText(QPointF(0, y), font, line);
        y += metrics.lineSpacing();
    }
    return path;
}
} // namespace

void OutlinedText::draw(QPainter *painter, const QPointF &at, qreal viewScale, const QStringList &lines,
                        const QColor &colour)
{
    painter->save();
    painter->translate(at);
    painter->scale(1.0 / viewScale, 1.0 / viewScale);
    const QPainterPath text = outline(lines, painter->font());
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(QColor(0, 0, 0, 210), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawPath(text);
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    painter->drawPath(text);
    painter->restore();
}

QRectF OutlinedText::bounds(const QPointF &at, qreal viewScale, const QStringList &lines)
{
    const QFontMetricsF metrics{ QGuiApplication::font() };
    double width = 0;
    for (const QString &line : lines)
        width = qMax(width, metrics.horizontalAdvance(line));
    const double height = metrics.lineSpacing() * lines.size();
    // The outline's pen and a margin for fonts that overhang.
    return QRectF(at, QSizeF(width + 8, height + 8) / viewScale).translated(QPointF(-4, -4) / viewScale);
}
