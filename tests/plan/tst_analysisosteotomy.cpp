#include <QtTest>

#include <QApplication>
#include <QFile>
#include <QGraphicsScene>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUndoStack>
#include <cmath>

#include "app/darkstyle.h"
#include "imaging/openimage.h"
#include "items/landmarkitem.h"
#include "items/leganalysisitem.h"
#include "items/osteotomyitem.h"
#include "operation/opertaionframe.h"
#include "panels/itempropertyframe.h"
#include "plan/plan.h"
#include "plan/plancanvas.h"
#include "plan/planeditor.h"
#include "plan/planfile.h"
#include "plan/planfiles.h"
#include "plan/plankeeper.h"
#include "plan/readings.h"
#include "report/measurementtable.h"
#include "support/barecanvas.h"
#include "support/planevectors.h"
#include "support/screencolours.h"
#include "support/syntheticleg.h"
#include "support/testsupport.h"
#include "support/windowfixture.h"

Q_DECLARE_METATYPE(SyntheticLeg::Shape)

namespace {

using namespace PlaneVectors;

// What a correction about the hinge makes of the leg, worked out here in
// the leg's own frame (x lateral, y distal, the knee at the origin) from the
// points alone: the ankle turned about the hinge until the line from the hip
// through it meets the plateau at the target, then measured.
struct Predicted
{
    bool made = false;
    double alpha = 0;      // + valgising (MPTA grows)
    double mptaAfter = 0;  // the tibial axis turned with its fragment
    double mhka = 0;       // + varus
    double mad = 0;        // + the line passes medial of the knee
    double wbl = 0;
    double mpta = 0;       // before
};

Predicted predict(const SyntheticLeg &leg, const QPointF &ankle, const QPointF &hinge, double targetPercent)
{
    Predicted p;
    const QPointF knee(0, 0);
    const QPointF hip = leg.hip();
    const QPointF m = leg.medialPlateau();
    const QPointF l = leg.lateralPlateau();
    const QPointF target = m + targetPercent / 100.0 * (l - m);
    // hip + s (target − hip) at the ankle's distance from the hinge: the
    // distal root.
    const QPointF d = target - hip;
    const QPointF f = hip - hinge;
    const double r2 = dot(ankle - hinge, ankle - hinge);
    const double a = dot(d, d), b = 2 * dot(f, d), c = dot(f, f) - r2;
    const double disc = b * b - 4 * a * c;
    if (disc < 0)
        return p;
    const double s = (-b + std::sqrt(disc)) / (2 * a);
    const QPointF moved = hip + s * d;
    const double theta = std::atan2(cross(ankle - hinge, moved - hinge), dot(ankle - hinge, moved - hinge));
    p.mpta = angleBetween(m - l, ankle - knee);
    p.mptaAfter = angleBetween(m - l, turned(ankle - knee, theta));
    p.alpha = p.mptaAfter - p.mpta;
    const QPointF line = moved - hip;
    const double side = cross(line, knee - hip);
    const double mhka = angleBetween(knee - hip, moved - knee);
    p.mhka = side < 0 ? mhka : -mhka;
    const double distance = std::fabs(side) / std::hypot(line.x(), line.y());
    p.mad = side < 0 ? distance : -distance;
    const QPointF across = l - m;
    p.wbl = 100.0 * cross(hip - m, line) / cross(across, line);
    p.made = true;
    return p;
}

bool writtenAs(double written, double expected)
{
    return std::fabs(written - expected) <= 0.05 + 1e-6;
}

// The first number a text writes, as it writes it.
double firstNumber(const QString &text)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(\\d+\\.\\d)")).match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : std::nan("");
}

QString lineOf(const OsteotomyItem *plan, const QString &label)
{
    for (const LegAnalysisItem::Line &line : plan->predictedLines()) {
        if (line.label == label)
            return line.text;
    }
    return QString();
}

Alignment::NormState normOf(const OsteotomyItem *plan, const QString &label)
{
    for (const LegAnalysisItem::Line &line : plan->predictedLines()) {
        if (line.label == label)
            return line.norm;
    }
    return Alignment::NormState::NoNorm;
}

// A synthetic leg's landmarks, the analysis on them and an osteotomy planned
// on the analysis about a hinge given in the leg's frame.
struct LegPlan
{
    LegPlan(const SyntheticLeg::Shape &shape, const QPointF &hinge, const QPointF &cut, double target = 0.625)
        : leg(shape)
        , plan(&scene)
        , editor(&plan)
        , readings(&plan)
    {
        const Alignment::Input in = leg.input();
        LegFrame frame;
        const QPointF medial = in.medial / std::hypot(in.medial.x(), in.medial.y());
        frame.towardLeft = shape.rightLeg ? medial : -medial;
        frame.directionsFromFile = true;
        frame.laterality = shape.rightLeg ? 'R' : 'L';
        plan.setLegFrame(frame);
        if (shape.mmPerPixel > 0)
            editor.calibrate(shape.mmPerPixel);
        const Alignment::Landmarks &l = in.landmarks;
        QVector<quint64> ids;
        const QPointF points[] = { l.hipCentre,   l.kneeCentre, l.condyles[0], l.condyles[1],
                                   l.plateau[0], l.plateau[1], l.ankleCentre };
        for (const QPointF &at : points) {
            auto *point = new LandmarkItem;
            point->setPos(at);
            plan.add(point);
            finish(point);
            landmarks << point;
            ids << point->elementId();
        }
        while (ids.size() < LegAnalysisItem::InputCount)
            ids << 0;
        analysis = new LegAnalysisItem;
        analysis->setElementColor(ScreenColours::kNormal);
        analysis->setInputs(ids);
        plan.add(analysis);
        finish(analysis);
        osteotomy = new OsteotomyItem;
        osteotomy->setElementColor(ScreenColours::kNormal);
        osteotomy->setAnalysis(analysis->elementId());
        osteotomy->setHinge(leg.toImage(hinge));
        osteotomy->setCutStart(leg.toImage(cut));
        osteotomy->setTarget(target);
        plan.add(osteotomy);
        finish(osteotomy);
    }
    ~LegPlan() { plan.history()->clear(); }

    void finish(IItemQGraphics *e)
    {
        plan.markFinished(e);
        editor.finish(e, QStringLiteral("添加"));
        plan.tell({ e }, Plan::Came);
    }
    // What the table's summary beneath its rows says for a label of the
    // plan's (the last element's).
    QString summary(const QString &label) const
    {
        const MeasurementTable table = MeasurementTable::of(plan);
        if (table.plans().isEmpty() || !table.plans().last().title.contains(QStringLiteral("截骨规划")))
            return QStringLiteral("(no summary of the plan)");
        for (const auto &line : table.plans().last().lines) {
            if (line.first == label)
                return line.second;
        }
        return QString();
    }

    SyntheticLeg leg;
    QGraphicsScene scene;
    Plan plan;
    PlanEditor editor;
    Readings readings;
    QList<LandmarkItem *> landmarks;
    LegAnalysisItem *analysis = nullptr;
    OsteotomyItem *osteotomy = nullptr;
};

SyntheticLeg::Shape legShape(double mldfa, double mpta, double jlca, bool right, bool mirrored)
{
    SyntheticLeg::Shape s;
    s.mldfa = mldfa;
    s.mpta = mpta;
    s.jlca = jlca;
    s.rightLeg = right;
    s.mirrored = mirrored;
    return s;
}

} // namespace

// An osteotomy plan on a leg's analysis: the values the correction leaves,
// each against the turn of the ankle about the hinge worked out here; the
// plan following a landmark's drag, lacking its analysis and coming back
// with undo; its file; and the tool that starts at the hinge.
class tst_AnalysisOsteotomy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void predictedValuesAreTheGeometry_data();
    void predictedValuesAreTheGeometry();
    void dragRecomputesAndUndoRestores();
    void hingeOnTheFemurIsRefused();
    void ankleNeverTurnedAboveThePlateau();
    void landmarkDeletedTakesTheAnalysisAndItsPlan();
    void lackingTheAnalysis_data();
    void lackingTheAnalysis();
    void fileRoundTrips_data();
    void fileRoundTrips();
    void fileRefuses_data();
    void fileRefuses();
    void toolStartsAtTheHinge();

private:
    QTemporaryDir dir;
};

void tst_AnalysisOsteotomy::initTestCase()
{
    QApplication::setStyle(new DarkStyle);
    QVERIFY(TestSupport::writeImage(dir.filePath("legs.png"), 800, 600));
}

void tst_AnalysisOsteotomy::predictedValuesAreTheGeometry_data()
{
    QTest::addColumn<SyntheticLeg::Shape>("shape");
    // In the leg's frame: x lateral, y distal, the knee centre at the origin.
    QTest::addColumn<QPointF>("hinge");
    QTest::addColumn<QPointF>("cut");
    QTest::addColumn<double>("target");
    const QPointF lateralHinge(28, 18), medialCut(-32, 30);
    const QPointF medialHinge(-28, 18), lateralCut(32, 30);
    QTest::newRow("varus right") << legShape(88.0, 82.0, 1.0, true, false) << lateralHinge << medialCut << 62.5;
    QTest::newRow("varus left") << legShape(88.0, 82.0, 1.0, false, false) << lateralHinge << medialCut << 62.5;
    QTest::newRow("varus left mirrored, to 55 %") << legShape(87.0, 83.5, 0.5, false, true) << lateralHinge
                                                 << medialCut << 55.0;
    QTest::newRow("valgus right") << legShape(86.0, 93.5, 0.5, true, false) << medialHinge << lateralCut << 50.0;
    QTest::newRow("valgus left mirrored") << legShape(85.0, 94.0, 1.0, false, true) << medialHinge << lateralCut
                                          << 45.0;
    SyntheticLeg::Shape lax = legShape(88.5, 83.0, 4.5, true, false);
    QTest::newRow("varus right, lax joint") << lax << lateralHinge << medialCut << 62.5;
    lax.rightLeg = false;
    lax.tilt = 6.0;
    QTest::newRow("varus left tilted, lax joint") << lax << lateralHinge << medialCut << 62.5;
    // The femur deformed: corrected at the tibia, MPTA ends above 95°.
    QTest::newRow("femoral varus, steep after") << legShape(95.0, 87.0, 1.0, true, false) << lateralHinge
                                                << medialCut << 62.5;
    SyntheticLeg::Shape unscaled = legShape(88.0, 84.0, 1.5, true, false);
    unscaled.mmPerPixel = 0.0;
    QTest::newRow("unscaled right") << unscaled << lateralHinge << medialCut << 62.5;
}

// Every predicted value the panel's reading, the table's summary and the
// canvas give equals the correction worked out here, to the 0.1 written,
// with its side and sense in words and its norm's state.
void tst_AnalysisOsteotomy::predictedValuesAreTheGeometry()
{
    QFETCH(SyntheticLeg::Shape, shape);
    QFETCH(QPointF, hinge);
    QFETCH(QPointF, cut);
    QFETCH(double, target);
    LegPlan p(shape, hinge, cut, target / 100.0);
    QVERIFY2(p.analysis->lacking().isEmpty(), qPrintable(p.analysis->lacking()));
    QVERIFY2(p.osteotomy->predicts(), qPrintable(p.osteotomy->readingText()));
    QVERIFY(p.osteotomy->onAnalysis());
    QCOMPARE(p.osteotomy->analysis(), p.analysis->elementId());
    QCOMPARE(p.osteotomy->leg(), shape.rightLeg ? Leg::Right : Leg::Left);
    QVERIFY(p.osteotomy->legFromFile());
    QVERIFY(!p.osteotomy->needsLeg());

    const Predicted e = predict(p.leg, p.leg.ankle(), hinge, target);
    QVERIFY(e.made);
    // The check of the check: the leg's own MPTA, and a correction the
    // plan's row below can tell from no correction at all.
    QVERIFY(std::fabs(e.mpta - shape.mpta) < 1e-9);
    QVERIFY(std::fabs(e.wbl - target) < 1e-6);
    QVERIFY(std::fabs(e.alpha) > 2.0);

    // The correction angle and its way.
    const QString reading = p.osteotomy->readingText();
    QVERIFY2(reading.contains(QString("矫正角 α：%1°").arg(std::fabs(e.alpha), 0, 'f', 1)), qPrintable(reading));
    QVERIFY2(reading.contains(e.alpha > 0 ? "外翻矫正" : "内翻矫正"), qPrintable(reading));

    const QString mpta = lineOf(p.osteotomy, "预计 MPTA + α");
    QVERIFY2(writtenAs(firstNumber(mpta), e.mptaAfter), qPrintable(mpta));
    const double shownMpta = std::round(e.mptaAfter * 10) / 10;
    const bool inside = shownMpta >= 85.0 && shownMpta <= 90.0;
    QCOMPARE(normOf(p.osteotomy, "预计 MPTA + α"), inside ? Alignment::NormState::Inside : Alignment::NormState::Outside);
    QVERIFY2(mpta.contains(inside ? "（正常 85–90°）" : "（超出正常 85–90°）"), qPrintable(mpta));
    if (shape.mldfa > 93)
        QVERIFY2(e.mptaAfter > 95.0, qPrintable(QString::number(e.mptaAfter)));

    const QString mhka = lineOf(p.osteotomy, "预计 mHKA");
    QVERIFY2(writtenAs(firstNumber(mhka), std::fabs(e.mhka)), qPrintable(mhka));
    QVERIFY2(mhka.startsWith(e.mhka > 0 ? "内翻" : "外翻"), qPrintable(mhka));
    const QString mad = lineOf(p.osteotomy, "预计 MAD");
    QVERIFY2(writtenAs(firstNumber(mad), std::fabs(e.mad)), qPrintable(mad));
    QVERIFY2(mad.startsWith(e.mad > 0 ? "内侧" : "外侧"), qPrintable(mad));
    QVERIFY2(mad.contains(shape.mmPerPixel > 0 ? " mm" : " 像素"), qPrintable(mad));
    const QString wbl = lineOf(p.osteotomy, "预计 WBL");
    QVERIFY2(writtenAs(firstNumber(wbl), target), qPrintable(wbl));
    const QString jlca = lineOf(p.osteotomy, "预计 JLCA");
    QVERIFY2(writtenAs(firstNumber(jlca), shape.jlca), qPrintable(jlca));
    QVERIFY2(jlca.endsWith("（不变）"), qPrintable(jlca));

    // A lax joint takes (JLCA − 2°)/2 of the correction: both given.
    const QString laxAlpha = lineOf(p.osteotomy, "考虑关节松弛 α");
    const QString laxMpta = lineOf(p.osteotomy, "考虑关节松弛 MPTA + α");
    if (shape.jlca > 2.0) {
        const double reduced = std::fabs(e.alpha) - (shape.jlca - 2.0) / 2.0;
        QVERIFY2(writtenAs(firstNumber(laxAlpha), reduced), qPrintable(laxAlpha));
        QVERIFY2(laxAlpha.contains(QString("未考虑松弛 α %1°").arg(std::fabs(e.alpha), 0, 'f', 1)), qPrintable(laxAlpha));
        const double laxAfter = e.mpta + (e.alpha > 0 ? reduced : -reduced);
        QVERIFY2(writtenAs(firstNumber(laxMpta), laxAfter), qPrintable(laxMpta));
        QVERIFY(p.osteotomy->texts().contains(QString("考虑关节松弛 α %1°").arg(reduced, 0, 'f', 1)));
    } else {
        QVERIFY(laxAlpha.isEmpty());
        QVERIFY(laxMpta.isEmpty());
        QVERIFY(!reading.contains("考虑关节松弛"));
    }

    // The panel's reading and the table's summary say the same lines.
    for (const LegAnalysisItem::Line &line : p.osteotomy->predictedLines()) {
        QVERIFY2(reading.contains(line.label + " " + line.text), qPrintable(line.label));
        QCOMPARE(p.summary(line.label), line.text);
    }
    QVERIFY(p.summary("矫正角 α").startsWith(QString("%1°").arg(std::fabs(e.alpha), 0, 'f', 1)));
    // The canvas writes α and the predicted MPTA beside the hinge, the MPTA
    // in its norm's colour.
    const QStringList canvas = p.osteotomy->texts();
    QVERIFY2(canvas.value(0).startsWith(QString("α %1°").arg(std::fabs(e.alpha), 0, 'f', 1)), qPrintable(canvas.join('|')));
    QCOMPARE(canvas.last(), QString("MPTA + α %1°").arg(e.mptaAfter, 0, 'f', 1));
    QCOMPARE(p.osteotomy->predictedColour(), inside ? ScreenColours::kGreenTip : ScreenColours::kOrangeTip);
    // As drawn: the box beside the hinge holds the predicted MPTA in its
    // norm's colour, and nothing in the other one's.
    const QVector<IItemQGraphics::Label> labels = p.osteotomy->labels();
    QCOMPARE(labels.size(), 1);
    const QRectF box = labels.at(0).box.translated(p.osteotomy->labelOffset(0) / p.osteotomy->viewScale());
    QImage image(box.size().toSize() + QSize(1, 1), QImage::Format_RGB32);
    image.fill(QColor(20, 20, 20));
    {
        QPainter painter(&image);
        p.scene.render(&painter, QRectF(QPointF(), box.size()), box);
    }
    auto countOf = [&](const QColor &colour) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - colour.red()) < 30 && std::abs(c.green() - colour.green()) < 30
                    && std::abs(c.blue() - colour.blue()) < 30)
                    ++count;
            }
        }
        return count;
    };
    QVERIFY(countOf(inside ? ScreenColours::kGreenTip : ScreenColours::kOrangeTip) > 20);
    // (The plan warns in orange of a plan that adds to the deviation: none here.)
    QVERIFY(p.osteotomy->warningText().isEmpty());
    QCOMPARE(countOf(inside ? ScreenColours::kOrangeTip : ScreenColours::kGreenTip), 0);
}

// A landmark dragged: the plan's predicted values are those of the moved
// leg; one undo brings every word back.
void tst_AnalysisOsteotomy::dragRecomputesAndUndoRestores()
{
    const QPointF hinge(28, 18), cut(-32, 30);
    LegPlan p(legShape(88.0, 83.0, 1.0, true, false), hinge, cut);
    const QString before = p.osteotomy->readingText();
    const QStringList canvasBefore = p.osteotomy->texts();
    const QString summaryBefore = p.summary("预计 MPTA + α");
    LandmarkItem *ankle = p.landmarks.at(LegAnalysisItem::AnkleCentre);
    const QPointF to = p.leg.ankle() + QPointF(-18, 4);
    ankle->setPos(p.leg.toImage(to));
    p.plan.reshaped(ankle);
    const Predicted was = predict(p.leg, p.leg.ankle(), hinge, 62.5);
    const Predicted now = predict(p.leg, to, hinge, 62.5);
    QVERIFY(std::fabs(now.alpha - was.alpha) > 1.0);
    QVERIFY(std::fabs(now.mpta - was.mpta) > 1.0);
    QVERIFY(p.osteotomy->readingText() != before);
    QVERIFY2(writtenAs(firstNumber(lineOf(p.osteotomy, "预计 MPTA + α")), now.mptaAfter),
             qPrintable(lineOf(p.osteotomy, "预计 MPTA + α")));
    QVERIFY(writtenAs(firstNumber(lineOf(p.osteotomy, "预计 mHKA")), std::fabs(now.mhka)));
    QVERIFY(writtenAs(firstNumber(lineOf(p.osteotomy, "预计 MAD")), std::fabs(now.mad)));
    QVERIFY(writtenAs(firstNumber(lineOf(p.osteotomy, "预计 WBL")), 62.5));
    QVERIFY(p.osteotomy->readingText().contains(QString("矫正角 α：%1°").arg(std::fabs(now.alpha), 0, 'f', 1)));
    QCOMPARE(p.osteotomy->texts().last(), QString("MPTA + α %1°").arg(now.mptaAfter, 0, 'f', 1));
    QCOMPARE(p.summary("预计 MPTA + α"), lineOf(p.osteotomy, "预计 MPTA + α"));

    QVERIFY(p.editor.commit(QStringLiteral("移动")));
    p.plan.history()->undo();
    QCOMPARE(p.osteotomy->readingText(), before);
    QCOMPARE(p.osteotomy->texts(), canvasBefore);
    QCOMPARE(p.summary("预计 MPTA + α"), summaryBefore);
}

// The analysis names the hip: a hinge clicked above the plateau makes no plan,
// rather than one that turns the femur about it and calls the hip the ankle.
void tst_AnalysisOsteotomy::hingeOnTheFemurIsRefused()
{
    LegPlan p(legShape(88.0, 83.0, 1.0, false, false), QPointF(28, -40), QPointF(-32, -30));
    QVERIFY(!p.osteotomy->predicts());
    QVERIFY(!p.osteotomy->reads());
    QCOMPARE(p.osteotomy->readingText(), QStringLiteral("无法规划：铰链点不在胫骨一侧"));
    QVERIFY(p.osteotomy->texts().isEmpty());
    // Moved below the plateau, the same plan reads, on the analysis's own hip.
    p.osteotomy->setHinge(p.leg.toImage(QPointF(28, 18)));
    p.osteotomy->setCutStart(p.leg.toImage(QPointF(-32, 30)));
    p.plan.tell({ p.osteotomy }, Plan::Shape);
    QVERIFY(p.osteotomy->predicts());
    QCOMPARE(p.osteotomy->result().hip, p.analysis->result().leg.hip);
    QCOMPARE(p.osteotomy->result().ankle, p.analysis->result().leg.ankle);
}

// The knee centre deleted: the analysis that cannot read without it, and the
// plan on the analysis, go with it in one step and come back with its undo.
void tst_AnalysisOsteotomy::landmarkDeletedTakesTheAnalysisAndItsPlan()
{
    LegPlan p(legShape(88.0, 82.0, 1.0, false, false), QPointF(28, 18), QPointF(-32, 30));
    const QString before = p.osteotomy->readingText();
    LandmarkItem *knee = p.landmarks.at(LegAnalysisItem::KneeCentre);
    QCOMPARE(p.plan.builtOn(knee), (QList<IItemQGraphics *>{ p.analysis, p.osteotomy }));
    const int steps = p.plan.history()->count();
    p.editor.remove(knee, QStringLiteral("删除"));
    QCOMPARE(p.plan.history()->count(), steps + 1);
    QVERIFY(!p.plan.holds(knee));
    QVERIFY(!p.plan.holds(p.analysis));
    QVERIFY(!p.plan.holds(p.osteotomy));
    p.plan.history()->undo();
    QVERIFY(p.plan.holds(knee) && p.plan.holds(p.analysis) && p.plan.holds(p.osteotomy));
    QCOMPARE(p.osteotomy->readingText(), before);
    QVERIFY(p.osteotomy->predicts());
}

// A leg dragged out of shape, its hip just beneath the plateau's line and
// the hinge far off: the ankle's circle about the hinge meets the line from
// the hip to the target first on the hip's side of the plateau. An ankle
// turned there lies above the joint; the plan takes the crossing beyond the
// plateau, and the corrected leg, whose weight-bearing line would run almost
// along the plateau, gets no predicted values rather than an unreadable WBL.
void tst_AnalysisOsteotomy::ankleNeverTurnedAboveThePlateau()
{
    LegPlan p(legShape(88.0, 83.0, 1.0, false, false), QPointF(28, 18), QPointF(-32, 30));
    QVERIFY(p.osteotomy->predicts());
    QVERIFY(!p.leg.medialPointsRight());
    const QPointF hip(34.0149, 77.087), knee(26.9464, 36.0606), ankle(89.1608, -55.676);
    const QPointF medialPlateau(-154.149, 59.0443), lateralPlateau(-105.012, 60.6294);
    const QPointF at[] = { hip, knee, QPointF(-127.995, -59.8368), QPointF(68.1585, 32.8904),
                           medialPlateau, lateralPlateau, ankle };
    for (int i = 0; i < p.landmarks.size(); ++i) {
        p.landmarks.at(i)->setPos(at[i]);
        p.plan.reshaped(p.landmarks.at(i));
    }
    const QPointF hinge(-133.147, -108.182);
    p.osteotomy->setHinge(hinge);
    p.osteotomy->setCutStart(QPointF(28.9277, 47.1562));
    p.plan.tell({ p.osteotomy }, Plan::Shape);
    // The analysis reads this leg (its WBL far outside the plateau).
    QVERIFY(p.analysis->lacking().isEmpty());
    QVERIFY(p.analysis->result().wbl.ok());
    QCOMPARE(p.analysis->result().leg.medialPlateau, medialPlateau);

    const Planning::OsteotomyResult &r = p.osteotomy->result();
    QVERIFY(r.ok());
    QCOMPARE(r.hip, hip);
    const QPointF plateau = lateralPlateau - medialPlateau;
    auto side = [&](const QPointF &q) { return cross(plateau, q - medialPlateau); };
    // The turned ankle beyond the plateau, as the ankle was, on the ankle's
    // circle about the hinge and on the line from the hip through the target.
    QVERIFY2(side(r.plannedAnkle) * side(ankle) > 0,
             qPrintable(QString("turned ankle at (%1, %2)").arg(r.plannedAnkle.x()).arg(r.plannedAnkle.y())));
    QVERIFY(std::fabs(QLineF(hinge, r.plannedAnkle).length() - QLineF(hinge, ankle).length()) < 1e-6);
    const QPointF target = medialPlateau + 0.625 * plateau;
    QVERIFY(std::fabs(cross(r.plannedAnkle - hip, target - hip)) / QLineF(hip, r.plannedAnkle).length() < 1e-6);
    QVERIFY(dot(r.plannedAnkle - hip, target - hip) > 0);

    QVERIFY(!p.osteotomy->predicts());
    const QString text = p.osteotomy->readingText();
    QVERIFY2(text.endsWith(QStringLiteral("\n无法预计矫正后数值：关节线与力线几乎平行")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("预计 ")), qPrintable(text));
    QVERIFY(lineOf(p.osteotomy, "预计 WBL").isEmpty());
    for (const QString &line : p.osteotomy->texts())
        QVERIFY2(!line.startsWith(QStringLiteral("MPTA + α")), qPrintable(line));
}

void tst_AnalysisOsteotomy::lackingTheAnalysis_data()
{
    QTest::addColumn<int>("what");
    QTest::addColumn<QString>("lacking");
    // 0: the analysis deleted, 1: hidden, 2: its knee centre hidden.
    QTest::newRow("analysis deleted") << 0 << "无法规划：缺少下肢力线分析：已被删除";
    QTest::newRow("analysis hidden") << 1 << "无法规划：下肢力线分析已被隐藏";
    QTest::newRow("knee hidden") << 2 << "无法规划：下肢力线分析标志点膝关节中心已被隐藏";
    // 3: the film no longer says which leg, and nobody has answered.
    QTest::newRow("leg not told") << 3 << "无法规划：请先在下肢力线分析中选择左腿或右腿";
}

// Without its analysis the plan draws only what the user placed and says
// what it lacks; undo brings the plan and its predictions back.
void tst_AnalysisOsteotomy::lackingTheAnalysis()
{
    QFETCH(int, what);
    QFETCH(QString, lacking);
    LegPlan p(legShape(88.0, 82.0, 1.0, false, false), QPointF(28, 18), QPointF(-32, 30));
    const QString before = p.osteotomy->readingText();
    QVERIFY(p.osteotomy->predicts());
    IItemQGraphics *gone = what == 2 ? static_cast<IItemQGraphics *>(p.landmarks.at(LegAnalysisItem::KneeCentre))
                                     : static_cast<IItemQGraphics *>(p.analysis);
    const LegFrame frame = p.plan.legFrame();
    if (what == 3) {
        LegFrame untold = frame;
        untold.laterality = 0;
        p.plan.setLegFrame(untold);
    } else if (what == 1 || what == 2) {
        p.editor.setShown(gone, false, QStringLiteral("隐藏"));
    } else {
        p.editor.remove(gone, QStringLiteral("删除"));
        p.plan.tell({ gone }, Plan::Left);
    }
    QVERIFY(p.plan.elements().contains(p.osteotomy));
    QCOMPARE(p.osteotomy->readingText(), lacking);
    QVERIFY(!p.osteotomy->predicts());
    QVERIFY(p.osteotomy->predictedLines().isEmpty());
    QVERIFY(p.osteotomy->texts().isEmpty());
    QVERIFY(p.osteotomy->labels().isEmpty());
    QCOMPARE(p.summary("状态"), lacking);
    if (what == 3)
        p.plan.setLegFrame(frame);
    else
        p.plan.history()->undo();
    QCOMPARE(p.osteotomy->readingText(), before);
    QVERIFY(p.osteotomy->predicts());
}

void tst_AnalysisOsteotomy::fileRoundTrips_data()
{
    QTest::addColumn<bool>("analysisDeleted");
    QTest::newRow("on its analysis") << false;
    QTest::newRow("its analysis deleted") << true;
}

// The plan is written, read and drawn again: the same bytes, one input
// naming the analysis (or none left), and the same reading.
void tst_AnalysisOsteotomy::fileRoundTrips()
{
    QFETCH(bool, analysisDeleted);
    LegPlan p(legShape(88.0, 82.0, 3.0, false, false), QPointF(28, 18), QPointF(-32, 30), 0.6);
    p.osteotomy->setName(QStringLiteral("左胫骨截骨"));
    if (analysisDeleted) {
        p.editor.remove(p.analysis, QStringLiteral("删除"));
        p.plan.tell({ p.analysis }, Plan::Left);
    }
    BareCanvas canvas;
    PlanDocument doc = PlanKeeper(&p.plan, &canvas).capture(canvas.image, QByteArray(64, 'b'), "/tmp/leg.calivern");
    doc.image.size = QSize(3000, 3000);
    const QByteArray bytes = PlanFile::write(doc);
    const QJsonObject root = QJsonDocument::fromJson(bytes).object();
    QCOMPARE(root.value("version").toInt(), 3);
    const QJsonArray elements = root.value("elements").toArray();
    const QJsonObject written = elements.last().toObject();
    QCOMPARE(written.value("kind").toString(), QString("osteotomy"));
    QCOMPARE(written.value("inputs").toArray(), QJsonArray{ analysisDeleted ? 0 : 8 });

    PlanDocument read;
    QString why;
    QCOMPARE(PlanFile::read(bytes, &read, &why), PlanFile::Read);
    QGraphicsScene scene;
    Plan again(&scene);
    again.setLegFrame(LegFrame{ p.plan.towardPatientLeft(), true, 'L', QPointF() });
    PlanEditor editor(&again);
    editor.calibrate(p.leg.shape().mmPerPixel);
    Readings readings(&again);
    const QList<IItemQGraphics *> drawn = PlanKeeper(&again, &canvas).draw(read);
    QCOMPARE(drawn.size(), elements.size());
    PlanDocument doc2 = PlanKeeper(&again, &canvas).capture(canvas.image, QByteArray(64, 'b'), "/tmp/leg.calivern");
    doc2.image.size = doc.image.size;
    QCOMPARE(PlanFile::write(doc2), bytes);
    const auto *plan = OsteotomyItem::from(drawn.last());
    QVERIFY(plan);
    QVERIFY(plan->onAnalysis());
    QCOMPARE(plan->name(), QString("左胫骨截骨"));
    QCOMPARE(plan->readingText(), p.osteotomy->readingText());
    QCOMPARE(plan->predicts(), !analysisDeleted);
    if (!analysisDeleted) {
        QCOMPARE(plan->analysis(), drawn.at(7)->elementId());
        QVERIFY(plan->readingText().contains("考虑关节松弛 α"));
    } else {
        QCOMPARE(plan->readingText(), QString("无法规划：缺少下肢力线分析：已被删除"));
    }
    again.history()->clear();
}

void tst_AnalysisOsteotomy::fileRefuses_data()
{
    QTest::addColumn<QJsonValue>("inputs");
    QTest::addColumn<bool>("reads");
    // Rows 1..7 the landmarks, 8 the analysis, 9 the plan.
    QTest::newRow("the analysis") << QJsonValue(QJsonArray{ 8 }) << true;
    QTest::newRow("the analysis deleted") << QJsonValue(QJsonArray{ 0 }) << true;
    QTest::newRow("a landmark") << QJsonValue(QJsonArray{ 1 }) << false;
    QTest::newRow("itself") << QJsonValue(QJsonArray{ 9 }) << false;
    QTest::newRow("beyond the list") << QJsonValue(QJsonArray{ 12 }) << false;
    QTest::newRow("the analysis and more") << QJsonValue(QJsonArray{ 8, 0 }) << false;
    QTest::newRow("the analysis as the ruler") << QJsonValue(QJsonArray{ 0, 8 }) << false;
    QTest::newRow("three") << QJsonValue(QJsonArray{ 8, 0, 0 }) << false;
    QTest::newRow("fraction") << QJsonValue(QJsonArray{ 7.5 }) << false;
}

// A plan on an analysis names it alone; anything else in its one input, or
// an analysis beside other inputs, is refused as damaged.
void tst_AnalysisOsteotomy::fileRefuses()
{
    QFETCH(QJsonValue, inputs);
    QFETCH(bool, reads);
    LegPlan p(legShape(88.0, 82.0, 1.0, true, false), QPointF(28, 18), QPointF(-32, 30));
    BareCanvas canvas;
    PlanDocument doc = PlanKeeper(&p.plan, &canvas).capture(canvas.image, QByteArray(64, 'b'), "/tmp/leg.calivern");
    doc.image.size = QSize(3000, 3000);
    QJsonObject root = QJsonDocument::fromJson(PlanFile::write(doc)).object();
    QJsonArray elements = root.value("elements").toArray();
    QCOMPARE(elements.size(), 9);
    QJsonObject plan = elements.at(8).toObject();
    QCOMPARE(plan.value("inputs").toArray(), QJsonArray{ 8 });
    plan.insert("inputs", inputs);
    elements[8] = plan;
    root.insert("elements", elements);
    PlanDocument read;
    QString why;
    const PlanFile::Result result = PlanFile::read(QJsonDocument(root).toJson(), &read, &why);
    QCOMPARE(int(result), int(reads ? PlanFile::Read : PlanFile::Damaged));
    QCOMPARE(why.isEmpty(), reads);
    if (!reads)
        QVERIFY2(why.contains("第 9 个元素"), qPrintable(why));
    else
        QCOMPARE(read.elements.at(8).state.inputs.size(), 1);
}

// Through the window: with an analysis that reads, "截骨规划" starts at the
// hinge and plans on the analysis whose knee is nearest it; with the
// analyses hidden it asks for the weight-bearing line as it always has.
void tst_AnalysisOsteotomy::toolStartsAtTheHinge()
{
    TestSupport::clearRecoveryCopies();
    QScopedPointer<WindowFixture> window(new WindowFixture(dir.filePath("legs.png")));
    WindowFixture &fx = *window;
    QVERIFY(fx.ready());
    // Two legs on the film, in pixels: the right on the image's left, the
    // left on its right, each analysis told its leg.
    auto shaped = [](bool right) {
        SyntheticLeg::Shape s = legShape(88.0, 82.0, 1.0, right, false);
        s.mmPerPixel = 0.0;
        s.femurLength = 200.0;
        s.tibiaLength = 170.0;
        return s;
    };
    const SyntheticLeg right(shaped(true)), left(shaped(false));
    const QPointF rightKnee(-170, -20), leftKnee(170, -20);
    auto place = [](const SyntheticLeg &leg, const QPointF &knee, const QPointF &legPoint) {
        return leg.toImage(legPoint) - leg.toImage(QPointF(0, 0)) + knee;
    };
    const QString path = dir.filePath("legs.calivern");
    QVERIFY(fx.operation->planFiles()->savePlanTo(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    QJsonArray elements;
    auto addLeg = [&](const SyntheticLeg &leg, const QPointF &knee, const QString &side) {
        const Alignment::Landmarks l = leg.input().landmarks;
        const QPointF points[] = { l.hipCentre, l.kneeCentre, l.condyles[0], l.condyles[1],
                                   l.plateau[0], l.plateau[1], l.ankleCentre };
        QJsonArray rows;
        for (const QPointF &at : points) {
            const QPointF there = at - leg.toImage(QPointF(0, 0)) + knee;
            elements.append(QJsonObject{ { "kind", "landmark" }, { "name", "标志点" }, { "visible", true }, { "width", 2 },
                                         { "position", QJsonArray{ there.x(), there.y() } } });
            rows.append(elements.size());
        }
        rows.append(0);
        rows.append(0);
        elements.append(QJsonObject{ { "kind", "legAnalysis" }, { "name", "下肢力线分析" }, { "visible", true },
                                     { "width", 2 }, { "landmarks", rows }, { "leg", side } });
    };
    addLeg(right, rightKnee, "right");
    addLeg(left, leftKnee, "left");
    root.insert("version", 3);
    root.insert("elements", elements);
    fx.button("m_btnClear_MenuBar");
    QVERIFY(fx.operation->planFiles()->openPlan(QJsonDocument(root).toJson(), path));
    QCOMPARE(fx.plan->elements().size(), 16);
    const auto *rightAnalysis = LegAnalysisItem::from(fx.plan->elements().at(7));
    const auto *leftAnalysis = LegAnalysisItem::from(fx.plan->elements().at(15));
    QVERIFY(rightAnalysis && leftAnalysis);
    QVERIFY2(leftAnalysis->lacking().isEmpty(), qPrintable(leftAnalysis->lacking()));
    QVERIFY2(rightAnalysis->lacking().isEmpty(), qPrintable(rightAnalysis->lacking()));

    // The left leg's plan: a lateral hinge, the cut from medial.
    const QPointF hinge = fx.snapped(place(left, leftKnee, QPointF(28, 18)));
    const QPointF cut = fx.snapped(place(left, leftKnee, QPointF(-32, 30)));
    fx.key(Qt::Key_8);
    QCOMPARE(fx.status(), QString("请单击铰链点！"));
    fx.click(hinge);
    QCOMPARE(fx.status(), QString("请单击截骨线起点！"));
    fx.click(cut);
    QCOMPARE(fx.status(), QString("添加截骨规划完成！"));
    auto *plan = const_cast<OsteotomyItem *>(OsteotomyItem::from(fx.plan->elements().last()));
    QVERIFY(plan);
    QVERIFY(plan->onAnalysis());
    QCOMPARE(plan->analysis(), leftAnalysis->elementId());
    QCOMPARE(plan->leg(), Leg::Left);
    QVERIFY(plan->predicts());
    QVERIFY(std::fabs(plan->hinge().x() - hinge.x()) < 1e-9 && std::fabs(plan->hinge().y() - hinge.y()) < 1e-9);
    // What the correction leaves, against the geometry of the points the
    // plan stands on (in pixels, the knee moved to where it was placed).
    const QPointF knee = leftAnalysis->result().leg.knee;
    const QPointF inLeg = (plan->hinge() - knee);
    // The left leg is drawn unmirrored: lateral is the image's right.
    const Predicted e = predict(left, left.ankle(), QPointF(inLeg.x(), inLeg.y()), 62.5);
    QVERIFY(e.made);
    QVERIFY2(writtenAs(firstNumber(lineOf(plan, "预计 MPTA + α")), e.mptaAfter), qPrintable(plan->readingText()));
    // The panel shows the plan's reading with its predictions; the leg is
    // the analysis's, not asked again here.
    auto *label = fx.property->findChild<QLabel *>("m_qlReading_ItemProperty");
    auto *predicted = fx.property->findChild<QLabel *>("m_qlPredicted_ItemProperty");
    QVERIFY(label && predicted);
    QTRY_COMPARE(label->text(), plan->planText());
    QVERIFY(plan->readingText().startsWith(plan->planText() + "\n预计 MPTA + α "));
    QVERIFY(predicted->isVisible());
    QTextDocument html;
    html.setHtml(predicted->text());
    QStringList wanted;
    for (const LegAnalysisItem::Line &line : plan->predictedLines())
        wanted << line.label + " " + line.text;
    QCOMPARE(html.toPlainText().split('\n'), wanted);
    // The predicted MPTA in the colour of its norm, judged here.
    const double shownMpta = std::round(e.mptaAfter * 10) / 10;
    const QColor mptaColour = shownMpta >= 85.0 && shownMpta <= 90.0 ? ScreenColours::kGreenTip : ScreenColours::kOrangeTip;
    QVERIFY2(predicted->text().contains(QString("<span style=\"color:%1\">预计 MPTA + α ").arg(mptaColour.name())),
             qPrintable(predicted->text()));
    // WBL has no norm: written in the panel's own colour.
    QVERIFY(predicted->text().contains("<br>预计 WBL "));
    QVERIFY(!fx.property->findChild<QPushButton *>("m_btnLeftLeg_ItemProperty")->isVisible());

    // Nearer the right knee: the right leg's analysis.
    fx.key(Qt::Key_8);
    fx.click(fx.snapped(place(right, rightKnee, QPointF(28, 18))));
    fx.click(fx.snapped(place(right, rightKnee, QPointF(-32, 30))));
    QCOMPARE(fx.status(), QString("添加截骨规划完成！"));
    const auto *second = OsteotomyItem::from(fx.plan->elements().last());
    QVERIFY(second && second != plan);
    QCOMPARE(second->analysis(), rightAnalysis->elementId());
    QCOMPARE(second->leg(), Leg::Right);

    // No analysis that reads: the old way, its first tip and its refusal.
    fx.operation->planFiles()->savePlanTo(path);
    QJsonArray hidden = elements;
    for (int row : { 7, 15 }) {
        QJsonObject analysis = hidden.at(row).toObject();
        analysis.insert("visible", false);
        hidden[row] = analysis;
    }
    root.insert("elements", hidden);
    fx.button("m_btnClear_MenuBar");
    QVERIFY(fx.operation->planFiles()->openPlan(QJsonDocument(root).toJson(), path));
    fx.key(Qt::Key_8);
    QCOMPARE(fx.status(), QString("请单击负重线（由股骨头中心到踝关节中心的圆点直线）！"));
    fx.click(hinge);
    QCOMPARE(fx.status(), QString("请单击一条圆点直线作为负重线！"));
    window.reset();
    TestSupport::clearRecoveryCopies();
}

QTEST_MAIN(tst_AnalysisOsteotomy)
#include "tst_analysisosteotomy.moc"
