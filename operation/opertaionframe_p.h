#ifndef OPERTAIONFRAME_P_H
#define OPERTAIONFRAME_P_H

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

#include "operation/displaywindow.h"

class QGraphicsScene;
class QHBoxLayout;
class QLabel;
class BackImageQGraphics;
class Calibration;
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

    // Mouse gestures from the view, in viewport pixels.
    void onMousePressed(QPointF pos);
    void onMouseMoved(QPointF pos);
    void onMouseReleased(QPointF pos);
    void onCircleDoubleClicked(SelectCircleItem *circle, QPointF pt);
    void onCircleMoved(SelectCircleItem *circle);
    void onScaleLineEndDragged(IItemQGraphics *item, int type, QPointF pt, bool dragging);

    void selectElement(IItemQGraphics *element);
    void deleteElement(IItemQGraphics *element);
    void applyScaleValue(IItemQGraphics *line, double ratio, int fixedEnd);

    // The ends of every visible scale line whose outline's box meets the
    // line's, oldest first, left end first.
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
    QPointF pressPoint;
    // The end that stays while the other end of a scale line is dragged. Kept
    // apart from pressPoint: a line being drawn may start on a ruler's end.
    QPointF scaleEndFixed;
    QPointF origin;
    LineItem *currentLine = nullptr;
    ScaleLineItem *currentScaleLine = nullptr;
    bool mousePressed = false;
    bool scalePropagating = false;
    bool scaleEndDragging = false;
    QString imagePath;
    QList<SelectCircleItem *> pendingCircles;
    QList<QColor> palette;
    QList<IItemQGraphics *> elements;
    QList<ScaleLineItem *> scaleLines;
    QList<LineItem *> lines;
    QMap<SelectCircleItem *, LineItem *> circleToLine;
    QMap<LineItem *, QList<SelectCircleItem *>> lineToCircles;
    int activeType;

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
