#ifndef OUTLINEDTEXT_H
#define OUTLINEDTEXT_H

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QStringList>

class QPainter;

// Text on the canvas at the same size on screen at any zoom, outlined in
// dark so that it stays legible on bright bone, as the degree text is.
namespace OutlinedText {

// Draws `lines` with their top left at `at` (scene), for a view of this
// scale (screen pixels per image pixel).
void draw(QPainter *painter, const QPointF &at, qreal viewScale, const QStringList &lines, const QColor &colour);
// The scene rectangle the text covers.
QRectF bounds(const QPointF &at, qreal viewScale, const QStringList &lines);

} // namespace OutlinedText

#endif // OUTLINEDTEXT_H
