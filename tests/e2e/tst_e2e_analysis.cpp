// The guided analysis clicked through as a surgeon clicks it on a long-leg
// film of a left leg: the real executable in Xvfb, key 9, ten clicks and
// Enter, real X input, the result read back as pixels.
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
#include "support/dicomfile.h"
#include "support/screencolours.h"

using namespace ScreenColours;
using namespace ScreenLayout;

namespace {
const QSize kScreen(1920, 1080);
// Small enough to be shown 1:1 in the canvas: scene points are screen
// offsets from the canvas's middle.
const int kColumns = 500, kRows = 800;
// The guide's highlight and the colour of a value outside its norm.
const QColor kHighlight(255, 210, 0);
const QColor kOutside(0xFF, 0x46, 0x00);
} // namespace

class tst_E2eAnalysis : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void guidedRunDrawsTheValues();

private:
    QPoint sceneToScreen(const QPointF &p) const { return origin + p.toPoint(); }
    // Clicks far enough apart in time never pair into a double click.
    void pacedClick(const QPointF &scenePoint)
    {
        QThread::msleep(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 150);
        session.click(sceneToScreen(scenePoint));
    }
    QRect guideRect() const { return QRect(canvas.topLeft() + QPoint(10, 10), QSize(250, 160)); }

    QTemporaryDir dir;
    X11Session session;
    QScopedPointer<LayoutTwin> twin;
    QRect canvas;
    QPoint origin;
};

void tst_E2eAnalysis::initTestCase()
{
    QVERIFY(dir.isValid());
    // A left leg seen from the front: the rows run towards the patient's
    // left, so the knee's medial side is on the image's left.
    DicomFile file(DicomFile::kDigitalXRay);
    file.setImage(kColumns, kRows, 16, 12, false, "MONOCHROME2");
    file.setPixels(DicomFile::words(QVector<quint16>(kColumns * kRows, 1500)));
    file.setText(0x0028, 0x1050, "DS", "2000");
    file.setText(0x0028, 0x1051, "DS", "2000");
    file.setText(0x0028, 0x0030, "DS", "1.0\\1.0");
    file.setText(0x0008, 0x0060, "CS", "DX");
    file.setText(0x0020, 0x0020, "CS", "L\\F");
    file.setText(0x0020, 0x0062, "CS", "L");
    const QString path = dir.filePath("LEG0001");
    QVERIFY(file.save(path));
    QVERIFY2(session.start(kScreen.width(), kScreen.height()), qPrintable(session.error()));
    QVERIFY2(session.launch(CALIVERN_EXE, "Calivern", { path }), qPrintable(session.error()));
    const QImage shown = session.waitForSettledScreen(
        [&](const QImage &s) { return count(s, statusLine(s), kGreenTip, 40) > 20; });
    QVERIFY2(!shown.isNull(), "the film was not shown with its green tip");
    twin.reset(new LayoutTwin(kScreen));
    canvas = twin->rectOf("m_qfOperation_MainGuide");
    origin = canvas.center();
}

void tst_E2eAnalysis::cleanupTestCase()
{
    twin.reset();
    session.stopProgram();
}

void tst_E2eAnalysis::guidedRunDrawsTheValues()
{
    session.key("9");
    // The guide over the canvas's corner, the step's points picked out.
    QImage s = session.waitForSettledScreen(
        [&](const QImage &shot) { return count(shot, guideRect(), kHighlight, 30) > 10; });
    QVERIFY2(!s.isNull(), "no guide with its step picked out");

    // A varus left leg: the knee lies lateral of the hip-ankle line.
    const QPointF hip(-30, -330);
    for (double deg : { 150.0, 240.0, 330.0 })
        pacedClick(hip + 25 * QPointF(std::cos(qDegreesToRadians(deg)), std::sin(qDegreesToRadians(deg))));
    pacedClick({ 0, 0 });
    // Lateral first: the side comes from the file, not from the order.
    pacedClick({ 35, 2 });
    pacedClick({ -35, 6 });
    pacedClick({ -45, 20 });
    pacedClick({ 45, 12 });
    pacedClick({ -40, 330 });
    pacedClick({ 0, 330 });
    QThread::msleep(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 150);
    session.key("Return");

    // The guide gone, the tip green, the values beside the knee with those
    // outside their norm (mHKA, MAD) in orange.
    const QRect knee(sceneToScreen({ -220, -120 }), QSize(440, 260));
    s = session.waitForSettledScreen([&](const QImage &shot) {
        return count(shot, guideRect(), kHighlight, 30) == 0 && count(shot, knee, kOutside, 20) > 40
            && count(shot, statusLine(shot), kGreenTip, 40) > 20;
    });
    if (qEnvironmentVariableIsSet("CALIVERN_E2E_SHOT"))
        session.screenshot().save(qEnvironmentVariable("CALIVERN_E2E_SHOT"));
    QVERIFY2(!s.isNull(), "no analysis drawn with its values after the guided run");
    // The axes between the landmarks: the femoral axis halfway down.
    const QPoint femur = sceneToScreen((hip + QPointF(0, 0)) / 2);
    QVERIFY2(count(s, QRect(femur - QPoint(5, 5), QSize(11, 11)), kSelected, 40)
                 + count(s, QRect(femur - QPoint(5, 5), QSize(11, 11)), kNormal, 40) > 0,
             "no femoral axis between the hip and the knee");
}

int main(int argc, char *argv[])
{
    // The twin lays out off screen; the program itself runs in Xvfb.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(new DarkStyle);
    tst_E2eAnalysis test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_e2e_analysis.moc"
