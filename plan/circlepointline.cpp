/*
 * Answers which items make up one circle-point line, by comparing addresses only.
 */
#include "plan/circlepointline.h"

#include "items/lineitem.h"
#include "items/selectcircleitem.h"

CirclePointLine::CirclePointLine(LineItem *line, SelectCircleItem *first, SelectCircleItem *second)
    : m_line(line)
    , m_first(first)
    , m_second(second)
{
}

QList<SelectCircleItem *> CirclePointLine::circles() const
{
    return { m_first, m_second };
}

bool CirclePointLine::contains(const IItemQGraphics *item) const
{
    // Null belongs to no line, so callers may pass it unchecked.
    return item && (item == m_line || item == m_first || item == m_second);
}
