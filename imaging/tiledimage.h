#ifndef TILEDIMAGE_H
#define TILEDIMAGE_H

#include <QCache>
#include <QImage>
#include <QPixmap>
#include <QVector>

class QPainter;

// A large picture drawn through small converted pieces. A grey radiograph is
// kept at one byte a pixel; what is on screen is converted to the screen's
// format a 512-pixel tile at a time and kept while the picture is unchanged,
// and below scale 1 a halved, quartered, ... copy is drawn instead of the
// whole picture shrunk, so a repaint costs about the same at every zoom.
class TiledImage
{
public:
    TiledImage();

    // 8-bit grey or 32-bit colour; anything else is converted once.
    void setImage(const QImage &image);
    const QImage &image() const { return m_levels.isEmpty() ? m_empty : m_levels.first(); }
    bool isNull() const { return m_levels.isEmpty(); }

    // Draws the picture into `target` (the picture's whole rectangle in the
    // painter's coordinates), the part within `exposed` at least.
    void paint(QPainter *painter, const QRectF &target, const QRectF &exposed);

    // Bytes held now: the picture, its smaller copies and the tiles.
    qint64 bytes() const;

    static constexpr int kTile = 512;

private:
    // The smallest copy still at least as large on screen as it is drawn at
    // this scale (screen pixels per image pixel).
    int levelFor(double scale) const;
    // Only what can reach the device of `painter`: a scene item's exposed
    // rectangle is its whole bounding rectangle unless it asks for more detail.
    static QRectF reachablePart(const QPainter *painter, const QRectF &area);
    // The copy halved `level` times, made when first needed.
    const QImage &level(int level);
    // A tile in the screen's format, at `size` device pixels (its own size
    // when empty): shrunk once, then blitted while the zoom stays.
    QPixmap tile(int level, int column, int row, const QSize &size = QSize());

    QVector<QImage> m_levels;
    QImage m_empty;
    // Tiles in the screen's format, by level and place; the least recently
    // drawn go first beyond the budget (in kilobytes).
    QCache<quint64, QPixmap> m_tiles;
};

#endif // TILEDIMAGE_H
