#include "canvas/picturecache.h"

#include <QImage>
#include <QPainter>
#include <QPaintDevice>
#include <cmath>

namespace {

// The caches holding a picture, oldest first, and their bytes. Pictures are
// painted on the window's thread only.
struct Held
{
    PictureCache *oldest = nullptr;
    PictureCache *newest = nullptr;
    qint64 bytes = 0;
    qint64 budget = PictureCache::kBudgetBytes;
    // Counts every picture kept or blitted; with `count` held, one used
    // less than `count` uses ago is still being painted.
    quint64 clock = 0;
    quint64 count = 0;
};

Held &held()
{
    static Held h;
    return h;
}

} // namespace

PictureCache &PictureCache::operator=(const PictureCache &other)
{
    if (this != &other) {
        drop();
        m_header.clear();
        m_state.clear();
        m_font = QFont();
    }
    return *this;
}

PictureCache::~PictureCache()
{
    drop();
}

qint64 PictureCache::heldBytes()
{
    return held().bytes;
}

qint64 PictureCache::budget()
{
    return held().budget;
}

void PictureCache::setBudget(qint64 bytes)
{
    held().budget = qMax<qint64>(0, bytes);
    while (held().bytes > held().budget && held().oldest)
        held().oldest->drop();
}

void PictureCache::drop()
{
    m_pixmap = QPixmap();
    if (m_bytes == 0)
        return;
    Held &h = held();
    (m_older ? m_older->m_newer : h.oldest) = m_newer;
    (m_newer ? m_newer->m_older : h.newest) = m_older;
    m_older = m_newer = nullptr;
    h.bytes -= m_bytes;
    --h.count;
    m_bytes = 0;
}

void PictureCache::dropForOther()
{
    // Drawn directly when next asked for, and kept only if asked for again
    // unchanged after that: a scene larger than the budget does not make
    // every element draw its picture twice on every repaint.
    drop();
    m_header.clear();
}

void PictureCache::touch()
{
    Held &h = held();
    if (m_bytes == 0)
        return;
    m_used = ++h.clock;
    if (h.newest == this)
        return;
    (m_older ? m_older->m_newer : h.oldest) = m_newer;
    m_newer->m_older = m_older;
    m_older = h.newest;
    m_newer = nullptr;
    h.newest->m_newer = this;
    h.newest = this;
}

void PictureCache::keep(const QPixmap &pixmap)
{
    drop();
    Held &h = held();
    m_pixmap = pixmap;
    m_bytes = qint64(pixmap.width()) * pixmap.height() * qMax(1, pixmap.depth() / 8) + kPictureOverhead;
    m_older = h.newest;
    (h.newest ? h.newest->m_newer : h.oldest) = this;
    h.newest = this;
    h.bytes += m_bytes;
    ++h.count;
    m_used = ++h.clock;
}

void PictureCache::paint(QPainter *painter, const QRectF &extent, const QByteArray &state,
                         const std::function<void(QPainter *)> &draw)
{
    const QTransform t = painter->worldTransform();
    const bool plain = t.type() <= QTransform::TxScale && t.m11() == t.m22() && t.m11() > 0
        && painter->device() && painter->device()->devicePixelRatioF() == 1.0 && painter->opacity() == 1.0;
    const QRectF device = t.mapRect(extent);
    const int left = int(std::floor(device.left()));
    const int top = int(std::floor(device.top()));
    const int width = int(std::ceil(device.right())) - left;
    const int height = int(std::ceil(device.bottom())) - top;
    if (!plain || width <= 0 || height <= 0 || qint64(width) * height > kMaxPixels
        || qint64(width) * height * 4 + kPictureOverhead > held().budget) {
        drop();
        m_header.clear();
        draw(painter);
        return;
    }

    // The same picture only at the same scale and sub-pixel offset, so that
    // antialiasing comes out as it would drawn directly.
    const double offsetX = t.dx() - left;
    const double offsetY = t.dy() - top;
    State header;
    header << t.m11() << width << height << int(painter->renderHints());
    // An item moved by whole pixels comes back with its sub-pixel offset
    // off in the last bits (the view's transform adds up its position):
    // the same offset for the rasteriser, whose grid is far coarser.
    const bool sameOffset = std::fabs(offsetX - m_offset.x()) < kSameOffset && std::fabs(offsetY - m_offset.y()) < kSameOffset;
    // Fonts are compared as they are: building their key costs more than
    // drawing a cached picture.
    if (header.bytes() != m_header || !sameOffset || state != m_state || painter->font() != m_font) {
        m_font = painter->font();
        // A new picture is drawn directly; only one that is asked for again
        // unchanged is kept. An element being dragged changes at every step
        // and so never pays for a picture nobody will reuse.
        m_header = header.bytes();
        m_offset = QPointF(offsetX, offsetY);
        m_state = state;
        drop();
        if (!m_always) {
            draw(painter);
            return;
        }
    }
    if (m_pixmap.isNull()) {
        // Room for it first: the pictures blitted longest ago give way, but
        // not those still being painted. When all held are in use (a plan
        // of thousands seen whole), this one is drawn directly instead:
        // pictures made only to be dropped again cost more than drawing.
        const qint64 bytes = qint64(width) * height * 4 + kPictureOverhead;
        Held &h = held();
        while (h.bytes + bytes > h.budget) {
            if (!h.oldest || h.clock - h.oldest->m_used < h.count) {
                draw(painter);
                return;
            }
            h.oldest->dropForOther();
        }
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHints(painter->renderHints());
        p.setFont(painter->font());
        p.setTransform(QTransform(t.m11(), 0, 0, t.m22(), offsetX, offsetY));
        draw(&p);
        p.end();
        // A copy: the image keeps the engine it was painted with, some
        // kilobytes, which a kept picture does not need.
        keep(QPixmap::fromImage(image.copy()));
    } else {
        touch();
    }
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->drawPixmap(QPoint(left, top), m_pixmap);
    painter->restore();
}
