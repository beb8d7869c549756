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
// state on every paint, so nothing has to remember to invalidate it. All the
// pictures together stay within a budget: the least recently blitted go
// first, so what is off screen is what gives way.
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
    // What all pictures of the process hold together, in bytes, at most: a
    // plan of thousands of elements keeps the pictures last blitted (those
    // on screen) and draws the others directly. Two screens' worth.
    static constexpr qint64 kBudgetBytes = qint64(16) << 20;
    // What a kept picture holds besides its pixels (the pixmap, its image
    // and their heap blocks), counted against the budget with them.
    static constexpr qint64 kPictureOverhead = 1024;

    // Sub-pixel offsets closer than this are the same (device pixels).
    static constexpr double kSameOffset = 1e-9;

    PictureCache() = default;
    // A copy starts without a picture: pictures are never shared.
    PictureCache(const PictureCache &) {}
    PictureCache &operator=(const PictureCache &other);
    ~PictureCache();

    // Draws with `draw`, through the cache where the painter allows it.
    // `state` must hold everything besides the painter that `draw` depends on.
    void paint(QPainter *painter, const QRectF &extent, const QByteArray &state,
               const std::function<void(QPainter *)> &draw);

    bool isCached() const { return !m_pixmap.isNull(); }

    // Every paint through a picture, a new one as soon as the state changes,
    // not only from the second: for what is drawn in translucent ink, whose
    // picture blended over the image differs from the ink drawn on it in the
    // last bit, so that a repaint comes out exactly as the first paint did.
    void setAlwaysPicture(bool always) { m_always = always; }

    // The bytes every cache's picture holds now, and the budget they are
    // held to (kBudgetBytes unless set; a test sets a small one).
    static qint64 heldBytes();
    static qint64 budget();
    static void setBudget(qint64 bytes);

private:
    // The picture dropped, and out of the list of those held.
    void drop();
    // Most recently used: the last to be dropped for another's picture.
    void touch();
    // Dropped to make room for another's picture.
    void dropForOther();
    void keep(const QPixmap &pixmap);

    QPixmap m_pixmap;
    // The caches holding a picture, least recently blitted first.
    PictureCache *m_older = nullptr;
    PictureCache *m_newer = nullptr;
    qint64 m_bytes = 0;
    quint64 m_used = 0;
    // What the kept picture was drawn from: painter geometry, item state, font.
    QByteArray m_header;
    QPointF m_offset;
    bool m_always = false;
    QByteArray m_state;
    QFont m_font;
};

#endif // PICTURECACHE_H
