#ifndef ELEMENTSGRAPHICSVIEW_P_H
#define ELEMENTSGRAPHICSVIEW_P_H

#include <QObject>

class ElementsGraphicsView;

class ElementsGraphicsViewPrivate : public QObject
{
    Q_OBJECT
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
};

#endif // ELEMENTSGRAPHICSVIEW_P_H
