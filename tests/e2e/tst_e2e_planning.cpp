// An osteotomy planned as a surgeon plans it on a long-leg film: the hip
// centre by three clicks, the ankle centre by two, the plateau ruler, then
// the plan in four clicks; the real executable in Xvfb, real X input, read
// back as pixels.
#include <QtTest>
#include <QApplication>
#include <QStyleHints>
#include <QThread>
#include <QTemporaryDir>
#include <cmath>

#include "app/darkstyle.h"
#include "e2e/layouttwin.h"
#include "e2e/screenlayout.h"
#include "e2e/x11session.h"
#include "support/screencolours.h"

using namespace ScreenColours;
using namespace ScreenLayout;

namespace {
const QColor kImage(90, 90, 90);
const QSize kScreen(1920, 1080);
} // namespace

class tst_E2ePlanning : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void landmarksMakeTheWeightBearingLine();
    void planDrawnWithItsNumbers();

private:
    QPoint sceneToScreen(const QPointF &p) const { return origin + p.toPoint(); }
    int statusCount(const QImage &s, const QColor &c) const { return count(s, statusLine(s), c, 40); }
    // A double click where the pointer is, a double-click interval after
    // the click before it, so that the two do not pair up.
    void confirmAt(const QPointF &scenePoint)
    {
        session.moveTo(sceneToScreen(scenePoint));
        QThread::msleep(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 150);
        session.run("xdotool", { "click", "--repeat", "2", "--delay", "80", "1" });
    }
    // Clicks far enough apart in time never pair into a double click.
    void pacedClick(const QPointF &scenePoint)
    {
        QThread::msleep(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 150);
        session.click(sceneToScreen(scenePoint));
    }

    QTemporaryDir dir;
    X11Session session;
    QScopedPointer<LayoutTwin> twin;
    QPoint origin;
    const QPointF hip{ -40, -220 };
    const QPointF ankle{ 20, 230 };
};

void tst_E2ePlanning::initTestCase()
{
    QVERIFY(dir.isValid());
    QImage image(800, 600, QImage::Format_Grayscale8);
    image.fill(kImage.red());
    const QString path = dir.filePath("leg.png");
    QVERIFY(image.save(path));
    QVERIFY2(session.start(kScreen.width(), kScreen.height()), qPrintable(session.error()));
    QVERIFY2(session.launch(CALIVERN_EXE, "Calivern", { path }), qPrintable(session.error()));
    const QImage shown = session.waitForSettledScreen([&](const QImage &s) { return statusCount(s, kGreenTip) > 20; });
    QVERIFY2(!shown.isNull(), "the image was not shown with its green tip");
    twin.reset(new LayoutTwin(kScreen));
    // Scene (0, 0) is the middle of the canvas while the image fits in it.
    origin = twin->rectOf("m_qfOperation_MainGuide").center();
}

void tst_E2ePlanning::cleanupTestCase()
{
    twin.reset();
    session.stopProgram();
}

void tst_E2ePlanning::landmarksMakeTheWeightBearingLine()
{
    session.key("5");
    for (double deg : { 150.0, 240.0, 330.0 })
        pacedClick(hip + 30 * QPointF(std::cos(qDegreesToRadians(deg)), std::sin(qDegreesToRadians(deg))));
    confirmAt(hip);
    session.key("6");
    pacedClick(ankle + QPointF(-30, 0));
    pacedClick(ankle + QPointF(30, 0));
    confirmAt(ankle);
    // The line between the two centres, selected (red), halfway along.
    const QImage s = session.waitForSettledScreen([&](const QImage &shot) {
        const QPoint mid = sceneToScreen((hip + ankle) / 2);
        return count(shot, QRect(mid - QPoint(4, 4), QSize(9, 9)), kSelected, 40) > 0
            && statusCount(shot, kGreenTip) > 20;
    });
    QVERIFY2(!s.isNull(), "no circle-point line between the hip and the ankle");
}

void tst_E2ePlanning::planDrawnWithItsNumbers()
{
    session.key("3");
    session.drag(sceneToScreen({ -70, 40 }), sceneToScreen({ 70, 40 }));
    session.key("8");
    pacedClick(hip + (ankle - hip) * 0.3);
    pacedClick({ -55, 40 });
    const QPointF hinge(60, 65), cut(-60, 75);
    pacedClick(hinge);
    pacedClick(cut);
    // A PNG says nothing of its sides: the panel asks which leg. The medial
    // end lies on the image's left, the patient's right: a left knee.
    twin->showOsteotomy();
    const QRect left = twin->rectOf("m_btnLeftLeg_ItemProperty");
    QVERIFY(left.isValid());
    QThread::msleep(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 150);
    session.click(left.center());
    // The new plan is the current element: its cut red, the numbers in red
    // beside the hinge, the wedge shading the film between the cut and its
    // turned copy; the tip is green.
    const QImage s = session.waitForSettledScreen([&](const QImage &shot) {
        const QPoint onCut = sceneToScreen((hinge + cut) / 2);
        return count(shot, QRect(onCut - QPoint(3, 3), QSize(7, 7)), kSelected, 40) > 0
            && count(shot, QRect(sceneToScreen(hinge) + QPoint(8, -40), QSize(160, 120)), kSelected, 60) > 30
            && statusCount(shot, kGreenTip) > 20;
    });
    if (qEnvironmentVariableIsSet("CALIVERN_E2E_SHOT"))
        session.screenshot().save(qEnvironmentVariable("CALIVERN_E2E_SHOT"));
    QVERIFY2(!s.isNull(), "no plan drawn with its numbers");
    // A row for it in the record, titled by its kind in the panel.
    const QRect title = twin->rectOf("m_qlTittle_ItemProperty");
    QVERIFY(title.isValid());
    int text = 0;
    for (int y = title.top(); y <= title.bottom(); ++y)
        for (int x = title.left(); x <= title.right(); ++x)
            text += qGray(s.pixel(x, y)) > 150;
    QVERIFY2(text > 30, "the property panel shows no title");
}

int main(int argc, char *argv[])
{
    // The twin lays out off screen; the program itself runs in Xvfb.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(new DarkStyle);
    tst_E2ePlanning test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_e2e_planning.moc"
