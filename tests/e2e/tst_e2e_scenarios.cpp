// The whole program as a user drives it: the real executable in Xvfb, real X
// mouse and keyboard events, and what the screen shows read back as pixels.
#include <QtTest>
#include <QApplication>
#include <QStyleHints>
#include <QThread>
#include <QTemporaryDir>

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

class tst_E2eScenarios : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void toolRefusedBeforeImage();
    void openThroughDialog();
    void drawEveryElement();
    void selectHideRestyleAndEdit();
    void deleteAnElement();
    void undoAndRedoFromTheKeyboard();
    void clearZoomAndOpenAgain();
    void secondOpenShowsInformationWindow();
    void toolRefusedWhileCirclePointLineUnfinished();
    void longPlanStaysOnScreen();

private:
    QPoint sceneToScreen(const QPointF &p) const { return origin + p.toPoint(); }
    int statusCount(const QImage &s, const QColor &c) const { return count(s, statusLine(s), c, 40); }
    bool waitForStatus(const QColor &c)
    {
        return !session.waitForScreen([&](const QImage &s) { return statusCount(s, c) > 20; }).isNull();
    }
    bool shows(const QImage &s, const QPointF &scenePoint, const QColor &c, int radius = 3, int tolerance = 40) const
    {
        const QPoint p = sceneToScreen(scenePoint);
        return count(s, QRect(p - QPoint(radius, radius), QSize(2 * radius + 1, 2 * radius + 1)), c, tolerance) > 0;
    }
    int rowsShown(const QImage &s);
    void openImage(const QString &path);
    void chooseTool(int which) { session.click(toolButton(toolShot, which)); }
    void typeInto(const QRect &box, const QString &text);
    QPoint centreOf(const char *name) { return twin->rectOf(name).center(); }
    // A double click where the pointer is, as a user confirms a circle: after
    // the click that placed it, not so soon that the two would pair up.
    void confirm()
    {
        // Only paces the input: the X server stamps each click when it takes
        // it, and the earlier click has been taken once xdotool returned, so
        // this wait keeps the stamps a double-click interval apart.
        QThread::msleep(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 150);
        session.run("xdotool", { "click", "--repeat", "2", "--delay", "80", "1" });
    }

    QTemporaryDir dir;
    X11Session session;
    QScopedPointer<LayoutTwin> twin;
    QImage toolShot;
    QPoint origin;
    int shownRows = 0;
};

void tst_E2eScenarios::initTestCase()
{
    QVERIFY(dir.isValid());
    QImage image(800, 600, QImage::Format_Grayscale8);
    image.fill(kImage.red());
    QVERIFY(image.save(dir.filePath("film.png")));
    QVERIFY2(session.start(kScreen.width(), kScreen.height()), qPrintable(session.error()));
    QVERIFY2(session.launch(CALIVERN_EXE, "Calivern"), qPrintable(session.error()));
    // The tools are found on this picture: it must be painted through.
    toolShot = session.waitForSettledScreen([&](const QImage &s) { return statusCount(s, kGreenTip) > 20; });
    QVERIFY2(!toolShot.isNull(), "the window was not shown with its green tip");
    twin.reset(new LayoutTwin(kScreen));
    // Scene (0, 0) is the middle of the canvas while the image fits in it.
    origin = twin->rectOf("m_qfOperation_MainGuide").center();
}

void tst_E2eScenarios::cleanupTestCase()
{
    twin.reset();
    session.stopProgram();
}

int tst_E2eScenarios::rowsShown(const QImage &s)
{
    int rows = 0;
    for (int i = 0; i < 8; ++i) {
        const QRect r = twin->rowRect(i, i + 1);
        const QColor c = s.pixelColor(r.center().x() + 60, r.center().y());
        if (!near(c, kRow, 3) && !near(c, kPressedRow, 3))
            break;
        ++rows;
    }
    return rows;
}

void tst_E2eScenarios::openImage(const QString &path)
{
    session.click(openButton());
    QVERIFY2(session.answerFileDialog("选择医学影像", path), "the file dialog was not answered");
}

void tst_E2eScenarios::typeInto(const QRect &box, const QString &text)
{
    session.click(box.center());
    session.key("ctrl+a");
    session.typeText(text);
    // A crossing ratio is taken once it is entered.
    session.key("Return");
}

void tst_E2eScenarios::toolRefusedBeforeImage()
{
    chooseTool(0);
    QVERIFY2(waitForStatus(kOrangeTip), "no orange-red refusal");
    // No tool is active: a drag on the canvas draws nothing, on a screen
    // looked at once it is still.
    session.drag(sceneToScreen({ -100, -100 }), sceneToScreen({ 100, 100 }));
    const QImage s = session.settledScreen();
    QVERIFY2(!s.isNull(), "the screen did not settle after the drag");
    QCOMPARE(count(s, canvas(s), kSelected, 30), 0);
    QCOMPARE(rowsShown(s), 0);
}

void tst_E2eScenarios::openThroughDialog()
{
    openImage(dir.filePath("film.png"));
    const QImage s = session.waitForSettledScreen([&](const QImage &shot) {
        return near(shot.pixelColor(origin), kImage, 3) && count(shot, canvas(shot), Qt::white, 10) == 0
            && statusCount(shot, kGreenTip) > 20;
    });
    QVERIFY2(!s.isNull(), "the image was not shown");
    // Centred and 1:1: 800 px wide.
    QVERIFY(near(s.pixelColor(sceneToScreen({ -395, 0 })), kImage, 3));
    QVERIFY(near(s.pixelColor(sceneToScreen({ 395, 0 })), kImage, 3));
    QVERIFY(!near(s.pixelColor(sceneToScreen({ -410, 0 })), kImage, 3));
    QVERIFY(!near(s.pixelColor(sceneToScreen({ 410, 0 })), kImage, 3));
}

void tst_E2eScenarios::drawEveryElement()
{
    chooseTool(0); // auxiliary line
    session.drag(sceneToScreen({ -300, -200 }), sceneToScreen({ -150, -100 }));
    chooseTool(3); // scale line
    session.drag(sceneToScreen({ -100, 150 }), sceneToScreen({ 200, 150 }));
    chooseTool(2); // angle
    session.click(sceneToScreen({ -250, 50 }));
    chooseTool(1); // circle-point line, with both confirmations
    session.click(sceneToScreen({ 50, 50 }));
    confirm();
    session.click(sceneToScreen({ 150, 250 }));
    confirm();

    // Everything below is read from one picture: a settled one.
    const QImage s = session.waitForSettledScreen([&](const QImage &shot) { return rowsShown(shot) == 4; });
    QVERIFY2(!s.isNull(), "the record does not show four rows");
    // The newest element is selected (red), the others green.
    QVERIFY(shows(s, { 75, 100 }, kSelected));
    QVERIFY(shows(s, { -225, -150 }, kNormal));
    QVERIFY(shows(s, { -250 + 46, 50 + 80 }, kNormal));
    QVERIFY(shows(s, { 50 + 10, 50 }, kSelected, 2));
    QVERIFY(statusCount(s, kGreenTip) > 20);
    // The last row is the highlighted one.
    QCOMPARE(s.pixelColor(twin->rowRect(3, 4).center() + QPoint(60, 0)), kPressedRow);
    // The property panel shows a line: crossing ratio, width and delete.
    twin->showLine();
    QVERIFY(count(s, twin->rectOf("m_btnDelete_ItemProperty"), kDelete, 10) > 100);
    QVERIFY(count(s, twin->rectOf("m_qsScale_ScaleProperty"), Qt::white, 60) > 10);
    shownRows = 4;
}

void tst_E2eScenarios::selectHideRestyleAndEdit()
{
    // Select the angle on the canvas (inside its arms) and type 90 degrees.
    session.click(sceneToScreen({ -250, 140 }));
    QImage s = session.waitForSettledScreen(
        [&](const QImage &shot) { return shows(shot, { -250 + 46, 50 + 80 }, kSelected); });
    QVERIFY2(!s.isNull(), "the angle was not selected");
    QCOMPARE(s.pixelColor(twin->rowRect(2, 4).center() + QPoint(60, 0)), kPressedRow);
    twin->showAngle();
    typeInto(twin->rectOf("m_qsAngle_ItemProperty"), "90");
    // The first arm turns to 90 degrees clockwise of the second one.
    s = session.waitForScreen([&](const QImage &shot) {
        return shows(shot, { -250 - 80, 50 + 46 }, kSelected) && !shows(shot, { -250 - 46, 50 + 80 }, kSelected);
    });
    QVERIFY2(!s.isNull(), "typing the angle did not turn the arm");

    // Select the auxiliary line through the record.
    session.click(twin->rowRect(0, 4).center() + QPoint(40, 0));
    // The other arm's colour and the line's width before the slider are
    // read from this picture: a settled one.
    s = session.waitForSettledScreen([&](const QImage &shot) { return shows(shot, { -225, -150 }, kSelected); });
    QVERIFY2(!s.isNull(), "the record did not select the line");
    QVERIFY(shows(s, { -250 - 80, 50 + 46 }, kNormal));

    // Widen it with the slider: drag the handle to the far right.
    twin->showLine();
    auto thickness = [&](const QImage &shot) {
        // Red pixels along a vertical cut through the line.
        return count(shot, QRect(sceneToScreen({ -225, -165 }), QSize(1, 30)), kSelected, 60);
    };
    const int before = thickness(s);
    const QRect slider = twin->rectOf("m_qsLineWidth_ItemProperty");
    const QPoint handle(slider.left() + slider.width() * 2 / 5, slider.center().y());
    session.drag(handle, QPoint(slider.right() + 30, slider.center().y()), 6);
    s = session.waitForScreen([&](const QImage &shot) { return thickness(shot) > before + 1; });
    QVERIFY2(!s.isNull(), "the line did not get wider");

    // Hide it with its check box, then show it again.
    // The box itself sits at the left end of the check box widget.
    const QPoint box = twin->rowCheckRect(0, 4).topLeft() + QPoint(9, 9);
    session.click(box);
    s = session.waitForSettledScreen([&](const QImage &shot) { return !shows(shot, { -225, -150 }, kSelected, 4); });
    QVERIFY2(!s.isNull(), "the check box did not hide the line");
    QVERIFY(shows(s, { -225, -150 }, kImage, 2, 3));
    session.click(box);
    QVERIFY(!session.waitForScreen([&](const QImage &shot) { return shows(shot, { -225, -150 }, kSelected); }).isNull());

    // Select the circle-point line by its first circle and type a crossing ratio.
    session.click(sceneToScreen({ 50, 50 }));
    QVERIFY(!session.waitForScreen([&](const QImage &shot) { return shows(shot, { 75, 100 }, kSelected); }).isNull());
    twin->showLine();
    typeInto(twin->rectOf("m_qsScale_ScaleProperty"), "25");
    // The start stays; the second circle moves to (-100, 250).
    s = session.waitForScreen([&](const QImage &shot) {
        return shows(shot, { -100 + 10, 250 }, kSelected, 2) && !shows(shot, { 150 + 10, 250 }, kSelected, 2);
    });
    QVERIFY2(!s.isNull(), "the crossing ratio did not move the second circle");
}

void tst_E2eScenarios::deleteAnElement()
{
    session.click(sceneToScreen({ -250, 140 }));
    QVERIFY(!session.waitForScreen([&](const QImage &shot) { return shows(shot, { -250 - 80, 50 + 46 }, kSelected); })
                 .isNull());
    twin->showAngle();
    session.click(centreOf("m_btnDelete_ItemProperty"));
    const QImage s = session.waitForSettledScreen([&](const QImage &shot) { return rowsShown(shot) == 3; });
    QVERIFY2(!s.isNull(), "the row did not go");
    QVERIFY(!shows(s, { -250 - 80, 50 + 46 }, kSelected));
    QVERIFY(!shows(s, { -250 - 80, 50 + 46 }, kNormal));
    // The panel is empty again.
    QCOMPARE(count(s, twin->rectOf("m_btnDelete_ItemProperty"), kDelete, 10), 0);
}

void tst_E2eScenarios::undoAndRedoFromTheKeyboard()
{
    // The angle deleted just before comes back with Ctrl+Z: its row, drawn
    // as the current element.
    session.key("ctrl+z");
    QImage s = session.waitForScreen([&](const QImage &shot) {
        return rowsShown(shot) == 4 && shows(shot, { -250 - 80, 50 + 46 }, kSelected);
    });
    QVERIFY2(!s.isNull(), "undo did not bring the angle back");
    QVERIFY(waitForStatus(kGreenTip));
    // Ctrl+Y deletes it again; the Delete key deletes the current element.
    session.key("ctrl+y");
    s = session.waitForSettledScreen([&](const QImage &shot) { return rowsShown(shot) == 3; });
    QVERIFY2(!s.isNull(), "redo did not delete the angle again");
    QVERIFY(!shows(s, { -250 - 80, 50 + 46 }, kSelected));
    session.key("ctrl+z");
    QVERIFY(!session.waitForScreen([&](const QImage &shot) { return rowsShown(shot) == 4; }).isNull());
    session.key("Delete");
    s = session.waitForSettledScreen([&](const QImage &shot) { return rowsShown(shot) == 3; });
    QVERIFY2(!s.isNull(), "the Delete key did not delete the current element");
    QVERIFY(!shows(s, { -250 - 80, 50 + 46 }, kNormal));
}

void tst_E2eScenarios::clearZoomAndOpenAgain()
{
    session.click(clearButton());
    QImage s = session.waitForScreen([&](const QImage &shot) {
        return rowsShown(shot) == 0 && count(shot, canvas(shot), Qt::white, 10) > 100
            && !near(shot.pixelColor(origin + QPoint(0, 200)), kImage, 3);
    });
    QVERIFY2(!s.isNull(), "clear did not empty the canvas and the record");
    // Ctrl + wheel up five times over the canvas (below the large hint).
    session.moveTo(origin + QPoint(0, 250));
    session.run("xdotool", { "keydown", "ctrl" });
    for (int i = 0; i < 5; ++i)
        session.run("xdotool", { "click", "4" });
    session.run("xdotool", { "keyup", "ctrl" });
    openImage(dir.filePath("film.png"));
    // The zoom carried over: the image is wider than 800 px on screen now
    // (and, on the settled picture, not wider than the zoom makes it).
    s = session.waitForSettledScreen([&](const QImage &shot) {
        return near(shot.pixelColor(origin + QPoint(-450, 0)), kImage, 3)
            && near(shot.pixelColor(origin + QPoint(450, 0)), kImage, 3);
    });
    QVERIFY2(!s.isNull(), "the zoom was not kept for the next image");
    QVERIFY(!near(s.pixelColor(origin + QPoint(-560, 0)), kImage, 3));
}

void tst_E2eScenarios::secondOpenShowsInformationWindow()
{
    QVERIFY(session.otherWindows().isEmpty());
    session.click(openButton());
    // (The window manager may list a frame window of the same size too.)
    QStringList others;
    QTRY_VERIFY2_WITH_TIMEOUT(!(others = session.otherWindows()).isEmpty(), "no information window was shown", 20000);
    const QString info = others.first();
    // A refusal: the status line says it in orange, never in green.
    QVERIFY(waitForStatus(kOrangeTip));
    // Its place is read once it is painted where it stays.
    QVERIFY2(!session.settledScreen().isNull(), "the screen did not settle with the information window");
    // Its close button sits at the right end of its own title bar.
    const QString geometry = session.run("xdotool", { "getwindowgeometry", "--shell", info });
    QRegularExpression re("X=(\\d+)\\s+Y=(\\d+)\\s+WIDTH=(\\d+)");
    const auto m = re.match(geometry);
    QVERIFY2(m.hasMatch(), qPrintable(geometry));
    const QRect frame(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), 60);
    session.click(QPoint(frame.right() - 15 - 1 - 19, frame.top() + 15 + 1 + 14));
    QTRY_VERIFY2_WITH_TIMEOUT(session.otherWindows().isEmpty(), "the close button did not close the information window",
                              20000);
}

void tst_E2eScenarios::toolRefusedWhileCirclePointLineUnfinished()
{
    chooseTool(1);
    session.click(sceneToScreen({ -200, -200 }));
    chooseTool(2);
    QVERIFY2(waitForStatus(kOrangeTip), "the tool was not refused");
    session.click(sceneToScreen({ 200, -200 }));
    const QImage s = session.settledScreen();
    QVERIFY2(!s.isNull(), "the screen did not settle after the click");
    // No angle appeared where the refused tool would have put one.
    QVERIFY(!shows(s, { 200 + 40, -200 + 70 }, kSelected));
    QVERIFY(!shows(s, { 200 + 40, -200 + 70 }, kNormal));
}

namespace {
// The rows of the record as the screen shows them: top and height of each
// row background (plain or highlighted) in the history column.
QVector<QPair<int, int>> rowBands(const QImage &s, int *pressed)
{
    QVector<QPair<int, int>> bands;
    *pressed = -1;
    const QRect column = history(s);
    const int x = column.left() + 150;
    int top = -1;
    bool isPressed = false;
    for (int y = column.top() + 37; y <= column.bottom(); ++y) {
        const QColor c = s.pixelColor(x, y);
        // (The 1-px border between rows, #454545, is close to the highlight.)
        const bool plain = near(c, kRow, 1), lit = near(c, kPressedRow, 1);
        if ((plain || lit) && top < 0) {
            top = y;
            isPressed = lit;
        } else if (!plain && !lit && top >= 0) {
            if (isPressed)
                *pressed = bands.size();
            bands << qMakePair(top, y - top);
            top = -1;
        }
    }
    return bands;
}
} // namespace

// Thirty elements: the window keeps to the screen with its status line, the
// record scrolls to the newest row, and a wheel over the property panel's
// angle box does not turn the angle unless the box has been clicked into.
void tst_E2eScenarios::longPlanStaysOnScreen()
{
    session.click(clearButton());
    QVERIFY(!session.waitForScreen([&](const QImage &shot) { return rowsShown(shot) == 0; }).isNull());
    openImage(dir.filePath("film.png"));
    const auto angleAt = [&](int i) { return origin + QPoint(-400 + (i % 6) * 140, -300 + (i / 6) * 130); };
    for (int i = 0; i < 30; ++i) {
        chooseTool(2);
        session.click(angleAt(i));
    }
    // The thirtieth angle drawn as the current element (red, on the middle
    // of its right arm) tells that the program has taken every click.
    const QPoint lastArm = angleAt(29) + QPoint(23, 40);
    const QRect nearLastArm(lastArm - QPoint(3, 3), QSize(7, 7));
    int pressed = -1;
    QImage s = session.waitForSettledScreen([&](const QImage &shot) {
        return count(shot, nearLastArm, kSelected, 40) > 0 && statusCount(shot, kGreenTip) > 20
            && rowBands(shot, &pressed).size() >= 10 && pressed >= 0;
    });
    QVERIFY2(!s.isNull(), "the thirtieth angle is not the current one, or the record does not show its highlighted "
                          "newest row");
    const QRect window = session.windowGeometry();
    QVERIFY2(window.bottom() < kScreen.height() && window.height() <= kScreen.height(),
             qPrintable(QString("the window is %1 px high at y %2").arg(window.height()).arg(window.y())));
    auto bands = rowBands(s, &pressed);
    // The newest row is the lowest one shown, wholly inside the record.
    QCOMPARE(pressed, bands.size() - 1);
    QVERIFY(bands.last().first + bands.last().second <= history(s).bottom());

    // The row above it is reached and clicked: the highlight moves up. The
    // canvas is compared below with this picture, so it must be settled:
    // the new selection is drawn after the highlight may already show.
    session.click(QPoint(history(s).left() + 120, bands.at(pressed - 1).first + bands.at(pressed - 1).second / 2));
    s = session.waitForSettledScreen([&](const QImage &shot) {
        int now = -1;
        rowBands(shot, &now);
        return now == pressed - 1;
    });
    QVERIFY2(!s.isNull(), "the row above the newest could not be selected");

    // The wheel over the angle box leaves the angle alone...
    twin->showAngle();
    const QRect box = twin->rectOf("m_qsAngle_ItemProperty");
    const QImage before = s.copy(box);
    const QImage canvasBefore = s.copy(canvas(s));
    session.moveTo(box.center());
    for (int i = 0; i < 3; ++i)
        session.run("xdotool", { "click", "4" });
    s = session.settledScreen();
    QVERIFY2(!s.isNull(), "the screen did not settle after the wheel");
    QVERIFY2(s.copy(canvas(s)) == canvasBefore, "a wheel over the unfocused angle box changed the canvas");
    // ...until the box is clicked into.
    session.click(box.center());
    session.run("xdotool", { "click", "4" });
    s = session.waitForScreen([&](const QImage &shot) { return shot.copy(canvas(shot)) != canvasBefore; });
    QVERIFY2(!s.isNull(), "a wheel over the focused angle box did not turn the angle");
    QVERIFY(s.copy(box) != before);
}

int main(int argc, char *argv[])
{
    // The twin lays out off screen; the program itself runs in Xvfb.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(new DarkStyle);
    tst_E2eScenarios test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_e2e_scenarios.moc"
