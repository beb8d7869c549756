#ifndef CANVASFIXTURE_H
#define CANVASFIXTURE_H

#include <QPoint>
#include <QPointF>
#include <Qt>

#include "operation/toolid.h"

class AngleItem;
class ElementsGraphicsView;
class LineItem;
class OpertaionFrame;
class Plan;
class ScaleLineItem;
class SelectCircleItem;

// The user's ways of drawing on an operation frame's canvas, through the
// view's viewport at scene points: what every fixture with a canvas shares.
// How a tool is chosen is the fixture's own (a menu-bar button, or the
// frame's slot when there is no window around it).
class CanvasFixture
{
public:
    virtual ~CanvasFixture();

    QPoint at(const QPointF &scenePoint) const;
    void press(const QPointF &p, Qt::MouseButton button = Qt::LeftButton);
    void move(const QPointF &p);
    void release(const QPointF &p, Qt::MouseButton button = Qt::LeftButton);
    void click(const QPointF &p);
    void doubleClick(const QPointF &p);
    void drag(const QPointF &a, const QPointF &b, int steps = 4);
    // What the view's rounding makes of a scene point.
    QPointF snapped(const QPointF &p) const;

    // Draws with the tool of this type code; null when nothing was made.
    LineItem *drawLine(const QPointF &a, const QPointF &b);
    ScaleLineItem *drawScaleLine(const QPointF &a, const QPointF &b);
    AngleItem *drawAngle(const QPointF &p);
    LineItem *drawCirclePointLine(const QPointF &a, const QPointF &b);
    // A vertex circle double-clicked where it stands, wherever that is.
    static void confirm(SelectCircleItem *circle);

    OpertaionFrame *operation = nullptr;
    Plan *plan = nullptr;
    ElementsGraphicsView *view = nullptr;

protected:
    CanvasFixture() = default;
    virtual void chooseTool(ToolId tool) = 0;
};

#endif // CANVASFIXTURE_H
