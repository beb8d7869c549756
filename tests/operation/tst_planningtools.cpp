#include <QtTest>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUndoStack>
#include <cmath>

#include "app/darkstyle.h"
#include "app/mainguide.h"
#include "canvas/elementsgraphicsview.h"
#include "items/lineitem.h"
#include "items/linesangleitem.h"
#include "items/osteotomyitem.h"
#include "items/scalelineitem.h"
#include "items/selectcircleitem.h"
#include "operation/opertaionframe.h"
#include "plan/planfiles.h"
#include "report/planreport.h"
#include "panels/historyframe.h"
#include "panels/historyitem.h"
#include "panels/itempropertyframe.h"
#include "panels/scalepropertyitem.h"
#include "panels/switchbutton.h"
#include "plan/calibration.h"
#include "plan/measurements.h"
#include "plan/plan.h"
#include "report/measurementtable.h"
#include "support/dicomfile.h"
#include "support/testsupport.h"
#include "support/windowfixture.h"

namespace {
double distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

QPointF rotated(QPointF p, QPointF about, double degrees)
{
    const double r = qDegreesToRadians(degrees);
    const QPointF d = p - about;
    return about + QPointF(std::cos(r) * d.x() - std::sin(r) * d.y(), std::sin(r) * d.x() + std::cos(r) * d.y());
}

// The turn about the hinge that puts the ankle on the line from the hip
// through the target, found by search and bisection rather than by the
// circle's equation: the root nearest no turn at all.
double correctionBySearch(QPointF hip, QPointF target, QPointF ankle, QPointF hinge)
{
    const QPointF dir = target - hip;
    auto side = [&](double deg) {
        const QPointF p = rotated(ankle, hinge, deg) - hip;
        return dir.x() * p.y() - dir.y() * p.x();
    };
    for (double step = 0.0; step < 90.0; step += 0.01) {
        for (double sign : { 1.0, -1.0 }) {
            double a = sign * step;
            double b = sign * (step + 0.01);
            if ((side(a) <= 0) == (side(b) <= 0))
                continue;
            for (int i = 0; i < 200; ++i) {
                const double m = (a + b) / 2;
                ((side(a) <= 0) == (side(m) <= 0) ? a : b) = m;
            }
            return (a + b) / 2;
        }
    }
    return std::nan("");
}

// The circle through three points, from two perpendicular bisectors.
bool circumcircle(QPointF a, QPointF b, QPointF c, QPointF *centre)
{
    const QLineF ab(a, b), bc(b, c);
    QLineF n1 = ab.normalVector().translated((a + b) / 2 - a);
    QLineF n2 = bc.normalVector().translated((b + c) / 2 - b);
    return n1.intersects(n2, centre) != QLineF::NoIntersection;
}
} // namespace

// The planning tools through the window, as a surgeon uses them: clicks on
// the canvas, the panel's boxes, the record; every number compared with
// geometry computed here from where the elements really are.
class tst_PlanningTools : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void threePointCircle_data();
    void threePointCircle();
    void landmarksMakeTheWeightBearingLine();
    void midpointFollowsItsMarks();
    void linesAngle_data();
    void linesAngle();
    void linesAngleFollowsAndLacks();
    void osteotomy_data();
    void osteotomy();
    void osteotomyRefusals();
    void osteotomyDeletedAfterChanges();
    void planInputsKeepTheirLandmarks();
    void legSides_data();
    void legSides();
    void undoAndFileRoundTrip();

private:
    QString reading() const { return fx->property->findChild<QLabel *>("m_qlReading_ItemProperty")->text(); }
    LineItem *weightBearingLine() { return fx->drawCirclePointLine(m_hip, m_ankle); }
    OsteotomyItem *planOsteotomy(LineItem *line, ScaleLineItem *ruler, QPointF hinge, QPointF cut);
    // The independent expectation for the plan as it stands.
    void checkPlan(OsteotomyItem *plan, double target, double mmPerPixel);

    QTemporaryDir dir;
    WindowFixture *fx = nullptr;
    // A leg on the 700 x 500 image, whose centre is the scene's origin.
    const QPointF m_hip{ -20, -230 };
    const QPointF m_ankle{ 20, 230 };
    const QPointF m_medial{ -60, 60 };
    const QPointF m_lateral{ 60, 60 };
    const QPointF m_hinge{ 55, 78 };
    const QPointF m_cut{ -55, 92 };
};

void tst_PlanningTools::initTestCase()
{
    QApplication::setStyle(new DarkStyle);
    QVERIFY(TestSupport::writeImage(dir.filePath("leg.png"), 700, 500));
}

void tst_PlanningTools::init()
{
    TestSupport::clearRecoveryCopies();
    fx = new WindowFixture(dir.filePath("leg.png"));
    QVERIFY(fx->ready());
}

void tst_PlanningTools::cleanup()
{
    delete fx;
    fx = nullptr;
    TestSupport::clearRecoveryCopies();
}

void tst_PlanningTools::threePointCircle_data()
{
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("b");
    QTest::addColumn<QPointF>("c");
    QTest::addColumn<bool>("made");
    QTest::newRow("femoral head") << QPointF(-160, -50) << QPointF(-100, -110) << QPointF(-52, -40) << true;
    QTest::newRow("a short arc") << QPointF(100, 100) << QPointF(120, 93) << QPointF(140, 100) << true;
    QTest::newRow("on one line") << QPointF(-100, -100) << QPointF(0, 0) << QPointF(100, 100) << false;
    QTest::newRow("a point twice") << QPointF(10, 10) << QPointF(10, 10) << QPointF(60, 30) << false;
}

void tst_PlanningTools::threePointCircle()
{
    QFETCH(QPointF, a);
    QFETCH(QPointF, b);
    QFETCH(QPointF, c);
    QFETCH(bool, made);
    fx->key(Qt::Key_5);
    QCOMPARE(fx->status(), QString("请在股骨头边缘依次单击三个点！"));
    fx->click(a);
    QCOMPARE(fx->status(), QString("请单击第二个点！"));
    // Half made: no other tool, no undo.
    fx->key(Qt::Key_1);
    QCOMPARE(fx->status(), QString("请添加直线完成后再进行其他操作！"));
    fx->click(b);
    fx->click(c);
    const QList<SelectCircleItem *> pending = fx->plan->pendingCircles();
    if (!made) {
        QCOMPARE(fx->status(), QString("三点在同一直线上，无法确定圆！"));
        QVERIFY(pending.isEmpty());
        return;
    }
    QCOMPARE(fx->status(), QString("三点定圆完成，双击圆内后确定！"));
    QCOMPARE(pending.size(), 1);
    QPointF centre;
    QVERIFY(circumcircle(fx->snapped(a), fx->snapped(b), fx->snapped(c), &centre));
    SelectCircleItem *circle = pending.first();
    QVERIFY(distance(circle->pos(), centre) < 1e-6);
    const double radius = circle->size().width() / 2;
    for (QPointF p : { a, b, c })
        QVERIFY(std::fabs(distance(fx->snapped(p), centre) - radius) < 1e-6);
    // The marks of the clicks are gone; only the circle is on the canvas.
    int marks = 0;
    for (QGraphicsItem *item : fx->view->scene()->items())
        marks += item->zValue() == 10 ? 1 : 0;
    QCOMPARE(marks, 0);
}

void tst_PlanningTools::landmarksMakeTheWeightBearingLine()
{
    // The hip by three clicks on the head's rim, the ankle by the two
    // malleoli: the weight-bearing line runs between their centres.
    fx->key(Qt::Key_5);
    const QPointF head(-20, -200);
    for (double deg : { 150.0, 240.0, 330.0 })
        fx->click(head + 30 * QPointF(std::cos(qDegreesToRadians(deg)), std::sin(qDegreesToRadians(deg))));
    SelectCircleItem *hip = fx->plan->pendingCircles().value(0);
    QVERIFY(hip);
    QVERIFY(distance(hip->pos(), head) < 1.0);
    fx->doubleClick(hip->pos());
    QCOMPARE(fx->status(), QString("请继续添加第二个顶点圆，双击圆内后确定！"));
    // The midpoint tool may place the second circle of the half-made line.
    fx->key(Qt::Key_6);
    QCOMPARE(fx->status(), QString("请依次单击两个点，在其中点添加顶点圆！"));
    fx->click({ -10, 210 });
    fx->click({ 50, 216 });
    SelectCircleItem *ankle = fx->plan->pendingCircles().value(1);
    QVERIFY(ankle);
    QCOMPARE(ankle->pos(), (fx->snapped({ -10, 210 }) + fx->snapped({ 50, 216 })) / 2);
    fx->doubleClick(ankle->pos());
    QCOMPARE(fx->plan->elements().size(), 1);
    auto *line = dynamic_cast<LineItem *>(fx->plan->elements().first());
    QVERIFY(line && line->isCirclePointLine());
    QCOMPARE(fx->plan->endsOf(line), QLineF(hip->pos(), ankle->pos()));
}

void tst_PlanningTools::midpointFollowsItsMarks()
{
    fx->chooseTool(ToolId::Midpoint);
    fx->click({ -100, 100 });
    fx->click({ -20, 120 });
    SelectCircleItem *circle = fx->plan->pendingCircles().value(0);
    QVERIFY(circle);
    QCOMPARE(circle->marks(), (QVector<QPointF>{ fx->snapped({ -100, 100 }), fx->snapped({ -20, 120 }) }));
    fx->doubleClick(circle->pos());
    fx->click({ 150, -150 });
    fx->doubleClick({ 150, -150 });
    auto *line = dynamic_cast<LineItem *>(fx->plan->elements().value(0));
    QVERIFY(line);
    const QPointF before = circle->pos();
    // A mark dragged: the circle stays at the middle, the line follows it,
    // the other mark stays; one step of the history.
    const int steps = fx->operation->undoStack()->count();
    fx->drag(fx->snapped({ -100, 100 }), { -130, 60 });
    const QVector<QPointF> marks = circle->marks();
    QVERIFY(distance(marks.at(0), { -130, 60 }) < 1.0);
    QCOMPARE(marks.at(1), fx->snapped({ -20, 120 }));
    QVERIFY(distance(circle->pos(), (marks.at(0) + marks.at(1)) / 2) < 1e-9);
    QVERIFY(distance(fx->plan->endsOf(line).p1(), circle->pos()) < 1e-9);
    QCOMPARE(fx->operation->undoStack()->count(), steps + 1);
    // The circle dragged by its inside takes its marks along.
    const QPointF centre = circle->pos();
    fx->drag(centre, centre + QPointF(25, 5));
    const QPointF moved = circle->pos() - centre;
    QVERIFY(distance(circle->marks().at(1), marks.at(1) + moved) < 1e-9);
    fx->key(Qt::Key_Z, Qt::ControlModifier);
    fx->key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(circle->pos(), before);
    QCOMPARE(circle->marks().at(0), fx->snapped({ -100, 100 }));
}

void tst_PlanningTools::linesAngle_data()
{
    QTest::addColumn<QLineF>("first");
    QTest::addColumn<QLineF>("second");
    QTest::addColumn<QPointF>("firstPick");
    QTest::addColumn<QPointF>("secondPick");
    QTest::addColumn<QString>("degrees");
    // Crossing at (0, 0): one flat, one rising 4 in 3 (53.13 degrees).
    const QLineF flat(-200, 0, 200, 0);
    const QLineF steep(-120, -160, 120, 160);
    const QPointF right(120, 0), left(-120, 0), below(60, 80), above(-60, -80);
    QTest::newRow("right, below") << flat << steep << right << below << "53.1";
    QTest::newRow("left, below") << flat << steep << left << below << "126.9";
    QTest::newRow("left, above") << flat << steep << left << above << "53.1";
    QTest::newRow("right, above") << flat << steep << right << above << "126.9";
    QTest::newRow("right angle") << flat << QLineF(0, -150, 0, 150) << right << QPointF(0, 100) << "90.0";
    QTest::newRow("parallel") << flat << QLineF(-200, 80, 200, 80) << left << QPointF(100, 80) << "0.0";
    QTest::newRow("apart") << QLineF(-200, -100, -50, -100) << QLineF(0, -50, 0, 150) << QPointF(-80, -100)
                           << QPointF(0, 100) << "90.0";
}

void tst_PlanningTools::linesAngle()
{
    QFETCH(QLineF, first);
    QFETCH(QLineF, second);
    QFETCH(QPointF, firstPick);
    QFETCH(QPointF, secondPick);
    QFETCH(QString, degrees);
    LineItem *a = fx->drawLine(first.p1(), first.p2());
    LineItem *b = fx->drawLine(second.p1(), second.p2());
    QVERIFY(a && b);
    QCOMPARE(fx->plan->endsOf(a), first);
    QCOMPARE(fx->plan->endsOf(b), second);
    fx->key(Qt::Key_7);
    // Not a line: refused, the tool stays.
    fx->click({ 300, -230 });
    QCOMPARE(fx->status(), QString("请单击一条直线、圆点直线或比例尺！"));
    fx->click(firstPick);
    QCOMPARE(fx->status(), QString("请单击第二条直线，所量的角在两次单击之间！"));
    // The same line again is no second line.
    fx->click(firstPick);
    QCOMPARE(fx->status(), QString("请单击另一条直线！"));
    fx->click(secondPick);
    QCOMPARE(fx->status(), QString("添加两线夹角完成！"));
    auto *angle = dynamic_cast<LinesAngleItem *>(fx->plan->elements().value(2));
    QVERIFY(angle);
    QCOMPARE(QString::number(angle->angle().degrees, 'f', 1), degrees);
    QCOMPARE(reading(), QString("夹角：%1°").arg(degrees));
    QCOMPARE(fx->operation->report()->measurementTable().cells().at(2).at(1), QString("两线夹角"));
    QCOMPARE(fx->operation->report()->measurementTable().cells().at(2).at(4), degrees);
    QCOMPARE(fx->rowTexts().at(2), QString("两线夹角"));
    // Drawn: the arc's text is on the canvas where the item says.
    QVERIFY(!angle->boundingRect().isEmpty());
    // Presses are taken all along both arms, at the apex where they overlap
    // too.
    const double k = 1.0 / angle->viewScale();
    for (double along : { 0.0, 3.0, 20.0, 65.0 })
        for (const QPointF &arm : { angle->angle().firstArm, angle->angle().secondArm })
            QVERIFY2(angle->shape().contains(angle->angle().apex + arm * along * k), qPrintable(QString::number(along)));
}

void tst_PlanningTools::linesAngleFollowsAndLacks()
{
    // The hip-knee-ankle angle: femoral against tibial mechanical axis, two
    // circle-point lines that meet at the knee.
    LineItem *femur = fx->drawCirclePointLine({ -40, -220 }, { 0, 0 });
    LineItem *tibia = fx->drawCirclePointLine({ 0, 0 }, { 60, 220 });
    QVERIFY(femur && tibia);
    fx->key(Qt::Key_7);
    fx->click({ -20, -110 });
    fx->click({ 30, 110 });
    auto *angle = dynamic_cast<LinesAngleItem *>(fx->plan->elements().value(2));
    QVERIFY(angle);
    auto check = [&] {
        const QLineF f = fx->plan->endsOf(femur);
        const QLineF t = fx->plan->endsOf(tibia);
        // Between the femur's way down and the tibia's way down, the
        // angle at the knee is 180 minus their turn.
        const double turn = std::fabs(std::remainder(f.angleTo(t), 360.0));
        return std::fabs(angle->angle().degrees - (180.0 - turn));
    };
    QVERIFY(check() < 1e-6);
    // Live: the ankle circle dragged, the angle follows at every step.
    SelectCircleItem *ankle = fx->plan->circlesOf(tibia).at(1);
    fx->drag(ankle->pos(), ankle->pos() + QPointF(-70, 0), 6);
    QVERIFY(check() < 1e-6);
    // The tibia deleted: nothing else goes, the angle says what it lacks
    // and draws nothing; undo brings the number back.
    fx->operation->slot_OnDeleteItem(tibia);
    QCOMPARE(fx->plan->elements().size(), 2);
    QVERIFY(!angle->angle().valid);
    QVERIFY(angle->boundingRect().isEmpty());
    QVERIFY(std::isnan(angle->shownAngle()));
    QCOMPARE(fx->operation->report()->measurementTable().cells().at(1).at(4), QString());
    fx->key(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(angle->angle().valid);
    QVERIFY(check() < 1e-6);
    // Hidden: the same.
    fx->history->rows().at(0)->findChild<QCheckBox *>()->click();
    QVERIFY(!angle->angle().valid);
    QCOMPARE(angle->lacking(), QString("缺少直线：已被隐藏"));
}

OsteotomyItem *tst_PlanningTools::planOsteotomy(LineItem *line, ScaleLineItem *ruler, QPointF hinge, QPointF cut)
{
    fx->key(Qt::Key_8);
    // The ruler first: refused, a circle-point line is wanted.
    fx->click(QLineF(m_medial, m_lateral).pointAt(0.2));
    if (fx->status() != QString("请单击一条圆点直线作为负重线！"))
        return nullptr;
    fx->click(fx->plan->endsOf(line).pointAt(0.3));
    if (fx->status() != QString("请单击胫骨平台比例尺（0% 端为内侧）！"))
        return nullptr;
    fx->click(QLineF(ruler->countingEnds()).pointAt(0.15));
    fx->click(hinge);
    fx->click(cut);
    if (fx->status() != QString("添加截骨规划完成！"))
        return nullptr;
    auto *plan = dynamic_cast<OsteotomyItem *>(fx->plan->elements().last());
    // A PNG says nothing of its sides: the plan waits to be told the leg.
    if (!plan || !plan->needsLeg() || !reading().contains("请先选择左腿或右腿"))
        return nullptr;
    // The patient's right on the image's left: medial is the side nearer
    // the middle of the body.
    const bool medialOnTheLeft = ruler->countingEnds().p1().x() < ruler->countingEnds().p2().x();
    auto *button = fx->property->findChild<QPushButton *>(medialOnTheLeft ? "m_btnLeftLeg_ItemProperty"
                                                                          : "m_btnRightLeg_ItemProperty");
    if (!button || !button->isVisible())
        return nullptr;
    button->click();
    return plan->needsLeg() ? nullptr : plan;
}

void tst_PlanningTools::checkPlan(OsteotomyItem *plan, double target, double mmPerPixel)
{
    QPointF hip, ankle;
    QVERIFY(fx->plan->circleCentres(fx->plan->elements().at(0), &hip, &ankle));
    // The hip is the upper end on this view, whichever was placed first.
    if (hip.y() > ankle.y())
        std::swap(hip, ankle);
    auto *ruler = static_cast<ScaleLineItem *>(fx->plan->elements().at(1));
    const QLineF plateau = ruler->countingEnds();
    const QPointF aim = plateau.pointAt(target);
    const double alpha = correctionBySearch(hip, aim, ankle, plan->hinge());
    QVERIFY(std::isfinite(alpha));
    QVERIFY2(std::fabs(plan->result().alpha - alpha) < 1e-7,
             qPrintable(QString("%1 against %2").arg(plan->result().alpha).arg(alpha)));
    const QPointF moved = rotated(plan->cutStart(), plan->hinge(), alpha);
    const double gap = distance(moved, plan->cutStart()) * (mmPerPixel > 0 ? mmPerPixel : 1.0);
    const QString unit = mmPerPixel > 0 ? "毫米" : "像素";
    // What the panel says once the plan is chosen in the record.
    fx->operation->slot_OnElementSelected(plan);
    // Where the leg's line crosses the plateau now, by Qt's intersection.
    QPointF crossing;
    QVERIFY(QLineF(hip, ankle).intersects(plateau, &crossing) != QLineF::NoIntersection);
    const double present = QLineF(plateau.p1(), crossing).length() / plateau.length();
    const QString sense = target > present ? "外翻" : "内翻";
    // Opening when the distal fragment's copy of the cut's start ends on the
    // ankle's side of the cut, else the wedge is bone to be taken out.
    const QLineF cut(plan->hinge(), plan->cutStart());
    auto side = [&](QPointF p) {
        return (cut.p2().x() - cut.p1().x()) * (p.y() - cut.p1().y()) - (cut.p2().y() - cut.p1().y()) * (p.x() - cut.p1().x());
    };
    const bool opening = (side(moved) > 0) == (side(ankle) > 0);
    QCOMPARE(plan->isClosing(), !opening);
    QCOMPARE(reading(), QString("%1矫正：%2 % → %3 %\n矫正角 α：%4°（%1）\n%5：%6 %7")
                            .arg(sense)
                            .arg(present * 100, 0, 'f', 1)
                            .arg(target * 100, 0, 'f', 1)
                            .arg(std::fabs(alpha), 0, 'f', 1)
                            .arg(opening ? "张开楔形宽度" : "闭合楔形宽度")
                            .arg(gap, 0, 'f', 1)
                            .arg(unit));
    const QStringList row = fx->operation->report()->measurementTable().cells().last();
    QCOMPARE(row.at(1), QString("截骨规划"));
    QCOMPARE(row.at(3), QString::number(gap, 'f', 1));
    QCOMPARE(row.at(4), QString::number(std::fabs(alpha), 'f', 1));
    // Beneath the table, the plan spelt out as a surgeon cuts by it.
    const MeasurementTable table = fx->operation->report()->measurementTable();
    QCOMPARE(table.plans().size(), 1);
    const auto lines = table.plans().first().lines;
    auto value = [&lines](const QString &label) {
        for (const auto &line : lines)
            if (line.first == label)
                return line.second;
        return QString("(none)");
    };
    const double k = mmPerPixel > 0 ? mmPerPixel : 1.0;
    // A PNG: the patient's right on the image's left, so the knee whose
    // medial end is on the left is a left one.
    QCOMPARE(value("侧别"), QString("%1腿（用户确认）").arg(plateau.p1().x() < plateau.p2().x() ? "左" : "右"));
    QCOMPARE(value("矫正方向"), sense + "矫正");
    QCOMPARE(value("负重线交点"), QString("%1 % → %2 %").arg(present * 100, 0, 'f', 1).arg(target * 100, 0, 'f', 1));
    QCOMPARE(value("矫正角 α"), QString("%1°（%2）").arg(std::fabs(alpha), 0, 'f', 1).arg(sense));
    QCOMPARE(value("楔形"), QString(opening ? "张开楔形" : "闭合楔形"));
    QCOMPARE(value("截骨线长度 L"), QString("%1 %2").arg(cut.length() * k, 0, 'f', 1).arg(unit));
    QCOMPARE(value(opening ? "张开宽度" : "楔形底边"), QString("%1 %2").arg(gap, 0, 'f', 1).arg(unit));
    // The hinge's foot on the plateau's line, by Qt's intersection with the
    // perpendicular through it.
    QPointF foot;
    const QLineF down = QLineF(plateau).normalVector().translated(plan->hinge() - plateau.p1());
    QVERIFY(down.intersects(plateau, &foot) != QLineF::NoIntersection);
    QCOMPARE(value("铰链距平台"), QString("%1 %2").arg(distance(foot, plan->hinge()) * k, 0, 'f', 1).arg(unit));
    QCOMPARE(value("比例来源"), QString(mmPerPixel > 0 ? "用户标定" : "未标定"));
    QVERIFY(table.toText().contains(QString("\r\n\r\n%1\r\n侧别\t").arg(table.plans().first().title)));
    QVERIFY(table.toHtml().contains("<th align=\"left\">铰链距平台</th>"));
    // Presses are taken on the cut and both handles, where they overlap too.
    for (double t : { 0.0, 0.05, 0.5, 0.95, 1.0 })
        QVERIFY2(plan->shape().contains(QLineF(plan->cutStart(), plan->hinge()).pointAt(t)), qPrintable(QString::number(t)));
    // The planned ankle lies on the line through the target.
    const QPointF planned = plan->result().plannedAnkle;
    const QPointF d = aim - hip, p = planned - hip;
    QVERIFY(std::fabs(d.x() * p.y() - d.y() * p.x()) / std::hypot(d.x(), d.y()) < 1e-6);
}

void tst_PlanningTools::osteotomy_data()
{
    QTest::addColumn<double>("target"); // percent
    QTest::addColumn<bool>("flipped");
    QTest::addColumn<bool>("calibrated");
    QTest::addColumn<bool>("varus"); // the target lateral of the present crossing
    QTest::addColumn<bool>("upwards"); // the weight-bearing line drawn from the ankle up
    QTest::newRow("Fujisawa point") << 62.5 << false << false << true << false;
    QTest::newRow("medial of the line") << 30.0 << false << false << false << false;
    QTest::newRow("0 %") << 0.0 << false << false << false << false;
    QTest::newRow("100 %") << 100.0 << false << false << true << false;
    QTest::newRow("ruler flipped") << 62.5 << true << false << true << false;
    QTest::newRow("calibrated") << 62.5 << false << true << true << false;
    QTest::newRow("drawn from the ankle up") << 62.5 << false << false << true << true;
    QTest::newRow("drawn up, medial of the line") << 30.0 << false << false << false << true;
    QTest::newRow("drawn up, ruler flipped") << 62.5 << true << true << true << true;
}

void tst_PlanningTools::osteotomy()
{
    QFETCH(double, target);
    QFETCH(bool, flipped);
    QFETCH(bool, calibrated);
    QFETCH(bool, varus);
    QFETCH(bool, upwards);
    // The other leg, mirrored: medial is on the right, where a ruler's
    // 0 % end is not until "反向" puts it there.
    const double side = flipped ? -1.0 : 1.0;
    auto mirrored = [side](QPointF p) { return QPointF(side * p.x(), p.y()); };
    LineItem *line = upwards ? fx->drawCirclePointLine(mirrored(m_ankle), mirrored(m_hip))
                             : fx->drawCirclePointLine(mirrored(m_hip), mirrored(m_ankle));
    ScaleLineItem *ruler = fx->drawScaleLine(mirrored(m_medial), mirrored(m_lateral));
    QVERIFY(line && ruler);
    if (flipped) {
        fx->property->findChild<QPushButton *>("m_btnReverse_ItemProperty")->click();
        QVERIFY(ruler->isReversed());
    }
    QVERIFY(distance(ruler->countingEnds().p1(), fx->snapped(mirrored(m_medial))) < 2.0);
    double mm = 0.0;
    if (calibrated) {
        fx->property->findChild<QDoubleSpinBox *>("m_qsRealLength_ItemProperty")->setValue(60);
        fx->property->findChild<QPushButton *>("m_btnCalibrate_ItemProperty")->click();
        mm = fx->operation->calibration()->millimetresPerPixel();
        QVERIFY(mm > 0);
    }
    OsteotomyItem *plan = planOsteotomy(line, ruler, mirrored(m_hinge), mirrored(m_cut));
    QVERIFY(plan);
    QCOMPARE(fx->rowTexts().last(), QString("截骨规划"));
    auto *box = fx->property->findChild<QDoubleSpinBox *>("m_qsTarget_ItemProperty");
    QVERIFY(box->isVisible());
    QCOMPARE(box->value(), 62.5);
    checkPlan(plan, 0.625, mm);
    box->setValue(target);
    QCOMPARE(plan->target(), target / 100.0);
    checkPlan(plan, target / 100.0, mm);
    // Which way the ankle turns: towards the target's side.
    double present = 0;
    QVERIFY(Measurements::crossingRatio(ruler->countingEnds(), fx->plan->endsOf(line), &present));
    QCOMPARE(target / 100.0 > present, varus);
    // Live: the ankle circle dragged, the plan follows.
    SelectCircleItem *ankle = fx->plan->circlesOf(line).at(upwards ? 0 : 1);
    fx->drag(ankle->pos(), ankle->pos() + QPointF(-15, 0));
    checkPlan(plan, target / 100.0, mm);
    // The hinge dragged by its handle.
    fx->drag(plan->hinge(), plan->hinge() + QPointF(4, 10));
    QVERIFY(distance(plan->hinge(), mirrored(m_hinge) + QPointF(4, 10)) < 1.5);
    checkPlan(plan, target / 100.0, mm);
    // The panel reads what the geometry says: the direction, the present
    // and the target crossing, α with its sense, and the wedge's kind.
    QVERIFY(Measurements::crossingRatio(ruler->countingEnds(), fx->plan->endsOf(line), &present));
    const QString direction = target / 100.0 > present ? "外翻" : "内翻";
    const QString wedge = plan->isClosing() ? "闭合楔形宽度" : "张开楔形宽度";
    QCOMPARE(reading().section('\n', 0, 0),
             QString("%1矫正：%2 % → %3 %").arg(direction).arg(present * 100, 0, 'f', 1).arg(target, 0, 'f', 1));
    QCOMPARE(reading().section('\n', 1, 1),
             QString("矫正角 α：%1°（%2）").arg(std::fabs(plan->result().alpha), 0, 'f', 1).arg(direction));
    QVERIFY2(reading().section('\n', 2, 2).startsWith(wedge + "："), qPrintable(reading()));
    // No switch: the wedge is not the user's to contradict.
    QVERIFY(!fx->property->findChild<QWidget *>("m_qfWedge_ItemProperty"));
}

// A plan whose drawing moved (its hinge dragged far, its ankle circle moved,
// its strokes widened, its line hidden so that it shrank
// to its cut) and was then deleted leaves no
// trace in the scene's index: a stale entry there is a dangling element that
// the next paint over its old place would touch.
void tst_PlanningTools::osteotomyDeletedAfterChanges()
{
    LineItem *line = weightBearingLine();
    ScaleLineItem *ruler = fx->drawScaleLine(m_medial, m_lateral);
    QVERIFY(line && ruler);
    OsteotomyItem *plan = planOsteotomy(line, ruler, m_hinge, m_cut);
    QVERIFY(plan);
    QGraphicsScene *scene = fx->view->scene();
    // Indexed where it stands now, as the scene does after a paint.
    QVERIFY(scene->items(plan->sceneBoundingRect()).contains(plan));
    QRectF everywhere = plan->sceneBoundingRect();
    fx->drag(plan->hinge(), plan->hinge() + QPointF(-120, 60));
    QVERIFY(distance(plan->hinge(), m_hinge + QPointF(-120, 60)) < 1.5);
    QVERIFY(scene->items(plan->sceneBoundingRect()).contains(plan));
    everywhere |= plan->sceneBoundingRect();
    SelectCircleItem *ankle = fx->plan->circlesOf(line).at(1);
    fx->drag(ankle->pos(), ankle->pos() + QPointF(40, -30));
    QVERIFY(scene->items(plan->sceneBoundingRect()).contains(plan));
    everywhere |= plan->sceneBoundingRect();
    fx->operation->slot_OnElementSelected(plan);
    plan->setLineWidth(9);
    QVERIFY(scene->items(plan->sceneBoundingRect()).contains(plan));
    everywhere |= plan->sceneBoundingRect();
    // The line hidden: the plan draws only its cut, its bounds shrink from
    // the whole leg to the cut.
    fx->history->rows().at(0)->findChild<QCheckBox *>()->click();
    QVERIFY(std::isnan(plan->shownAngle()));
    QVERIFY(plan->sceneBoundingRect().height() < everywhere.height() / 2);
    // Deleted at once, before the scene indexes it again.
    const QList<QGraphicsItem *> before = scene->items();
    const quintptr gone = quintptr(static_cast<QGraphicsItem *>(plan));
    fx->operation->slot_OnDeleteItem(plan);
    // Everything the plan ever covered, asked for and painted.
    const QList<QGraphicsItem *> after = scene->items(everywhere);
    // (The deleted plan lives on in the undo history, outside the scene.)
    for (QGraphicsItem *item : after)
        QVERIFY(before.contains(item) && item->scene() == scene);
    QVERIFY(scene->items().size() < before.size());
    for (QGraphicsItem *item : scene->items())
        QVERIFY(quintptr(item) != gone);
    QImage painted(400, 300, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&painted);
    scene->render(&painter, QRectF(), everywhere);
    painter.end();
    QVERIFY(!fx->view->viewport()->grab().isNull());
}

// The weight-bearing line of a plan: its ratio is the plan's to set, so the
// line's own box is read-only and says where to set it; the circles still
// move by drag, and a drag that moves the correction by more than a degree
// says so.
void tst_PlanningTools::planInputsKeepTheirLandmarks()
{
    LineItem *line = weightBearingLine();
    ScaleLineItem *ruler = fx->drawScaleLine(m_medial, m_lateral);
    QVERIFY(line && ruler);
    auto *editor = fx->property->findChild<ScalePropertyItem *>();
    auto *box = editor->findChild<QDoubleSpinBox *>("m_qsScale_ScaleProperty");
    fx->operation->slot_OnElementSelected(line);
    QVERIFY(box->isEnabled());
    QVERIFY(editor->lockedHint().isEmpty());
    OsteotomyItem *plan = planOsteotomy(line, ruler, m_hinge, m_cut);
    QVERIFY(plan);
    fx->operation->slot_OnElementSelected(line);
    QVERIFY(!box->isEnabled());
    QCOMPARE(editor->lockedHint(), QString("目标比例请在截骨规划中设置"));
    QVERIFY(editor->findChild<QLabel *>("m_qlLocked_ScaleProperty")->isVisible());
    // A ratio sent anyway moves no landmark.
    const QList<SelectCircleItem *> circles = fx->plan->circlesOf(line);
    const QPointF hip = circles.at(0)->pos(), ankle = circles.at(1)->pos();
    const int steps = fx->operation->undoStack()->count();
    fx->operation->slot_OnScaleValueChanged(line, 62.5, 0);
    QCOMPARE(circles.at(0)->pos(), hip);
    QCOMPARE(circles.at(1)->pos(), ankle);
    QCOMPARE(fx->operation->undoStack()->count(), steps);
    QCOMPARE(fx->status(), QString("目标比例请在截骨规划中设置"));
    // Dragged as a landmark: the plan follows, and says how far it moved.
    const double before = plan->shownAngle();
    fx->drag(ankle, ankle + QPointF(-40, 0));
    QVERIFY(circles.at(1)->pos() != ankle);
    const double after = plan->shownAngle();
    QVERIFY(std::fabs(after - before) > 1.0);
    QTRY_COMPARE(fx->status(), QString("截骨规划的矫正角 α 由 %1° 变为 %2°").arg(before, 0, 'f', 1).arg(after, 0, 'f', 1));
    // Without the plan the line is the user's again.
    fx->operation->slot_OnDeleteItem(plan);
    fx->operation->slot_OnElementSelected(line);
    QVERIFY(box->isEnabled());
    QVERIFY(editor->lockedHint().isEmpty());
}

void tst_PlanningTools::legSides_data()
{
    QTest::addColumn<QByteArray>("orientation"); // Patient Orientation; "png" for no DICOM file at all
    QTest::addColumn<QByteArray>("laterality");
    QTest::addColumn<double>("offset");         // the knee moved across the image
    QTest::addColumn<QString>("answer");        // the leg button the user clicks, if asked
    QTest::addColumn<bool>("zeroMedial");       // the ruler, drawn left to right, counts from its medial end
    // On a PNG the image's left is the patient's right: a left knee's medial
    // side is on the image's left, where the ruler starts.
    QTest::newRow("PNG, told left") << QByteArray("png") << QByteArray() << 0.0 << "m_btnLeftLeg_ItemProperty" << true;
    QTest::newRow("PNG, told right") << QByteArray("png") << QByteArray() << 0.0 << "m_btnRightLeg_ItemProperty" << false;
    QTest::newRow("DICOM left") << QByteArray("L\\F") << QByteArray("L") << 0.0 << QString() << true;
    QTest::newRow("DICOM right") << QByteArray("L\\F") << QByteArray("R") << 0.0 << QString() << false;
    // The image mirrored: its right is the patient's right.
    QTest::newRow("DICOM right, mirrored view") << QByteArray("R\\F") << QByteArray("R") << 0.0 << QString() << true;
    // Both legs: the knee's half of the image says which.
    QTest::newRow("both legs, patient's left half") << QByteArray("L\\F") << QByteArray("B") << 180.0 << QString() << true;
    QTest::newRow("both legs, patient's right half") << QByteArray("L\\F") << QByteArray("B") << -180.0 << QString()
                                                     << false;
    QTest::newRow("DICOM without laterality, told right") << QByteArray("L\\F") << QByteArray() << 0.0
                                                          << "m_btnRightLeg_ItemProperty" << false;
}

// Which leg, and so which end of the plateau is medial: from the file, or
// asked once where the file does not say. A ruler counting from its lateral
// end is refused, with its "反向" right there.
void tst_PlanningTools::legSides()
{
    QFETCH(QByteArray, orientation);
    QFETCH(QByteArray, laterality);
    QFETCH(double, offset);
    QFETCH(QString, answer);
    QFETCH(bool, zeroMedial);
    if (orientation != "png") {
        DicomFile file(DicomFile::kDigitalXRay);
        file.setImage(700, 500, 8, 8, false, "MONOCHROME2");
        file.setPixels(QByteArray(700 * 500, char(90)));
        file.setText(0x0008, 0x0060, "CS", "DX");
        file.setText(0x0020, 0x0020, "CS", orientation);
        if (!laterality.isEmpty())
            file.setText(0x0020, 0x0062, "CS", laterality);
        const QString path = dir.filePath(QString("leg-%1.dcm").arg(QTest::currentDataTag()));
        QVERIFY(file.save(path));
        // The fixture's PNG goes first, as a user clears before opening.
        fx->button("m_btnClear_MenuBar");
        QVERIFY(!fx->operation->hasImage());
        fx->window->openImageFile(path);
        QTRY_VERIFY(fx->operation->hasImage());
    }
    const QPointF shift(offset, 0);
    LineItem *line = fx->drawCirclePointLine(m_hip + shift, m_ankle + shift);
    ScaleLineItem *ruler = fx->drawScaleLine(m_medial + shift, m_lateral + shift);
    QVERIFY(line && ruler);
    QVERIFY(ruler->countingEnds().p1().x() < ruler->countingEnds().p2().x());
    fx->key(Qt::Key_8);
    fx->click(fx->plan->endsOf(line).pointAt(0.3));
    fx->click(QLineF(ruler->countingEnds()).pointAt(0.15));
    fx->click(m_hinge + shift);
    fx->click(m_cut + shift);
    QCOMPARE(fx->status(), QString("添加截骨规划完成！"));
    auto *plan = dynamic_cast<OsteotomyItem *>(fx->plan->elements().last());
    QVERIFY(plan);
    auto *legs = fx->property->findChild<QWidget *>("m_qfLeg_ItemProperty");
    auto *reverse = fx->property->findChild<QPushButton *>("m_btnReversePlateau_ItemProperty");
    QUndoStack *history = fx->operation->undoStack();
    if (!answer.isEmpty()) {
        // Asked in the panel, nothing planned meanwhile.
        QVERIFY(plan->needsLeg());
        QVERIFY(legs->isVisible());
        QCOMPARE(reading(), QString("无法规划：请先选择左腿或右腿"));
        QCOMPARE(fx->property->findChild<QLabel *>("m_qlLegHint_ItemProperty")->text(),
                 QString("影像左侧为患者右侧，右侧为患者左侧"));
        QVERIFY(std::isnan(plan->shownAngle()));
        QCOMPARE(ruler->medialEnd(), -1);
        const int before = history->count();
        fx->property->findChild<QPushButton *>(answer)->click();
        QCOMPARE(history->count(), before + 1);
        QCOMPARE(plan->askedLeg(), answer.contains("Left") ? Leg::Left : Leg::Right);
        QVERIFY(!plan->legFromFile());
        // Asked once: a second plan on the image takes the answer.
        fx->key(Qt::Key_8);
        fx->click(fx->plan->endsOf(line).pointAt(0.35));
        fx->click(QLineF(ruler->countingEnds()).pointAt(0.2));
        fx->click(m_hinge + shift + QPointF(0, 6));
        fx->click(m_cut + shift + QPointF(0, 6));
        auto *second = dynamic_cast<OsteotomyItem *>(fx->plan->elements().last());
        QVERIFY(second && second != plan);
        QCOMPARE(second->askedLeg(), plan->askedLeg());
        QVERIFY(!second->needsLeg());
        fx->operation->slot_OnDeleteItem(second);
        fx->operation->slot_OnElementSelected(plan);
    } else {
        QVERIFY(!legs->isVisible());
        QVERIFY(plan->legFromFile());
    }
    QVERIFY(plan->leg() != Leg::Unknown);
    // The ends marked on the ruler, as the panel and the plan take them.
    QCOMPARE(ruler->medialEnd(), zeroMedial ? 0 : 1);
    if (zeroMedial) {
        QVERIFY2(plan->result().ok() && std::isfinite(plan->shownAngle()), qPrintable(reading()));
        QVERIFY(!reverse->isVisible());
        return;
    }
    QCOMPARE(reading(), QString("无法规划：平台比例尺的 0% 端应在内侧"));
    QVERIFY(std::isnan(plan->shownAngle()));
    QVERIFY(reverse->isVisible());
    const int before = history->count();
    reverse->click();
    QVERIFY(ruler->isReversed());
    QCOMPARE(history->count(), before + 1);
    QCOMPARE(fx->property->shownElement(), plan);
    QVERIFY2(plan->result().ok() && std::isfinite(plan->shownAngle()), qPrintable(reading()));
    QCOMPARE(ruler->medialEnd(), 0);
    QVERIFY(!reverse->isVisible());
    fx->key(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!ruler->isReversed());
    QVERIFY(std::isnan(plan->shownAngle()));
}

void tst_PlanningTools::osteotomyRefusals()
{
    // An upright weight-bearing line: whole pixels lie exactly on it.
    LineItem *line = fx->drawCirclePointLine({ 0, -230 }, { 0, 230 });
    ScaleLineItem *ruler = fx->drawScaleLine(m_medial, m_lateral);
    QVERIFY(line && ruler);
    QCOMPARE(fx->plan->endsOf(line), QLineF(0, -230, 0, 230));
    // The hinge clicked on the weight-bearing line itself.
    OsteotomyItem *plan = planOsteotomy(line, ruler, { 0, 100 }, m_cut);
    QVERIFY(plan);
    QCOMPARE(plan->hinge(), QPointF(0, 100));
    QCOMPARE(reading(), QString("无法规划：铰链点在负重线上"));
    QVERIFY(std::isnan(plan->shownAngle()));
    QCOMPARE(fx->operation->report()->measurementTable().cells().last().at(4), QString());
    // Nothing false drawn: only the cut and its handles.
    QVERIFY(QRectF(QPointF(0, 100), m_cut).normalized().adjusted(-20, -20, 20, 20).contains(plan->boundingRect()));
    fx->drag(plan->hinge(), m_hinge);
    QVERIFY(plan->result().ok());
    // A hinge by the ankle, far from the planned line: the turned ankle can
    // never reach it.
    fx->drag(plan->hinge(), { -50, 220 });
    QCOMPARE(plan->hinge(), QPointF(-50, 220));
    QCOMPARE(reading(), QString("无法规划：规划的负重线与踝关节中心绕铰链的轨迹不相交"));
    fx->drag(plan->hinge(), m_hinge);
    // The ruler deleted: nothing else goes; undo brings it back.
    fx->operation->slot_OnDeleteItem(ruler);
    QCOMPARE(fx->plan->elements().size(), 2);
    fx->operation->slot_OnElementSelected(plan);
    QCOMPARE(reading(), QString("无法规划：缺少胫骨平台比例尺：已被删除"));
    QVERIFY(std::isnan(plan->shownAngle()));
    fx->key(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(plan->result().ok() && std::isfinite(plan->shownAngle()));
    // The line hidden, then shown again.
    fx->history->rows().at(0)->findChild<QCheckBox *>()->click();
    fx->operation->slot_OnElementSelected(plan);
    QCOMPARE(reading(), QString("无法规划：负重线已被隐藏"));
    fx->history->rows().at(0)->findChild<QCheckBox *>()->click();
    fx->operation->slot_OnElementSelected(plan);
    QVERIFY2(reading().contains("\n矫正角 α："), qPrintable(reading()));
    // The line deleted.
    fx->operation->slot_OnDeleteItem(line);
    fx->operation->slot_OnElementSelected(plan);
    QCOMPARE(reading(), QString("无法规划：缺少负重线：已被删除"));
}

void tst_PlanningTools::undoAndFileRoundTrip()
{
    // The weight-bearing line between a hip found by three points and an
    // ankle found between two marks.
    fx->key(Qt::Key_5);
    for (double deg : { 150.0, 240.0, 330.0 })
        fx->click(m_hip + 25 * QPointF(std::cos(qDegreesToRadians(deg)), std::sin(qDegreesToRadians(deg))));
    fx->doubleClick(fx->plan->pendingCircles().value(0)->pos());
    fx->key(Qt::Key_6);
    fx->click(m_ankle + QPointF(-22, 2));
    fx->click(m_ankle + QPointF(22, -2));
    fx->doubleClick(fx->plan->pendingCircles().value(1)->pos());
    auto *line = dynamic_cast<LineItem *>(fx->plan->elements().value(0));
    QVERIFY(line);
    const QVector<QPointF> marks = fx->plan->circlesOf(line).at(1)->marks();
    QCOMPARE(marks.size(), 2);
    ScaleLineItem *ruler = fx->drawScaleLine(m_medial, m_lateral);
    OsteotomyItem *plan = planOsteotomy(line, ruler, m_hinge, m_cut);
    QVERIFY(plan);
    fx->key(Qt::Key_7);
    fx->click(fx->plan->endsOf(line).pointAt(0.2));
    fx->click(QLineF(m_medial, m_lateral).pointAt(0.9));
    QCOMPARE(fx->plan->elements().size(), 4);
    fx->operation->slot_OnElementSelected(plan);
    fx->property->findChild<QDoubleSpinBox *>("m_qsTarget_ItemProperty")->setValue(55);
    fx->operation->slot_OnEditCommitted();
    const QList<QStringList> table = fx->operation->report()->measurementTable().cells();
    QVector<ElementState> states;
    for (IItemQGraphics *e : fx->plan->elements())
        states << e->state();

    // Every step undone and redone: the same states and numbers.
    QUndoStack *history = fx->operation->undoStack();
    const int steps = history->count();
    for (int i = 0; i < steps; ++i)
        fx->key(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(fx->plan->elements().isEmpty());
    for (int i = 0; i < steps; ++i)
        fx->key(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(fx->plan->elements().size(), 4);
    for (int i = 0; i < 4; ++i)
        QVERIFY2(fx->plan->elements().at(i)->state() == states.at(i), qPrintable(QString::number(i)));
    QCOMPARE(fx->operation->report()->measurementTable().cells(), table);

    // Saved and opened again: inputs by row, the same readings.
    const QString path = dir.filePath("leg.calivern");
    TestSupport::answerNextFileDialog(path);
    fx->key(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(TestSupport::takePendingAnswer());
    const QByteArray saved = fx->operation->planFiles()->planFileBytes(path);
    QVERIFY(saved.contains("\"version\": 2"));
    QVERIFY(saved.contains("\"kind\": \"osteotomy\""));
    fx->button("m_btnClear_MenuBar");
    fx->window->openImageFile(path);
    QCOMPARE(fx->status(), QString("方案已打开！"));
    QCOMPARE(fx->plan->elements().size(), 4);
    QCOMPARE(fx->operation->report()->measurementTable().cells(), table);
    auto *reopened = dynamic_cast<OsteotomyItem *>(fx->plan->elements().at(2));
    QVERIFY(reopened);
    QCOMPARE(reopened->state().inputs,
             (QVector<quint64>{ fx->plan->elements().at(0)->elementId(), fx->plan->elements().at(1)->elementId() }));
    QCOMPARE(reopened->target(), 0.55);
    QCOMPARE(fx->plan->circlesOf(fx->plan->elements().at(0)).at(1)->marks(), marks);
    QCOMPARE(fx->operation->planFiles()->planFileBytes(path), saved);
}

QTEST_MAIN(tst_PlanningTools)
#include "tst_planningtools.moc"
