#ifndef TOOLHOST_H
#define TOOLHOST_H

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>

#include "plan/tiplevel.h"

class IItemQGraphics;
class Plan;
class PlanEditor;

// What a drawing tool may ask of the canvas that hosts it: where a press
// lies in the scene, the colours and zoom, and telling the user and the
// panels about the element it builds. The tool builds the element itself,
// through the plan, and tells the plan what it laid (Plan::tell).
class ToolHost
{
public:
    virtual ~ToolHost() = default;

    virtual Plan *plan() const = 0;
    // The plan's history: a finished element is one step of it.
    virtual PlanEditor *editor() = 0;
    // Scene point of a viewport position, rounded to whole viewport pixels.
    virtual QPointF toScene(const QPointF &viewportPos) const = 0;
    // The scene point a press at `scenePoint`'s place on screen would give.
    virtual QPointF snapped(const QPointF &scenePoint) const = 0;
    // The view's scale: screen pixels per image pixel.
    virtual double zoom() const = 0;
    // The finished elements under a viewport position, topmost first (a
    // circle of a circle-point line stands for its line).
    virtual QList<IItemQGraphics *> elementsAt(const QPointF &viewportPos) const = 0;
    // The centre of the vertex circle whose disc or rim, or of the landmark
    // whose ring, lies under a viewport position, topmost first; false for
    // none. `landmark`: that landmark's lasting number (0 for a circle).
    virtual bool landmarkAt(const QPointF &viewportPos, QPointF *centre, quint64 *landmark = nullptr) const = 0;
    // The colour of a finished element at rest.
    virtual QColor normalColour() const = 0;
    virtual void tip(TipLevel level, const QString &text) = 0;
    // The canvas drawn anew.
    virtual void repaint() = 0;
    // The element hears the mouse: it can be selected, dragged, confirmed.
    virtual void watch(IItemQGraphics *element) = 0;
    // The element is the current one: drawn selected, shown in the panels.
    virtual void select(IItemQGraphics *element) = 0;
    // The element is finished: the current one, in the record and the panels.
    virtual void complete(IItemQGraphics *element) = 0;
};

#endif // TOOLHOST_H
