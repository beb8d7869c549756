#ifndef ELEMENTSTATE_H
#define ELEMENTSTATE_H

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

// Everything an edit can change on an element, taken as it is and put back
// as it was: undo restores it exactly rather than laying the element again.
struct ElementState
{
    QPointF pos;
    QSizeF size;
    bool visible = true;
    int width = 0;
    // Lines and scale lines: the turned body.
    double turn = 0.0;
    QPointF centre;
    QRectF body;
    // Angles: the three points in item coordinates, the measured angle and
    // the equal-sided switch.
    QPointF vertex;
    QPointF first;
    QPointF second;
    double angle = 0.0;
    bool equalSided = false;
    // Scale lines: crossing ratios count from the right (or lower) end.
    bool reversed = false;
    // What the user named it; empty: it is called by its kind.
    QString name;
    // Elements built on others: their lasting numbers (0 for one that was
    // never chosen), and the points clicked for it, in the scene.
    QVector<quint64> inputs;
    QPointF firstPick;
    QPointF pick;
    QPointF hinge;
    QPointF cutStart;
    // An osteotomy plan: the target along the plateau (0..1) and the wedge.
    double target = 0.625;
    bool closing = false;
    // Which leg the user said it is (0 unknown, 1 left, 2 right), where the
    // file does not say.
    int leg = 0;
    // A vertex circle placed at the middle of two points: the points, in the
    // scene (none for any other circle).
    QVector<QPointF> marks;

    // Exactly, to the last bit of every coordinate: Qt's own comparison of
    // points and rectangles forgives a relative 1e-12, so an edit of that
    // size would be kept out of the history yet stay in the plan and its file.
    bool operator==(const ElementState &o) const
    {
        return same(pos, o.pos) && size.width() == o.size.width() && size.height() == o.size.height()
            && visible == o.visible && width == o.width && turn == o.turn && same(centre, o.centre)
            && body.x() == o.body.x() && body.y() == o.body.y() && body.width() == o.body.width()
            && body.height() == o.body.height()
            && same(vertex, o.vertex) && same(first, o.first) && same(second, o.second) && angle == o.angle
            && equalSided == o.equalSided && reversed == o.reversed && name == o.name && inputs == o.inputs
            && same(firstPick, o.firstPick) && same(pick, o.pick) && same(hinge, o.hinge)
            && same(cutStart, o.cutStart) && target == o.target && closing == o.closing && leg == o.leg && sameMarks(o.marks);
    }
    bool operator!=(const ElementState &o) const { return !(*this == o); }

private:
    static bool same(const QPointF &a, const QPointF &b) { return a.x() == b.x() && a.y() == b.y(); }
    bool sameMarks(const QVector<QPointF> &other) const
    {
        if (marks.size() != other.size())
            return false;
        for (int i = 0; i < marks.size(); ++i)
            if (!same(marks.at(i), other.at(i)))
                return false;
        return true;
    }
};

#endif // ELEMENTSTATE_H
