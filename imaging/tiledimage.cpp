#include "imaging/tiledimage.h"

#include <QPaintDevice>
#include <QPainter>
#include <cmath>

namespace {
// About four screens' worth of tiles.
constexpr int kTileBudgetKb = 32 * 1024;

// Each pixel the mean of a 2 x 2 block; an odd last row or column stands alone.
QImage halved(const QImage &source)
{
    const int w = (source.width() + 1) / 2, h = (source.height() + 1) / 2;
    QImage out(w, h, source.format());
    const bool grey = source.format() == QImage::Format_Grayscale8;
    for (int y = 0; y < h; ++y) {
        const int y0 = 2 * y, y1 = qMin(2 * y + 1, source.height() - 1);
        if (grey) {
            const uchar *a = source.constScanLine(y0), *b = source.constScanLine(y1);
            uchar *o = out.scanLine(y);
            for (int x = 0; x < w; ++x) {
                const int x0 = 2 * x, x1 = qMin(2 * x + 1, source.width() - 1);
                o[x] = uchar((a[x0] + a[x1] + b[x0] + b[x1] + 2) / 4);
            }
        } else {
            const auto *a = reinterpret_cast<const QRgb *>(source.constScanLine(y0));
            const auto *b = reinterpret_cast<const QRgb *>(source.constScanLine(y1));
            auto *o = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const int x0 = 2 * x, x1 = qMin(2 * x + 1, source.width() - 1);
                const QRgb p[4] = { a[x0], a[x1], b[x0], b[x1] };
                int r = 2, g = 2, bl = 2;
                for (QRgb c : p) {
                    r += qRed(c);
                    g += qGreen(c);
                    bl += qBlue(c);
                }
                o[x] = qRgb(r / 4, g / 4, bl / 4);
            }
        }
    }
    return out;
}
} // namespace

TiledImage::TiledImage()
    : m_tiles(kTileBudgetKb)
{
}

void TiledImage::setImage(const QImage &image)
{
    m_levels.clear();
    m_tiles.clear();
    if (image.isNull())
        return;
    if (image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_RGB32)
        m_levels << image;
    else
        m_levels << image.convertToFormat(image.hasAlphaChannel() || !image.isGrayscale() ? QImage::Format_RGB32
                                                                                           : QImage::Format_Grayscale8);
}

const QImage &TiledImage::level(int level)
{
    while (m_levels.size() <= level)
        m_levels << halved(m_levels.last());
    return m_levels.at(level);
}

QPixmap TiledImage::tile(int lvl, int column, int row, const QSize &size)
{
    const QImage &source = level(lvl);
    const QRect piece = QRect(column * kTile, row * kTile, kTile, kTile).intersected(source.rect());
    const QSize want = size.isEmpty() ? piece.size() : size;
    // Level, place and drawn size: a tile shrunk for one zoom is not the
    // same tile at another.
    const quint64 key = (quint64(lvl) << 58) | (quint64(column) << 46) | (quint64(row) << 34)
        | (quint64(want.width() & 0x1ffff) << 17) | quint64(want.height() & 0x1ffff);
    if (QPixmap *kept = m_tiles.object(key))
        return *kept;
    // A view of the piece, not a copy: the conversion makes the only new buffer.
    const int depth = source.depth() / 8;
    const QImage view(source.constBits() + qsizetype(piece.y()) * source.bytesPerLine() + piece.x() * depth,
                      piece.width(), piece.height(), source.bytesPerLine(), source.format());
    QImage image = view.convertToFormat(QImage::Format_RGB32);
    if (image.constBits() == view.constBits())
        image = image.copy();
    if (want != piece.size())
        image = image.scaled(want, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    auto *made = new QPixmap(QPixmap::fromImage(std::move(image)));
    const QPixmap result = *made;
    m_tiles.insert(key, made, qMax(1, want.width() * want.height() * 4 / 1024));
    return result;
}

int TiledImage::levelFor(double scale) const
{
    const QImage &full = m_levels.first();
    int lvl = 0;
    while (scale * (1 << (lvl + 1)) <= 1.0 + 1e-9 && qMin(full.width(), full.height()) >> (lvl + 1) >= 16)
        ++lvl;
    return lvl;
}

QRectF TiledImage::reachablePart(const QPainter *painter, const QRectF &area)
{
    QRectF wanted = area;
    if (QPaintDevice *device = painter->device()) {
        bool invertible = false;
        const QTransform back = painter->worldTransform().inverted(&invertible);
        if (invertible)
            wanted = wanted.intersected(back.mapRect(QRectF(0, 0, device->width(), device->height())));
        if (painter->hasClipping())
            wanted = wanted.intersected(painter->clipBoundingRect());
    }
    return wanted;
}

// Longer than most: the tile loop, the edges snapped to whole device pixels
// and the three ways a tile is drawn read best together.
void TiledImage::paint(QPainter *painter, const QRectF &target, const QRectF &exposed)
{
    if (isNull() || target.isEmpty())
        return;
    const double scale = std::sqrt(std::fabs(painter->worldTransform().determinant()))
        * target.width() / m_levels.first().width();
    const int lvl = levelFor(scale);
    const QImage &source = level(lvl);
    const double fx = target.width() / source.width(), fy = target.height() / source.height();
    const QRectF wanted = reachablePart(painter, exposed.intersected(target));
    if (wanted.isEmpty())
        return;
    // The tiles under the exposed part, in the copy's pixels.
    const int c0 = qMax(0, int(std::floor((wanted.left() - target.left()) / fx)) / kTile);
    const int r0 = qMax(0, int(std::floor((wanted.top() - target.top()) / fy)) / kTile);
    const int c1 = qMin((source.width() - 1) / kTile, int(std::ceil((wanted.right() - target.left()) / fx)) / kTile);
    const int r1 = qMin((source.height() - 1) / kTile, int(std::ceil((wanted.bottom() - target.top()) / fy)) / kTile);
    // Neighbouring tiles must meet without a seam: their edges are snapped to
    // whole device pixels, each edge once, and drawn in device pixels.
    const QTransform t = painter->worldTransform();
    const bool plain = t.type() <= QTransform::TxScale;
    auto edgeX = [&](int c) {
        const double x = c * kTile >= source.width() ? target.right() : target.left() + c * kTile * fx;
        return plain ? int(std::lround(t.m11() * x + t.dx())) : 0;
    };
    auto edgeY = [&](int r) {
        const double y = r * kTile >= source.height() ? target.bottom() : target.top() + r * kTile * fy;
        return plain ? int(std::lround(t.m22() * y + t.dy())) : 0;
    };
    painter->save();
    if (plain)
        painter->setWorldTransform(QTransform());
    painter->setRenderHint(QPainter::Antialiasing, false);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            if (plain) {
                const QRect place(QPoint(edgeX(c), edgeY(r)), QPoint(edgeX(c + 1) - 1, edgeY(r + 1) - 1));
                if (place.isEmpty())
                    continue;
                const QRect piece = QRect(c * kTile, r * kTile, kTile, kTile).intersected(source.rect());
                if (source.format() == QImage::Format_RGB32 && place.size() == piece.size()) {
                    // Already in the screen's format and size: straight from
                    // the picture, no tile to make or keep.
                    painter->drawImage(place.topLeft(), source, piece);
                    continue;
                }
                if (place.width() > piece.width() || place.height() > piece.height()) {
                    // Zoomed in: the tile at its own size, enlarged as it is
                    // drawn; enlarged copies would not fit the tiles' budget.
                    const QPixmap own = tile(lvl, c, r);
                    painter->drawPixmap(place, own, own.rect());
                    continue;
                }
                // Converted and shrunk once to its size on screen, then a
                // plain copy of pixels.
                painter->drawPixmap(place.topLeft(), tile(lvl, c, r, place.size()));
            } else {
                const QPixmap piece = tile(lvl, c, r);
                const QRectF place(target.left() + c * kTile * fx, target.top() + r * kTile * fy, piece.width() * fx,
                                   piece.height() * fy);
                painter->drawPixmap(place, piece, QRectF(piece.rect()));
            }
        }
    painter->restore();
}

qint64 TiledImage::bytes() const
{
    qint64 total = 0;
    for (const QImage &l : m_levels)
        total += l.sizeInBytes();
    return total + qint64(m_tiles.totalCost()) * 1024;
}
