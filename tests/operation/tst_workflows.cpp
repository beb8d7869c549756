#include <QtTest>
#include <QGraphicsScene>
#include <QTemporaryDir>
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
#include "operation/circlepointlinetool.h"
#include "operation/opertaionframe_p.h"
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
    void deletingPendingCircleEndsWorkflow();
    void staleAndForeignPointersIgnored();
    void auxiliaryLineRatioDoesNothing();
    void zeroLengthScaleLineReportsNothing();
    void pressWhileAnotherButtonIsHeld();
    void finishedLinesAreAnnouncedOnce();

private:
    // Mouse input at scene points, through the view's viewport.
    QPoint at(const QPointF &p) const { return view->mapFromScene(p); }
    void press(const QPointF &p) { TestSupport::press(view->viewport(), at(p)); }
    void move(const QPointF &p) { TestSupport::move(view->viewport(), at(p)); }
    void release(const QPointF &p) { TestSupport::release(view->viewport(), at(p)); }
    void click(const QPointF &p) { TestSupport::click(view->viewport(), at(p)); }
    void drag(const QPointF &a, const QPointF &b, int steps = 4)
    {
        TestSupport::drag(view->viewport(), at(a), at(b), steps);
    }
    void doubleClick(const QPointF &p) { TestSupport::doubleClick(view->viewport(), at(p)); }
    QPointF snapped(const QPointF &p) const { return view->mapToScene(at(p)); }

    LineItem *drawLine(const QPointF &a, const QPointF &b);
    ScaleLineItem *drawScaleLine(const QPointF &a, const QPointF &b);
    LineItem *drawCirclePointLine(const QPointF &a, const QPointF &b);
    QStringList tipTexts() const;

    QTemporaryDir dir;
    FrameFixture *fixture = nullptr;
    OpertaionFrame *frame = nullptr;
    OpertaionFramePrivate *d = nullptr;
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
    frame = fixture->frame;
    d = fixture->d;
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

LineItem *tst_Workflows::drawLine(const QPointF &a, const QPointF &b)
{
    frame->slot_OnAddItem(ElementType::Line);
    drag(a, b);
    return d->lines.isEmpty() ? nullptr : d->lines.last();
}

ScaleLineItem *tst_Workflows::drawScaleLine(const QPointF &a, const QPointF &b)
{
    frame->slot_OnAddItem(ElementType::ScaleLine);
    drag(a, b);
    return d->scaleLines.isEmpty() ? nullptr : d->scaleLines.last();
}

LineItem *tst_Workflows::drawCirclePointLine(const QPointF &a, const QPointF &b)
{
    frame->slot_OnAddItem(ElementType::Circle);
    click(a);
    doubleClick(a);
    click(b);
    doubleClick(b);
    return d->lines.isEmpty() ? nullptr : d->lines.last();
}

void tst_Workflows::auxiliaryLine()
{
    frame->slot_OnAddItem(ElementType::Line);
    tips->clear();
    press(QPointF(0, 0));
    QCOMPARE(d->lines.size(), 1);
    LineItem *line = d->lines.first();
    // Shown selected from the press on.
    QCOMPARE(line->lineColor(), kSelected);
    QCOMPARE(selected->count(), 1);
    QCOMPARE(selected->at(0).at(0).value<IItemQGraphics *>(), static_cast<IItemQGraphics *>(line));
    QCOMPARE(completed->count(), 0);
    for (int i = 1; i <= 4; ++i)
        move(QPointF(30, 40) * (i / 4.0));
    QCOMPARE(tips->count(), 0);
    release(QPointF(30, 40));
    QCOMPARE(tipTexts(), QStringList("添加直线完成！"));
    QCOMPARE(completed->count(), 1);

    const QPointF A = snapped(QPointF(0, 0)), B = snapped(QPointF(30, 40));
    QVERIFY(std::fabs(line->bodyRect().height() - pointDistance(A, B)) < 1e-6);
    QVERIFY(std::fabs(line->bodyRect().height() - 50) < 1.5);
    QVERIFY(near(line->pos(), (A + B) / 2 - QPointF(0, pointDistance(A, B) / 2), 1e-6));
    QCOMPARE(line->rotationAngle(), 90.0 - directionAngle(A, B));
    QCOMPARE(d->activeType, 100);
    // The tool is off: another drag draws nothing.
    drag(QPointF(-100, -100), QPointF(-50, -50));
    QCOMPARE(d->lines.size(), 1);
    QCOMPARE(d->elements.size(), 1);
}

void tst_Workflows::clickWithoutDragStillMakesALine()
{
    frame->slot_OnAddItem(ElementType::Line);
    tips->clear();
    click(QPointF(20, 20));
    QCOMPARE(d->lines.size(), 1);
    QCOMPARE(d->lines.first()->bodyRect().height(), 0.0);
    QCOMPARE(tipTexts(), QStringList("添加直线完成！"));
    QCOMPARE(completed->count(), 1);
    QCOMPARE(d->activeType, 100);
}

void tst_Workflows::angleOnPress()
{
    frame->slot_OnAddItem(ElementType::Angle);
    tips->clear();
    press(QPointF(40, 30));
    QCOMPARE(tipTexts(), QStringList("添加角度完成！"));
    QCOMPARE(completed->count(), 1);
    auto *angle = dynamic_cast<AngleItem *>(completed->at(0).at(0).value<IItemQGraphics *>());
    QVERIFY(angle);
    const QPointF click = snapped(QPointF(40, 30));
    QCOMPARE(angle->pos(), click - QPointF(80, 0));
    QCOMPARE(angle->mapToScene(angle->vertex()), click);
    // The same press reaches the new angle, which selects itself.
    QCOMPARE(angle->angleColor(), kSelected);
    release(QPointF(40, 30));
    QCOMPARE(d->activeType, 100);
    QCOMPARE(d->elements.size(), 1);
}

void tst_Workflows::circlePointLine()
{
    frame->slot_OnAddItem(ElementType::Circle);
    tips->clear();
    const QPointF a(-100, -60), b(120, 80);
    click(a);
    QCOMPARE(d->circlePointTool->pending.size(), 1);
    QCOMPARE(d->activeType, 100);
    // Clicks elsewhere create nothing until the circle is confirmed.
    click(QPointF(200, -100));
    QCOMPARE(d->elements.size(), 1);
    doubleClick(a);
    QCOMPARE(tipTexts(), QStringList("请继续添加第二个顶点圆，双击圆内后确定！"));
    QCOMPARE(d->activeType, 103);
    click(b);
    QCOMPARE(d->circlePointTool->pending.size(), 2);
    QCOMPARE(d->activeType, 100);
    QCOMPARE(completed->count(), 0);
    tips->clear();
    selected->clear();
    doubleClick(b);
    QCOMPARE(tipTexts(), QStringList("添加直线完成！"));
    QCOMPARE(completed->count(), 1);
    QCOMPARE(d->lines.size(), 1);
    LineItem *line = d->lines.first();
    QCOMPARE(completed->at(0).at(0).value<IItemQGraphics *>(), static_cast<IItemQGraphics *>(line));
    QVERIFY(d->circlePointTool->pending.isEmpty());
    const QList<SelectCircleItem *> circles = d->circlesOf(line);
    QCOMPARE(circles.size(), 2);
    QCOMPARE(d->lineOf(circles.at(0)), line);
    QCOMPARE(d->lineOf(circles.at(1)), line);
    // The line lies exactly between the centres.
    const auto ends = endsOf(line, line->outline());
    QVERIFY(near(ends.first, circles.at(0)->pos(), 1e-3));
    QVERIFY(near(ends.second, circles.at(1)->pos(), 1e-3));
    // The release of the double click selected the group and announced the line.
    QVERIFY(!selected->isEmpty());
    QCOMPARE(selected->last().at(0).value<IItemQGraphics *>(), static_cast<IItemQGraphics *>(line));
    QCOMPARE(line->lineColor(), kSelected);
    QCOMPARE(circles.at(0)->circleColor(), kSelected);
    QCOMPARE(circles.at(1)->circleColor(), kSelected);
    QCOMPARE(d->elements, (QList<IItemQGraphics *>{ circles.at(0), circles.at(1), line }));
}

void tst_Workflows::toolRefusedWhileCirclePointLineUnfinished()
{
    frame->slot_OnAddItem(ElementType::Circle);
    // Choosing it twice before the first circle is fine.
    frame->slot_OnAddItem(ElementType::Circle);
    click(QPointF(0, 0));
    tips->clear();
    frame->slot_OnAddItem(ElementType::Angle);
    QCOMPARE(tips->count(), 2);
    QCOMPARE(tips->at(0).at(1).toString(), QString("单击后添加角度！"));
    QCOMPARE(tips->at(1).at(0).toInt(), 0);
    QCOMPARE(tips->at(1).at(1).toString(), QString("请添加直线完成后再进行其他操作！"));
    QCOMPARE(d->activeType, 100);
    click(QPointF(50, 50));
    QCOMPARE(d->elements.size(), 1);
}

void tst_Workflows::draggingCircles()
{
    // A pending circle moves alone.
    frame->slot_OnAddItem(ElementType::Circle);
    click(QPointF(-150, 0));
    SelectCircleItem *pending = d->circlePointTool->pending.first();
    drag(QPointF(-150, 0), QPointF(-150, 40));
    QVERIFY(near(pending->pos(), snapped(QPointF(-150, 40)), 1.0));
    QCOMPARE(d->elements.size(), 1);
    doubleClick(pending->pos());
    click(QPointF(100, 0));
    doubleClick(QPointF(100, 0));
    LineItem *line = d->lines.first();
    SelectCircleItem *second = d->circlesOf(line).at(1);

    // A confirmed circle re-lays its line at every step.
    int steps = 0;
    connect(second, &SelectCircleItem::signal_OnItemMoved, this, [&] {
        const auto ends = endsOf(line, line->outline());
        QVERIFY(near(ends.second, second->pos(), 1e-3));
        QVERIFY(near(ends.first, pending->pos(), 1e-3));
        ++steps;
    });
    const QPointF start = second->pos();
    drag(start, start + QPointF(30, 60), 5);
    QCOMPARE(steps, 5);
    QVERIFY(near(second->pos(), start + QPointF(30, 60), 1.0));
}

void tst_Workflows::scaleLineEndDragKeepsOtherEnd()
{
    ScaleLineItem *scale = drawScaleLine(QPointF(-100, -80), QPointF(100, 80));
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
    move(grip + QPointF(1, 0));
    move(grip);
    QCOMPARE(scale->hoverZone(), 8);
    drag(grip, grip + QPointF(-60, 50), 5);
    QCOMPARE(steps, 6);
    const auto ends = endsOf(scale, scale->outline());
    QVERIFY(near(ends.first, fixed, 1e-3));
    QVERIFY(near(ends.first, original.first, 1e-3));
    QVERIFY(near(ends.second, snapped(grip + QPointF(-60, 50)), 1.5));
    QVERIFY(!d->scaleEndDragging);
    // Dragged again and again, the fixed end does not creep.
    for (int i = 0; i < 5; ++i) {
        const QPointF at = endsOf(scale, scale->outline()).second - QPointF(2, 2);
        move(at + QPointF(1, 0));
        move(at);
        drag(at, at + QPointF(i % 2 ? 30 : -30, 20), 3);
    }
    QVERIFY(near(endsOf(scale, scale->outline()).first, original.first, 1e-3));
}

// A line started on a ruler's end square runs from where it was started to
// where it was let go, whatever the ruler does with the same press.
void tst_Workflows::lineStartedOnARulerEnd()
{
    ScaleLineItem *scale = drawScaleLine(QPointF(-100, -80), QPointF(100, 80));
    const QPointF grip = endsOf(scale, scale->outline()).second - QPointF(2, 2);
    move(grip + QPointF(1, 0));
    move(grip);
    LineItem *line = drawLine(grip, grip + QPointF(-40, 90));
    QVERIFY(line);
    const auto ends = endsOf(line, line->outline());
    QVERIFY(near(ends.first, snapped(grip), 1e-3));
    QVERIFY(near(ends.second, snapped(grip + QPointF(-40, 90)), 1e-3));
}

void tst_Workflows::selectionColours()
{
    LineItem *line = drawLine(QPointF(-200, -150), QPointF(-100, -50));
    ScaleLineItem *scale = drawScaleLine(QPointF(100, -150), QPointF(200, -50));
    frame->slot_OnAddItem(ElementType::Angle);
    click(QPointF(-150, 50));
    auto *angle = static_cast<AngleItem *>(d->elements.last());
    LineItem *cpLine = drawCirclePointLine(QPointF(100, 50), QPointF(200, 120));
    frame->slot_OnAddItem(ElementType::Circle);
    click(QPointF(0, 150));
    SelectCircleItem *pending = d->circlePointTool->pending.first();
    QCOMPARE(pending->circleColor(), QColor(Qt::red));

    selected->clear();
    frame->slot_OnElementSelected(angle);
    QCOMPARE(selected->count(), 1);
    QCOMPARE(selected->at(0).at(0).value<IItemQGraphics *>(), static_cast<IItemQGraphics *>(angle));
    QCOMPARE(angle->angleColor(), kSelected);
    QCOMPARE(line->lineColor(), kNormal);
    QCOMPARE(scale->scaleLineColor(), kNormal);
    QCOMPARE(cpLine->lineColor(), kNormal);
    for (SelectCircleItem *c : d->circlesOf(cpLine))
        QCOMPARE(c->circleColor(), kNormal);
    // A pending circle keeps its colour.
    QCOMPARE(pending->circleColor(), QColor(Qt::red));

    // Pressing a confirmed circle selects its group and announces the line.
    selected->clear();
    SelectCircleItem *first = d->circlesOf(cpLine).first();
    click(first->pos());
    QCOMPARE(selected->last().at(0).value<IItemQGraphics *>(), static_cast<IItemQGraphics *>(cpLine));
    QCOMPARE(cpLine->lineColor(), kSelected);
    for (SelectCircleItem *c : d->circlesOf(cpLine))
        QCOMPARE(c->circleColor(), kSelected);
    QCOMPARE(angle->angleColor(), kNormal);

    // Selecting the pending circle announces the circle itself.
    selected->clear();
    frame->slot_OnElementSelected(pending);
    QCOMPARE(selected->last().at(0).value<IItemQGraphics *>(), static_cast<IItemQGraphics *>(pending));
    QCOMPARE(pending->circleColor(), QColor(Qt::red));
    QCOMPARE(cpLine->lineColor(), kNormal);

    // The colours are what the view paints.
    frame->slot_OnElementSelected(line);
    const QImage image = view->viewport()->grab().toImage();
    const QColor drawn = image.pixelColor(at(QPointF(-150, -100)));
    QVERIFY2(drawn.red() > 150 && drawn.green() < 120, "the selected line is not drawn red");
    // Between two of the ruler's white division dots.
    const auto rulerEnds = endsOf(scale, scale->outline());
    const QColor other = image.pixelColor(at(rulerEnds.first + (rulerEnds.second - rulerEnds.first) * 0.15));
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
        victim = drawLine(QPointF(-50, -50), QPointF(50, 50));
        break;
    case ElementType::Circle:
        victim = drawCirclePointLine(QPointF(-50, -50), QPointF(50, 50));
        break;
    case ElementType::ScaleLine:
        victim = drawScaleLine(QPointF(-50, -50), QPointF(50, 50));
        break;
    default:
        frame->slot_OnAddItem(ElementType::Angle);
        click(QPointF(0, 0));
        victim = d->elements.last();
    }
    // One more element that must survive.
    LineItem *keep = drawLine(QPointF(-200, 100), QPointF(-100, 150));
    tips->clear();
    frame->slot_OnDeleteItem(victim);
    QCOMPARE(tipTexts(), QStringList(tip));
    QCOMPARE(d->elements, QList<IItemQGraphics *>{ keep });
    QCOMPARE(d->lines, QList<LineItem *>{ keep });
    QVERIFY(d->scaleLines.isEmpty());
    QVERIFY(d->groups.isEmpty());
    // Nothing of it is left in the scene: only the image and the kept line.
    QCOMPARE(d->scene->items().size(), 2);
    // Deleting it again is ignored.
    tips->clear();
    frame->slot_OnDeleteItem(victim);
    QCOMPARE(tips->count(), 0);
}

void tst_Workflows::crossingRatio()
{
    drawScaleLine(QPointF(0, 50), QPointF(100, 50));
    ratios->clear();
    LineItem *line = drawCirclePointLine(QPointF(0, 0), QPointF(100, 100));
    QVERIFY(!ratios->isEmpty());
    QCOMPARE(ratios->last().at(0).value<IItemQGraphics *>(), static_cast<IItemQGraphics *>(line));
    QVERIFY2(std::fabs(ratios->last().at(1).toDouble() - 0.5) < 0.01,
             qPrintable(QString::number(ratios->last().at(1).toDouble())));
    // Dragging a circle reports again.
    ratios->clear();
    SelectCircleItem *second = d->circlesOf(line).at(1);
    drag(second->pos(), second->pos() + QPointF(-40, 0), 2);
    QVERIFY(!ratios->isEmpty());
    // Now from (0, 0) to (60, 100): crossing the ruler at (30, 50).
    QVERIFY(std::fabs(ratios->last().at(1).toDouble() - 0.3) < 0.01);
}

void tst_Workflows::crossingAlongTheDrawnScaleLine()
{
    // Drawn from lower left to upper right.
    drawScaleLine(QPointF(0, 100), QPointF(100, 0));
    ratios->clear();
    drawCirclePointLine(QPointF(-20, 20), QPointF(120, 20));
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
    drawScaleLine(QPointF(0, 50), QPointF(100, 50));
    LineItem *line = drawCirclePointLine(QPointF(0, 0), QPointF(100, 100));
    const QList<SelectCircleItem *> circles = d->circlesOf(line);
    ratios->clear();
    frame->slot_OnScaleValueChanged(line, 0.25, fixedEnd);
    QVERIFY2(near(circles.at(0)->pos(), firstAfter, 2.0),
             qPrintable(QString("%1 %2").arg(circles.at(0)->pos().x()).arg(circles.at(0)->pos().y())));
    QVERIFY2(near(circles.at(1)->pos(), secondAfter, 2.0),
             qPrintable(QString("%1 %2").arg(circles.at(1)->pos().x()).arg(circles.at(1)->pos().y())));
    const auto ends = endsOf(line, line->outline());
    QVERIFY(near(ends.first, circles.at(0)->pos(), 1e-3));
    QVERIFY(near(ends.second, circles.at(1)->pos(), 1e-3));
    QVERIFY(!d->scalePropagating);
    // Reported back once, after the move: the line now crosses at a quarter.
    QCOMPARE(ratios->count(), 1);
    QCOMPARE(ratios->last().at(0).value<IItemQGraphics *>(), static_cast<IItemQGraphics *>(line));
    QVERIFY(std::fabs(ratios->last().at(1).toDouble() - 0.25) < 1e-4);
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
    ScaleLineItem *ruler = drawScaleLine(QPointF(-100, -81), QPointF(200, 189));
    LineItem *line = drawCirclePointLine(QPointF(0, 0), QPointF(100, 100));
    const QList<SelectCircleItem *> circles = d->circlesOf(line);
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
    QVERIFY(!d->scalePropagating);
}

void tst_Workflows::hiddenRulerMeasuresNothing()
{
    ScaleLineItem *ruler = drawScaleLine(QPointF(0, 50), QPointF(100, 50));
    LineItem *line = drawCirclePointLine(QPointF(0, 0), QPointF(100, 100));
    LineItem *aux = drawLine(QPointF(0, 100), QPointF(100, 0));
    QSignalSpy crossings(frame, &OpertaionFrame::signal_OnLineCrossingChanged);
    frame->slot_OnElementVisibleChanged(ruler, false);
    // Every line hears that it crosses nothing now.
    QCOMPARE(crossings.count(), 2);
    for (const auto &args : crossings)
        QCOMPARE(args.at(1).toBool(), false);
    const QList<SelectCircleItem *> circles = d->circlesOf(line);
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
    frame->slot_OnAddItem(ElementType::Circle);
    click(QPointF(0, 0));
    doubleClick(QPointF(0, 0));
    QCOMPARE(d->activeType, 103);
    SelectCircleItem *pending = d->circlePointTool->pending.first();
    tips->clear();
    frame->slot_OnDeleteItem(pending);
    QCOMPARE(tipTexts(), QStringList("删除顶点圆成功！"));
    QVERIFY(d->circlePointTool->pending.isEmpty());
    QVERIFY(d->elements.isEmpty());
    QCOMPARE(d->activeType, 100);
    // Other tools can be chosen again, and a new circle-point line works.
    tips->clear();
    frame->slot_OnAddItem(ElementType::Line);
    QCOMPARE(tipTexts(), QStringList("单击拖拽添加辅助线！"));
    QVERIFY(drawCirclePointLine(QPointF(-50, 0), QPointF(50, 0)));
    QCOMPARE(d->elements.size(), 3);
}

void tst_Workflows::staleAndForeignPointersIgnored()
{
    LineItem *line = drawLine(QPointF(0, 0), QPointF(50, 50));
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
    drawScaleLine(QPointF(0, 50), QPointF(100, 50));
    LineItem *line = drawLine(QPointF(0, 0), QPointF(100, 100));
    const QPointF pos = line->pos();
    const QPolygonF outline = line->outline();
    frame->slot_OnScaleValueChanged(line, 0.25, 0);
    QCOMPARE(line->pos(), pos);
    QCOMPARE(line->outline(), outline);
    QVERIFY(!d->scalePropagating);
}

void tst_Workflows::zeroLengthScaleLineReportsNothing()
{
    frame->slot_OnAddItem(ElementType::ScaleLine);
    click(QPointF(50, 50));
    QCOMPARE(d->scaleLines.size(), 1);
    ratios->clear();
    LineItem *line = drawCirclePointLine(QPointF(0, 0), QPointF(100, 100));
    for (const auto &args : *ratios)
        QVERIFY(std::isfinite(args.at(1).toDouble()));
    frame->slot_OnScaleValueChanged(line, 0.5, 0);
    for (SelectCircleItem *c : d->circlesOf(line))
        QVERIFY(std::isfinite(c->pos().x()) && std::isfinite(c->pos().y()));
}

void tst_Workflows::pressWhileAnotherButtonIsHeld()
{
    frame->slot_OnAddItem(ElementType::Circle);
    click(QPointF(-50, 0));
    doubleClick(QPointF(-50, 0));
    // The second circle is placed with the left button held; a right press
    // meanwhile must not place a third one that nothing could confirm.
    TestSupport::press(view->viewport(), at(QPointF(50, 0)));
    QCOMPARE(d->circlePointTool->pending.size(), 2);
    TestSupport::press(view->viewport(), at(QPointF(80, 40)), Qt::RightButton);
    TestSupport::release(view->viewport(), at(QPointF(80, 40)), Qt::RightButton);
    TestSupport::release(view->viewport(), at(QPointF(50, 0)));
    QCOMPARE(d->circlePointTool->pending.size(), 2);
    QCOMPARE(d->elements.size(), 2);
    // (The held left button dragged the new circle along to the right press.)
    doubleClick(d->circlePointTool->pending.at(1)->pos());
    QCOMPARE(d->lines.size(), 1);
    QVERIFY(d->circlePointTool->pending.isEmpty());

    // The same for a line being drawn.
    frame->slot_OnAddItem(ElementType::Line);
    TestSupport::press(view->viewport(), at(QPointF(-100, -100)));
    TestSupport::press(view->viewport(), at(QPointF(-60, -60)), Qt::RightButton);
    TestSupport::release(view->viewport(), at(QPointF(-60, -60)), Qt::RightButton);
    QCOMPARE(d->lines.size(), 2);
}

void tst_Workflows::finishedLinesAreAnnouncedOnce()
{
    LineItem *line = drawCirclePointLine(QPointF(-50, 0), QPointF(50, 0));
    QVERIFY(line);
    drawLine(QPointF(-100, -100), QPointF(-50, -50));
    completed->clear();
    // A release that no press of the line tool started announces nothing.
    d->activeType = ElementType::Line;
    d->mousePressed = true;
    d->onMouseReleased(QPointF());
    d->activeType = ElementType::ScaleLine;
    d->mousePressed = true;
    d->onMouseReleased(QPointF());
    QCOMPARE(completed->count(), 0);
}

// Where a line crosses several rulers, the ruler drawn first counts, for
// the number shown and for the number typed.
void tst_Workflows::firstDrawnRulerCounts()
{
    drawScaleLine(QPointF(-20, 30), QPointF(180, 30));
    drawScaleLine(QPointF(0, 70), QPointF(100, 70));
    ratios->clear();
    LineItem *line = drawCirclePointLine(QPointF(0, 0), QPointF(100, 100));
    QVERIFY(!ratios->isEmpty());
    // (30, 30) on the first ruler, 25 % from its left end; (70, 70) would be 70 % of the second.
    QVERIFY2(std::fabs(ratios->last().at(1).toDouble() - 0.25) < 0.01, qPrintable(QString::number(ratios->last().at(1).toDouble())));
    ratios->clear();
    frame->slot_OnScaleValueChanged(line, 0.5, 0);
    // The line now passes through (80, 30): the second circle slid to (266.7, 100).
    const QList<SelectCircleItem *> circles = d->circlesOf(line);
    QVERIFY(near(circles.at(1)->pos(), QPointF(800.0 / 3, 100), 1.0));
    QVERIFY(std::fabs(ratios->last().at(1).toDouble() - 0.5) < 1e-3);
}

// With no tool at work a right drag changes brightness and contrast: the
// picture changes, nothing is made or selected, and a right double click or
// resetWindow() (the key R) brings back the first window exactly.
void tst_Workflows::rightDragSetsTheWindow()
{
    drawLine(QPointF(-100, -50), QPointF(100, 50));
    selected->clear();
    completed->clear();
    const QImage first = d->backImage->image();
    QWidget *vp = view->viewport();
    const QPoint from = at(QPointF(0, 100));
    TestSupport::press(vp, from, Qt::RightButton);
    // Moves pile up faster than they are shown: one re-windowing waits.
    for (int i = 1; i <= 5; ++i) {
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(12 * i, -6 * i)), Qt::NoButton, Qt::RightButton,
                         Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
    }
    QVERIFY(d->windowScheduled);
    QTRY_VERIFY(!d->windowScheduled);
    TestSupport::release(vp, from + QPoint(60, -30), Qt::RightButton);
    const QImage changed = d->backImage->image();
    QVERIFY(changed != first);
    // The last place the mouse reached: 60 right, 30 up.
    const double step = 255.0 / 256.0;
    QCOMPARE(d->window, DisplayWindow().moved(-30 * step, 60 * step));
    QCOMPARE(d->elements.size(), 1);
    QCOMPARE(selected->count(), 0);
    QCOMPARE(completed->count(), 0);
    QCOMPARE(d->activeType, 100);

    frame->resetWindow();
    QVERIFY(d->window.isIdentity());
    QCOMPARE(d->backImage->image(), first);
    // Again, then a right double click.
    TestSupport::press(vp, from, Qt::RightButton);
    TestSupport::move(vp, from + QPoint(-40, 20));
    TestSupport::release(vp, from + QPoint(-40, 20), Qt::RightButton);
    QTRY_VERIFY(!d->window.isIdentity());
    QTest::mouseDClick(vp->window()->windowHandle(), Qt::RightButton, Qt::NoModifier, vp->mapTo(vp->window(), from));
    QTRY_VERIFY(d->window.isIdentity());
    QCOMPARE(d->backImage->image(), first);
    QCOMPARE(d->elements.size(), 1);
}

// While a tool is at work the right button does what it always did: here it
// draws the line.
void tst_Workflows::rightButtonWithAToolKeepsItsMeaning()
{
    frame->slot_OnAddItem(ElementType::Line);
    QWidget *vp = view->viewport();
    TestSupport::press(vp, at(QPointF(-50, 0)), Qt::RightButton);
    TestSupport::move(vp, at(QPointF(50, 40)));
    TestSupport::release(vp, at(QPointF(50, 40)), Qt::RightButton);
    QApplication::processEvents();
    QCOMPARE(d->lines.size(), 1);
    QVERIFY(d->window.isIdentity());
}

QTEST_MAIN(tst_Workflows)
#include "tst_workflows.moc"
