#ifndef NAMELABEL_H
#define NAMELABEL_H

#include <QColor>
#include <QGraphicsItem>
#include <QPainterPath>
#include <QString>

#include "canvas/picturecache.h"

class IItemQGraphics;

// An element's name beside it on the canvas: a child of the element, so it
// moves with it; drawn at the same size on screen at any zoom, outlined in
// dark like the degree text so that it stays legible on bright bone. It
// takes no mouse: a press beside an element is the element's or the image's.
class NameLabel : public QGraphicsItem
{
public:
    explicit NameLabel(IItemQGraphics *element);

    void setText(const QString &text);
    QString text() const { return m_text; }
    // Stands at `anchor` (the element's coordinates), drawn for a view of
    // this scale (screen pixels per image pixel).
    void follow(const QPointF &anchor, qreal viewScale);
    // Moved this many screen pixels from its own place beside the anchor,
    // off the other texts; a thin line ties it to the anchor.
    void setOffset(const QPointF &offset);
    // The box the text covers at its own place, in its coordinates.
    QRectF restingBox() const;
    // The outline that keeps a text legible over the image: dark around
    // light ink (the screen's), light around dark ink (the page's).
    static QColor haloFor(const QColor &ink);
    // A text's glyphs drawn in `ink` over an outline `width` screen pixels
    // wide in the halo that fits it.
    static void drawOutlined(QPainter *painter, const QPainterPath &text, const QColor &ink, qreal width = 2.0);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    void draw(QPainter *painter, const QColor &ink) const;

    IItemQGraphics *const m_element;
    QString m_text;
    // The text's outline at its zoom-1 size, beside the anchor.
    QPainterPath m_path;
    qreal m_scale = 1.0;
    QPointF m_offset;
    // Outlined glyphs cost far more than a blit, and a label is repainted
    // unchanged whenever a drag's repaint passes over it.
    PictureCache m_pictures[2];
    QPointF m_pictureAt[2];
    int m_lastPicture = 0;
};

#endif // NAMELABEL_H
