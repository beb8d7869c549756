#ifndef ELEMENTSGRAPHICSVIEW_P_H
#define ELEMENTSGRAPHICSVIEW_P_H

#include <QObject>
#include <functional>
#include <QPoint>

class ElementsGraphicsView;

class ElementsGraphicsViewPrivate
{
public:
    explicit ElementsGraphicsViewPrivate(ElementsGraphicsView *view)
        : q(view)
    {
    }

    // The view scale is 2.718^(zoomValue / 50), kept within [0.5, 2.8].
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
    bool windowDragging = false;
    QPoint windowFrom;
    // The buttons held on the canvas now, whatever gesture they make.
    Qt::MouseButtons held = Qt::NoButton;
};

#endif // ELEMENTSGRAPHICSVIEW_P_H
