#include <QtTest>

#include <QGraphicsScene>
#include <QUndoStack>
#include <cmath>
#include <memory>

#include "items/lineitem.h"
#include "items/lineplacement.h"
#include "items/linesangleitem.h"
#include "items/osteotomyitem.h"
#include "items/scalelineitem.h"
#include "items/selectcircleitem.h"
#include "plan/calibration.h"
#include "plan/plan.h"
#include "plan/planeditor.h"
#include "plan/planfile.h"
#include "plan/readings.h"

namespace {

// A knee on a plain scene, built as the tools build it: the weight-bearing
// line between a hip and an ankle circle, a plateau ruler across it, a
// second line, the angle between the two lines and an osteotomy plan on
// the weight-bearing line and the ruler. Every notice of the plan and every
// reading told is written down, in order, by the elements' names.
struct Knee
{
    Knee()
        : plan(&scene)
        , editor(&plan)
        , readings(&plan)
    {
        hip = circle(QPointF(0, -300));
        ankle = circle(QPointF(40, 300));
        weightBearing = new LineItem;
        weightBearing->setCirclePointLine(true);
        plan.add(weightBearing);
        layBetween(weightBearing, hip->pos(), ankle->pos());
        plan.join(weightBearing);
        finish(weightBearing, "L");

        ruler = new ScaleLineItem;
        plan.add(ruler);
        layBetween(ruler, QPointF(-50, 0), QPointF(50, 0));
        finish(ruler, "R");

        other = new LineItem;
        plan.add(other);
        layBetween(other, QPointF(-100, -100), QPointF(100, 100));
        finish(other, "M");

        angle = new LinesAngleItem;
        angle->setInputs(weightBearing->elementId(), other->elementId(), QPointF(5, -200), QPointF(60, 60));
        plan.add(angle);
        finish(angle, "A");

        osteotomy = new OsteotomyItem;
        osteotomy->setInputs(weightBearing->elementId(), ruler->elementId());
        osteotomy->setHinge(QPointF(45, 30));
        osteotomy->setCutStart(QPointF(-45, 20));
        osteotomy->setTarget(0.625);
        osteotomy->setLeg(Leg::Left);
        plan.add(osteotomy);
        finish(osteotomy, "O");

        QObject::connect(&plan, &Plan::elementsChanged, [this](const QList<IItemQGraphics *> &elements, Plan::Changes what) {
            QStringList changed;
            for (IItemQGraphics *e : elements)
                changed << nameOf(e);
            notices << QStringLiteral("%1 %2").arg(changed.join(QLatin1Char(','))).arg(int(what), 0, 16);
        });
        QObject::connect(&readings, &Readings::readingChanged, [this](IItemQGraphics *e) { told << "reading " + nameOf(e); });
        QObject::connect(&readings, &Readings::lengthChanged, [this](IItemQGraphics *e, double pixels) {
            told << "length " + nameOf(e);
            lengths[e] = pixels;
        });
        QObject::connect(&readings, &Readings::crossesAt, [this](IItemQGraphics *e, double ratio) {
            told << "crossesAt " + nameOf(e);
            ratios[e] = ratio;
        });
        QObject::connect(&readings, &Readings::crossingChanged, [this](IItemQGraphics *e, bool crosses, double, bool, const QString &) {
            told << QStringLiteral("crossing %1 %2").arg(nameOf(e), crosses ? "yes" : "no");
        });
    }

    SelectCircleItem *circle(const QPointF &centre)
    {
        auto *c = new SelectCircleItem;
        c->setPos(centre);
        c->setSize(20, 20);
        plan.add(c, true);
        names.insert(c, centre.y() < 0 ? QStringLiteral("hip") : QStringLiteral("ankle"));
        return c;
    }
    void finish(IItemQGraphics *e, const QString &name)
    {
        e->setName(name);
        names.insert(e, name);
        // As the frame finishes what a tool made: the plan follows it.
        plan.tell({ e }, Plan::Came);
        editor.finish(e, QStringLiteral("添加"));
    }
    // By the name it was given when finished (a rename changes none).
    QString nameOf(IItemQGraphics *e) const { return names.value(e, QStringLiteral("?")); }
    void forget()
    {
        notices.clear();
        told.clear();
    }

    QGraphicsScene scene;
    Plan plan;
    PlanEditor editor;
    Readings readings;
    SelectCircleItem *hip = nullptr;
    SelectCircleItem *ankle = nullptr;
    LineItem *weightBearing = nullptr;
    ScaleLineItem *ruler = nullptr;
    LineItem *other = nullptr;
    LinesAngleItem *angle = nullptr;
    OsteotomyItem *osteotomy = nullptr;
    QHash<IItemQGraphics *, QString> names;
    QStringList notices;
    QStringList told;
    QHash<IItemQGraphics *, double> lengths;
    QHash<IItemQGraphics *, double> ratios;
};

QString hex(Plan::Changes what)
{
    return QString::number(int(what), 16);
}

double cross(const QPointF &a, const QPointF &b)
{
    return a.x() * b.y() - a.y() * b.x();
}

double dot(const QPointF &a, const QPointF &b)
{
    return a.x() * b.x() + a.y() * b.y();
}

// The correction an osteotomy plan must find, from the geometry alone: the
// ankle turned about the hinge until the line from the hip through it
// crosses the plateau (from its 0 % end) at the target.
double expectedAlpha(const QPointF &hip, const QPointF &ankle, const QLineF &plateau, const QPointF &hinge, double target)
{
    const QPointF t = plateau.pointAt(target);
    const QPointF d = (t - hip) / QLineF(hip, t).length();
    // |hip + s d - hinge| = |ankle - hinge|, the root beyond the target.
    const QPointF off = hip - hinge;
    const double radius = QLineF(hinge, ankle).length();
    const double b = dot(off, d);
    const double c = dot(off, off) - radius * radius;
    const double s = -b + std::sqrt(b * b - c);
    const QPointF planned = hip + s * d;
    return std::atan2(cross(ankle - hinge, planned - hinge), dot(ankle - hinge, planned - hinge)) * 180.0 / M_PI;
}

// Where `line` crosses the segment `ruler`, as a fraction from its first end.
double crossingAlong(const QLineF &ruler, const QLineF &line)
{
    const QPointF r = ruler.p2() - ruler.p1();
    const QPointF l = line.p2() - line.p1();
    return cross(line.p1() - ruler.p1(), l) / cross(r, l);
}

} // namespace

// The plan and its readings without a window: which notices each edit
// gives, and what the readings tell after it, in which order.
class tst_Readings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void notices_data();
    void notices();
    void chainsFollowInOrder();
    void undoAndRedoRestoreReadings();
    void alphaTipAfterAStep();
    void calibrationAndStepsSayWhy_data();
    void calibrationAndStepsSayWhy();
    void cyclesRefused_data();
    void cyclesRefused();
};

enum class Edit { MoveCircle, MoveRuler, HideRuler, ReverseRuler, Calibrate, Rename, Delete, Undo, Redo };
Q_DECLARE_METATYPE(Edit)

void tst_Readings::notices_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QStringList>("notices");
    QTest::addColumn<QStringList>("told");
    const QString shapePlace = hex(Plan::Shape | Plan::Place);
    // The line is laid again between its circles first; what is built on it
    // reads it, then its length and its crossing are told.
    QTest::newRow("move a circle") << Edit::MoveCircle << QStringList{ "L " + shapePlace }
                                   << QStringList{ "reading A", "reading O", "length L", "crossesAt L", "crossing L yes" };
    // A ruler moved: every line's crossing (the panels' order), then the
    // plan on it.
    QTest::newRow("move the ruler") << Edit::MoveRuler << QStringList{ "R " + hex(Plan::Place) }
                                    << QStringList{ "crossesAt L", "crossing L yes", "crossesAt M", "crossing M yes", "reading O" };
    QTest::newRow("hide the ruler") << Edit::HideRuler << QStringList{ "R " + hex(Plan::Shown) }
                                    << QStringList{ "crossing L no", "crossing M no", "reading O" };
    QTest::newRow("reverse the ruler") << Edit::ReverseRuler << QStringList{ "R " + hex(Plan::Counting) }
                                       << QStringList{ "reading O", "crossesAt L", "crossing L yes", "crossesAt M",
                                                       "crossing M yes" };
    // The wedge's gap reads in millimetres now; angles have no scale.
    QTest::newRow("calibrate") << Edit::Calibrate << QStringList{ " " + hex(Plan::Scale) } << QStringList{ "reading O" };
    QTest::newRow("rename") << Edit::Rename << QStringList{ "M " + hex(Plan::Looks) } << QStringList();
    QTest::newRow("delete the ruler") << Edit::Delete << QStringList{ "R " + hex(Plan::Left) }
                                      << QStringList{ "reading O", "crossing L no", "crossing M no" };
    // A step of the history: everything it changed, in the order the items
    // lie (the circle below its line), and every crossing.
    QTest::newRow("undo a move") << Edit::Undo << QStringList{ "ankle,L " + hex(Plan::Whole) }
                                 << QStringList{ "reading A", "reading O", "crossesAt L", "crossing L yes", "crossesAt M",
                                                 "crossing M yes" };
    QTest::newRow("redo a move") << Edit::Redo << QStringList{ "ankle,L " + hex(Plan::Whole) }
                                 << QStringList{ "reading A", "reading O", "crossesAt L", "crossing L yes", "crossesAt M",
                                                 "crossing M yes" };
}

void tst_Readings::notices()
{
    QFETCH(Edit, edit);
    QFETCH(QStringList, notices);
    QFETCH(QStringList, told);
    Knee knee;
    if (edit == Edit::Undo || edit == Edit::Redo) {
        knee.ankle->setPos(knee.ankle->pos() + QPointF(20, 0));
        knee.plan.reshaped(knee.ankle);
        QVERIFY(knee.editor.commit(QStringLiteral("移动")));
        if (edit == Edit::Redo)
            knee.plan.history()->undo();
    }
    double before = 0.0;
    QVERIFY(Readings::settableRatio(knee.plan, knee.weightBearing, &before));
    QVERIFY(std::fabs(before - 0.5) > 0.05);
    knee.forget();
    switch (edit) {
    case Edit::MoveCircle:
        knee.ankle->setPos(knee.ankle->pos() + QPointF(20, 0));
        knee.plan.reshaped(knee.ankle);
        break;
    case Edit::MoveRuler:
        knee.ruler->setPos(knee.ruler->pos() + QPointF(0, 10));
        knee.plan.reshaped(knee.ruler);
        break;
    case Edit::HideRuler:
        knee.editor.setShown(knee.ruler, false, QStringLiteral("显示/隐藏"));
        break;
    case Edit::ReverseRuler:
        QVERIFY(knee.editor.reverseRuler(knee.ruler, QStringLiteral("反向")));
        break;
    case Edit::Calibrate:
        knee.editor.calibrate(0.25);
        break;
    case Edit::Rename:
        knee.editor.rename(knee.other, QStringLiteral("股骨轴线"), QStringLiteral("命名"));
        break;
    case Edit::Delete:
        knee.editor.remove(knee.ruler, QStringLiteral("删除"));
        knee.plan.tell({ knee.ruler }, Plan::Left);
        break;
    case Edit::Undo:
        knee.plan.history()->undo();
        break;
    case Edit::Redo:
        knee.plan.history()->redo();
        break;
    }
    QCOMPARE(knee.notices, notices);
    QVERIFY2(knee.told == told, qPrintable(knee.told.join(" | ")));
    // Counted from the other end, the same crossing reads the rest of the ruler.
    if (edit == Edit::ReverseRuler)
        QVERIFY(std::fabs(knee.ratios.value(knee.weightBearing) - (1.0 - before)) < 1e-12);
}

// circle -> its line -> the angle and the plan on the line: after one drag
// step each reads what the step before it made, so that its numbers are
// those of the new geometry, worked out here from the points alone.
void tst_Readings::chainsFollowInOrder()
{
    Knee knee;
    QVERIFY2(knee.osteotomy->result().ok(), qPrintable(knee.osteotomy->result().refusal));
    const double alphaBefore = knee.osteotomy->result().alpha;
    const QLineF plateau = knee.ruler->countingEnds();
    QVERIFY(std::fabs(alphaBefore - expectedAlpha(knee.hip->pos(), knee.ankle->pos(), plateau, QPointF(45, 30), 0.625)) < 1e-9);
    const double angleBefore = knee.angle->shownAngle();

    knee.ankle->setPos(QPointF(-25, 310));
    knee.plan.reshaped(knee.ankle);
    const QLineF laid(knee.hip->pos(), knee.ankle->pos());
    // The line itself lies between the circles again.
    QCOMPARE(knee.plan.endsOf(knee.weightBearing), laid);
    QVERIFY(QLineF(knee.weightBearing->laidEnds().p1(), laid.p1()).length() < 1e-3);
    QVERIFY(QLineF(knee.weightBearing->laidEnds().p2(), laid.p2()).length() < 1e-3);
    QVERIFY(std::fabs(knee.lengths.value(knee.weightBearing) - laid.length()) < 1e-9);
    QVERIFY(std::fabs(knee.ratios.value(knee.weightBearing) - crossingAlong(plateau, laid)) < 1e-9);
    const double alpha = expectedAlpha(knee.hip->pos(), knee.ankle->pos(), plateau, QPointF(45, 30), 0.625);
    QVERIFY2(std::fabs(knee.osteotomy->result().alpha - alpha) < 1e-9,
             qPrintable(QStringLiteral("%1 vs %2").arg(knee.osteotomy->result().alpha).arg(alpha)));
    QVERIFY(std::fabs(alpha - alphaBefore) > 1.0);
    // The angle between the lines turned by what the weight-bearing line turned.
    const double turned = QLineF(QPointF(0, -300), QPointF(40, 300)).angleTo(laid);
    const double turnedBy = std::fabs(std::remainder(turned, 180.0));
    QVERIFY2(std::fabs(std::fabs(knee.angle->shownAngle() - angleBefore) - turnedBy) < 1e-6,
             qPrintable(QStringLiteral("%1 -> %2 by %3").arg(angleBefore).arg(knee.angle->shownAngle()).arg(turnedBy)));
}

// A step back puts every reading exactly where it was, a step forward
// exactly where the edit left it.
void tst_Readings::undoAndRedoRestoreReadings()
{
    Knee knee;
    struct Numbers
    {
        double crossing;
        double length;
        double alpha;
        double angle;
    };
    auto numbers = [&knee] {
        // A step tells the crossings; the length is read as the panel reads it.
        return Numbers{ knee.ratios.value(knee.weightBearing), knee.weightBearing->laidEnds().length(),
                        knee.osteotomy->result().alpha, knee.angle->shownAngle() };
    };
    knee.plan.tell({ knee.weightBearing }, Plan::Whole);
    const Numbers before = numbers();
    knee.hip->setPos(QPointF(-35, -290));
    knee.plan.reshaped(knee.hip);
    QVERIFY(knee.editor.commit(QStringLiteral("移动")));
    const Numbers after = numbers();
    QVERIFY(after.crossing != before.crossing);
    QVERIFY(after.alpha != before.alpha);
    QVERIFY(after.angle != before.angle);
    for (int round = 0; round < 2; ++round) {
        knee.plan.history()->undo();
        const Numbers back = numbers();
        QCOMPARE(back.crossing, before.crossing);
        QCOMPARE(back.length, before.length);
        QCOMPARE(back.alpha, before.alpha);
        QCOMPARE(back.angle, before.angle);
        knee.plan.history()->redo();
        const Numbers again = numbers();
        QCOMPARE(again.crossing, after.crossing);
        QCOMPARE(again.length, after.length);
        QCOMPARE(again.alpha, after.alpha);
        QCOMPARE(again.angle, after.angle);
    }
}

// An edit of the plan's line that moves its correction by more than a
// degree says so once the step is made, after the step's own words; an
// edit of the plan itself says nothing.
void tst_Readings::alphaTipAfterAStep()
{
    Knee knee;
    QStringList tips;
    QObject::connect(&knee.readings, &Readings::tip, [&tips](TipLevel level, const QString &text) {
        tips << QStringLiteral("%1 %2").arg(int(level)).arg(text);
    });
    const double before = knee.osteotomy->result().alpha;
    // Farther out on the side it stands: the wedge stays a closing one.
    knee.ankle->setPos(QPointF(60, 300));
    knee.plan.reshaped(knee.ankle);
    QVERIFY(knee.editor.commit(QStringLiteral("移动")));
    // Not at once: the step's own tip comes first.
    QVERIFY(tips.isEmpty());
    QTRY_COMPARE(tips.size(), 1);
    QCOMPARE(tips.first(), QStringLiteral("0 截骨规划的矫正角 α 由 %1° 变为 %2°")
                               .arg(before, 0, 'f', 1)
                               .arg(knee.osteotomy->result().alpha, 0, 'f', 1));
    knee.osteotomy->setTarget(0.5);
    knee.plan.tell({ knee.osteotomy }, Plan::Looks);
    QVERIFY(knee.editor.commit(QStringLiteral("修改目标比例")));
    knee.plan.history()->undo();
    knee.plan.history()->undo();
    // The undone move speaks again; the target's own steps do not.
    QTRY_COMPARE(tips.size(), 2);
    QCoreApplication::processEvents();
    QCOMPARE(tips.size(), 2);
}

// What the status line says of a calibration and of undo and redo, and
// that a refused calibration changes nothing and leaves no step.
void tst_Readings::calibrationAndStepsSayWhy_data()
{
    QTest::addColumn<double>("pixels");
    QTest::addColumn<double>("millimetres");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("fits") << 100.0 << 25.0 << QString();
    QTest::newRow("no length") << 0.0 << 10.0 << QString("线段长度为零，无法标定！");
    QTest::newRow("no millimetres") << 100.0 << 0.0 << QString("线段长度为零，无法标定！");
    QTest::newRow("too coarse") << 0.7 << 2000.0 << QString("标定结果不合理：1 像素 = 2857.1 毫米（应在 0.001–100 毫米之间）");
    QTest::newRow("too fine") << 11000.0 << 0.01 << QString("标定结果不合理：1 像素 = 0.00000090909 毫米（应在 0.001–100 毫米之间）");
}

void tst_Readings::calibrationAndStepsSayWhy()
{
    QFETCH(double, pixels);
    QFETCH(double, millimetres);
    QFETCH(QString, refusal);
    Knee knee;
    const int steps = knee.plan.history()->count();
    QCOMPARE(knee.editor.calibrateOn(pixels, millimetres), refusal);
    QString said;
    if (!refusal.isEmpty()) {
        QCOMPARE(knee.plan.history()->count(), steps);
        QCOMPARE(knee.plan.calibration()->millimetresPerPixel(), 1.0);
        return;
    }
    QCOMPARE(knee.plan.calibration()->millimetresPerPixel(), millimetres / pixels);
    QVERIFY(knee.editor.step(false, &said));
    QCOMPARE(said, QString("已撤销：标定"));
    QCOMPARE(knee.plan.calibration()->millimetresPerPixel(), 1.0);
    QVERIFY(knee.editor.step(true, &said));
    QCOMPARE(said, QString("已重做：标定"));
    QCOMPARE(knee.plan.calibration()->millimetresPerPixel(), millimetres / pixels);
    QVERIFY(!knee.editor.step(true, &said));
    QCOMPARE(said, QString("没有可重做的操作！"));
    while (knee.plan.history()->canUndo())
        knee.plan.history()->undo();
    QVERIFY(!knee.editor.step(false, &said));
    QCOMPARE(said, QString("没有可撤销的操作！"));
}

void tst_Readings::cyclesRefused_data()
{
    // Rows of two lines, two angles on them and a plan: the inputs of rows
    // 3..5 (from 1; 0 for none).
    QTest::addColumn<QList<QVector<quint64>>>("inputs");
    QTest::addColumn<QString>("why");
    QTest::newRow("a chain") << QList<QVector<quint64>>{ { 1, 2 }, { 1, 2 }, { 0, 0 } } << QString();
    QTest::newRow("itself") << QList<QVector<quint64>>{ { 3, 2 }, { 1, 2 }, { 1, 0 } } << "第 3 个元素所依据的元素无效";
    QTest::newRow("two on each other") << QList<QVector<quint64>>{ { 4, 2 }, { 3, 2 }, { 1, 0 } }
                                       << "第 3 个元素依据的元素又依据它本身";
    QTest::newRow("three round") << QList<QVector<quint64>>{ { 1, 4 }, { 5, 2 }, { 3, 0 } }
                                 << "第 3 个元素依据的元素又依据它本身";
    QTest::newRow("a cycle after a chain") << QList<QVector<quint64>>{ { 1, 2 }, { 5, 2 }, { 4, 0 } }
                                           << "第 4 个元素依据的元素又依据它本身";
}

// A plan file whose elements are built on each other round in a cycle is
// refused, with its reason: nothing drawn can be, and the readings would
// have no order to follow.
void tst_Readings::cyclesRefused()
{
    QFETCH(QList<QVector<quint64>>, inputs);
    QFETCH(QString, why);
    PlanDocument doc;
    doc.image.relativePath = QStringLiteral("leg.png");
    doc.image.absolutePath = QStringLiteral("/data/leg.png");
    doc.image.size = QSize(700, 500);
    doc.image.sha256 = QByteArray(64, 'a');
    for (int i = 0; i < 2; ++i) {
        PlanDocument::Element line;
        line.kind = QStringLiteral("line");
        line.state.body = QRectF(0, 0, 0.2, 100);
        line.state.width = 3;
        doc.elements << line;
    }
    const QStringList kinds{ "linesAngle", "linesAngle", "osteotomy" };
    for (int i = 0; i < 3; ++i) {
        PlanDocument::Element e;
        e.kind = kinds.at(i);
        e.state.width = 2;
        e.state.inputs = inputs.at(i);
        doc.elements << e;
    }
    PlanDocument read;
    QString reason;
    const PlanFile::Result result = PlanFile::read(PlanFile::write(doc), &read, &reason);
    if (why.isEmpty()) {
        QVERIFY2(result == PlanFile::Read, qPrintable(reason));
        QCOMPARE(read.elements.size(), 5);
        return;
    }
    QCOMPARE(int(result), int(PlanFile::Damaged));
    QCOMPARE(reason, why);
    QCOMPARE(PlanFile::refusal(result, reason), QStringLiteral("方案文件已损坏（%1），未打开！").arg(why));
}

QTEST_MAIN(tst_Readings)
#include "tst_readings.moc"
