#ifndef OPERTAIONFRAME_P_H
#define OPERTAIONFRAME_P_H

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QString>

#include "canvas/elementsgraphicsview.h"
#include "operation/announcer.h"
#include "operation/canvasimage.h"
#include "operation/landmarks.h"
#include "operation/opertaionframe.h"
#include "operation/rulerenddrag.h"
#include "operation/selection.h"
#include "operation/toolbox.h"
#include "operation/toolhost.h"
#include "operation/windowdrag.h"
#include "plan/planeditor.h"
#include "plan/planfiles.h"
#include "plan/readings.h"
#include "report/planreport.h"

class QGraphicsScene;
class IItemQGraphics;
class LegAnalysisTool;
class LegGuideFigure;
class Plan;

// The controller's own work: the view and the image under the plan, which
// tool the mouse goes to, which element is current and how that is painted,
// and the brightness drag. The plan keeps the elements; the tools build them.
class OpertaionFramePrivate : public QObject, public ToolHost
{
    Q_OBJECT
public:
    explicit OpertaionFramePrivate(OpertaionFrame *frame);
    ~OpertaionFramePrivate() override;

    // ToolHost
    Plan *plan() const override { return m_plan; }
    PlanEditor *editor() override { return &edits; }
    QPointF toScene(const QPointF &viewportPos) const override;
    QPointF snapped(const QPointF &scenePoint) const override { return toScene(view->mapFromScene(scenePoint)); }
    double zoom() const override { return view->zoomScale(); }
    QList<IItemQGraphics *> elementsAt(const QPointF &viewportPos) const override;
    bool landmarkAt(const QPointF &viewportPos, QPointF *centre, quint64 *landmark = nullptr) const override
    {
        return landmarks.at(toScene(viewportPos), centre, landmark);
    }
    QColor normalColour() const override { return Selection::kNormal; }
    void tip(TipLevel level, const QString &text) override { Q_EMIT q->signal_OnTipChanged(level, text); }
    // What the plan changed is told by the readings; the canvas is only drawn anew.
    void repaint() override { scene->update(); }
    void watch(IItemQGraphics *element) override;
    void select(IItemQGraphics *element) override { selectElement(element); }
    void complete(IItemQGraphics *element) override;

    // The ring over the landmark a new line's end would go to, shown while
    // the mouse is on one with a line or ruler tool chosen.
    void showLandmarkUnder(const QPointF &viewportPos);
    void hideLandmarkRing() { landmarks.hide(); }
    // The guided analysis's panel over the canvas, shown while it is chosen
    // or under way, with its step read again.
    void showGuide();

    // A drag of anything finished is one edit from press to release.
    void onGestureEnded();
    // No undo, redo or key while a button is held on the canvas or on the
    // width slider, or a circle-point line is half made.
    bool isBusy() const;

    // What a ruler reports while the user drags one of its ends.
    void onRulerEndDragged(IItemQGraphics *element, int end, QPointF pt, bool dragging);

    // Draws this element (with its circles) selected and every other one in
    // the normal colour, and tells the panels; a circle of a circle-point
    // line stands for its line.
    void selectElement(IItemQGraphics *element);
    void deleteElement(IItemQGraphics *element);
    void clearAll();
    void applyScaleValue(IItemQGraphics *line, double ratio, int fixedEnd);

    // The element undo or redo left current, told to the panels.
    void onSettled(IItemQGraphics *focus)
    {
        if (focus)
            selectElement(focus);
    }

    OpertaionFrame *const q;
    QGraphicsScene *const scene;
    ElementsGraphicsView *const view;
    Plan *const m_plan;
    PlanEditor edits;
    Readings readings;
    const Announcer announce;
    ToolBox tools;
    RulerEndDrag rulerEndDrag;
    Landmarks landmarks;
    // The guided analysis and its panel.
    LegAnalysisTool *guided = nullptr;
    LegGuideFigure *guide = nullptr;
    // While the line-width slider is held its steps make one edit.
    bool widthSliderHeld = false;

    // The open image, and the right drag that sets its brightness and
    // contrast; the plan's file and the record made of it.
    CanvasImage canvas;
    WindowDrag windowDrag;
    PlanFiles files;
    PlanReport report;
};

#endif // OPERTAIONFRAME_P_H
