/*
 * Checks a frameless window's widget tree, title bar dragging, double click, state changes, icon
 * signals and closing. Qt Test calls init() before each test function and cleanup() after it, so
 * each one gets a new, exposed window and no test depends on another's moves or states. Drags go
 * through mouse(), which sends events straight to a widget, while clicks use QTest's own helpers
 * and signal spies count what comes out.
 */
#include <QtTest>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "chrome/framelesswindow.h"
#include "chrome/windowdragger.h"

class tst_FramelessWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void widgetTree();
    void dragByTitleText();
    void pressOnButtonDoesNotDrag();
    void doubleClickDoesNothingVisible();
    void windowStateLayouts();
    void iconSignals();
    void closeHidesAndShowsAgain();

private:
    // The position is global because the window moves during a drag: a local point would shift
    // along with it.
    void mouse(QWidget *target, QEvent::Type type, const QPoint &global,
               Qt::MouseButton button = Qt::LeftButton);

    FramelessWindow *window = nullptr;
    // Created without a parent; setContent() puts it under windowContent, so the window deletes
    // it.
    QLabel *content = nullptr;
};

void tst_FramelessWindow::init()
{
    window = new FramelessWindow(nullptr);
    content = new QLabel("content");
    window->setContent(content);
    window->setWindowTitle("关于");
    window->resize(428, 306);
    window->move(100, 80);
    window->show();
    // The tests map points to global coordinates and check visibility, so they start only once the
    // window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void tst_FramelessWindow::cleanup()
{
    delete window;
}

void tst_FramelessWindow::mouse(QWidget *target, QEvent::Type type, const QPoint &global, Qt::MouseButton button)
{
    // Worked out anew for each event, since an earlier move may have shifted the target under the
    // same global point.
    const QPoint local = target->mapFromGlobal(global);
    // The buttons argument holds what is still down after the event, hence none for a release,
    // while the button argument still names the one let go.
    QMouseEvent event(type, local, local, global, button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    // sendEvent() delivers before it returns, so callers can compare positions on the next line
    // without waiting.
    QApplication::sendEvent(target, &event);
}

void tst_FramelessWindow::widgetTree()
{
    QCOMPARE(window->objectName(), QString("FramelessWindow"));
    QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(window->testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(window->verticalLayout_2->contentsMargins(), QMargins(15, 15, 15, 15));
    QCOMPARE(window->verticalLayout->contentsMargins(), QMargins(1, 1, 1, 1));
    QCOMPARE(window->titleText->text(), QString("关于"));
    QCOMPARE(window->titleText->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
    QVERIFY(!window->restoreButton->isVisible());
    QCOMPARE(window->closeButton->objectName(), QString("close-button"));
    QCOMPARE(window->icon->size(), QSize(22, 22));
    QCOMPARE(window->icon->contextMenuPolicy(), Qt::NoContextMenu);
    QCOMPARE(content->parentWidget(), window->windowContent);
    // Stretch indexes count from 0, so this is the title bar layout's third entry.
    QCOMPARE(window->horizontalLayout->stretch(2), 1);
    // The native title stays as it was.
    QVERIFY(window->QWidget::windowTitle() != QString("关于"));
}

void tst_FramelessWindow::dragByTitleText()
{
    const QPoint start = window->pos();
    QLabel *title = window->titleText;
    const QPoint grab = title->mapToGlobal(QPoint(20, 8));
    mouse(title, QEvent::MouseButtonPress, grab);
    mouse(title, QEvent::MouseMove, grab + QPoint(37, 21));
    QCOMPARE(window->pos(), start + QPoint(37, 21));
    // Offsets count from the press, not from the last move: with start at (100, 80) the window
    // goes to (137, 101), then to (88, 85). Adding the two moves up would give (125, 106).
    mouse(title, QEvent::MouseMove, grab + QPoint(-12, 5));
    QCOMPARE(window->pos(), start + QPoint(-12, 5));
    mouse(title, QEvent::MouseButtonRelease, grab + QPoint(-12, 5));
    // A move without a press does nothing.
    mouse(window->windowTitlebar, QEvent::MouseMove, grab + QPoint(100, 100));
    QCOMPARE(window->pos(), start + QPoint(-12, 5));
}

void tst_FramelessWindow::pressOnButtonDoesNotDrag()
{
    const QPoint start = window->pos();
    QToolButton *close = window->closeButton;
    const QPoint grab = close->mapToGlobal(QPoint(5, 5));
    mouse(close, QEvent::MouseButtonPress, grab);
    mouse(close, QEvent::MouseMove, grab + QPoint(40, 40));
    // A tool button accepts the left press itself, so the press does not travel on to the title
    // bar and no drag begins.
    QCOMPARE(window->pos(), start);
    // Let go away from the button, so it does not click.
    mouse(close, QEvent::MouseButtonRelease, grab + QPoint(40, 40));
    QVERIFY(window->isVisible());
}

void tst_FramelessWindow::doubleClickDoesNothingVisible()
{
    QSignalSpy spy(window->windowTitlebar, &WindowDragger::doubleClicked);
    const QRect geometry = window->geometry();
    QTest::mouseDClick(window->titleText, Qt::LeftButton, {}, QPoint(20, 8));
    // The spy proves that the double click on the label reached the title bar; without it, the
    // unchanged state and geometry below would prove nothing.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(window->windowState(), Qt::WindowNoState);
    QCOMPARE(window->geometry(), geometry);
    QCOMPARE(window->verticalLayout_2->contentsMargins(), QMargins(15, 15, 15, 15));
}

void tst_FramelessWindow::windowStateLayouts()
{
    QSignalSpy changed(window, &FramelessWindow::signal_windowSizeChanged);
    window->setWindowState(Qt::WindowFullScreen);
    // A full screen request has to end up as maximized, with the full screen flag gone.
    QVERIFY(window->windowState() & Qt::WindowMaximized);
    QVERIFY(!(window->windowState() & Qt::WindowFullScreen));
    QCOMPARE(window->verticalLayout_2->contentsMargins(), QMargins(0, 0, 0, 0));
    // isHidden() reads the button's own hidden flag, whereas isVisible() also depends on its
    // parents being shown.
    QVERIFY(!window->restoreButton->isHidden());
    QVERIFY(window->maximizeButton->isHidden());
    // Only a lower bound, so one state change may emit the signal more than once.
    QVERIFY(changed.count() >= 1);
    window->setWindowState(Qt::WindowNoState);
    QCOMPARE(window->verticalLayout_2->contentsMargins(), QMargins(15, 15, 15, 15));
    QVERIFY(window->restoreButton->isHidden());
    QVERIFY(!window->maximizeButton->isHidden());
}

void tst_FramelessWindow::iconSignals()
{
    QSignalSpy left(window, &FramelessWindow::windowIconLeftClicked);
    QSignalSpy right(window, &FramelessWindow::windowIconRightClicked);
    QSignalSpy dbl(window, &FramelessWindow::windowIconDblClick);
    QTest::mouseClick(window->icon, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(left.count(), 1);
    QTest::mouseClick(window->icon, Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(right.count(), 1);
    QTest::mouseClick(window->icon, Qt::MiddleButton, {}, QPoint(5, 5));
    // The middle click must add nothing: one left and one right make 2, with no double click yet.
    QCOMPARE(left.count() + right.count() + dbl.count(), 2);
    QTest::mouseDClick(window->icon, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(dbl.count(), 1);
}

void tst_FramelessWindow::closeHidesAndShowsAgain()
{
    QSignalSpy closed(window, &FramelessWindow::signal_windowCloseEvent);
    // The signal alone is not taken to hide the window; the test connects the hiding slot itself.
    // Sender and receiver share a thread, so the slot has run by the time mouseClick() returns.
    connect(window, &FramelessWindow::signal_windowCloseEvent, window, &FramelessWindow::slot_HideWindow);
    QTest::mouseClick(window->closeButton, Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.at(0).at(0).toBool(), true);
    QVERIFY(!window->isVisible());
    window->show();
    QVERIFY(window->isVisible());
    QCOMPARE(content->text(), QString("content"));
    QCOMPARE(content->parentWidget(), window->windowContent);
}

QTEST_MAIN(tst_FramelessWindow)
#include "tst_framelesswindow.moc"
