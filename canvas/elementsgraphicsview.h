#ifndef ELEMENTSGRAPHICSVIEW_H
#define ELEMENTSGRAPHICSVIEW_H

#include <QGraphicsView>
#include <QPointF>

class ElementsGraphicsViewPrivate;

// The view over the one scene: zooms with Ctrl + wheel and reports every mouse
// press, move and release on its viewport in viewport pixels.
class ElementsGraphicsView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit ElementsGraphicsView(QWidget *parent = nullptr);
    ~ElementsGraphicsView() override;

    void zoomIn(double step);
    void zoomOut(double step);
    // Shows the scene at this scale and tells every element of it, so that
    // hit bands, strokes and text keep their least size on screen.
    void setZoomScale(double scale);

Q_SIGNALS:
    void singal_OnMousePressed(QPointF pos);
    void singal_OnMouseMoved(QPointF pos);
    void singal_OnMouseControlPressed(QPointF pos);
    void singal_OnMouseControlMoved(QPointF pos);
    void singal_OnMouseReleased(QPointF pos);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateViewportOpacity();
    friend class ElementsGraphicsViewPrivate;
    ElementsGraphicsViewPrivate *d;
};

#endif // ELEMENTSGRAPHICSVIEW_H
