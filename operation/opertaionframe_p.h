#ifndef OPERTAIONFRAME_P_H
#define OPERTAIONFRAME_P_H

#include <QColor>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QString>

#include "imaging/displaywindow.h"
#include "imaging/openimage.h"
#include "operation/rulerenddrag.h"
#include "operation/selection.h"
#include "operation/toolhost.h"
#include "operation/windowdrag.h"
#include "plan/imageholder.h"

class QGraphicsScene;
class QHBoxLayout;
class QLabel;
class BackImageQGraphics;
class CirclePointLineTool;
class DrawingTool;
class ElementsGraphicsView;
class IItemQGraphics;
class OpertaionFrame;
class Plan;

// The controller's own work: the view and the image under the plan, which
// tool the mouse goes to, which element is current and how that is painted,
// and the brightness drag. The plan keeps the elements; the tools build them.
class OpertaionFramePrivate : public QObject, public ToolHost, public ImageHolder
{
    Q_OBJECT
public:
    explicit OpertaionFramePrivate(OpertaionFrame *frame);
    ~OpertaionFramePrivate() override;
    // The view, the plan and the tools, once the frame exists.
    void build();

    // ToolHost
    Plan *plan() const override { return m_plan; }
    QPointF toScene(const QPointF &viewportPos) const override;
    QPointF snapped(const QPointF &scenePoint) const override;
    double zoom() const override;
    QColor normalColour() const override { return Selection::kNormal; }
    void tip(int level, const QString &text) override;
    void repaint() override;
    void watch(IItemQGraphics *element) override;
    void select(IItemQGraphics *element) override { selectElement(element); }
    void placed(IItemQGraphics *element) override;
    void crossingsChanged(IItemQGraphics *element) override;
    void complete(IItemQGraphics *element) override;

    // ImageHolder
    HeldImage takeImage() override;
    void putImageBack(const HeldImage &image) override;

    // Mouse gestures from the view, in viewport pixels; each goes to the
    // chosen tool. The gesture ends once the scene has had the release.
    void onMousePressed(QPointF pos);
    void onMouseMoved(QPointF pos);
    void onMouseReleased(QPointF pos);
    void onGestureEnded();
    // A tool chosen by the user (none for 100).
    void choose(int type);
    int chosenType() const;
    bool isHalfMade() const;
    // No undo, redo or key while a button is held on the canvas or on the
    // width slider, or a circle-point line is half made.
    bool isBusy() const;
    // Esc: the circles being placed go, and no tool stays chosen.
    void cancelTools();

    // What the elements report while the user works on them.
    void onReshaped(IItemQGraphics *element);
    void onRulerEndDragged(IItemQGraphics *element, int end, QPointF pt, bool dragging);

    // Draws this element (with its circles) selected and every other one in
    // the normal colour, and tells the panels; a circle of a circle-point
    // line stands for its line.
    void selectElement(IItemQGraphics *element);
    void deleteElement(IItemQGraphics *element);
    void clearAll();

    // What undo and redo changed in the plan, told to the panels.
    void onElementRemoved(IItemQGraphics *element);
    void onSettled(IItemQGraphics *focus);

    // Tells the panels where the line crosses now (both crossing signals).
    void announceCrossing(IItemQGraphics *line);
    // After a ruler changed: every line's crossing may have changed.
    void announceAllCrossings();
    void announceLength(IItemQGraphics *element);
    // Emits the selected or finished element, then, for a line, its crossing:
    // the panel shows the line first and reads the crossing after.
    void emitSelected(IItemQGraphics *element);
    void applyScaleValue(IItemQGraphics *line, double ratio, int fixedEnd);
    // The open image shown through another display window.
    void showWindow(const DisplayWindow &window);

    OpertaionFrame *const q;
    QGraphicsScene *scene = nullptr;
    ElementsGraphicsView *view = nullptr;
    QHBoxLayout *layout = nullptr;
    QLabel *largeTipLabel = nullptr;
    Plan *m_plan = nullptr;

    // The tools by the type code the menu bar chooses them with, and the
    // one the mouse goes to now.
    QMap<int, DrawingTool *> tools;
    CirclePointLineTool *circleTool = nullptr;
    DrawingTool *current = nullptr;
    bool mousePressed = false;
    RulerEndDrag rulerEndDrag;

    // While the line-width slider is held its steps make one edit.
    bool widthSliderHeld = false;

    // The open image, the item that shows it under the plan, and the right
    // drag that sets its brightness and contrast.
    OpenImage image;
    BackImageQGraphics *backImage = nullptr;
    WindowDrag windowDrag;
};

#endif // OPERTAIONFRAME_P_H
