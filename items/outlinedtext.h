#ifndef OUTLINEDTEXT_H
#define OUTLINEDTEXT_H

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QStaticText>
#include <QVector>
#include <QStringList>

class QPainter;

// Text on the canvas at the same size on screen at any zoom, outlined in
// dark so that it stays legible on bright bone, as the degree text is. Drawn
// as glyphs (the outline as the same glyphs shifted a pixel up, down, left and right), which
// the paint engine keeps cached: numbers that change at every step of a
// drag cost no glyph outlines.
class OutlinedText
{
public:
    void setLines(const QStringList &lines);
    QStringList lines() const { return m_lines; }
    // Its size on screen.
    QSizeF size() const { return m_box.size(); }
    // Drawn with its top left at `at` (scene), for a view of this scale
    // (screen pixels per image pixel).
    void draw(QPainter *painter, const QPointF &at, qreal viewScale, const QColor &colour) const;
    // The scene rectangle it covers there.
    QRectF bounds(const QPointF &at, qreal viewScale) const;

private:
    void drawGlyphs(QPainter *painter, const QColor &colour) const;

    QStringList m_lines;
    QVector<QStaticText> m_laid;
    QRectF m_box;
    double m_ascent = 0.0;
    double m_lineSpacing = 0.0;
};

#endif // OUTLINEDTEXT_H
