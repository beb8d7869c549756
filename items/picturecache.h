#ifndef PICTURECACHE_H
#define PICTURECACHE_H

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPolygonF>
#include <QRectF>
#include <functional>
#include <type_traits>

class QPainter;

// Keeps the last picture of an item, drawn at the painter's scale and
// sub-pixel offset, and blits it while nothing that shapes the picture has
// changed. Whole-scene repaints then cost a copy per unchanged element.
//
// Unlike the scene's own item cache it covers a given extent (pens, rings and
// text reach beyond the items' bounding rectangles), and it checks the item's
// state on every paint, so nothing has to remember to invalidate it.
class PictureCache
{
public:
    // The state that shapes a picture, as raw bytes: cheap to build and to
    // compare on every paint.
    class State
    {
    public:
        template<typename T>
        State &operator<<(const T &value)
        {
            static_assert(std::is_trivially_copyable<T>::value, "plain values only");
            m_bytes.append(reinterpret_cast<const char *>(&value), int(sizeof(T)));
            return *this;
        }
        State &operator<<(const QPolygonF &polygon)
        {
            m_bytes.append(reinterpret_cast<const char *>(polygon.constData()),
                           int(polygon.size() * sizeof(QPointF)));
            return *this;
        }
        State &operator<<(const QColor &colour) { return *this << colour.rgba64(); }
        const QByteArray &bytes() const { return m_bytes; }

    private:
        QByteArray m_bytes;
    };

    // Largest picture kept, in device pixels (2 MB); bigger ones, long lines
    // seen close up, are drawn directly, so a hundred of them cannot take
    // hundreds of megabytes.
    static constexpr qint64 kMaxPixels = qint64(1) << 19;

    // Draws with `draw`, through the cache where the painter allows it.
    // `state` must hold everything besides the painter that `draw` depends on.
    void paint(QPainter *painter, const QRectF &extent, const QByteArray &state,
               const std::function<void(QPainter *)> &draw);

    bool isCached() const { return !m_pixmap.isNull(); }

private:
    QPixmap m_pixmap;
    // What the kept picture was drawn from: painter geometry, item state, font.
    QByteArray m_header;
    QByteArray m_state;
    QFont m_font;
};

#endif // PICTURECACHE_H
