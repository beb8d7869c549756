/*
 * Drives the assembled main window through repeated rounds of open, draw and clear, and checks the
 * plan, the scene and the history in each round. One window lives through all the rounds, so
 * something left by one round upsets the counts of a later one. Input arrives as mouse actions on
 * the menu-bar buttons and the viewport, except for the circle confirmations, which are emitted as
 * signals. A failed check returns from the test at once.
 */
#include <QtTest>
#include <QGraphicsScene>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/darkstyle.h"
#include "app/mainguide.h"
#include "canvas/elementsgraphicsview.h"
#include "operation/opertaionframe.h"
#include "plan/circlepointline.h"
#include "plan/plan.h"
#include "panels/historyframe.h"
#include "support/canvasfixture.h"
#include "support/testsupport.h"

// 200 rounds of open, one element of each kind, clear. Under LeakSanitizer
// (the sanitizer build of the test command) any object of ours left behind
// fails the run at exit; here the program's own books must come back empty.
class tst_LeakCycles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cycles();
};

void tst_LeakCycles::cycles()
{
    // The application takes ownership of the style, so it is not deleted here.
    QApplication::setStyle(new DarkStyle);
    QTemporaryDir dir;
    const QString image = dir.filePath("image.png");
    QVERIFY(TestSupport::writeImage(image, 400, 300));
    MainGuide window(nullptr);
    window.resize(1200, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *operation = window.findChild<OpertaionFrame *>();
    Plan *plan = operation->plan();
    QWidget *vp = operation->view()->viewport();
    // Mapped anew at every call, so a point still lands right if opening an image changes the
    // view's transform.
    auto at = [&](const QPointF &p) { return operation->view()->mapFromScene(p); };
    auto button = [&](const char *name) { return window.findChild<QPushButton *>(name); };
    const HistoryFrame *record = window.findChild<HistoryFrame *>();

    for (int round = 0; round < 200; ++round) {
        // The answer is prepared before the click, because the click is what asks for a file.
        TestSupport::answerNextFileDialog(image);
        QTest::mouseClick(button("m_btnOpen_MenuBar"), Qt::LeftButton);
        QVERIFY(TestSupport::takePendingAnswer());
        QTest::mouseClick(button("m_btnLine_MenuBar"), Qt::LeftButton);
        TestSupport::drag(vp, at({ -150, -100 }), at({ -50, -20 }), 2);
        QTest::mouseClick(button("m_btnScaleLine_MenuBar"), Qt::LeftButton);
        TestSupport::drag(vp, at({ -100, 50 }), at({ 100, 50 }), 2);
        QTest::mouseClick(button("m_btnAngle_MenuBar"), Qt::LeftButton);
        TestSupport::click(vp, at({ 120, -100 }));
        QTest::mouseClick(button("m_btnCircleLine_MenuBar"), Qt::LeftButton);
        TestSupport::click(vp, at({ 0, 0 }));
        CanvasFixture::confirm(plan->pendingCircles().first());
        TestSupport::click(vp, at({ 40, 100 }));
        // first() means the second circle here, which holds only if the confirmed one has left the
        // pending list.
        CanvasFixture::confirm(plan->pendingCircles().first());
        // Four tools leave four history rows but six plan items, so the two counts are not one to
        // one.
        QCOMPARE(plan->items().size(), 6);
        QCOMPARE(record->rows().size(), 4);
        QApplication::processEvents();
        QTest::mouseClick(button("m_btnClear_MenuBar"), Qt::LeftButton);
        QVERIFY(plan->scene()->items().isEmpty());
        QVERIFY(plan->items().isEmpty() && plan->lines().isEmpty() && plan->rulers().isEmpty());
        QVERIFY(plan->groups().isEmpty() && plan->pendingCircles().isEmpty());
        QVERIFY(record->rows().isEmpty());
    }
}

QTEST_MAIN(tst_LeakCycles)
#include "tst_leakcycles.moc"
