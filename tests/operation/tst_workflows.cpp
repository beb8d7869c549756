#include <QtTest>
#include <QGraphicsScene>
#include <QTemporaryDir>
#include <QUndoStack>
#include <cmath>

#include "canvas/elementsgraphicsview.h"
#include "items/angleitem.h"
#include "items/geometry.h"
#include "items/lineitem.h"
#include "items/scalelineitem.h"
#include "items/selectcircleitem.h"
#include "operation/opertaionframe.h"
#include "canvas/backimageqgraphics.h"
#include "plan/circlepointline.h"
#include "imaging/displaywindow.h"
#include "plan/circlepointline.h"
#include "plan/plan.h"
#include "support/framefixture.h"
#include "support/testsupport.h"
#include "support/screencolours.h"

using namespace ScreenColours;

namespace {

bool near(const QPointF &a, const QPointF &b, double tolerance = 1.0)
{
    return QLineF(a, b).length() <= tolerance;
}

// Where a laid line or scale line ends, in the scene: (start A, end B).
QPair<QPointF, QPointF> endsOf(const QGraphicsItem *item, const QPolygonF &o)
{
    return { item->mapToScene((o.at(2) + o.at(3)) / 2) - QPointF(0.1, 0),
             item->mapToScene((o.at(0) + o.at(1)) / 2) - QPointF(0.1, 0) };
}
} // namespace

class tst_Workflows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void auxiliaryLine();
    void clickWithoutDragStillMakesALine();
    void angleOnPress();
    void circlePointLine();
    void toolRefusedWhileCirclePointLineUnfinished();
    void draggingCircles();
    void scaleLineEndDragKeepsOtherEnd();
    void clickOnARulerEndMovesNothing();
    void lineStartedOnARulerEnd();
    void selectionColours();
    void deletion_data();
    void deletion();
    void crossingRatio();
    void crossingAlongTheDrawnScaleLine();
    void settingRatioMovesOneCircle_data();
    void settingRatioMovesOneCircle();
    void typedRatioThatCannotBeDrawnMovesNothing_data();
    void typedRatioThatCannotBeDrawnMovesNothing();
    void hiddenRulerMeasuresNothing();
    void firstDrawnRulerCounts();
    void rightDragSetsTheWindow();
    void rightButtonWithAToolKeepsItsMeaning();
    void leftDoubleClickDuringAWindowDragTakesNothing();
    void deletingPendingCircleEndsWorkflow();
    void staleAndForeignPointersIgnored();
    void auxiliaryLineRatioDoesNothing();
    void zeroLengthScaleLineReportsNothing();
    void pressWhileAnotherButtonIsHeld();
    void finishedLinesAreAnnouncedOnce();

private:
    QStringList tipTexts() const;
    // After a typed ratio, a circle dragged by hand tells its line's
    // crossing again, as before the ratio.
    void crossingsFollowACircleDrag();

    QTemporaryDir dir;
    FrameFixture *fixture = nullptr;
    OpertaionFrame *frame = nullptr;
    Plan *plan = nullptr;
    ElementsGraphicsView *view = nullptr;
    QSignalSpy *tips = nullptr;
    QSignalSpy *selected = nullptr;
    QSignalSpy *completed = nullptr;
    QSignalSpy *ratios = nullptr;
};

void tst_Workflows::initTestCase()
{
    QVERIFY(TestSupport::writeImage(dir.filePath("image.png"), 600, 400));
}

void tst_Workflows::init()
{
    fixture = new FrameFixture(dir.filePath("image.png"));
    QVERIFY(fixture->ready());
    frame = fixture->operation;
    plan = fixture->plan;
    view = fixture->view;
    tips = new QSignalSpy(frame, &OpertaionFrame::signal_OnTipChanged);
    selected = new QSignalSpy(frame, &OpertaionFrame::signal_OnElementSelected);
    completed = new QSignalSpy(frame, &OpertaionFrame::signal_OnAddElementCompleted);
    ratios = new QSignalSpy(frame, &OpertaionFrame::signal_OnLinesScaleChanged);
}

void tst_Workflows::cleanup()
{
    delete tips;
    delete selected;
    delete completed;
    delete ratios;
    delete fixture;
}

QStringList tst_Workflows::tipTexts() const
{
    QStringList texts;
    for (const auto &args : *tips)
        texts << args.at(1).toString();
    return texts;
}

void tst_Workflows::crossingsFollowACircleDrag()
{
    QVERIFY(!plan->groups().isEmpty());
    CirclePointLine *group = plan->groups().last();
    QSignalSpy crossings(frame, &OpertaionFrame::signal_OnLineCrossingChanged);
    const QPointF c = group->second()->pos();
    fixture->drag(c, c + QPointF(3, 0), 2);
    bool told = false;
    for (const auto &args : crossings)
        told = told || args.at(0).value<IItemQGraphics *>() == static_cast<IItemQGraphics *>(group->line());
    QVERIFY(told);
}

void tst_Workflows::auxiliaryLine()
{
    frame->slot_OnAddItem(ToolId::Line);
    tips->clear();
    fixture->press(QPointF(0, 0));
    QCOMPARE(plan->lines().size(), 1);
    LineItem *line = plan->lines().first();
    // Shown selected from the press on.
    QCOMPARE(line->elementColor(), kSelected);
    QCOMPARE(selected->count(), 1);
    QCOMPARE(selected->at(0).at(0).value<IItemQGraphics *>(), static_cast<IItemQGraphics *>(line));
    QCOMPARE(completed->count(), 0);
    for (int i = 1; i <= 4; ++i)
        fixture->move(QPointF(30, 40) * (i / 4.0));
    QCOMPARE(tips->count(), 0);
    fixture->release(QPointF(30, 40));
    QCOMPARE(tipTexts(), QStringList("添加直线完成！"));
    QCOMPARE(completed->count(), 1);

    const QPointF A = fixture->snapped(QPointF(0, 0)), B = fixture->snapped(QPointF(30, 40));
    QVERIFY(std::fabs(line->bodyRect().height() - pointDistance(A, B)) < 1e-6);
    QVERIFY(std::fabs(line->bodyRect().height() - 50) < 1.5);
    QVERIFY(near(line->pos(), (A + B) / 2 - QPointF(0, pointDistance(A, B) / 2), 1e-6));
    QCOMPARE(line->rotationAngle(), 90.0 - directionAngle(A, B));
    QCOMPARE(frame->activeTool(), ToolId::None);
    // The tool is off: another drag draws nothing.
    fixture->drag(QPointF(-100, -100), QPointF(-50, -50));
    QCOMPARE(plan->lines().size(), 1);
    QCOMPARE(plan->items().size(), 1);
}

void tst_Workflows::clickWithoutDragStillMakesALine()
{
    frame->slot_OnAddItem(ToolId::Line);
    tips->clear();
    fixture->click(QPointF(20, 20));
    QCOMPARE(plan->lines().size(), 1);
    QCOMPARE(plan->lines().first()->bodyRect().height(), 0.0);
    QCOMPARE(tipTexts(), QStringList("添加直线完成！"));
    QCOMPARE(completed->count(), 1);
    QCOMPARE(frame->activeTool(), ToolId::None);
}

void tst_Workflows::angleOnPress()
{
    frame->slot_OnAddItem(ToolId::Angle);
    tips->clear();
    fixture->press(QPointF(40, 30));
    QCOMPARE(tipTexts(), QStringList("添加角度完成！"));
    QCOMPARE(completed->count(), 1);
    auto *angle = dynamic_cast<AngleItem *>(completed->at(0).at(0).value<IItemQGraphics *>());
    QVERIFY(angle);
    const QPointF click = fixture->snapped(QPointF(40, 30));
    QCOMPARE(angle->pos(), click - QPointF(80, 0));
    QCOMPARE(angle->mapToScene(angle->vertex()), click);
    // The same press reaches the new angle, which selects itself.
    QCOMPARE(angle->elementColor(), kSelected);
    fixture->release(QPointF(40, 30));
    QCOMPARE(frame->activeTool(), ToolId::None);
    QCOMPARE(plan->items().size(), 1);
}

void tst_Workflows::circlePointLine()
{
    frame->slot_OnAddItem(ToolId::CirclePointLine);
    tips->clear();
    const QPointF a(-100, -60), b(120, 80);
    fixture->click(a);
    QCOMPARE(plan->pendingCircles().size(), 1);
    QCOMPARE(frame->activeTool(), ToolId::None);
    // Clicks elsewhere create nothing until the circle is confirmed.
    fixture->click(QPointF(200, -100));
    QCOMPARE(plan->items().size(), 1);
    fixture->doubleClick(a);
    QCOMPARE(tipTexts(), QStringList("请继续添加第二个顶点圆，双击圆内后确定！"));
    QCOMPARE(frame->activeTool(), ToolId::CirclePointLine);
    fixture->click(b);
    QCOMPARE(plan->pendingCircles().size(), 2);
    QCOMPARE(frame->activeTool(), ToolId::None);
    QCOMPARE(completed->count(), 0);
    tips->clear();
    selected->clear();
    fixture->doubleClick(b);
    QCOMPARE(tipTexts(), QStringList("添加直线完成！"));
    QCOMPARE(completed->count(), 1);
    QCOMPARE(plan->lines().size(), 1);
    LineItem *line = plan->lines().first();
    QCOMPARE(completed->at(0).at(0).value<IItemQGraphics *>(), static_cast<IItemQGraphics *>(line));
    QVERIFY(plan->pendingCircles().isEmpty());
    const QList<SelectCircleItem *> circles = plan->circlesOf(line);
    QCOMPARE(circles.size(), 2);
    QCOMPARE(plan->lineOf(circles.at(0)), line);
    QCOMPARE(plan->lineOf(circles.at(1)), line);
    // The line lies exactly between the centres.
    const auto ends = endsOf(line, line->outline());
    QVERIFY(near(ends.first, circles.at(0)->pos(), 1e-3));
    QVERIFY(near(ends.second, circles.at(1)->pos(), 1e-3));
    // The release of the double click selected the group and announced the line.
    QVERIFY(!selected->isEmpty());
    QCOMPARE(selected->last().at(0).value<IItemQGraphics *>(), static_cast<IItemQGraphics *>(line));
    QCOMPARE(line->elementColor(), kSelected);
    QCOMPARE(circles.at(0)->elementColor(), kSelected);
    QCOMPARE(circles.at(1)->elementColor(), kSelected);
    QCOMPARE(plan->items(), (QList<IItemQGraphics *>{ circles.at(0), circles.at(1), line }));
}

void tst_Workflows::toolRefusedWhileCirclePointLineUnfinished()
{
    frame->slot_OnAddItem(ToolId::CirclePointLine);
    // Choosing it twice before the first circle is fine.
    frame->slot_OnAddItem(ToolId::CirclePointLine);
    fixture->click(QPointF(0, 0));
    tips->clear();
    frame->slot_OnAddItem(ToolId::Angle);
    QCOMPARE(tips->count(), 2);
    QCOMPARE(tips->at(0).at(1).toString(), QString("单击后添加角度！"));
    QCOMPARE(tips->at(1).at(0).toInt(), 0);
    QCOMPARE(tips->at(1).at(1).toString(), QString("请添加直线完成后再进行其他操作！"));
    QCOMPARE(frame->activeTool(), ToolId::None);
    fixture->click(QPointF(50, 50));
    QCOMPARE(plan->items().size(), 1);
}

void tst_Workflows::draggingCircles()
{
    // A pending circle moves alone.
    frame->slot_OnAddItem(ToolId::CirclePointLine);
    fixture->click(QPointF(-150, 0));
    SelectCircleItem *pending = plan->pendingCircles().first();
    fixture->drag(QPointF(-150, 0), QPointF(-150, 40));
    QVERIFY(near(pending->pos(), fixture->snapped(QPointF(-150, 40)), 1.0));
    QCOMPARE(plan->items().size(), 1);
    fixture->doubleClick(pending->pos());
    fixture->click(QPointF(100, 0));
    fixture->doubleClick(QPointF(100, 0));
    LineItem *line = plan->lines().first();
    SelectCircleItem *second = plan->circlesOf(line).at(1);

    // A confirmed circle re-lays its line at every step.
    int steps = 0;
    connect(second, &SelectCircleItem::signal_OnItemMoved, this, [&] {
        const auto ends = endsOf(line, line->outline());
        QVERIFY(near(ends.second, second->pos(), 1e-3));
        QVERIFY(near(ends.first, pending->pos(), 1e-3));
        ++steps;
    });
    const QPointF start = second->pos();
    fixture->drag(start, start + QPointF(30, 60), 5);
    QCOMPARE(steps, 5);
    QVERIFY(near(second->pos(), start + QPointF(30, 60), 1.0));
}

// A press and a release on an end square without a move drag nothing: the
// ruler stays exactly where it was, and no edit is recorded.
void tst_Workflows::clickOnARulerEndMovesNothing()
{
    ScaleLineItem *scale = fixture->drawScaleLine(QPointF(-100, -80), QPointF(100, 80));
    QVERIFY(scale);
    const ElementState before = scale->state();
    const int steps = frame->undoStack()->count();
    const QPointF grip = endsOf(scale, scale->outline()).second - QPointF(2, 2);
    fixture->move(grip + QPointF(1, 0));
    fixture->move(grip);
    QCOMPARE(scale->hoverZone(), 8);
    fixture->click(grip);
    QCOMPARE(scale->state(), before);
    QCOMPARE(frame->undoStack()->count(), steps);
}

void tst_Workflows::scaleLineEndDragKeepsOtherEnd()
{
    ScaleLineItem *scale = fixture->drawScaleLine(QPointF(-100, -80), QPointF(100, 80));
    QVERIFY(scale);
    const auto original = endsOf(scale, scale->outline());
    // Hover the first end square (at B), then drag it.
    const QPointF grip = original.second - QPointF(2, 2);
    // The fixed end stays exactly where the user put it.
    int steps = 0;
    QPointF fixed;
    connect(scale, &ScaleLineItem::signal_OnItemChanged, this, [&] {
        const QPointF now = endsOf(scale, scale->outline()).first;
        if (steps++ == 0)
            fixed = now;
        QVERIFY(near(now, fixed, 1e-3));
    });
    fixture->move(grip + QPointF(1, 0));
    fixture->move(grip);
    QCOMPARE(scale->hoverZone(), 8);
    fixture->drag(grip, grip + QPointF(-60, 50), 5);
    QCOMPARE(steps, 6);
    const auto ends = endsOf(scale, scale->outline());
    QVERIFY(near(ends.first, fixed, 1e-3));
    QVERIFY(near(ends.first, original.first, 1e-3));
    QVERIFY(near(ends.second, fixture->snapped(grip + QPointF(-60, 50)), 1.5));
    // Dragged again and again, the fixed end does not creep.
    for (int i = 0; i < 5; ++i) {
        const QPointF at = endsOf(scale, scale->outline()).second - QPointF(2, 2);
        fixture->move(at + QPointF(1, 0));
        fixture->move(at);
        fixture->drag(at, at + QPointF(i % 2 ? 30 : -30, 20), 3);
    }
    QVERIFY(near(endsOf(scale, scale->outline()).first, original.first, 1e-3));
}

// A line started on a ruler's end square runs from where it was started to
// where it was let go, whatever the ruler does with the same press.
void tst_Workflows::lineStartedOnARulerEnd()
{
    ScaleLineItem *scale = fixture->drawScaleLine(QPointF(-100, -80), QPointF(100, 80));
    const QPointF grip = endsOf(scale, scale->outline()).second - QPointF(2, 2);
    fixture->move(grip + QPointF(1, 0));
    fixture->move(grip);
    LineItem *line = fixture->drawLine(grip, grip + QPointF(-40, 90));
    QVERIFY(line);
    const auto ends = endsOf(line, line->outline());
    QVERIFY(near(ends.first, fixture->snapped(grip), 1e-3));
    QVERIFY(near(ends.second, fixture->snapped(grip + QPointF(-40, 90)), 1e-3));
}

void tst_Workflows::selectionColours()
{
    LineItem *line = fixture->drawLine(QPointF(-200, -150), QPointF(-100, -50));
    ScaleLineItem *scale = fixture->drawScaleLine(QPointF(100, -150), QPointF(200, -50));
    frame->slot_OnAddItem(ToolId::Angle);
    fixture->click(QPointF(-150, 50));
    auto *angle = static_cast<AngleItem *>(plan->items().last());
    LineItem *cpLine = fixture->drawCirclePointLine(QPointF(100, 50), QPointF(200, 120));
    frame->slot_OnAddItem(ToolId::CirclePointLine);
    fixture->click(QPointF(0, 150));
    SelectCircleItem *pending = plan->pendingCircles().first();
    QCOMPARE(pending->elementColor(), QColor(Qt::red));

    selected->clear();
    frame->slot_OnElementSelected(angle);
    QCOMPARE(selected->count(), 1);
    QCOMPARE(selected->at(0).at(0).value<IItemQGraphics *>(), static_cast<IItemQGraphics *>(angle));
    QCOMPARE(angle->elementColor(), kSelected);
    QCOMPARE(line->elementColor(), kNormal);
    QCOMPARE(scale->elementColor(), kNormal);
    QCOMPARE(cpLine->elementColor(), kNormal);
    for (SelectCircleItem *c : plan->circlesOf(cpLine))
        QCOMPARE(c->elementColor(), kNormal);
    // A pending circle keeps its colour.
    QCOMPARE(pending->elementColor(), QColor(Qt::red));

    // Pressing a confirmed circle selects its group and announces the line.
    selected->clear();
    SelectCircleItem *first = plan->circlesOf(cpLine).first();
    fixture->click(first->pos());
    QCOMPARE(selected->last().at(0).value<IItemQGraphics *>(), static_cast<IItemQGraphics *>(cpLine));
    QCOMPARE(cpLine->elementColor(), kSelected);
    for (SelectCircleItem *c : plan->circlesOf(cpLine))
        QCOMPARE(c->elementColor(), kSelected);
    QCOMPARE(angle->elementColor(), kNormal);

    // Selecting the pending circle announces the circle itself.
    selected->clear();
    frame->slot_OnElementSelected(pending);
    QCOMPARE(selected->last().at(0).value<IItemQGraphics *>(), static_cast<IItemQGraphics *>(pending));
    QCOMPARE(pending->elementColor(), QColor(Qt::red));
    QCOMPARE(cpLine->elementColor(), kNormal);

    // The colours are what the view paints.
    frame->slot_OnElementSelected(line);
    const QImage image = view->viewport()->grab().toImage();
    const QColor drawn = image.pixelColor(fixture->at(QPointF(-150, -100)));
    QVERIFY2(drawn.red() > 150 && drawn.green() < 120, "the selected line is not drawn red");
    // Between two of the ruler's white division dots.
    const auto rulerEnds = endsOf(scale, scale->outline());
    const QColor other = image.pixelColor(fixture->at(rulerEnds.first + (rulerEnds.second - rulerEnds.first) * 0.15));
    QVERIFY2(other.green() > 150 && other.red() < 150, "the other line is not drawn green");
}

void tst_Workflows::deletion_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("tip");
    QTest::newRow("auxiliary line") << int(ElementType::Line) << "删除直线成功！";
    QTest::newRow("circle-point line") << int(ElementType::Circle) << "删除直线成功！";
    QTest::newRow("scale line") << int(ElementType::ScaleLine) << "删除比例尺成功！";
    QTest::newRow("angle") << int(ElementType::Angle) << "删除角度成功！";
}

void tst_Workflows::deletion()
{
    QFETCH(int, kind);
    QFETCH(QString, tip);
    IItemQGraphics *victim = nullptr;
    switch (kind) {
    case ElementType::Line:
        victim = fixture->drawLine(QPointF(-50, -50), QPointF(50, 50));
        break;
    case ElementType::Circle:
        victim = fixture->drawCirclePointLine(QPointF(-50, -50), QPointF(50, 50));
        break;
    case ElementType::ScaleLine:
        victim = fixture->drawScaleLine(QPointF(-50, -50), QPointF(50, 50));
        break;
    default:
        frame->slot_OnAddItem(ToolId::Angle);
        fixture->click(QPointF(0, 0));
        victim = plan->items().last();
    }
    // One more element that must survive.
    LineItem *keep = fixture->drawLine(QPointF(-200, 100), QPointF(-100, 150));
    tips->clear();
    frame->slot_OnDeleteItem(victim);
    QCOMPARE(tipTexts(), QStringList(tip));
    QCOMPARE(plan->items(), QList<IItemQGraphics *>{ keep });
    QCOMPARE(plan->lines(), QList<LineItem *>{ keep });
    QVERIFY(plan->rulers().isEmpty());
    QVERIFY(plan->groups().isEmpty());
    // Nothing of it is left in the scene: only the image and the kept line.
    QCOMPARE(plan->scene()->items().size(), 2);
    // Deleting it again is ignored.
    tips->clear();
    frame->slot_OnDeleteItem(victim);
    QCOMPARE(tips->count(), 0);
}

void tst_Workflows::crossingRatio()
{
    fixture->drawScaleLine(QPointF(0, 50), QPointF(100, 50));
    ratios->clear();
    LineItem *line = fixture->drawCirclePointLine(QPointF(0, 0), QPointF(100, 100));
    QVERIFY(!ratios->isEmpty());
    QCOMPARE(ratios->last().at(0).value<IItemQGraphics *>(), static_cast<IItemQGraphics *>(line));
    QVERIFY2(std::fabs(ratios->last().at(1).toDouble() - 0.5) < 0.01,
             qPrintable(QString::number(ratios->last().at(1).toDouble())));
    // Dragging a circle reports again.
    ratios->clear();
    SelectCircleItem *second = plan->circlesOf(line).at(1);
    fixture->drag(second->pos(), second->pos() + QPointF(-40, 0), 2);
    QVERIFY(!ratios->isEmpty());
    // Now from (0, 0) to (60, 100): crossing the ruler at (30, 50).
    QVERIFY(std::fabs(ratios->last().at(1).toDouble() - 0.3) < 0.01);
}

void tst_Workflows::crossingAlongTheDrawnScaleLine()
{
    // Drawn from lower left to upper right.
    fixture->drawScaleLine(QPointF(0, 100), QPointF(100, 0));
    ratios->clear();
    fixture->drawCirclePointLine(QPointF(-20, 20), QPointF(120, 20));
    QVERIFY(!ratios->isEmpty());
    // It crosses the drawn ruler at (80, 20): 80 % of the way from its left end.
    QVERIFY2(std::fabs(ratios->last().at(1).toDouble() - 0.8) < 0.01,
             qPrintable(QString::number(ratios->last().at(1).toDouble())));
}

void tst_Workflows::settingRatioMovesOneCircle_data()
{
    QTest::addColumn<int>("fixedEnd");
    QTest::addColumn<QPointF>("firstAfter");
    QTest::addColumn<QPointF>("secondAfter");
    // Line (0, 0)-(100, 100), horizontal ruler (0, 50)-(100, 50), ratio 0.25:
    // the line must pass through (25, 50).
    QTest::newRow("start stays") << 0 << QPointF(0, 0) << QPointF(50, 100);
    QTest::newRow("end stays") << 1 << QPointF(-50, 0) << QPointF(100, 100);
}

void tst_Workflows::settingRatioMovesOneCircle()
{
    QFETCH(int, fixedEnd);
    QFETCH(QPointF, firstAfter);
    QFETCH(QPointF, secondAfter);
    fixture->drawScaleLine(QPointF(0, 50), QPointF(100, 50));
    LineItem *line = fixture->drawCirclePointLine(QPointF(0, 0), QPointF(100, 100));
    const QList<SelectCircleItem *> circles = plan->circlesOf(line);
    ratios->clear();
    frame->slot_OnScaleValueChanged(line, 0.25, fixedEnd);
    QVERIFY2(near(circles.at(0)->pos(), firstAfter, 2.0),
             qPrintable(QString("%1 %2").arg(circles.at(0)->pos().x()).arg(circles.at(0)->pos().y())));
    QVERIFY2(near(circles.at(1)->pos(), secondAfter, 2.0),
             qPrintable(QString("%1 %2").arg(circles.at(1)->pos().x()).arg(circles.at(1)->pos().y())));
    const auto ends = endsOf(line, line->outline());
    QVERIFY(near(ends.first, circles.at(0)->pos(), 1e-3));
    QVERIFY(near(ends.second, circles.at(1)->pos(), 1e-3));
    // Reported back once, after the move: the line now crosses at a quarter.
    QCOMPARE(ratios->count(), 1);
    QCOMPARE(ratios->last().at(0).value<IItemQGraphics *>(), static_cast<IItemQGraphics *>(line));
    QVERIFY(std::fabs(ratios->last().at(1).toDouble() - 0.25) < 1e-4);
    // The circles' crossings are told again when they move afterwards.
    crossingsFollowACircleDrag();
}

void tst_Workflows::typedRatioThatCannotBeDrawnMovesNothing_data()
{
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("fixedEnd");
    QTest::addColumn<QString>("tip");
    // The line runs from (0, 0) to (100, 100); the ruler y = 0.9x + 9 crosses
    // it at (90, 90). `height` is where on the ruler the crossing is asked for.
    const QString off = "比例超出影像范围，未移动顶点圆！";
    const QString beyond = "直线无法在该比例处与比例尺相交，未移动顶点圆！";
    QTest::newRow("circle would leave the image") << 1.2 << 0 << off;
    QTest::newRow("crossing beyond the moved end") << 150.0 << 0 << beyond;
    QTest::newRow("crossing behind the fixed end") << -50.0 << 0 << beyond;
    QTest::newRow("crossing at the fixed end's height") << 100.0 << 1 << beyond;
}

// A ratio that cannot be drawn on the image moves nothing: a tip says why,
// and the panel is told the crossing as it still is.
void tst_Workflows::typedRatioThatCannotBeDrawnMovesNothing()
{
    QFETCH(double, height);
    QFETCH(int, fixedEnd);
    QFETCH(QString, tip);
    ScaleLineItem *ruler = fixture->drawScaleLine(QPointF(-100, -81), QPointF(200, 189));
    LineItem *line = fixture->drawCirclePointLine(QPointF(0, 0), QPointF(100, 100));
    const QList<SelectCircleItem *> circles = plan->circlesOf(line);
    const QPointF first = circles.at(0)->pos(), second = circles.at(1)->pos();
    const QPolygonF o = ruler->outline();
    const double top = ruler->mapToScene((o.at(2) + o.at(3)) / 2).y();
    const double bottom = ruler->mapToScene((o.at(0) + o.at(1)) / 2).y();
    QSignalSpy crossings(frame, &OpertaionFrame::signal_OnLineCrossingChanged);
    tips->clear();
    ratios->clear();
    frame->slot_OnScaleValueChanged(line, (height - top) / (bottom - top), fixedEnd);
    QCOMPARE(circles.at(0)->pos(), first);
    QCOMPARE(circles.at(1)->pos(), second);
    QCOMPARE(tipTexts(), QStringList(tip));
    QCOMPARE(tips->last().at(0).toInt(), 0);
    QCOMPARE(crossings.count(), 1);
    QCOMPARE(crossings.last().at(1).toBool(), true);
    QVERIFY(std::fabs(crossings.last().at(2).toDouble() - 0.633) < 0.01);
    QCOMPARE(crossings.last().at(3).toBool(), true);
    QCOMPARE(ratios->count(), 1);
    // The circles' crossings are told again when they move afterwards.
    crossingsFollowACircleDrag();
}

void tst_Workflows::hiddenRulerMeasuresNothing()
{
    ScaleLineItem *ruler = fixture->drawScaleLine(QPointF(0, 50), QPointF(100, 50));
    LineItem *line = fixture->drawCirclePointLine(QPointF(0, 0), QPointF(100, 100));
    LineItem *aux = fixture->drawLine(QPointF(0, 100), QPointF(100, 0));
    QSignalSpy crossings(frame, &OpertaionFrame::signal_OnLineCrossingChanged);
    frame->slot_OnElementVisibleChanged(ruler, false);
    // Every line hears that it crosses nothing now.
    QCOMPARE(crossings.count(), 2);
    for (const auto &args : crossings)
        QCOMPARE(args.at(1).toBool(), false);
    const QList<SelectCircleItem *> circles = plan->circlesOf(line);
    const QPointF second = circles.at(1)->pos();
    frame->slot_OnScaleValueChanged(line, 0.25, 0);
    QCOMPARE(circles.at(1)->pos(), second);
    crossings.clear();
    frame->slot_OnElementVisibleChanged(ruler, true);
    QCOMPARE(crossings.count(), 2);
    QCOMPARE(crossings.at(0).at(0).value<IItemQGraphics *>(), static_cast<IItemQGraphics *>(line));
    QVERIFY(std::fabs(crossings.at(0).at(2).toDouble() - 0.5) < 1e-3);
    QCOMPARE(crossings.at(0).at(3).toBool(), true);
    // An auxiliary line's crossing is read, not set.
    QCOMPARE(crossings.at(1).at(0).value<IItemQGraphics *>(), static_cast<IItemQGraphics *>(aux));
    QVERIFY(std::fabs(crossings.at(1).at(2).toDouble() - 0.5) < 1e-3);
    QCOMPARE(crossings.at(1).at(3).toBool(), false);
}

void tst_Workflows::deletingPendingCircleEndsWorkflow()
{
    frame->slot_OnAddItem(ToolId::CirclePointLine);
    fixture->click(QPointF(0, 0));
    fixture->doubleClick(QPointF(0, 0));
    QCOMPARE(frame->activeTool(), ToolId::CirclePointLine);
    SelectCircleItem *pending = plan->pendingCircles().first();
    tips->clear();
    frame->slot_OnDeleteItem(pending);
    QCOMPARE(tipTexts(), QStringList("删除顶点圆成功！"));
    QVERIFY(plan->pendingCircles().isEmpty());
    QVERIFY(plan->items().isEmpty());
    QCOMPARE(frame->activeTool(), ToolId::None);
    // Other tools can be chosen again, and a new circle-point line works.
    tips->clear();
    frame->slot_OnAddItem(ToolId::Line);
    QCOMPARE(tipTexts(), QStringList("单击拖拽添加辅助线！"));
    QVERIFY(fixture->drawCirclePointLine(QPointF(-50, 0), QPointF(50, 0)));
    QCOMPARE(plan->items().size(), 3);
}

void tst_Workflows::staleAndForeignPointersIgnored()
{
    LineItem *line = fixture->drawLine(QPointF(0, 0), QPointF(50, 50));
    frame->slot_OnDeleteItem(line);
    tips->clear();
    selected->clear();
    LineItem foreign;
    for (IItemQGraphics *p : { static_cast<IItemQGraphics *>(nullptr), static_cast<IItemQGraphics *>(line),
                               static_cast<IItemQGraphics *>(&foreign) }) {
        frame->slot_OnDeleteItem(p);
        frame->slot_OnElementSelected(p);
        frame->slot_OnElementVisibleChanged(p, false);
        frame->slot_OnLineWidthChanged(p, 5);
        frame->slot_OnScaleValueChanged(p, 0.5, 0);
    }
    QCOMPARE(tips->count(), 0);
    QCOMPARE(selected->count(), 0);
    QCOMPARE(foreign.lineWidth(), 3);
    QVERIFY(foreign.isVisible());
}

void tst_Workflows::auxiliaryLineRatioDoesNothing()
{
    fixture->drawScaleLine(QPointF(0, 50), QPointF(100, 50));
    LineItem *line = fixture->drawLine(QPointF(0, 0), QPointF(100, 100));
    const QPointF pos = line->pos();
    const QPolygonF outline = line->outline();
    frame->slot_OnScaleValueChanged(line, 0.25, 0);
    QCOMPARE(line->pos(), pos);
    QCOMPARE(line->outline(), outline);
}

void tst_Workflows::zeroLengthScaleLineReportsNothing()
{
    frame->slot_OnAddItem(ToolId::ScaleLine);
    fixture->click(QPointF(50, 50));
    QCOMPARE(plan->rulers().size(), 1);
    ratios->clear();
    LineItem *line = fixture->drawCirclePointLine(QPointF(0, 0), QPointF(100, 100));
    for (const auto &args : *ratios)
        QVERIFY(std::isfinite(args.at(1).toDouble()));
    frame->slot_OnScaleValueChanged(line, 0.5, 0);
    for (SelectCircleItem *c : plan->circlesOf(line))
        QVERIFY(std::isfinite(c->pos().x()) && std::isfinite(c->pos().y()));
}

void tst_Workflows::pressWhileAnotherButtonIsHeld()
{
    frame->slot_OnAddItem(ToolId::CirclePointLine);
    fixture->click(QPointF(-50, 0));
    fixture->doubleClick(QPointF(-50, 0));
    // The second circle is placed with the left button held; a right press
    // meanwhile must not place a third one that nothing could confirm.
    TestSupport::press(view->viewport(), fixture->at(QPointF(50, 0)));
    QCOMPARE(plan->pendingCircles().size(), 2);
    TestSupport::press(view->viewport(), fixture->at(QPointF(80, 40)), Qt::RightButton);
    TestSupport::release(view->viewport(), fixture->at(QPointF(80, 40)), Qt::RightButton);
    TestSupport::release(view->viewport(), fixture->at(QPointF(50, 0)));
    QCOMPARE(plan->pendingCircles().size(), 2);
    QCOMPARE(plan->items().size(), 2);
    // (The held left button dragged the new circle along to the right press.)
    fixture->doubleClick(plan->pendingCircles().at(1)->pos());
    QCOMPARE(plan->lines().size(), 1);
    QVERIFY(plan->pendingCircles().isEmpty());

    // The same for a line being drawn.
    frame->slot_OnAddItem(ToolId::Line);
    TestSupport::press(view->viewport(), fixture->at(QPointF(-100, -100)));
    TestSupport::press(view->viewport(), fixture->at(QPointF(-60, -60)), Qt::RightButton);
    TestSupport::release(view->viewport(), fixture->at(QPointF(-60, -60)), Qt::RightButton);
    QCOMPARE(plan->lines().size(), 2);
}

void tst_Workflows::finishedLinesAreAnnouncedOnce()
{
    LineItem *line = fixture->drawCirclePointLine(QPointF(-50, 0), QPointF(50, 0));
    QVERIFY(line);
    fixture->drawLine(QPointF(-100, -100), QPointF(-50, -50));
    completed->clear();
    // A press and a release that the view reports with no tool chosen, or a
    // second release of the drawn line's gesture, announce nothing.
    const QPointF p = fixture->at(QPointF(100, 100));
    for (ToolId type : { ToolId::Line, ToolId::ScaleLine }) {
        frame->slot_OnAddItem(type);
        Q_EMIT view->singal_OnMousePressed(p);
        Q_EMIT view->singal_OnMouseReleased(p);
        QCOMPARE(completed->count(), 1);
        Q_EMIT view->singal_OnMouseReleased(p);
        Q_EMIT view->singal_OnMousePressed(p);
        Q_EMIT view->singal_OnMouseReleased(p);
        QCOMPARE(completed->count(), 1);
        completed->clear();
    }
}

// Where a line crosses several rulers, the ruler drawn first counts, for
// the number shown and for the number typed.
void tst_Workflows::firstDrawnRulerCounts()
{
    fixture->drawScaleLine(QPointF(-20, 30), QPointF(180, 30));
    fixture->drawScaleLine(QPointF(0, 70), QPointF(100, 70));
    ratios->clear();
    LineItem *line = fixture->drawCirclePointLine(QPointF(0, 0), QPointF(100, 100));
    QVERIFY(!ratios->isEmpty());
    // (30, 30) on the first ruler, 25 % from its left end; (70, 70) would be 70 % of the second.
    QVERIFY2(std::fabs(ratios->last().at(1).toDouble() - 0.25) < 0.01, qPrintable(QString::number(ratios->last().at(1).toDouble())));
    ratios->clear();
    frame->slot_OnScaleValueChanged(line, 0.5, 0);
    // The line now passes through (80, 30): the second circle slid to (266.7, 100).
    const QList<SelectCircleItem *> circles = plan->circlesOf(line);
    QVERIFY(near(circles.at(1)->pos(), QPointF(800.0 / 3, 100), 1.0));
    QVERIFY(std::fabs(ratios->last().at(1).toDouble() - 0.5) < 1e-3);
}

// With no tool at work a right drag changes brightness and contrast: the
// picture changes, nothing is made or selected, and a right double click or
// resetWindow() (the key R) brings back the first window exactly.
void tst_Workflows::rightDragSetsTheWindow()
{
    fixture->drawLine(QPointF(-100, -50), QPointF(100, 50));
    selected->clear();
    completed->clear();
    const QImage first = frame->shownImage();
    QWidget *vp = view->viewport();
    const QPoint from = fixture->at(QPointF(0, 100));
    TestSupport::press(vp, from, Qt::RightButton);
    // Moves pile up faster than they are shown: one re-windowing waits.
    for (int i = 1; i <= 5; ++i) {
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(12 * i, -6 * i)), Qt::NoButton, Qt::RightButton,
                         Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
    }
    // Nothing shown yet: the one re-windowing waits for the event loop.
    QCOMPARE(frame->shownImage(), first);
    QCOMPARE(frame->displayWindow(), DisplayWindow());
    QTRY_VERIFY(frame->shownImage() != first);
    TestSupport::release(vp, from + QPoint(60, -30), Qt::RightButton);
    const QImage changed = frame->shownImage();
    QVERIFY(changed != first);
    // The last place the mouse reached: 60 right, 30 up.
    const double step = 255.0 / 256.0;
    QCOMPARE(frame->displayWindow(), DisplayWindow().moved(-30 * step, 60 * step));
    QCOMPARE(plan->items().size(), 1);
    QCOMPARE(selected->count(), 0);
    QCOMPARE(completed->count(), 0);
    QCOMPARE(frame->activeTool(), ToolId::None);

    frame->resetWindow();
    QVERIFY(frame->displayWindow().isIdentity());
    QCOMPARE(frame->shownImage(), first);
    // Again, then a right double click.
    TestSupport::press(vp, from, Qt::RightButton);
    TestSupport::move(vp, from + QPoint(-40, 20));
    TestSupport::release(vp, from + QPoint(-40, 20), Qt::RightButton);
    QTRY_VERIFY(!frame->displayWindow().isIdentity());
    QTest::mouseDClick(vp->window()->windowHandle(), Qt::RightButton, Qt::NoModifier, vp->mapTo(vp->window(), from));
    QTRY_VERIFY(frame->displayWindow().isIdentity());
    QCOMPARE(frame->shownImage(), first);
    QCOMPARE(plan->items().size(), 1);
}

// While a tool is at work the right button does what it always did: here it
// draws the line.
void tst_Workflows::rightButtonWithAToolKeepsItsMeaning()
{
    frame->slot_OnAddItem(ToolId::Line);
    QWidget *vp = view->viewport();
    TestSupport::press(vp, fixture->at(QPointF(-50, 0)), Qt::RightButton);
    TestSupport::move(vp, fixture->at(QPointF(50, 40)));
    TestSupport::release(vp, fixture->at(QPointF(50, 40)), Qt::RightButton);
    QApplication::processEvents();
    QCOMPARE(plan->lines().size(), 1);
    QVERIFY(frame->displayWindow().isIdentity());
}

// A left double click while the right button sets the window is as much the
// window drag's as a left press then is: no element may take it, or it would
// keep the mouse with no release to come and follow the next tool's drag.
void tst_Workflows::leftDoubleClickDuringAWindowDragTakesNothing()
{
    fixture->drawLine(QPointF(-100, -50), QPointF(100, 50));
    IItemQGraphics *line = plan->items().constFirst();
    const ElementState before = line->state();
    QWidget *vp = view->viewport();
    QWindow *window = vp->window()->windowHandle();
    const QPoint onLine = fixture->at(QPointF(0, 0));
    TestSupport::press(vp, fixture->at(QPointF(0, 100)), Qt::RightButton);
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, vp->mapTo(vp->window(), onLine));
    TestSupport::release(vp, fixture->at(QPointF(0, 100)), Qt::RightButton);
    QCOMPARE(view->scene()->mouseGrabberItem(), nullptr);
    QCOMPARE(line->state(), before);

    // The next tool's drag starts on the line and leaves it where it was.
    frame->slot_OnAddItem(ToolId::Line);
    TestSupport::drag(vp, onLine, onLine + QPoint(40, 30), 3);
    QApplication::processEvents();
    QCOMPARE(line->state(), before);
    QCOMPARE(plan->lines().size(), 2);
}

QTEST_MAIN(tst_Workflows)
#include "tst_workflows.moc"
