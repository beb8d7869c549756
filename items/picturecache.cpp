#include "items/picturecache.h"

#include <QPainter>
#include <QPaintDevice>
#include <cmath>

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
    if (!plain || width <= 0 || height <= 0 || qint64(width) * height > kMaxPixels) {
        m_pixmap = QPixmap();
        m_header.clear();
        draw(painter);
        return;
    }

    // The same picture only at the same scale and sub-pixel offset, so that
    // antialiasing comes out as it would drawn directly.
    const double offsetX = t.dx() - left;
    const double offsetY = t.dy() - top;
    State header;
    header << t.m11() << offsetX << offsetY << width << height << int(painter->renderHints());
    // Fonts are compared as they are: building their key costs more than
    // drawing a cached picture.
    if (header.bytes() != m_header || state != m_state || painter->font() != m_font) {
        m_font = painter->font();
        // A new picture is drawn directly; only one that is asked for again
        // unchanged is kept. An element being dragged changes at every step
        // and so never pays for a picture nobody will reuse.
        m_header = header.bytes();
        m_state = state;
        m_pixmap = QPixmap();
        draw(painter);
        return;
    }
    if (m_pixmap.isNull()) {
        m_pixmap = QPixmap(width, height);
        m_pixmap.fill(Qt::transparent);
        QPainter p(&m_pixmap);
        p.setRenderHints(painter->renderHints());
        p.setFont(painter->font());
        p.setTransform(QTransform(t.m11(), 0, 0, t.m22(), offsetX, offsetY));
        draw(&p);
        p.end();
    }
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->drawPixmap(QPoint(left, top), m_pixmap);
    painter->restore();
}
