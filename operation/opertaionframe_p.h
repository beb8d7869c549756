#ifndef OPERTAIONFRAME_P_H
#define OPERTAIONFRAME_P_H

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QString>

#include "operation/announcer.h"
#include "operation/canvasimage.h"
#include "operation/rulerenddrag.h"
#include "operation/selection.h"
#include "operation/toolbox.h"
#include "operation/toolhost.h"
#include "operation/windowdrag.h"
#include "plan/planeditor.h"
#include "plan/planfiles.h"
#include "report/planreport.h"

class QGraphicsScene;
class ElementsGraphicsView;
class IItemQGraphics;
class LandmarkRing;
class OpertaionFrame;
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
    QPointF snapped(const QPointF &scenePoint) const override;
    double zoom() const override;
    QList<IItemQGraphics *> elementsAt(const QPointF &viewportPos) const override;
    bool landmarkAt(const QPointF &viewportPos, QPointF *centre) const override;
    QColor normalColour() const override { return Selection::kNormal; }
    void tip(int level, const QString &text) override;
    void repaint() override;
    void watch(IItemQGraphics *element) override;
    void select(IItemQGraphics *element) override { selectElement(element); }
    void placed(IItemQGraphics *element) override;
    void crossingsChanged(IItemQGraphics *element) override { announce.crossingsOf(element); }
    void complete(IItemQGraphics *element) override;

    // The ring over the landmark a new line's end would go to, shown while
    // the mouse is on one with a line or ruler tool chosen.
    void showLandmarkUnder(const QPointF &viewportPos);
    void hideLandmarkRing();

    // After each step of the history: a plan whose correction an edit of
    // its inputs moved by more than a degree says so in the status line.
    void notePlanReadings();

    // A drag of anything finished is one edit from press to release.
    void onGestureEnded();
    // No undo, redo or key while a button is held on the canvas or on the
    // width slider, or a circle-point line is half made.
    bool isBusy() const;

    // What the elements report while the user works on them.
    void onReshaped(IItemQGraphics *element);
    // The elements built on others read their inputs again; the panels hear
    // of those that changed.
    void followInputs();
    void onRulerEndDragged(IItemQGraphics *element, int end, QPointF pt, bool dragging);

    // Draws this element (with its circles) selected and every other one in
    // the normal colour, and tells the panels; a circle of a circle-point
    // line stands for its line.
    void selectElement(IItemQGraphics *element);
    void deleteElement(IItemQGraphics *element);
    void clearAll();
    void applyScaleValue(IItemQGraphics *line, double ratio, int fixedEnd);

    // What undo and redo changed in the plan, told to the panels.
    void onElementRemoved(IItemQGraphics *element);
    void onSettled(IItemQGraphics *focus);

    OpertaionFrame *const q;
    QGraphicsScene *const scene;
    ElementsGraphicsView *const view;
    Plan *const m_plan;
    PlanEditor edits;
    const Announcer announce;
    ToolBox tools;
    RulerEndDrag rulerEndDrag;
    // In the scene only while shown (the scene deletes it with itself).
    LandmarkRing *landmarkRing = nullptr;
    // Each plan's correction and its own state after the last step.
    struct PlanReading
    {
        double alpha;
        ElementState own;
    };
    QHash<quint64, PlanReading> planReadings;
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
