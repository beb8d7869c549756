#ifndef CIRCLEPOINTLINE_H
#define CIRCLEPOINTLINE_H

#include <QList>

class IItemQGraphics;
class LineItem;
class SelectCircleItem;

// A finished circle-point line: its line and its two vertex circles, kept
// together so that nothing has to keep separate maps in step. Owns none of
// them; the scene, or an undo command while they are out of it, does.
class CirclePointLine
{
public:
    CirclePointLine(LineItem *line, SelectCircleItem *first, SelectCircleItem *second);

    LineItem *line() const { return m_line; }
    SelectCircleItem *first() const { return m_first; }
    SelectCircleItem *second() const { return m_second; }
    QList<SelectCircleItem *> circles() const;
    // The line or one of the circles.
    bool contains(const IItemQGraphics *item) const;

private:
    LineItem *m_line;
    SelectCircleItem *m_first;
    SelectCircleItem *m_second;
};

#endif // CIRCLEPOINTLINE_H
