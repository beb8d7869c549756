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
        // Every field by name: one added to the state and not compared here
        // stops the build, rather than slipping out of the history.
        const auto &[oPos, oSize, oVisible, oWidth, oTurn, oCentre, oBody, oVertex, oFirst, oSecond, oAngle,
                     oEqualSided, oReversed, oName, oInputs, oFirstPick, oPick, oHinge, oCutStart, oTarget, oClosing,
                     oLeg, oMarks] = o;
        return same(pos, oPos) && size.width() == oSize.width() && size.height() == oSize.height()
            && visible == oVisible && width == oWidth && turn == oTurn && same(centre, oCentre)
            && body.x() == oBody.x() && body.y() == oBody.y() && body.width() == oBody.width()
            && body.height() == oBody.height() && same(vertex, oVertex) && same(first, oFirst)
            && same(second, oSecond) && angle == oAngle && equalSided == oEqualSided && reversed == oReversed
            && name == oName && inputs == oInputs && same(firstPick, oFirstPick) && same(pick, oPick)
            && same(hinge, oHinge) && same(cutStart, oCutStart) && target == oTarget && closing == oClosing
            && leg == oLeg && sameMarks(oMarks);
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
