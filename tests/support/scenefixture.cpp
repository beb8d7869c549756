/*
 * Drives a QGraphicsView with synthetic mouse input along two routes. Hover, press, move and
 * release turn a scene point into a viewport pixel with at() and pass it to TestSupport; the
 * scene-prefixed methods build a QGraphicsSceneMouseEvent and send it straight to the scene, which
 * keeps fractions of a pixel. Call show() first, so that the window exists when input reaches it.
 */
#include "support/scenefixture.h"

#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QTest>

#include "support/testsupport.h"

SceneFixture::SceneFixture()
{
    // The scene rect matches the 800 × 600 view, and no frame or scroll bar takes pixels from it,
    // so there is nothing to scroll: scene (0, 0) lands on pixel (400, 300).
    scene.setSceneRect(-400, -300, 800, 600);
    view.setScene(&scene);
    view.setRenderHint(QPainter::Antialiasing, true);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setFrameShape(QFrame::NoFrame);
    view.setBackgroundBrush(Qt::black);
    view.resize(800, 600);
}

SceneFixture::~SceneFixture() = default;

bool SceneFixture::show()
{
    view.show();
    const bool exposed = QTest::qWaitForWindowExposed(&view);
    view.centerOn(0, 0);
    return exposed;
}

QPoint SceneFixture::at(const QPointF &scenePoint) const
{
    return view.mapFromScene(scenePoint);
}

void SceneFixture::hover(const QPointF &p)
{
    TestSupport::move(view.viewport(), at(p));
}

void SceneFixture::press(const QPointF &p, Qt::MouseButton button)
{
    TestSupport::press(view.viewport(), at(p), button);
}

void SceneFixture::move(const QPointF &p)
{
    TestSupport::move(view.viewport(), at(p));
}

void SceneFixture::release(const QPointF &p, Qt::MouseButton button)
{
    TestSupport::release(view.viewport(), at(p), button);
}

void SceneFixture::click(const QPointF &p, Qt::MouseButton button)
{
    press(p, button);
    release(p, button);
}

void SceneFixture::doubleClick(const QPointF &p)
{
    TestSupport::doubleClick(view.viewport(), at(p));
}

void SceneFixture::drag(const QPointF &from, const QPointF &to, int steps)
{
    press(from);
    // The cast keeps the fraction: 4 steps give 0.25, 0.5, 0.75 and 1, where integer division
    // would give 0 until the last.
    for (int i = 1; i <= steps; ++i)
        move(from + (to - from) * (double(i) / steps));
    release(to);
}

namespace {
void sendSceneMouse(QGraphicsView *view, QEvent::Type type, const QPointF &p, Qt::MouseButton button,
                    Qt::MouseButtons buttons)
{
    QWidget *viewport = view->viewport();
    QGraphicsSceneMouseEvent event(type);
    event.setWidget(viewport);
    event.setScenePos(p);
    // The scene finds items under the screen position when the view scrolls.
    event.setScreenPos(viewport->mapToGlobal(view->mapFromScene(p)));
    // Last and current positions are equal, so a handler that subtracts them sees no movement.
    event.setLastScenePos(p);
    event.setButton(button);
    event.setButtons(buttons);
    event.setButtonDownScenePos(button, p);
    // Qt constructs events accepted; clearing the flag leaves acceptance to whatever handles this
    // one.
    event.setAccepted(false);
    QApplication::sendEvent(view->scene(), &event);
}
} // namespace

void SceneFixture::sceneHover(const QPointF &p)
{
    sendSceneMouse(&view, QEvent::GraphicsSceneMouseMove, p, Qt::NoButton, Qt::NoButton);
}

void SceneFixture::scenePress(const QPointF &p, Qt::MouseButton button)
{
    sendSceneMouse(&view, QEvent::GraphicsSceneMousePress, p, button, button);
}

void SceneFixture::sceneMove(const QPointF &p, Qt::MouseButtons buttons)
{
    sendSceneMouse(&view, QEvent::GraphicsSceneMouseMove, p, Qt::NoButton, buttons);
}

void SceneFixture::sceneRelease(const QPointF &p, Qt::MouseButton button)
{
    sendSceneMouse(&view, QEvent::GraphicsSceneMouseRelease, p, button, Qt::NoButton);
}

QImage SceneFixture::render()
{
    return view.viewport()->grab().toImage();
}

QColor SceneFixture::colourAt(const QPointF &scenePoint)
{
    // Grabs the whole viewport on each call; for many points, call render() once and index it with
    // at().
    return render().pixelColor(at(scenePoint));
}
