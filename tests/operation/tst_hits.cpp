// A click selects the element it lands on, at every zoom, and nothing that
// only the element's bounding rectangle covers.
#include <QtTest>
#include <QTemporaryDir>
#include <cmath>

#include "canvas/elementsgraphicsview.h"
#include "items/angleitem.h"
#include "items/lineitem.h"
#include "items/scalelineitem.h"
#include "items/selectcircleitem.h"
#include "operation/opertaionframe.h"
#include "plan/plan.h"
#include "support/framefixture.h"
#include "support/testsupport.h"

namespace {
constexpr double kPi = 3.141592653589793;
// The wheel's zoom steps from 1: up to about 2, down to the smallest.
constexpr int kStepsToTwo = 17;
constexpr int kStepsToSmallest = 17;
} // namespace

class tst_Hits : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void clickNearALine_data();
    void clickNearALine();
    void bandHasAFloorOnScreen();
    void lineUnderAnotherLinesBox();
    void angleOverALine();
    void crossingCandidatesAsBefore();
    void clickOnACirclePointLine();
    void clickOnMovedDegrees_data();
    void clickOnMovedDegrees();
    void movesBackToBackKeepTheGrip_data();
    void movesBackToBackKeepTheGrip();

private:
    QPoint at(const QPointF &p) const { return view->mapFromScene(p); }
    void click(const QPointF &p)
    {
        TestSupport::move(view->viewport(), at(p));
        TestSupport::click(view->viewport(), at(p));
    }
    void zoom(int steps)
    {
        for (int i = 0; i < std::abs(steps); ++i)
            steps > 0 ? view->zoomIn(2.0) : view->zoomOut(2.0);
        view->centerOn(0, 0);
    }
    // The element announced by the last click, or null when none was.
    IItemQGraphics *selectedByClick(const QPointF &p)
    {
        selected->clear();
        click(p);
        return selected->isEmpty() ? nullptr : selected->last().at(0).value<IItemQGraphics *>();
    }

    QTemporaryDir dir;
    FrameFixture *fixture = nullptr;
    OpertaionFrame *frame = nullptr;
    Plan *plan = nullptr;
    ElementsGraphicsView *view = nullptr;
    QSignalSpy *selected = nullptr;
};

void tst_Hits::initTestCase()
{
    QVERIFY(TestSupport::writeImage(dir.filePath("image.png"), 1600, 1200));
}

void tst_Hits::init()
{
    fixture = new FrameFixture(dir.filePath("image.png"));
    QVERIFY(fixture->ready());
    frame = fixture->operation;
    plan = fixture->plan;
    view = fixture->view;
    // Larger than the canvas, the image opens fitted; the bands are measured
    // at one image pixel to a screen pixel.
    frame->showActualSize();
    selected = new QSignalSpy(frame, &OpertaionFrame::signal_OnElementSelected);
}

void tst_Hits::cleanup()
{
    delete selected;
    delete fixture;
}

void tst_Hits::clickNearALine_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("offset");
    QTest::addColumn<int>("zoomSteps");
    QTest::addColumn<bool>("selects");
    const struct { const char *name; double degrees; } lines[] = {
        { "horizontal", 0 }, { "vertical", 90 }, { "30 degrees", 30 }, { "45 degrees", 45 } };
    const struct { const char *name; int steps; } zooms[] = {
        { "zoom 1", 0 }, { "zoom 2", kStepsToTwo }, { "smallest zoom", -kStepsToSmallest } };
    for (const auto &z : zooms)
        for (const auto &l : lines)
            for (double off : { 1.0, 6.0, 12.0 })
                QTest::newRow(qPrintable(QString("%1, %2 px off, %3").arg(l.name).arg(off).arg(z.name)))
                    << l.degrees << off << z.steps << (off < 8);
}

// Offsets in image pixels, across the line at its middle: within its band
// of 8 to each side it is selected, beyond it nothing new is.
void tst_Hits::clickNearALine()
{
    QFETCH(double, angle);
    QFETCH(double, offset);
    QFETCH(int, zoomSteps);
    QFETCH(bool, selects);
    const QPointF way(std::cos(angle * kPi / 180), -std::sin(angle * kPi / 180));
    zoom(zoomSteps);
    LineItem *line = fixture->drawLine(-100 * way, 100 * way);
    // The ends as laid, through whole viewport pixels.
    const QPointF middle = (view->mapToScene(at(-100 * way)) + view->mapToScene(at(100 * way))) / 2;
    const QPointF across(-way.y(), way.x());
    for (double side : { 1.0, -1.0 }) {
        IItemQGraphics *hit = selectedByClick(middle + side * offset * across);
        if (selects)
            QCOMPARE(hit, static_cast<IItemQGraphics *>(line));
        else
            QCOMPARE(hit, nullptr);
    }
}

// Far out, where 8 image pixels are less than 4 on screen, the band keeps
// 4 screen pixels to each side.
void tst_Hits::bandHasAFloorOnScreen()
{
    view->setZoomScale(0.25);
    view->centerOn(0, 0);
    LineItem *line = fixture->drawLine(QPointF(-600, 0), QPointF(600, 0));
    QCOMPARE(line->viewScale(), 0.25);
    const QPoint middle = at(QPointF(0, 0));
    auto clickAt = [&](const QPoint &p) {
        selected->clear();
        TestSupport::move(view->viewport(), p);
        TestSupport::click(view->viewport(), p);
        return selected->isEmpty() ? nullptr : selected->last().at(0).value<IItemQGraphics *>();
    };
    // 3 screen pixels are 12 image pixels: beyond the 8 of zoom 1, within the floor.
    QCOMPARE(clickAt(middle + QPoint(0, 3)), static_cast<IItemQGraphics *>(line));
    QCOMPARE(clickAt(middle + QPoint(0, -3)), static_cast<IItemQGraphics *>(line));
    QCOMPARE(clickAt(middle + QPoint(0, 6)), nullptr);
    // Back at zoom 1 the band is 8 image pixels again.
    view->setZoomScale(1.0);
    view->centerOn(0, 0);
    QCOMPARE(selectedByClick(QPointF(0, 7)), static_cast<IItemQGraphics *>(line));
    QCOMPARE(selectedByClick(QPointF(0, 12)), nullptr);
}

void tst_Hits::lineUnderAnotherLinesBox()
{
    LineItem *flat = fixture->drawLine(QPointF(-150, 0), QPointF(150, 0));
    LineItem *diagonal = fixture->drawLine(QPointF(-100, -100), QPointF(100, 100));
    // (-60, 0) lies in the diagonal's bounding rectangle, 42 px from it.
    QVERIFY(diagonal->sceneBoundingRect().contains(QPointF(-60, 0)));
    QCOMPARE(selectedByClick(QPointF(-60, 1)), static_cast<IItemQGraphics *>(flat));
    QCOMPARE(flat->elementColor(), QColor(215, 55, 39));
    QCOMPARE(diagonal->elementColor(), QColor(65, 205, 82));
    QCOMPARE(selectedByClick(QPointF(50, 51)), static_cast<IItemQGraphics *>(diagonal));
}

void tst_Hits::angleOverALine()
{
    LineItem *line = fixture->drawLine(QPointF(85, -150), QPointF(85, 100));
    frame->slot_OnAddItem(ToolId::Angle);
    click(QPointF(0, -100));
    auto *angle = static_cast<AngleItem *>(plan->items().last());
    QCOMPARE(angle->elementType(), int(ElementType::Angle));
    // The line passes through the angle's rectangle, right of its figure.
    QVERIFY(angle->sceneBoundingRect().contains(QPointF(85, -60)));
    QCOMPARE(selectedByClick(QPointF(85, -60)), static_cast<IItemQGraphics *>(line));
    // Beside it, on nothing: nothing new.
    QCOMPARE(selectedByClick(QPointF(65, -60)), nullptr);
    QCOMPARE(line->elementColor(), QColor(215, 55, 39));
    // On an arm, just outside the figure: the angle.
    const QPointF p1 = angle->mapToScene(angle->firstEnd()), v = angle->mapToScene(angle->vertex());
    QCOMPARE(selectedByClick((v + p1) / 2 + QPointF(-4, 0)), static_cast<IItemQGraphics *>(angle));
    // Inside the figure a drag still moves the angle.
    const QPointF pos = angle->pos();
    TestSupport::move(view->viewport(), at(QPointF(0, 0)));
    TestSupport::drag(view->viewport(), at(QPointF(0, 0)), at(QPointF(30, 20)), 3);
    QVERIFY(QLineF(angle->pos(), pos + QPointF(30, 20)).length() < 1.5);
    // And its text takes a press too.
    QCOMPARE(selectedByClick(QPointF(85, -60)), static_cast<IItemQGraphics *>(line));
    const QPointF text = angle->mapToScene(angle->vertex()) + QPointF(30, -10);
    QCOMPARE(selectedByClick(text), static_cast<IItemQGraphics *>(angle));
}

// The rulers a line is measured against are found by the boxes of the drawn
// bodies, as they always were, not by the bands that take presses.
void tst_Hits::crossingCandidatesAsBefore()
{
    QSignalSpy crossings(frame, &OpertaionFrame::signal_OnLineCrossingChanged);
    // A ruler in a corner of a diagonal line's box, far from its band.
    frame->slot_OnAddItem(ToolId::ScaleLine);
    TestSupport::drag(view->viewport(), at(QPointF(150, 20)), at(QPointF(190, 20)), 2);
    frame->slot_OnAddItem(ToolId::CirclePointLine);
    for (const QPointF &p : { QPointF(0, 0), QPointF(200, 200) }) {
        TestSupport::click(view->viewport(), at(p));
        TestSupport::doubleClick(view->viewport(), at(p));
    }
    QVERIFY(!crossings.isEmpty());
    QCOMPARE(crossings.last().at(1).toBool(), false);
    // A ruler across the line: its crossing, exactly as computed from the ends.
    frame->slot_OnAddItem(ToolId::ScaleLine);
    TestSupport::drag(view->viewport(), at(QPointF(60, 140)), at(QPointF(160, 40)), 2);
    LineItem *line = plan->lines().first();
    crossings.clear();
    frame->slot_OnElementSelected(line);
    QCOMPARE(crossings.count(), 1);
    QCOMPARE(crossings.last().at(1).toBool(), true);
    // (100, 100) is 40 % of the way from (60, 140) to (160, 40).
    QVERIFY(std::fabs(crossings.last().at(2).toDouble() - 0.4) < 1e-3);
}

// The line between two vertex circles is selected, with its circles, by a
// click on the line as by a click on a circle.
void tst_Hits::clickOnACirclePointLine()
{
    frame->slot_OnAddItem(ToolId::CirclePointLine);
    for (const QPointF &p : { QPointF(-120, -60), QPointF(120, 60) }) {
        TestSupport::click(view->viewport(), at(p));
        TestSupport::doubleClick(view->viewport(), at(p));
    }
    LineItem *line = plan->lines().last();
    frame->slot_OnAddItem(ToolId::Angle);
    click(QPointF(0, 150));
    QCOMPARE(line->elementColor(), QColor(65, 205, 82));
    QCOMPARE(selectedByClick(QPointF(40, 24)), static_cast<IItemQGraphics *>(line));
    QCOMPARE(line->elementColor(), QColor(215, 55, 39));
    for (SelectCircleItem *c : plan->circlesOf(line))
        QCOMPARE(c->elementColor(), QColor(215, 55, 39));
}

void tst_Hits::clickOnMovedDegrees_data()
{
    QTest::addColumn<int>("zoomSteps");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("onMoved");
    QTest::addColumn<QString>("expected");
    const struct { const char *name; int steps; } zooms[] = {
        { "zoom 1", 0 }, { "zoom 2", kStepsToTwo }, { "smallest zoom", -kStepsToSmallest } };
    // Screen pixels from the upper angle's vertex, 30 left of and 5 below
    // the lower one's; on its moved degrees the offset is added. The
    // degrees' box is 50 x 20 from 20 right of and 20 above the vertex.
    const struct { const char *name; QPointF point; bool onMoved; const char *expected; } points[] = {
        { "moved degrees over the lower arm", { 45, -10 }, true, "upper" },
        { "moved degrees inside the lower figure", { 35, -6 }, true, "upper" },
        { "own place under the lower degrees", { 60, -10 }, false, "lower" },
        { "own place over nothing", { 22, -17 }, false, "none" },
    };
    for (const auto &z : zooms)
        for (const auto &p : points)
            QTest::newRow(qPrintable(QString("%1, %2").arg(p.name).arg(z.name)))
                << z.steps << p.point << p.onMoved << QString(p.expected);
}

// Degrees that would lie on another angle's are moved off them, and take
// presses where they are drawn, above what lies under them, and no longer
// where they would have stood.
void tst_Hits::clickOnMovedDegrees()
{
    QFETCH(int, zoomSteps);
    QFETCH(QPointF, point);
    QFETCH(bool, onMoved);
    QFETCH(QString, expected);
    zoom(zoomSteps);
    const double s = view->transform().m11();
    AngleItem *lower = fixture->drawAngle(QPointF(0, -60) / s);
    QVERIFY(lower);
    const QPointF lowerV = lower->mapToScene(lower->vertex());
    AngleItem *upper = fixture->drawAngle(lowerV + QPointF(-30, 5) / s);
    QVERIFY(upper && upper != lower);
    const QPointF upperV = upper->mapToScene(upper->vertex());
    // The later, upper angle's degrees gave way; the lower's kept their place.
    QCOMPARE(lower->labelOffset(0), QPointF());
    const QPointF moved = upper->labelOffset(0);
    QVERIFY(!moved.isNull());
    const QPointF target = upperV + (point + (onMoved ? moved : QPointF())) / s;
    IItemQGraphics *hit = selectedByClick(target);
    const QString got = hit == upper ? "upper" : hit == lower ? "lower" : hit ? "another element" : "none";
    QCOMPARE(got, expected);
}

QTEST_MAIN(tst_Hits)
// Two moves may reach the view with no paint between them (a busy window
// reads several from the display at once); what is dragged must still end
// under the mouse, where it was gripped, not a step further.
void tst_Hits::movesBackToBackKeepTheGrip_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("vertex circle") << "circle";
    QTest::newRow("ruler's body") << "ruler";
}

void tst_Hits::movesBackToBackKeepTheGrip()
{
    QFETCH(QString, kind);
    QGraphicsItem *dragged = nullptr;
    QPointF grip;
    if (kind == QLatin1String("circle")) {
        LineItem *line = fixture->drawCirclePointLine(QPointF(-200, -100), QPointF(150, 80));
        QVERIFY(line);
        dragged = plan->circlesOf(line).first();
        grip = dragged->pos() + QPointF(3, 2);
    } else {
        ScaleLineItem *ruler = fixture->drawScaleLine(QPointF(-200, 120), QPointF(200, 120));
        QVERIFY(ruler);
        dragged = ruler;
        grip = QPointF(-60, 120);
    }
    const QPointF start = dragged->pos();
    const QPoint from = at(grip);
    TestSupport::move(view->viewport(), from);
    TestSupport::press(view->viewport(), from);
    const QPoint steps[] = { from + QPoint(24, 18), from + QPoint(48, 36), from + QPoint(72, 54) };
    for (const QPoint &to : steps) {
        QMouseEvent move(QEvent::MouseMove, to, view->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
    }
    TestSupport::release(view->viewport(), steps[2]);
    // At one image pixel a screen pixel: moved as far as the mouse.
    QCOMPARE(view->mapToScene(steps[2]) - view->mapToScene(from), QPointF(72, 54));
    QCOMPARE(dragged->pos() - start, QPointF(72, 54));
}

#include "tst_hits.moc"
