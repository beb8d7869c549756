#ifndef ELEMENTSGRAPHICSVIEW_P_H
#define ELEMENTSGRAPHICSVIEW_P_H

#include <QObject>
#include <functional>
#include <QPoint>
#include <QRectF>

class QGraphicsItem;

class ElementsGraphicsView;
class ImageOverlay;

class ElementsGraphicsViewPrivate
{
public:
    explicit ElementsGraphicsViewPrivate(ElementsGraphicsView *view)
        : q(view)
    {
    }

    // The view scale is 2.718^(zoomValue / 50): the wheel keeps it within
    // [0.5, 2.8] (or down to a fitted floor); keys and fit may take it
    // outside, and the wheel then steps on from there.
    double zoomValue = 1.0;
    double scale = 1.0;
    ElementsGraphicsView *q;
    int controlDragging = 0;
    int lastKey = Qt::Key_unknown;
    // The wheel's smallest scale: its usual 0.5, or a fitted scale below it
    // until 1:1, a clear or another image.
    double floorScale = 0.5;
    // Panning: with the middle button, or the left one while Space is held.
    bool spaceHeld = false;
    bool panning = false;
    QPoint panFrom;
    // A right-button drag sets the display window where the controller says
    // it may (no tool at work); it then reaches neither the tools nor the items.
    std::function<bool()> windowDragAllowed;
    std::function<bool()> pressTakenByTool;
    // What the tool builds with this very press may take it (a vertex
    // circle just placed is dragged by the press that placed it).
    std::function<QGraphicsItem *()> toolPressTarget;
    // While a tool is chosen nothing under the mouse is hovered: the scene
    // was told the mouse left, once.
    bool hoverWithheld = false;
    std::function<void()> arrangeLabels;
    // The press being held is the tool's: the scene hears nothing of it.
    bool toolPress = false;
    bool windowDragging = false;
    QPoint windowFrom;
    // The buttons held on the canvas now, whatever gesture they make.
    Qt::MouseButtons held = Qt::NoButton;
    ImageOverlay *overlay = nullptr;
    // The point kept in the middle until the user moves the view.
    bool keepCentred = false;
    QPointF centre;
    // An image just opened: its rectangle, shown whole or 1:1 anew at each
    // change of the viewport's size until the user moves or zooms the view.
    bool keepOpened = false;
    QRectF opened;
    // The zoom the view had when it was opened, for an image that fits.
    struct Zoom
    {
        double scale = 1.0;
        double zoomValue = 1.0;
        double floorScale = 0.5;
    } carried;

    // The view moved or zoomed by the user: what it shows is theirs now.
    void userMoved()
    {
        keepCentred = false;
        keepOpened = false;
    }
    void showOpened();

    // The wheel goes on from whatever scale the view was given.
    void followScale(double s);
};

#endif // ELEMENTSGRAPHICSVIEW_P_H
