#include "canvas/labelplacer.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace {

// The boxes placed so far, in square cells, so that a place is checked only
// against the few boxes near it (a crowded fitted view has hundreds).
class PlacedBoxes
{
public:
    explicit PlacedBoxes(qreal cell)
        : m_cell(cell > 0 ? cell : 1.0)
    {
    }

    bool isFree(const QRectF &box) const
    {
        bool free = true;
        visit(box, [&](qint64 key) {
            const auto it = m_cells.constFind(key);
            if (it == m_cells.constEnd())
                return true;
            for (int i : it.value())
                if (m_boxes.at(i).intersects(box)) {
                    free = false;
                    return false;
                }
            return true;
        });
        return free;
    }

    void add(const QRectF &box)
    {
        const int index = m_boxes.size();
        m_boxes << box;
        visit(box, [&](qint64 key) {
            m_cells[key] << index;
            return true;
        });
    }

private:
    template <typename F>
    void visit(const QRectF &box, F f) const
    {
        const qint64 x0 = qint64(std::floor(box.left() / m_cell));
        const qint64 x1 = qint64(std::floor(box.right() / m_cell));
        const qint64 y0 = qint64(std::floor(box.top() / m_cell));
        const qint64 y1 = qint64(std::floor(box.bottom() / m_cell));
        for (qint64 y = y0; y <= y1; ++y)
            for (qint64 x = x0; x <= x1; ++x)
                if (!f((y << 32) ^ (x & 0xffffffff)))
                    return;
    }

    qreal m_cell;
    QVector<QRectF> m_boxes;
    QHash<qint64, QVector<int>> m_cells;
};

// The places around a box, as steps of its own size and the gap, nearest
// first; the same for every box.
const QVector<QPoint> &neighbourSteps()
{
    static const QVector<QPoint> steps = [] {
        QVector<QPoint> s;
        for (int ring = 1; ring <= LabelPlacer::kRings; ++ring)
            for (int dy = -ring; dy <= ring; ++dy)
                for (int dx = -ring; dx <= ring; ++dx)
                    if (std::max(std::abs(dx), std::abs(dy)) == ring && (dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy)))
                        s << QPoint(dx, dy);
        // Ring by ring: up, down, right, left, then the corners (a text is
        // wider than it is tall, so a step up or down moves it least; to
        // the right it still reads on from its point).
        const auto rank = [](const QPoint &p) {
            if (p.x() == 0)
                return p.y() < 0 ? 0 : 1;
            if (p.y() == 0)
                return p.x() > 0 ? 2 : 3;
            return 4;
        };
        std::stable_sort(s.begin(), s.end(), [&rank](const QPoint &a, const QPoint &b) {
            const int ra = std::max(std::abs(a.x()), std::abs(a.y()));
            const int rb = std::max(std::abs(b.x()), std::abs(b.y()));
            if (ra != rb)
                return ra < rb;
            return rank(a) < rank(b);
        });
        return s;
    }();
    return steps;
}

} // namespace

QVector<QPointF> LabelPlacer::place(const QVector<QRectF> &boxes, qreal gap)
{
    QVector<QPointF> offsets(boxes.size());
    qreal cell = 0;
    int counted = 0;
    for (const QRectF &b : boxes)
        if (!b.isEmpty()) {
            cell += std::max(b.width(), b.height());
            ++counted;
        }
    if (counted == 0)
        return offsets;
    PlacedBoxes placed(cell / counted + gap);
    const qreal half = gap / 2;
    for (int i = 0; i < boxes.size(); ++i) {
        const QRectF box = boxes.at(i);
        if (box.isEmpty())
            continue;
        // Each box kept with half the gap around it: two never come nearer
        // than the gap.
        const QRectF kept = box.adjusted(-half, -half, half, half);
        QPointF offset;
        if (!placed.isFree(kept)) {
            const qreal stepX = box.width() + gap;
            const qreal stepY = box.height() + gap;
            for (const QPoint &s : neighbourSteps()) {
                const QPointF at(s.x() * stepX, s.y() * stepY);
                if (placed.isFree(kept.translated(at))) {
                    offset = at;
                    break;
                }
            }
        }
        offsets[i] = offset;
        placed.add(kept.translated(offset));
    }
    return offsets;
}

QLineF LabelPlacer::leader(const QPointF &anchor, const QRectF &box)
{
    if (box.contains(anchor))
        return QLineF();
    const QPointF nearest(qBound(box.left(), anchor.x(), box.right()), qBound(box.top(), anchor.y(), box.bottom()));
    return QLineF(anchor, nearest);
}
