// A plan drawn, the program killed as a crash or a power cut ends it, and
// started again: the killed window's recovery copy (its lock left behind,
// stale) is offered over the maximized window and brings back the same plan,
// read back as the screen shows it; the new window keeps that copy as its
// own. Then saved with Ctrl+S and closed by its own close button: the plan
// file opens again by argument, and nothing is left in the data folder.
#include <QtTest>
#include <QDirIterator>
#include <QTemporaryDir>

#include "e2e/screenlayout.h"
#include "e2e/x11session.h"
#include "support/screencolours.h"

using namespace ScreenColours;
using namespace ScreenLayout;

class tst_E2eRecovery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void killedPlanComesBack();
    void savedPlanOpensByArgument();

private:
    // The recovery copy in the program's data folder (there is at most one
    // in this test), or empty.
    QString recoveryCopy() const;
    // Every file the program keeps in its data folder.
    QStringList dataFiles() const;
    QPoint at(int x, int y) const { return origin + QPoint(x, y); }

    QTemporaryDir dir;
    X11Session session;
    QPoint origin;
    QImage beforeKill;
};

QString tst_E2eRecovery::recoveryCopy() const
{
    QDirIterator it(session.dataFolder(), { "recovery-*.calivern" }, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

QStringList tst_E2eRecovery::dataFiles() const
{
    QStringList files;
    QDirIterator it(session.dataFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QFileInfo(it.next()).fileName();
    files.sort();
    return files;
}

void tst_E2eRecovery::initTestCase()
{
    QVERIFY(dir.isValid());
    QImage image(800, 600, QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.scanLine(y)[x] = uchar(60 + (x * 7 + y * 3) % 90);
    QVERIFY(image.save(dir.filePath("leg.png")));
    QVERIFY2(session.start(1920, 1080), qPrintable(session.error()));
}

void tst_E2eRecovery::cleanupTestCase()
{
    session.stopProgram();
}

void tst_E2eRecovery::killedPlanComesBack()
{
    QVERIFY2(session.launch(CALIVERN_EXE, "Calivern", { dir.filePath("leg.png") }), qPrintable(session.error()));
    QImage shot = session.waitForSettledScreen([](const QImage &s) { return count(s, statusLine(s), kGreenTip, 40) > 20; });
    QVERIFY(!shot.isNull());
    origin = canvas(shot).center();

    // Two lines and an angle; the second line stays the current one.
    session.click(toolButton(shot, 0));
    session.drag(at(-250, -150), at(-100, 120));
    session.click(toolButton(shot, 2));
    session.click(at(150, -150));
    session.click(toolButton(shot, 0));
    session.drag(at(-50, 150), at(200, 60));
    // The copy follows the last edit within a second.
    QElapsedTimer waited;
    waited.start();
    while (recoveryCopy().isEmpty() && waited.elapsed() < 20000)
        QTest::qWait(50);
    QVERIFY2(!recoveryCopy().isEmpty(), "no recovery copy after the edits");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(recoveryCopy()).lastModified().msecsTo(QDateTime::currentDateTime()) > 1500, 20000);
    beforeKill = session.settledScreen();
    QVERIFY(!beforeKill.isNull());

    const QString killed = recoveryCopy();
    const QString name = QFileInfo(killed).fileName();
    // The copy and the lock its window holds, nothing else.
    QCOMPARE(dataFiles(), QStringList({ name, name + ".lock" }));
    session.killProgram();
    QVERIFY2(QFile::exists(killed), "the kill took the recovery copy with it");
    QVERIFY2(QFile::exists(killed + ".lock"), "a killed window's lock should be left behind");

    QVERIFY2(session.launch(CALIVERN_EXE, "Calivern", {}, true), qPrintable(session.error()));
    const QString question = session.waitForWindow("恢复方案");
    QVERIFY2(!question.isEmpty(), "the program did not offer the recovery");
    QVERIFY(session.waitForActive(question));
    // Centred over the window as it is shown, maximized.
    QTRY_VERIFY_WITH_TIMEOUT(session.windowGeometry().size() == QSize(1920, 1080), 20000);
    const QPoint off = session.windowGeometry(question).center() - session.windowGeometry().center();
    QVERIFY2(off.manhattanLength() <= 4, qPrintable(QString("the question is %1, %2 px off the window's centre")
                                                        .arg(off.x())
                                                        .arg(off.y())));
    // "恢复" is the first button and has the keyboard.
    session.key("space");
    shot = session.waitForSettledScreen([](const QImage &s) { return count(s, statusLine(s), kGreenTip, 40) > 20; });
    QVERIFY2(!shot.isNull(), "no green tip after the recovery");
    // Made current again as it was, the pointer where it was.
    session.click(at(75, 105));
    session.moveTo(at(200, 60));
    const QRect compared = canvas(beforeKill).united(history(beforeKill));
    const QImage after = session.waitForSettledScreen([&](const QImage &s) {
        return s.copy(compared) == beforeKill.copy(compared);
    });
    if (after.isNull()) {
        session.settledScreen().save(dir.filePath("after.png"));
        beforeKill.save(dir.filePath("before.png"));
    }
    QVERIFY2(!after.isNull(), qPrintable("the recovered plan does not look as before the kill: " + dir.path()));
    // The new window keeps the recovered copy: one copy, one owner.
    QCOMPARE(dataFiles(), QStringList({ name, name + ".lock" }));
}

void tst_E2eRecovery::savedPlanOpensByArgument()
{
    QVERIFY(!beforeKill.isNull());
    const QString plan = dir.filePath("leg.calivern");
    session.key("ctrl+s");
    QVERIFY2(session.answerFileDialog("保存方案", plan), "the save dialog was not answered");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(plan), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(recoveryCopy().isEmpty(), 20000);
    // Saved: the close button closes without a question.
    session.click(QPoint(session.windowGeometry().right() - 10, session.windowGeometry().top() + 19));
    QTRY_VERIFY_WITH_TIMEOUT(session.program().state() == QProcess::NotRunning, 20000);
    // A clean close leaves nothing behind: no copy, no lock.
    QCOMPARE(dataFiles(), QStringList());

    QVERIFY2(session.launch(CALIVERN_EXE, "Calivern", { plan }), qPrintable(session.error()));
    QImage shot = session.waitForSettledScreen([](const QImage &s) { return count(s, statusLine(s), kGreenTip, 40) > 20; });
    QVERIFY(!shot.isNull());
    session.click(at(75, 105));
    session.moveTo(at(200, 60));
    const QRect area = canvas(beforeKill);
    const QImage after = session.waitForSettledScreen([&](const QImage &s) { return s.copy(area) == beforeKill.copy(area); });
    QVERIFY2(!after.isNull(), "the plan opened by argument does not look as it was drawn");
}

QTEST_GUILESS_MAIN(tst_E2eRecovery)
#include "tst_e2e_recovery.moc"
