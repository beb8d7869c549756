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
    // A vertex circle placed at the middle of two points: the points, in the
    // scene (none for any other circle).
    QVector<QPointF> marks;

    bool operator==(const ElementState &o) const
    {
        return pos == o.pos && size == o.size && visible == o.visible && width == o.width && turn == o.turn
            && centre == o.centre && body == o.body && vertex == o.vertex && first == o.first
            && second == o.second && angle == o.angle && equalSided == o.equalSided
            && reversed == o.reversed && name == o.name && inputs == o.inputs && firstPick == o.firstPick
            && pick == o.pick
            && hinge == o.hinge && cutStart == o.cutStart && target == o.target && closing == o.closing
            && marks == o.marks;
    }
    bool operator!=(const ElementState &o) const { return !(*this == o); }
};

#endif // ELEMENTSTATE_H
