#include <QtTest>
#include <QGraphicsScene>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/darkstyle.h"
#include "app/mainguide.h"
#include "canvas/elementsgraphicsview.h"
#include "operation/opertaionframe.h"
#include "plan/circlepointline.h"
#include "operation/circlepointlinetool.h"
#include "operation/opertaionframe_p.h"
#include "panels/historyframe.h"
#include "panels/historyframe_p.h"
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
    QApplication::setStyle(new DarkStyle);
    QTemporaryDir dir;
    const QString image = dir.filePath("image.png");
    QVERIFY(TestSupport::writeImage(image, 400, 300));
    MainGuide window(nullptr);
    window.resize(1200, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *operation = window.findChild<OpertaionFrame *>();
    OpertaionFramePrivate *od = operation->d_func();
    QWidget *vp = od->view->viewport();
    auto at = [&](const QPointF &p) { return od->view->mapFromScene(p); };
    auto button = [&](const char *name) { return window.findChild<QPushButton *>(name); };
    const HistoryFramePrivate *hd = window.findChild<HistoryFrame *>()->d_func();

    for (int round = 0; round < 200; ++round) {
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
        od->onCircleDoubleClicked(od->circlePointTool->pending.first(), QPointF());
        TestSupport::click(vp, at({ 40, 100 }));
        od->onCircleDoubleClicked(od->circlePointTool->pending.first(), QPointF());
        QCOMPARE(od->elements.size(), 6);
        QCOMPARE(hd->rows.size(), 4);
        QApplication::processEvents();
        QTest::mouseClick(button("m_btnClear_MenuBar"), Qt::LeftButton);
        QVERIFY(od->scene->items().isEmpty());
        QVERIFY(od->elements.isEmpty() && od->lines.isEmpty() && od->scaleLines.isEmpty());
        QVERIFY(od->groups.isEmpty() && od->circlePointTool->pending.isEmpty());
        QVERIFY(hd->rows.isEmpty() && hd->rowToElement.isEmpty());
    }
}

QTEST_MAIN(tst_LeakCycles)
#include "tst_leakcycles.moc"
