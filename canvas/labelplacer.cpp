#include "canvas/labelplacer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The boxes placed so far, in square cells over the region they may reach,
// so that a place is checked only against the few boxes near it (a crowded
// fitted view has hundreds): each cell holds a chain of the boxes in it.
class PlacedBoxes
{
public:
    PlacedBoxes(const QRectF &reach, qreal cell)
        : m_origin(reach.topLeft())
        , m_cell(cell > 0 ? cell : 1.0)
        , m_columns(std::max(1, int(std::ceil(reach.width() / m_cell)) + 1))
        , m_rows(std::max(1, int(std::ceil(reach.height() / m_cell)) + 1))
        , m_heads(std::size_t(m_columns) * std::size_t(m_rows), -1)
    {
    }

    bool isFree(const QRectF &box) const
    {
        int x0, x1, y0, y1;
        cells(box, &x0, &x1, &y0, &y1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                for (int link = m_heads[std::size_t(y) * m_columns + x]; link >= 0; link = m_links[link].next)
                    if (m_boxes[m_links[link].box].intersects(box))
                        return false;
        return true;
    }

    void add(const QRectF &box)
    {
        const int index = int(m_boxes.size());
        m_boxes.push_back(box);
        int x0, x1, y0, y1;
        cells(box, &x0, &x1, &y0, &y1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                int &head = m_heads[std::size_t(y) * m_columns + x];
                m_links.push_back({ index, head });
                head = int(m_links.size()) - 1;
            }
    }

private:
    struct Link
    {
        int box;
        int next;
    };

    void cells(const QRectF &box, int *x0, int *x1, int *y0, int *y1) const
    {
        const auto column = [this](qreal x) {
            return qBound(0, int(std::floor((x - m_origin.x()) / m_cell)), m_columns - 1);
        };
        const auto row = [this](qreal y) { return qBound(0, int(std::floor((y - m_origin.y()) / m_cell)), m_rows - 1); };
        *x0 = column(box.left());
        *x1 = column(box.right());
        *y0 = row(box.top());
        *y1 = row(box.bottom());
    }

    QPointF m_origin;
    qreal m_cell;
    int m_columns;
    int m_rows;
    std::vector<int> m_heads;
    std::vector<QRectF> m_boxes;
    std::vector<Link> m_links;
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
    QRectF reach;
    for (const QRectF &b : boxes)
        if (!b.isEmpty()) {
            cell += std::max(b.width(), b.height());
            ++counted;
            // As far as its rings go.
            const qreal dx = kRings * (b.width() + gap) + gap;
            const qreal dy = kRings * (b.height() + gap) + gap;
            reach |= b.adjusted(-dx, -dy, dx, dy);
        }
    if (counted == 0)
        return offsets;
    // Cells of about a box's size, but never more of them than a few per
    // box (boxes far apart span a wide region).
    cell = cell / counted + gap;
    const qreal most = 64.0 * counted;
    if (reach.width() / cell * reach.height() / cell > most)
        cell = std::sqrt(reach.width() * reach.height() / most);
    PlacedBoxes placed(reach, cell);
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
