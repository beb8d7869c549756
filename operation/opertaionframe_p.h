#ifndef OPERTAIONFRAME_P_H
#define OPERTAIONFRAME_P_H

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QHash>
#include <QVector>

#include "canvas/elementstate.h"
#include "plan/detachedelement.h"
#include "imaging/displaywindow.h"
#include "imaging/heldimage.h"
#include "plan/statecommand.h"

class QGraphicsScene;
class QHBoxLayout;
class QLabel;
class QUndoStack;
class AngleTool;
class BackImageQGraphics;
class Calibration;
class CirclePointLine;
class CirclePointLineTool;
class DrawingTool;
class LineTool;
class ScaleLineTool;
class ElementsGraphicsView;
class IItemQGraphics;
class LineItem;
class OpertaionFrame;
class ScaleLineItem;
class SelectCircleItem;

class OpertaionFramePrivate : public QObject
{
    Q_OBJECT
public:
    explicit OpertaionFramePrivate(OpertaionFrame *frame);
    ~OpertaionFramePrivate() override;

    // Mouse gestures from the view, in viewport pixels; each goes to the
    // chosen tool. The gesture ends once the scene has had the release.
    void onMousePressed(QPointF pos);
    void onMouseMoved(QPointF pos);
    void onMouseReleased(QPointF pos);
    void onGestureEnded();
    void onCircleDoubleClicked(SelectCircleItem *circle, QPointF pt);
    void onCircleMoved(SelectCircleItem *circle);
    void onScaleLineEndDragged(IItemQGraphics *item, int type, QPointF pt, bool dragging);
    DrawingTool *toolFor(int type) const;

    // A new element into the scene and the lists, and the connections that a
    // finished one keeps.
    void addToScene(IItemQGraphics *element);
    void watch(IItemQGraphics *element);
    CirclePointLine *groupOf(const IItemQGraphics *item) const;
    // The circles of a circle-point line (none for an auxiliary line), and
    // the line of a joined circle (null for a pending one).
    QList<SelectCircleItem *> circlesOf(LineItem *line) const;
    LineItem *lineOf(SelectCircleItem *circle) const;

    void selectElement(IItemQGraphics *element);
    // Draws this element (with its circles) selected and every other one in
    // the normal colour; returns the line of a circle-point line selected by
    // one of its circles.
    LineItem *paintSelection(IItemQGraphics *element);
    void deleteElement(IItemQGraphics *element);
    void clearAll();

    // The undo history. An edit made in place is committed as the changes
    // of every finished element's state since the last commit.
    bool commit(const QString &name, int mergeId = -1);
    void rememberStates();
    void recordAdded(IItemQGraphics *element, const QString &name);
    void applyStates(const QVector<StateChange> &changes, bool after);
    // Out of the scene and the lists (the panels told when `announce`), and
    // back exactly where it was.
    DetachedElement detach(IItemQGraphics *element, bool announce);
    // `settle`: the history's scale of one element; a whole plan brought
    // back settles once, after its last element.
    void attach(const DetachedElement &held, bool settle = true);
    static void destroy(const DetachedElement &held);
    void takeForClear(HeldImage *image, QList<DetachedElement> *held, bool announce);
    void restoreCleared(const HeldImage &image, const QList<DetachedElement> &held);
    // No undo, redo or key while a button is held on the canvas or on the
    // width slider, or a circle-point line is half made.
    bool isBusy() const;
    void applyScaleValue(IItemQGraphics *line, double ratio, int fixedEnd);

    // The ends of every visible scale line whose outline's box meets the
    // line's, oldest first, the end its ratio counts from first.
    QVector<QLineF> collidingRulerEnds(LineItem *line) const;
    // The line's two ends: the centres of its vertex circles, or the ends of
    // its drawn axis for an auxiliary line.
    QLineF lineEnds(LineItem *line) const;
    // The crossing that counts when several scale lines cross the line: the
    // one with the ruler drawn first. False when it crosses none.
    bool countingCrossing(LineItem *line, double *ratio, QLineF *ruler = nullptr) const;
    // Tells the panels where the line crosses now (both crossing signals).
    void announceCrossing(LineItem *line);
    // After a scale line changed: every line's crossing may have changed.
    void announceAllCrossings();
    // Emits the selected or finished element, then, for a line, its crossing:
    // the panel shows the line first and reads the crossing after.
    void emitSelected(IItemQGraphics *element);
    void emitCompleted(IItemQGraphics *element);
    // A line's or a scale line's length in image pixels, in double precision.
    double elementLength(IItemQGraphics *element) const;
    void announceLength(IItemQGraphics *element);
    QRectF imageRect() const;

    // Brightness and contrast: a right drag with no tool at work moves the
    // display window; moves are gathered, so at most one re-windowing waits.
    void onWindowDragStarted();
    void onWindowDragged(QPoint offset);
    void applyPendingWindow();
    void showWindow(const DisplayWindow &window);

    // A new line from scene point a to b, in the scene and the lists.
    LineItem *createLine(const QPointF &a, const QPointF &b);
    void placeLine(LineItem *line, QPointF A, QPointF B);
    void placeScaleLine(ScaleLineItem *scaleLine, QPointF A, QPointF B);

    // Scene point of a viewport position, rounded to whole viewport pixels.
    QPointF toScene(const QPointF &viewportPos) const;
    bool isElement(IItemQGraphics *graphic) const;
    void repaintScene();

    QLabel *largeTipLabel = nullptr;
    OpertaionFrame *q;
    QGraphicsScene *scene = nullptr;
    ElementsGraphicsView *view = nullptr;
    BackImageQGraphics *backImage = nullptr;
    QHBoxLayout *layout = nullptr;
    // The end that stays while the other end of a scale line is dragged.
    QPointF scaleEndFixed;
    LineTool *lineTool = nullptr;
    CirclePointLineTool *circlePointTool = nullptr;
    ScaleLineTool *scaleLineTool = nullptr;
    AngleTool *angleTool = nullptr;
    bool mousePressed = false;
    bool scalePropagating = false;
    bool scaleEndDragging = false;
    QString imagePath;
    QList<QColor> palette;
    // Every item on the canvas but the image, in the order they were added.
    QList<IItemQGraphics *> elements;
    QList<ScaleLineItem *> scaleLines;
    QList<LineItem *> lines;
    QList<CirclePointLine *> groups;
    // The finished elements in the order of the record's rows.
    QList<IItemQGraphics *> finished;
    int activeType;

    QUndoStack *history = nullptr;
    // Every finished element's state (and its circles') as last committed.
    QHash<IItemQGraphics *, ElementState> known;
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

    // The decoded image, kept while its window may change, and how it is shown.
    Calibration *calibration = nullptr;
    QImage source;
    DisplayWindow window;
    DisplayWindow defaultWindow;
    DisplayWindow windowAtDragStart;
    DisplayWindow pendingWindow;
    bool windowScheduled = false;
};

#endif // OPERTAIONFRAME_P_H
