/*
 * Turns scene points into viewport pixels through at() and replays mouse input there. The draw
 * methods choose a tool, make its gesture, then read the result from the end of the plan's own
 * list. The derived fixture must have set plan and view before any of this runs.
 */
#include "support/canvasfixture.h"

#include "canvas/elementsgraphicsview.h"
#include "items/angleitem.h"
#include "items/lineitem.h"
#include "items/scalelineitem.h"
#include "items/selectcircleitem.h"
#include "plan/plan.h"
#include "support/testsupport.h"

// Frees nothing: the three raw pointers are left to the derived fixture to release.
CanvasFixture::~CanvasFixture() = default;

QPoint CanvasFixture::at(const QPointF &scenePoint) const
{
    return view->mapFromScene(scenePoint);
}

void CanvasFixture::press(const QPointF &p, Qt::MouseButton button)
{
    TestSupport::press(view->viewport(), at(p), button);
}

void CanvasFixture::move(const QPointF &p)
{
    TestSupport::move(view->viewport(), at(p));
}

void CanvasFixture::release(const QPointF &p, Qt::MouseButton button)
{
    TestSupport::release(view->viewport(), at(p), button);
}

void CanvasFixture::click(const QPointF &p)
{
    TestSupport::click(view->viewport(), at(p));
}

void CanvasFixture::doubleClick(const QPointF &p)
{
    TestSupport::doubleClick(view->viewport(), at(p));
}

void CanvasFixture::drag(const QPointF &a, const QPointF &b, int steps)
{
    TestSupport::drag(view->viewport(), at(a), at(b), steps);
}

// A trip to whole viewport pixels and back: at 1:1 scale an x of 10.4 returns as 10.
QPointF CanvasFixture::snapped(const QPointF &p) const
{
    return view->mapToScene(at(p));
}

LineItem *CanvasFixture::drawLine(const QPointF &a, const QPointF &b)
{
    chooseTool(ToolId::Line);
    drag(a, b);
    return plan->lines().isEmpty() ? nullptr : plan->lines().last();
}

ScaleLineItem *CanvasFixture::drawScaleLine(const QPointF &a, const QPointF &b)
{
    chooseTool(ToolId::ScaleLine);
    drag(a, b);
    return plan->rulers().isEmpty() ? nullptr : plan->rulers().last();
}

// The cast gives null when the plan's last item is not an angle.
AngleItem *CanvasFixture::drawAngle(const QPointF &p)
{
    chooseTool(ToolId::Angle);
    click(p);
    return plan->items().isEmpty() ? nullptr : dynamic_cast<AngleItem *>(plan->items().last());
}

LineItem *CanvasFixture::drawCirclePointLine(const QPointF &a, const QPointF &b)
{
    chooseTool(ToolId::CirclePointLine);
    click(a);
    doubleClick(a);
    click(b);
    doubleClick(b);
    return plan->lines().isEmpty() ? nullptr : plan->lines().last();
}

// Emits the circle's own signal instead of sending mouse events, so neither the view nor the
// chosen tool takes part; `circle` must not be null.
void CanvasFixture::confirm(SelectCircleItem *circle)
{
    Q_EMIT circle->signal_OnItemDoubleClicked(circle, circle->circleRect().center());
}
