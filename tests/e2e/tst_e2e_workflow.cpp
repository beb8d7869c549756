#include <QtTest>
#include <QTemporaryDir>

#include "e2e/screenlayout.h"
#include "e2e/x11session.h"
#include "support/screencolours.h"

using namespace ScreenColours;
using namespace ScreenLayout;

class tst_E2eWorkflow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void openImageThroughDialog();
    void drawAuxiliaryLine();

private:
    QTemporaryDir dir;
    X11Session session;
    QImage shot;
};

void tst_E2eWorkflow::initTestCase()
{
    QVERIFY(dir.isValid());
    QImage image(800, 600, QImage::Format_Grayscale8);
    image.fill(90);
    QVERIFY(image.save(dir.filePath("film.png")));
    QVERIFY2(session.start(1920, 1080), qPrintable(session.error()));
    QVERIFY2(session.launch(CALIVERN_EXE, "Calivern"), qPrintable(session.error()));
    shot = session.waitForScreen([](const QImage &s) { return count(s, statusLine(s), kGreenTip, 40) > 20; });
    QVERIFY(!shot.isNull());
}

void tst_E2eWorkflow::cleanupTestCase()
{
    session.stopProgram();
}

void tst_E2eWorkflow::openImageThroughDialog()
{
    session.click(openButton());
    QVERIFY2(session.answerFileDialog("选择医学影像", dir.filePath("film.png")), "the file dialog was not answered");
    // The image (grey 90) fills the middle of the canvas and the hint is gone.
    // The next step finds the tools on this picture: it must be painted through.
    shot = session.waitForSettledScreen([](const QImage &s) {
        const QRect c = canvas(s);
        return near(s.pixelColor(c.center()), QColor(90, 90, 90), 3)
            && count(s, c, Qt::white, 10) == 0;
    });
    QVERIFY2(!shot.isNull(), "the image was not shown");
}

void tst_E2eWorkflow::drawAuxiliaryLine()
{
    QVERIFY(!shot.isNull());
    const QPoint line = toolButton(shot, 0);
    QVERIFY(!line.isNull());
    session.click(line);
    const QPoint c = canvas(shot).center();
    session.drag(c + QPoint(-150, -100), c + QPoint(150, 100), 10);
    // The new line is drawn red (selected), a row appears in the record, and
    // the property panel shows the line-width slider; the tip is read from
    // the same, settled, picture.
    shot = session.waitForSettledScreen([&](const QImage &s) {
        return count(s, QRect(c - QPoint(20, 20), QSize(40, 40)), kSelected, 30) > 5
            && count(s, history(s), kPressedRow, 4) > 100 && count(s, history(s), kRowText, 40) > 10
            && count(s, properties(s), kSliderHandle, 6) > 10;
    });
    QVERIFY2(!shot.isNull(), "line, record row or property panel missing");
    // Kept for a look when asked: CALIVERN_E2E_SHOTS=folder.
    if (qEnvironmentVariableIsSet("CALIVERN_E2E_SHOTS"))
        shot.save(qEnvironmentVariable("CALIVERN_E2E_SHOTS") + "/workflow-line.png");
    QVERIFY(count(shot, statusLine(shot), kGreenTip, 40) > 20);
}

QTEST_GUILESS_MAIN(tst_E2eWorkflow)
#include "tst_e2e_workflow.moc"
