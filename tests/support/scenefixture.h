#ifndef SCENEFIXTURE_H
#define SCENEFIXTURE_H

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPointF>

class QGraphicsItem;

// A real view over a scene, 1:1 and centred on the origin, with mouse input
// given in scene coordinates and delivered through the view's viewport.
class SceneFixture
{
public:
    SceneFixture();
    ~SceneFixture();

    bool show();
    QPoint at(const QPointF &scenePoint) const;

    void hover(const QPointF &p);
    void press(const QPointF &p, Qt::MouseButton button = Qt::LeftButton);
    void move(const QPointF &p);
    void release(const QPointF &p, Qt::MouseButton button = Qt::LeftButton);
    void click(const QPointF &p, Qt::MouseButton button = Qt::LeftButton);
    void doubleClick(const QPointF &p);
    // Press, moves in `steps` equal steps, release.
    void drag(const QPointF &from, const QPointF &to, int steps = 4);

    // Scene-level input at exact scene points, for cases that whole viewport
    // pixels cannot express.
    void sceneHover(const QPointF &p);
    void scenePress(const QPointF &p, Qt::MouseButton button = Qt::LeftButton);
    void sceneMove(const QPointF &p, Qt::MouseButtons buttons = Qt::LeftButton);
    void sceneRelease(const QPointF &p, Qt::MouseButton button = Qt::LeftButton);

    // The viewport as painted now.
    QImage render();
    QColor colourAt(const QPointF &scenePoint);

    QGraphicsScene scene;
    QGraphicsView view;
};

#endif // SCENEFIXTURE_H
