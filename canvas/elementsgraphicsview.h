#ifndef ELEMENTSGRAPHICSVIEW_H
#define ELEMENTSGRAPHICSVIEW_H

#include <QGraphicsView>
#include <QPointF>
#include <functional>

class ElementsGraphicsViewPrivate;
class ImageOverlay;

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
    double zoomScale() const;

    // The whole of `rect` (the image) in the viewport, centred. Below the
    // wheel's smallest scale the wheel may then come back down to this one.
    void fitInView(const QRectF &rect);
    // One image pixel to one screen pixel, the wheel's usual limits again.
    void showActualSize();
    // One key step (about 1.25 times) in or out about the middle of the
    // viewport, up to 16 times and down to the scale that fits the image.
    void stepAboutCentre(bool in);
    // The scale at which the whole of `rect` fits the viewport.
    double fittedScale(const QRectF &rect) const;
    // Centres `point` now, and again whenever the viewport changes size until
    // the user moves or zooms the view: an image opened before the window has
    // its size is centred in the size it ends up with.
    void keepCentred(const QPointF &point);
    // How a newly opened image is shown: 1:1 when the whole of `rect` fits
    // the viewport, else fitted as fitInView() does; centred either way, and
    // again whenever the viewport changes size until the user moves or zooms
    // the view (opened by argument, the window may not have its size yet).
    void showOpened(const QRectF &rect);
    // Back to the wheel's usual smallest scale (a clear, another image).
    void resetZoomFloor();
    // While Space is held a left-button drag pans instead of drawing.
    void setSpaceHeld(bool held);
    // Where this holds when the right button goes down, a right drag sets
    // the display window (the signals below) and a right double click
    // resets it; elsewhere the right button does what it always did.
    void setWindowDragAllowed(const std::function<bool()> &allowed);
    // Whether a press belongs to the chosen tool alone: it is reported
    // (press, moves, release) but no element under it takes it, and while
    // it holds no element is hovered. Asked right after the press was
    // reported, and at every move.
    void setPressTakenByTool(const std::function<bool()> &taken);
    // The item the tool built with the press just reported that may take
    // that press itself when it is the topmost under it; null for none.
    void setToolPressTarget(const std::function<QGraphicsItem *()> &target);
    // Arranges the elements' texts after a zoom (their order is the
    // plan's); unset, every element of the scene in its stacking order.
    void setLabelArranger(const std::function<void()> &arrange);

    // A button is held on the canvas: a gesture is under way.
    bool isButtonHeld() const;
    // The text over the canvas that says whose image it is.
    ImageOverlay *overlay() const;

Q_SIGNALS:
    void singal_OnMousePressed(QPointF pos);
    void singal_OnMouseMoved(QPointF pos);
    // A press and a drag with Ctrl held: part of the view's face; nothing in
    // the program listens to them.
    void singal_OnMouseControlPressed(QPointF pos);
    void singal_OnMouseControlMoved(QPointF pos);
    void singal_OnMouseReleased(QPointF pos);
    // After the scene has had a release: whatever the press began is over.
    void signal_OnMouseGestureEnded();
    // A right drag for the display window: begun, and moved so far from
    // where it began (viewport pixels); a right double click to reset it.
    void singal_OnWindowDragStarted();
    void singal_OnWindowDragged(QPoint offset);
    void singal_OnWindowReset();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateViewportOpacity();
    friend class ElementsGraphicsViewPrivate;
    ElementsGraphicsViewPrivate *const d;
};

#endif // ELEMENTSGRAPHICSVIEW_H
