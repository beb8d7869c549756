#ifndef RULERENDDRAG_H
#define RULERENDDRAG_H

#include <QPointF>

class ScaleLineItem;

// A ruler's end dragged by its square: the other end stays exactly where
// the user put it (not at a corner of the body, a fraction of a pixel off),
// captured once at the start of the drag so that it never creeps.
class RulerEndDrag
{
public:
    // Lays `ruler` from its fixed end to `at` (item coordinates of the
    // dragged `end`); `dragging` is false on the release. False when it
    // was no drag of an end.
    bool step(ScaleLineItem *ruler, int end, const QPointF &at, bool dragging);

private:
    bool m_dragging = false;
    QPointF m_fixed;
};

#endif // RULERENDDRAG_H
