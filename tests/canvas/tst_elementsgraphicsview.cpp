/*
 * Sends mouse, wheel and key events to an ElementsGraphicsView on screen and checks its zoom, the
 * signals it emits and whether its viewport counts as opaque, plus the drawing of a
 * BackImageQGraphics item. Each test gets its own scene and view. Tests of signal order first
 * connect the signals to a shared list of event names, place the pointer, clear the list and only
 * then act, so the list holds exactly what followed. Wheel tests read the zoom from the view's
 * transform straight after the event.
 */
#include <QtTest>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QScrollBar>
#include <QWheelEvent>

#include "canvas/backimageqgraphics.h"
#include "canvas/elementsgraphicsview.h"
#include "support/testsupport.h"

class tst_ElementsGraphicsView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void zoomSteps_data();
    void zoomSteps();
    void zeroDeltaZoomsOut();
    void plainWheelScrollsWithoutZoom();
    void controlDragStateMachine();
    void controlShiftPressIsPlain();
    void interruptedControlDrag();
    void positionsAreViewportPixels();
    void backImageItem();
    void viewportOpaqueOnlyOverOpaqueBackground();

private:
    void wheel(int delta, Qt::KeyboardModifiers modifiers);
    QStringList recordSignals();

    QGraphicsScene *scene = nullptr;
    ElementsGraphicsView *view = nullptr;
    QStringList events;
};

void tst_ElementsGraphicsView::init()
{
    // The scene is far larger than the 400 x 300 view, which leaves the scroll bars a range to
    // move in.
    scene = new QGraphicsScene(-2000, -2000, 4000, 4000);
    view = new ElementsGraphicsView;
    view->setScene(scene);
    view->resize(400, 300);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    events.clear();
}

void tst_ElementsGraphicsView::cleanup()
{
    delete view;
    delete scene;
}

// Delivers one wheel step to the viewport, where scroll areas receive wheel events. sendEvent()
// returns after the handling, so callers can read the new state at once.
void tst_ElementsGraphicsView::wheel(int delta, Qt::KeyboardModifiers modifiers)
{
    const QPointF pos(200, 150);
    QWheelEvent event(pos, view->viewport()->mapToGlobal(pos.toPoint()), QPoint(), QPoint(0, delta),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &event);
}

// Only the order of the signals is kept, not their positions. The connections die with the view,
// so each test that needs the list has to call this again.
QStringList tst_ElementsGraphicsView::recordSignals()
{
    connect(view, &ElementsGraphicsView::singal_OnMousePressed, this, [this](QPointF) { events << "pressed"; });
    connect(view, &ElementsGraphicsView::singal_OnMouseMoved, this, [this](QPointF) { events << "moved"; });
    connect(view, &ElementsGraphicsView::singal_OnMouseControlPressed, this,
            [this](QPointF) { events << "ctrlPressed"; });
    connect(view, &ElementsGraphicsView::singal_OnMouseControlMoved, this,
            [this](QPointF) { events << "ctrlMoved"; });
    connect(view, &ElementsGraphicsView::singal_OnMouseReleased, this, [this](QPointF) { events << "released"; });
    return events;
}

void tst_ElementsGraphicsView::zoomSteps_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("effectiveSteps");
    QTest::addColumn<double>("finalScale");
    // The limits are not symmetric around 1.0: 25 steps up average a factor of about 1.042 each,
    // 17 steps down about 0.962.
    QTest::newRow("25 steps up reach the top") << 120 << 25 << 2.7729;
    QTest::newRow("17 steps down reach the bottom") << -120 << 17 << 0.5169;
}

void tst_ElementsGraphicsView::zoomSteps()
{
    QFETCH(int, delta);
    QFETCH(int, effectiveSteps);
    QFETCH(double, finalScale);
    double previous = view->transform().m11();
    QCOMPARE(previous, 1.0);
    for (int i = 0; i < effectiveSteps; ++i) {
        wheel(delta, Qt::ControlModifier);
        const double now = view->transform().m11();
        QVERIFY2(now != previous, qPrintable(QString("step %1 changed nothing").arg(i + 1)));
        previous = now;
    }
    QVERIFY(std::fabs(view->transform().m11() - finalScale) < 1e-4);
    QCOMPARE(view->transform().m22(), view->transform().m11());
    // One more step beyond the limit changes nothing, and neither does the next.
    wheel(delta, Qt::ControlModifier);
    wheel(delta, Qt::ControlModifier);
    QCOMPARE(view->transform().m11(), previous);
    // Coming back is possible at once.
    wheel(-delta, Qt::ControlModifier);
    // Steps made beyond the limit are not saved up: the first one the other way must already show.
    QVERIFY(view->transform().m11() != previous);
}

void tst_ElementsGraphicsView::zeroDeltaZoomsOut()
{
    // A Ctrl wheel event with no movement counts as one step out, so the scale goes from 1 to
    // 2.718^(-0.02), about 0.9802.
    wheel(0, Qt::ControlModifier);
    QVERIFY(std::fabs(view->transform().m11() - std::pow(2.718, -1.0 / 50.0)) < 1e-12);
}

void tst_ElementsGraphicsView::plainWheelScrollsWithoutZoom()
{
    const int before = view->verticalScrollBar()->value();
    wheel(-120, Qt::NoModifier);
    QVERIFY(view->verticalScrollBar()->value() > before);
    wheel(-120, Qt::ShiftModifier);
    QCOMPARE(view->transform(), QTransform());
}

void tst_ElementsGraphicsView::controlDragStateMachine()
{
    recordSignals();
    QWidget *vp = view->viewport();
    // Puts the pointer at the press point, so the press itself brings no extra "moved".
    TestSupport::move(vp, QPoint(50, 50));
    events.clear();
    TestSupport::press(vp, QPoint(50, 50), Qt::LeftButton, Qt::ControlModifier);
    TestSupport::move(vp, QPoint(60, 60));
    TestSupport::release(vp, QPoint(60, 60), Qt::LeftButton, Qt::ControlModifier);
    TestSupport::move(vp, QPoint(70, 70));
    // The Ctrl signal comes just before the plain one rather than replacing it. The release is
    // reported only in its plain form, and the last move is plain because the release has ended
    // the drag.
    QCOMPARE(events, QStringList({ "ctrlPressed", "pressed", "ctrlMoved", "moved", "released", "moved" }));
}

void tst_ElementsGraphicsView::controlShiftPressIsPlain()
{
    recordSignals();
    QWidget *vp = view->viewport();
    TestSupport::move(vp, QPoint(50, 50));
    events.clear();
    TestSupport::press(vp, QPoint(50, 50), Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
    TestSupport::move(vp, QPoint(55, 55));
    TestSupport::release(vp, QPoint(55, 55), Qt::LeftButton, Qt::NoModifier);
    // A right press with Ctrl is not a Ctrl-drag either.
    TestSupport::press(vp, QPoint(50, 50), Qt::RightButton, Qt::ControlModifier);
    TestSupport::release(vp, QPoint(50, 50), Qt::RightButton, Qt::ControlModifier);
    // The fourth entry comes from the pointer jumping from (55, 55), where the left button was
    // released, to (50, 50) for the right press.
    QCOMPARE(events, QStringList({ "pressed", "moved", "released", "moved", "pressed", "released" }));
}

void tst_ElementsGraphicsView::interruptedControlDrag()
{
    recordSignals();
    QWidget *vp = view->viewport();
    TestSupport::move(vp, QPoint(50, 50));
    events.clear();
    TestSupport::press(vp, QPoint(50, 50), Qt::LeftButton, Qt::ControlModifier);
    TestSupport::move(vp, QPoint(52, 52));
    // Another key without Ctrl interrupts the Ctrl-drag.
    QTest::keyPress(view, Qt::Key_A, Qt::NoModifier);
    TestSupport::move(vp, QPoint(54, 54));
    TestSupport::release(vp, QPoint(54, 54), Qt::LeftButton, Qt::NoModifier);
    // The key press falls between the two moves: the first still gives "ctrlMoved" and "moved",
    // the second only "moved", with the button held throughout.
    QCOMPARE(events, QStringList({ "ctrlPressed", "pressed", "ctrlMoved", "moved", "moved", "released" }));

    // A Ctrl key press alone arms nothing for a plain press.
    events.clear();
    QTest::keyPress(view, Qt::Key_Control, Qt::ControlModifier);
    TestSupport::press(vp, QPoint(54, 54), Qt::LeftButton, Qt::NoModifier);
    TestSupport::move(vp, QPoint(51, 51));
    TestSupport::release(vp, QPoint(51, 51), Qt::LeftButton, Qt::NoModifier);
    QCOMPARE(events, QStringList({ "pressed", "moved", "released" }));
}

void tst_ElementsGraphicsView::positionsAreViewportPixels()
{
    QSignalSpy spy(view, &ElementsGraphicsView::singal_OnMousePressed);
    const QPointF scenePoint(37, -21);
    QPoint at = view->mapFromScene(scenePoint);
    TestSupport::click(view->viewport(), at);
    QCOMPARE(spy.count(), 1);
    QPointF reported = spy.takeFirst().at(0).toPointF();
    QCOMPARE(reported, QPointF(at));
    // mapFromScene() rounds to whole pixels, so the way back may miss the scene point by a
    // fraction of a unit.
    QVERIFY(QLineF(view->mapToScene(reported.toPoint()), scenePoint).length() <= 1.0);

    for (int i = 0; i < 6; ++i)
        wheel(120, Qt::ControlModifier);
    const QPoint zoomedAt = view->mapFromScene(scenePoint);
    QVERIFY(zoomedAt != at);
    TestSupport::click(view->viewport(), zoomedAt);
    reported = spy.takeFirst().at(0).toPointF();
    QCOMPARE(reported, QPointF(zoomedAt));
    QVERIFY(QLineF(view->mapToScene(reported.toPoint()), scenePoint).length() <= 1.0);
}

void tst_ElementsGraphicsView::backImageItem()
{
    BackImageQGraphics item;
    QCOMPARE(item.elementType(), 101);
    QCOMPARE(item.flags(), QGraphicsItem::GraphicsItemFlags());
    item.setLineWidth(7);
    QCOMPARE(item.lineWidth(), 0);

    // A null pixmap draws nothing, and a real one is drawn 1:1.
    QImage canvas(20, 10, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
        QPainter painter(&canvas);
        item.setSize(20, 10);
        // paint() is handed null for option and widget, so it must not depend on either.
        item.paint(&painter, nullptr, nullptr);
    }
    QCOMPARE(canvas.pixelColor(5, 5), QColor(Qt::black));
    QPixmap pixmap(20, 10);
    pixmap.fill(QColor(200, 100, 50));
    item.setPixmap(pixmap);
    QCOMPARE(item.boundingRect(), QRectF(0, 0, 20, 10));
    {
        QPainter painter(&canvas);
        item.paint(&painter, nullptr, nullptr);
    }
    // The far corner is sampled because a pixmap drawn smaller from the origin would leave it
    // black.
    QCOMPARE(canvas.pixelColor(19, 9), QColor(200, 100, 50));
}

// The main function and the moc include need only the class definition above, so the last test's
// body can follow them.
QTEST_MAIN(tst_ElementsGraphicsView)
#include "tst_elementsgraphicsview.moc"

// The viewport stands in for what lies beneath it only while the view's
// background covers everything; a see-through one is left to Qt.
void tst_ElementsGraphicsView::viewportOpaqueOnlyOverOpaqueBackground()
{
    QWidget *port = view->viewport();
    QVERIFY(port->testAttribute(Qt::WA_OpaquePaintEvent));
    view->setStyleSheet("QGraphicsView { background: transparent; border: none; }");
    QApplication::processEvents();
    // With the attribute set, Qt does not first paint what lies beneath, so under a transparent
    // background old pixels could stay.
    QVERIFY(!port->testAttribute(Qt::WA_OpaquePaintEvent));
    view->setStyleSheet("QGraphicsView { background: rgb(10, 20, 30); border: none; }");
    QApplication::processEvents();
    QVERIFY(port->testAttribute(Qt::WA_OpaquePaintEvent));
    const QImage shot = port->grab().toImage();
    // Without a border, (5, 5) is plain background, which shows that the opaque viewport really
    // fills itself with the new colour.
    QCOMPARE(QColor(shot.pixel(5, 5)), QColor(10, 20, 30));
}
