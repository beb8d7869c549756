#ifndef OPERTAIONFRAME_P_H
#define OPERTAIONFRAME_P_H

#include <QColor>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QString>

#include "canvas/elementstate.h"
#include "imaging/displaywindow.h"
#include "operation/toolhost.h"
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
    QColor normalColour() const override { return kNormal; }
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
    IItemQGraphics *paintSelection(IItemQGraphics *element);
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

    // Brightness and contrast: a right drag with no tool at work moves the
    // display window; moves are gathered, so at most one re-windowing waits.
    void onWindowDragStarted();
    void onWindowDragged(QPoint offset);
    void applyPendingWindow();
    void showWindow(const DisplayWindow &window);

    // A finished element at rest, and the current one.
    static inline const QColor kNormal = QColor(65, 205, 82);
    static inline const QColor kSelected = QColor(215, 55, 39);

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
    // A typed ratio is moving a circle: its crossing is told once, after.
    bool scalePropagating = false;
    // The end that stays while the other end of a ruler is dragged.
    bool scaleEndDragging = false;
    QPointF scaleEndFixed;

    // While the line-width slider is held its steps make one edit.
    bool widthSliderHeld = false;
    // Counts the values committed in the property panel's boxes: typed
    // steps merge only within one of them.
    int typedEdit = 0;
    // The element a number is being typed for, as it was before the first
    // keystroke, so that Esc can put it back.
    struct TypedElement
    {
        IItemQGraphics *element = nullptr;
        ElementState before;
        int edit = -1;
    } typedElement;

    // The open image: decoded, kept while its window may change, and shown.
    BackImageQGraphics *backImage = nullptr;
    QString imagePath;
    QImage source;
    DisplayWindow window;
    DisplayWindow defaultWindow;
    DisplayWindow windowAtDragStart;
    DisplayWindow pendingWindow;
    bool windowScheduled = false;
};

#endif // OPERTAIONFRAME_P_H
