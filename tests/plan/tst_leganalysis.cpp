#include <QtTest>

#include <QGraphicsScene>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QUndoStack>
#include <cmath>

#include "canvas/labellayout.h"
#include "imaging/openimage.h"
#include "items/landmarkitem.h"
#include "items/leganalysisitem.h"
#include "items/lineitem.h"
#include "items/lineplacement.h"
#include "plan/elementkinds.h"
#include "plan/plan.h"
#include "plan/plancanvas.h"
#include "plan/planeditor.h"
#include "plan/planfile.h"
#include "plan/plankeeper.h"
#include "plan/readings.h"
#include "panels/itempropertyframe.h"
#include "report/measurementtable.h"
#include "support/barecanvas.h"
#include "support/planevectors.h"
#include "support/screencolours.h"
#include "support/syntheticleg.h"

Q_DECLARE_METATYPE(SyntheticLeg::Shape)

namespace {

using namespace PlaneVectors;

// What a leg of the given ankle reads, worked out here in the leg's own
// frame (mm, x lateral, y distal, the knee at the origin) from the points
// alone: mHKA (+ varus), MAD (+ the line passes medial of the knee), WBL %
// from the medial edge and MPTA.
struct Expected
{
    double mhka, mad, wbl, mpta;
};

Expected expectedFor(const SyntheticLeg &leg, const QPointF &ankle)
{
    const QPointF knee(0, 0);
    const QPointF hip = leg.hip();
    const QPointF line = ankle - hip;
    // y runs distal and x lateral: the knee lies lateral of the line when
    // this is negative, and the line then passes medial of it (varus).
    const double side = cross(line, knee - hip);
    Expected e;
    const double mhka = angleBetween(knee - hip, ankle - knee);
    e.mhka = side < 0 ? mhka : -mhka;
    const double distance = std::fabs(side) / std::hypot(line.x(), line.y());
    e.mad = side < 0 ? distance : -distance;
    const QPointF m = leg.medialPlateau();
    const QPointF across = leg.lateralPlateau() - m;
    // hip + s·line = m + t·across
    const double t = cross(hip - m, line) / cross(across, line);
    e.wbl = 100.0 * t;
    e.mpta = angleBetween(m - leg.lateralPlateau(), ankle - knee);
    return e;
}

// A synthetic leg's landmarks put into a plan, and the analysis on them.
struct LegPlan
{
    LegPlan(const SyntheticLeg::Shape &shape, bool sideFromFile = true)
        : leg(shape)
        , plan(&scene)
        , editor(&plan)
        , readings(&plan)
    {
        const Alignment::Input in = leg.input();
        // The file says which leg, and the picture's rows which way the
        // patient's left is; a right knee's medial side faces it.
        LegFrame frame;
        const QPointF medial = in.medial / std::hypot(in.medial.x(), in.medial.y());
        frame.towardLeft = shape.rightLeg ? medial : -medial;
        frame.directionsFromFile = true;
        frame.laterality = sideFromFile ? (shape.rightLeg ? 'R' : 'L') : 0;
        plan.setLegFrame(frame);
        if (shape.mmPerPixel > 0)
            editor.calibrate(shape.mmPerPixel);
        const Alignment::Landmarks &l = in.landmarks;
        QVector<quint64> ids;
        const QPointF points[] = { l.hipCentre,   l.kneeCentre, l.condyles[0], l.condyles[1], l.plateau[0],
                                   l.plateau[1], l.ankleCentre, l.plafond[0],  l.plafond[1] };
        const int count = l.hasPlafond ? 9 : 7;
        for (int i = 0; i < count; ++i) {
            auto *point = new LandmarkItem;
            point->setPos(points[i]);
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
    }
    ~LegPlan() { plan.history()->clear(); }

    void finish(IItemQGraphics *e)
    {
        plan.markFinished(e);
        editor.finish(e, QStringLiteral("添加"));
        plan.tell({ e }, Plan::Came);
    }
    void drag(LandmarkItem *point, const QPointF &to)
    {
        point->setPos(to);
        plan.reshaped(point);
    }

    SyntheticLeg leg;
    QGraphicsScene scene;
    Plan plan;
    PlanEditor editor;
    Readings readings;
    QList<LandmarkItem *> landmarks;
    LegAnalysisItem *analysis = nullptr;
};

// The first number a text writes, as it writes it.
double firstNumber(const QString &text)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(\\d+\\.\\d)")).match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : std::nan("");
}

// The line of a value, as the panel and the table give it.
QString lineOf(const LegAnalysisItem *analysis, const QString &label)
{
    for (const LegAnalysisItem::Line &line : analysis->lines()) {
        if (line.label == label)
            return line.text;
    }
    return QString();
}

// What the table's summary beneath its rows says for a label.
QString summaryOf(const Plan &plan, const QString &label)
{
    const MeasurementTable table = MeasurementTable::of(plan);
    for (const MeasurementTable::PlanSummary &summary : table.plans()) {
        for (const auto &line : summary.lines) {
            if (line.first == label)
                return line.second;
        }
    }
    return QString();
}

// Within the 0.1 the value is written to (and a hair for the rounding of a
// value that ends in 5).
bool writtenAs(double written, double expected)
{
    return std::fabs(written - expected) <= 0.05 + 1e-6;
}

} // namespace

// One leg's analysis as an element of the plan, without a window: the
// values its panel lines, its table and its canvas give for legs whose
// values are known from their construction, a landmark's drag, deletion,
// undo, the plan file and the texts drawn beside their arcs.
class tst_LegAnalysis : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void valuesAreTheConstruction_data();
    void valuesAreTheConstruction();
    void dragChangesTheValues_data();
    void dragChangesTheValues();
    void lackingSaysWhatAndUndoBringsItBack_data();
    void lackingSaysWhatAndUndoBringsItBack();
    void landmarksLieAboveTheirAnalysis();
    void planRoundTripsThroughItsFile();
    void fileRefusesWhatIsNoLandmark_data();
    void fileRefusesWhatIsNoLandmark();
    void textsStandBesideTheirArcsApart();
    void panelListsValuesInTheirColours();
    void panelAsksTheLegTheFileDoesNotSay();
};

void tst_LegAnalysis::valuesAreTheConstruction_data()
{
    QTest::addColumn<SyntheticLeg::Shape>("shape");
    QTest::addColumn<bool>("sideFromFile");
    auto shape = [](double mldfa, double mpta, double jlca, bool opensLaterally, bool right, bool mirrored) {
        SyntheticLeg::Shape s;
        s.mldfa = mldfa;
        s.mpta = mpta;
        s.jlca = jlca;
        s.opensLaterally = opensLaterally;
        s.rightLeg = right;
        s.mirrored = mirrored;
        return s;
    };
    QTest::newRow("varus right") << shape(88.0, 82.0, 1.0, true, true, false) << true;
    QTest::newRow("varus left") << shape(88.0, 82.0, 1.0, true, false, false) << true;
    QTest::newRow("valgus right") << shape(83.0, 91.5, 0.5, false, true, false) << true;
    QTest::newRow("valgus left mirrored") << shape(83.0, 91.5, 0.5, false, false, true) << true;
    QTest::newRow("varus right mirrored") << shape(89.0, 84.0, 3.5, true, true, true) << true;
    SyntheticLeg::Shape tilted = shape(92.0, 86.0, 2.5, false, false, false);
    tilted.tilt = 7.0;
    tilted.withPlafond = true;
    tilted.mldta = 93.5;
    tilted.lateralClickedFirst = true;
    QTest::newRow("femoral varus left tilted, plafond, lateral first") << tilted << true;
    SyntheticLeg::Shape asked = shape(87.0, 80.0, 1.5, true, false, true);
    asked.withPlafond = true;
    QTest::newRow("varus left asked") << asked << false;
    SyntheticLeg::Shape unscaled = shape(86.0, 84.5, 0.0, true, true, false);
    unscaled.mmPerPixel = 0.0;
    QTest::newRow("unscaled right") << unscaled << true;
}

// Every value the panel's lines, the table's summary and the canvas write
// is the construction's, to 0.1, with its side in words; the norm's state
// is the one the value lies in by the norms written here.
void tst_LegAnalysis::valuesAreTheConstruction()
{
    QFETCH(SyntheticLeg::Shape, shape);
    QFETCH(bool, sideFromFile);
    LegPlan p(shape, sideFromFile);
    if (!sideFromFile) {
        QCOMPARE(p.analysis->lacking(), QString("请先选择左腿或右腿"));
        QVERIFY(p.analysis->lines().isEmpty());
        p.analysis->setLeg(shape.rightLeg ? Leg::Right : Leg::Left);
        p.plan.tell({ p.analysis }, Plan::Counting);
    }
    QCOMPARE(p.analysis->lacking(), QString());
    QCOMPARE(p.analysis->legFromFile(), sideFromFile);
    QCOMPARE(p.analysis->leg(), shape.rightLeg ? Leg::Right : Leg::Left);

    const double mhka = p.leg.mhkaVarus();
    const double mad = p.leg.madMedial();
    const double wbl = p.leg.wblPercent();
    struct Want
    {
        QString label;
        double value;
        QString word;  // the side's word before the number ("" for none)
        int norm;      // 0 none, 1 inside, 2 outside, 3 unknown
    };
    auto inside = [](double v, double low, double high) {
        const double shown = std::round(v * 10) / 10;
        return shown >= low && shown <= high ? 1 : 2;
    };
    QList<Want> wants{
        { "mHKA", std::fabs(mhka), mhka > 0 ? "内翻" : "外翻", inside(std::fabs(mhka), 0, 3) },
        { "MAD", std::fabs(mad), mad > 0 ? "内侧" : "外侧",
          shape.mmPerPixel > 0 ? (mad > 0 ? inside(mad, 1, 15) : 2) : 3 },
        { "WBL", wbl, "", 0 },
        { "mLDFA", shape.mldfa, "", inside(shape.mldfa, 85, 90) },
        { "MPTA", shape.mpta, "", inside(shape.mpta, 85, 90) },
        { "JLCA", shape.jlca, shape.jlca == 0 ? "" : shape.opensLaterally ? "外侧张开" : "内侧张开",
          inside(shape.jlca, 0, 2) },
    };
    if (shape.withPlafond)
        wants << Want{ "mLDTA", shape.mldta, "", inside(shape.mldta, 86, 92) };
    const QVector<LegAnalysisItem::Line> lines = p.analysis->lines();
    QCOMPARE(lines.size(), wants.size());
    const QStringList canvas = p.analysis->texts();
    // Each value read has its text on the canvas.
    QCOMPARE(canvas.size(), wants.size());
    for (int i = 0; i < wants.size(); ++i) {
        const Want &w = wants.at(i);
        const LegAnalysisItem::Line &line = lines.at(i);
        QCOMPARE(line.label, w.label);
        QVERIFY2(line.read, qPrintable(w.label));
        QVERIFY2(writtenAs(firstNumber(line.text), w.value),
                 qPrintable(QString("%1: %2, built %3").arg(w.label, line.text).arg(w.value)));
        if (!w.word.isEmpty())
            QVERIFY2(line.text.startsWith(w.word + " "), qPrintable(line.text));
        const QString units = w.label == "MAD" ? (shape.mmPerPixel > 0 ? " mm" : " 像素") : w.label == "WBL" ? "%" : "°";
        QVERIFY2(line.text.contains(units), qPrintable(line.text));
        const Alignment::NormState states[] = { Alignment::NormState::NoNorm, Alignment::NormState::Inside,
                                                Alignment::NormState::Outside, Alignment::NormState::Unknown };
        QCOMPARE(int(line.norm), int(states[w.norm]));
        // Its norm in words, said outside when it is.
        if (w.norm == 0)
            QVERIFY(!line.text.contains("正常"));
        else
            QCOMPARE(line.text.contains("超出正常"), w.norm == 2);
        const QHash<QString, QString> norms{ { "mHKA", "±3°）" },     { "MAD", "内侧 1–15 mm）" },
                                             { "mLDFA", "85–90°）" }, { "MPTA", "85–90°）" },
                                             { "JLCA", "0–2°）" },    { "mLDTA", "86–92°）" } };
        if (w.norm == 3)
            QVERIFY2(line.text.endsWith("（未标定，无法与正常 内侧 1–15 mm 比较）"), qPrintable(line.text));
        else if (w.norm != 0)
            QVERIFY2(line.text.endsWith(norms.value(w.label)), qPrintable(line.text));
        // The panel says the same words; the table's summary too.
        QVERIFY(p.analysis->readingText().contains(w.label + " " + line.text));
        QCOMPARE(summaryOf(p.plan, w.label), line.text);
        // And the canvas writes the value with its name and side.
        QString onCanvas;
        for (const QString &text : canvas) {
            if (text.startsWith(w.label + " "))
                onCanvas = text;
        }
        QVERIFY2(!onCanvas.isEmpty(), qPrintable(w.label));
        QVERIFY2(writtenAs(firstNumber(onCanvas), w.value), qPrintable(onCanvas));
        QVERIFY(!w.word.isEmpty() || !onCanvas.contains("侧"));
        if (!w.word.isEmpty())
            QVERIFY2(onCanvas.contains(w.word), qPrintable(onCanvas));
    }
    QCOMPARE(summaryOf(p.plan, "侧别"),
             QString("%1腿（%2）").arg(shape.rightLeg ? "右" : "左", sideFromFile ? "影像文件" : "用户确认"));
    QVERIFY(!summaryOf(p.plan, "畸形来源").isEmpty());
    QVERIFY(summaryOf(p.plan, "建议").contains("建议"));
}

void tst_LegAnalysis::dragChangesTheValues_data()
{
    QTest::addColumn<bool>("rightLeg");
    QTest::addColumn<bool>("mirrored");
    QTest::addColumn<QPointF>("ankleBy");
    // In the leg's frame, mm: x lateral, y distal.
    QTest::newRow("right, ankle medial") << true << false << QPointF(-25, 0);
    QTest::newRow("right, ankle lateral past straight") << true << false << QPointF(60, 10);
    QTest::newRow("left mirrored, ankle lateral") << false << true << QPointF(35, -5);
    QTest::newRow("left, ankle medial") << false << false << QPointF(-15, 20);
}

// A landmark's drag changes the values as the new geometry says, worked
// out here from the points; the drag's release is one step and undo puts
// the values back.
void tst_LegAnalysis::dragChangesTheValues()
{
    QFETCH(bool, rightLeg);
    QFETCH(bool, mirrored);
    QFETCH(QPointF, ankleBy);
    SyntheticLeg::Shape shape;
    shape.mldfa = 88.0;
    shape.mpta = 84.0;
    shape.rightLeg = rightLeg;
    shape.mirrored = mirrored;
    LegPlan p(shape);
    const QString before = p.analysis->readingText();
    const Expected was = expectedFor(p.leg, p.leg.ankle());
    // The check of the check: the construction's own values.
    QVERIFY(std::fabs(was.mhka - p.leg.mhkaVarus()) < 1e-9);
    QVERIFY(std::fabs(was.wbl - p.leg.wblPercent()) < 1e-9);

    const QPointF to = p.leg.ankle() + ankleBy;
    LandmarkItem *ankle = p.landmarks.at(LegAnalysisItem::AnkleCentre);
    p.drag(ankle, p.leg.toImage((p.leg.ankle() + to) / 2));
    p.drag(ankle, p.leg.toImage(to));
    const Expected now = expectedFor(p.leg, to);
    QVERIFY(std::fabs(now.mhka - was.mhka) > 1.0);
    const Alignment::Result &r = p.analysis->result();
    QVERIFY(std::fabs(r.mhka.value - std::fabs(now.mhka)) < 1e-6);
    QCOMPARE(r.mhka.sense, now.mhka > 0 ? Alignment::Sense::Varus : Alignment::Sense::Valgus);
    QVERIFY(std::fabs(r.mad.value - std::fabs(now.mad)) < 1e-6);
    QCOMPARE(r.mad.side, now.mad > 0 ? Alignment::Side::Medial : Alignment::Side::Lateral);
    QVERIFY(std::fabs(r.wbl.value - now.wbl) < 1e-6);
    QVERIFY(std::fabs(r.mpta.value - now.mpta) < 1e-6);
    // The femur did not move.
    QVERIFY(std::fabs(r.mldfa.value - shape.mldfa) < 1e-6);
    // As the panel writes them.
    const QString mhkaLine = lineOf(p.analysis, "mHKA");
    QVERIFY2(writtenAs(firstNumber(mhkaLine), std::fabs(now.mhka)), qPrintable(mhkaLine));
    QVERIFY(mhkaLine.startsWith(now.mhka > 0 ? "内翻" : "外翻"));
    QVERIFY(writtenAs(firstNumber(lineOf(p.analysis, "WBL")), now.wbl));
    QVERIFY(writtenAs(firstNumber(lineOf(p.analysis, "MPTA")), now.mpta));

    QVERIFY(p.editor.commit(QStringLiteral("移动")));
    p.plan.history()->undo();
    QCOMPARE(p.analysis->readingText(), before);
    p.plan.history()->redo();
    QVERIFY(writtenAs(firstNumber(lineOf(p.analysis, "mHKA")), std::fabs(now.mhka)));
}

void tst_LegAnalysis::lackingSaysWhatAndUndoBringsItBack_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("hide");
    QTest::addColumn<QString>("lacking");
    // Deleted, a landmark the analysis cannot read without takes it along.
    QTest::newRow("hip deleted") << int(LegAnalysisItem::HipCentre) << false << "deleted";
    QTest::newRow("knee deleted") << int(LegAnalysisItem::KneeCentre) << false << "deleted";
    QTest::newRow("plateau edge deleted") << int(LegAnalysisItem::SecondPlateauEdge) << false << "deleted";
    QTest::newRow("ankle hidden") << int(LegAnalysisItem::AnkleCentre) << true << "标志点踝关节中心已被隐藏";
    // The plafond is optional: without it the rest still reads.
    QTest::newRow("plafond deleted") << int(LegAnalysisItem::FirstPlafondPoint) << false << QString();
}

// A landmark the analysis needs, deleted, takes the analysis with it in the
// same step; hidden, it leaves the analysis saying what it lacks and drawing
// nothing; the optional plafond deleted leaves the rest. Undo brings the
// values back as they were.
void tst_LegAnalysis::lackingSaysWhatAndUndoBringsItBack()
{
    QFETCH(int, which);
    QFETCH(bool, hide);
    QFETCH(QString, lacking);
    SyntheticLeg::Shape shape;
    shape.mpta = 83.0;
    shape.withPlafond = true;
    LegPlan p(shape);
    const QString before = p.analysis->readingText();
    const int texts = p.analysis->texts().size();
    QCOMPARE(texts, 7);
    LandmarkItem *gone = p.landmarks.at(which);
    const bool optional = which >= LegAnalysisItem::FirstPlafondPoint;
    QCOMPARE(p.plan.builtOn(gone), optional ? QList<IItemQGraphics *>() : QList<IItemQGraphics *>{ p.analysis });
    if (hide)
        p.editor.setShown(gone, false, QStringLiteral("隐藏"));
    else {
        p.editor.remove(gone, QStringLiteral("删除"));
        // Told after its tip, as the frame does.
        p.plan.tell({ gone }, Plan::Left);
    }
    if (lacking == QLatin1String("deleted")) {
        QVERIFY(!p.plan.holds(p.analysis));
        QVERIFY(!p.plan.holds(gone));
    } else if (lacking.isEmpty()) {
        QVERIFY(p.plan.elements().contains(p.analysis));
        QCOMPARE(p.analysis->lacking(), QString());
        QCOMPARE(p.analysis->texts().size(), texts - 1);
        QVERIFY(lineOf(p.analysis, "mLDTA").isEmpty());
        QVERIFY(writtenAs(firstNumber(lineOf(p.analysis, "MPTA")), 83.0));
    } else {
        QVERIFY(p.plan.elements().contains(p.analysis));
        QCOMPARE(p.analysis->lacking(), lacking);
        QCOMPARE(p.analysis->readingText(), lacking);
        QVERIFY(p.analysis->texts().isEmpty());
        QVERIFY(p.analysis->labels().isEmpty());
        QVERIFY(p.analysis->boundingRect().isNull());
        QCOMPARE(summaryOf(p.plan, "状态"), lacking);
    }
    p.plan.history()->undo();
    QVERIFY(p.plan.elements().contains(p.analysis));
    QCOMPARE(p.analysis->readingText(), before);
    QCOMPARE(p.analysis->texts().size(), texts);
}

// The axes run through the landmarks' centres: a press there is the
// landmark's to drag, not the analysis's.
void tst_LegAnalysis::landmarksLieAboveTheirAnalysis()
{
    SyntheticLeg::Shape shape;
    shape.withPlafond = true;
    LegPlan p(shape);
    for (LandmarkItem *landmark : qAsConst(p.landmarks)) {
        QGraphicsItem *top = nullptr;
        for (QGraphicsItem *item : p.scene.items(landmark->scenePos())) {
            if (item->acceptedMouseButtons() & Qt::LeftButton) {
                top = item;
                break;
            }
        }
        QCOMPARE(top, static_cast<QGraphicsItem *>(landmark));
    }
}

// The plan is written, read and drawn again: the same bytes, and the
// analysis drawn from the file reads the same and follows its landmarks.
void tst_LegAnalysis::planRoundTripsThroughItsFile()
{
    SyntheticLeg::Shape shape;
    shape.rightLeg = false;
    shape.mpta = 84.5;
    shape.withPlafond = true;
    LegPlan p(shape, false);
    p.analysis->setLeg(Leg::Left);
    p.plan.tell({ p.analysis }, Plan::Counting);
    p.analysis->setName(QStringLiteral("左下肢"));
    BareCanvas canvas;
    PlanDocument doc = PlanKeeper(&p.plan, &canvas).capture(canvas.image, QByteArray(64, 'b'), "/tmp/leg.calivern");
    doc.image.size = QSize(3000, 3000);
    const QByteArray bytes = PlanFile::write(doc);
    const QJsonObject root = QJsonDocument::fromJson(bytes).object();
    QCOMPARE(root.value("version").toInt(), 3);
    const QJsonObject written = root.value("elements").toArray().at(9).toObject();
    QCOMPARE(written.value("kind").toString(), QString("legAnalysis"));
    QCOMPARE(written.value("landmarks").toArray(), (QJsonArray{ 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
    QCOMPARE(written.value("leg").toString(), QString("left"));

    PlanDocument read;
    QString why;
    QCOMPARE(PlanFile::read(bytes, &read, &why), PlanFile::Read);
    QGraphicsScene scene;
    Plan again(&scene);
    again.setLegFrame(LegFrame{ p.plan.towardPatientLeft(), true, 0, QPointF() });
    PlanEditor editor(&again);
    editor.calibrate(shape.mmPerPixel);
    Readings readings(&again);
    const QList<IItemQGraphics *> drawn = PlanKeeper(&again, &canvas).draw(read);
    QCOMPARE(drawn.size(), 10);
    PlanDocument doc2 = PlanKeeper(&again, &canvas).capture(canvas.image, QByteArray(64, 'b'), "/tmp/leg.calivern");
    doc2.image.size = doc.image.size;
    QCOMPARE(PlanFile::write(doc2), bytes);
    const auto *analysis = LegAnalysisItem::from(drawn.at(9));
    QVERIFY(analysis);
    QCOMPARE(analysis->name(), QString("左下肢"));
    QCOMPARE(analysis->askedLeg(), Leg::Left);
    QCOMPARE(analysis->readingText(), p.analysis->readingText());
    // It follows the landmarks it was drawn on.
    const QPointF to = p.leg.ankle() + QPointF(-30, 0);
    drawn.at(LegAnalysisItem::AnkleCentre)->setPos(p.leg.toImage(to));
    again.reshaped(drawn.at(LegAnalysisItem::AnkleCentre));
    QVERIFY(std::fabs(analysis->result().mhka.value - std::fabs(expectedFor(p.leg, to).mhka)) < 1e-6);
    again.history()->clear();
}

void tst_LegAnalysis::fileRefusesWhatIsNoLandmark_data()
{
    QTest::addColumn<QJsonValue>("landmarks");
    QTest::addColumn<QString>("reason");
    // Rows 1..7 the landmarks, row 8 a free line, row 9 the analysis.
    QTest::newRow("a line") << QJsonValue(QJsonArray{ 1, 2, 3, 4, 5, 8, 7, 0, 0 }) << "第 9 个元素依据的不是标志点";
    QTest::newRow("beyond the list") << QJsonValue(QJsonArray{ 1, 2, 3, 4, 5, 6, 12, 0, 0 })
                                     << "第 9 个元素依据的标志点不存在";
    QTest::newRow("itself") << QJsonValue(QJsonArray{ 9, 2, 3, 4, 5, 6, 7, 0, 0 }) << "第 9 个元素所依据的元素无效";
    QTest::newRow("too few") << QJsonValue(QJsonArray{ 1, 2, 3, 4, 5, 6, 7 }) << "第 9 个元素的“landmarks”缺失或超出范围";
    QTest::newRow("fraction") << QJsonValue(QJsonArray{ 1, 2, 3, 4, 5, 6, 7.5, 0, 0 })
                              << "第 9 个元素的“landmarks”缺失或超出范围";
    QTest::newRow("missing") << QJsonValue() << "第 9 个元素的“landmarks”缺失或超出范围";
}

// A file whose analysis is read off what is no landmark, a row it does not
// hold, itself, or a list of the wrong length, is refused with the reason
// the status line shows; the same file with landmarks reads.
void tst_LegAnalysis::fileRefusesWhatIsNoLandmark()
{
    QFETCH(QJsonValue, landmarks);
    QFETCH(QString, reason);
    SyntheticLeg::Shape shape;
    LegPlan p(shape);
    auto *line = new LineItem;
    p.plan.add(line);
    layBetween(line, QPointF(0, 0), QPointF(100, 50));
    p.finish(line);
    BareCanvas canvas;
    PlanDocument doc = PlanKeeper(&p.plan, &canvas).capture(canvas.image, QByteArray(64, 'b'), "/tmp/leg.calivern");
    doc.image.size = QSize(3000, 3000);
    QJsonObject root = QJsonDocument::fromJson(PlanFile::write(doc)).object();
    QJsonArray elements = root.value("elements").toArray();
    // Put the line before the analysis: rows 1..7, 8 the line, 9 the analysis.
    QCOMPARE(elements.at(7).toObject().value("kind").toString(), QString("legAnalysis"));
    QJsonObject analysis = elements.at(7).toObject();
    elements[7] = elements.at(8);
    analysis.insert("landmarks", QJsonArray{ 1, 2, 3, 4, 5, 6, 7, 0, 0 });
    elements[8] = analysis;
    root.insert("elements", elements);
    PlanDocument read;
    QString why;
    QCOMPARE(PlanFile::read(QJsonDocument(root).toJson(), &read, &why), PlanFile::Read);
    if (landmarks.isUndefined())
        analysis.remove("landmarks");
    else
        analysis.insert("landmarks", landmarks);
    elements[8] = analysis;
    root.insert("elements", elements);
    QCOMPARE(PlanFile::read(QJsonDocument(root).toJson(), &read, &why), PlanFile::Damaged);
    QCOMPARE(why, reason);
}

// Drawn, each value's text stands near the point its arc belongs to, no two
// texts overlap, and each is written in its norm's colour (green inside,
// orange outside, the element's own for a value with no norm).
void tst_LegAnalysis::textsStandBesideTheirArcsApart()
{
    SyntheticLeg::Shape shape;
    shape.mldfa = 88.0;
    shape.mpta = 82.0;
    shape.jlca = 3.0;
    shape.withPlafond = true;
    // Shorter bones: every text of the knee crowds the same few pixels.
    shape.mmPerPixel = 0.5;
    LegPlan p(shape);
    LabelLayout::arrange(p.plan.elements());
    const QVector<IItemQGraphics::Label> labels = p.analysis->labels();
    QCOMPARE(labels.size(), 7);
    QVector<QRectF> boxes;
    for (int i = 0; i < labels.size(); ++i)
        boxes << labels.at(i).box.translated(p.analysis->labelOffset(i) / p.analysis->viewScale());
    for (int i = 0; i < boxes.size(); ++i) {
        const QPointF off = boxes.at(i).center() - labels.at(i).anchor;
        QVERIFY2(std::hypot(off.x(), off.y()) < 40 + boxes.at(i).width(), qPrintable(p.analysis->texts().at(i)));
        for (int j = i + 1; j < boxes.size(); ++j)
            QVERIFY2(!boxes.at(i).intersects(boxes.at(j)),
                     qPrintable(p.analysis->texts().at(i) + " / " + p.analysis->texts().at(j)));
    }
    // The canvas as drawn, dark as the program shows it.
    const QRectF region = p.scene.itemsBoundingRect().adjusted(-20, -20, 20, 20);
    QImage image(region.size().toSize(), QImage::Format_RGB32);
    image.fill(QColor(20, 20, 20));
    {
        QPainter painter(&image);
        p.scene.render(&painter, QRectF(QPointF(), region.size()), region);
    }
    auto countOf = [&](const QRectF &box, const QColor &colour) {
        int count = 0;
        const QRect pixels = box.translated(-region.topLeft()).toAlignedRect() & image.rect();
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            for (int x = pixels.left(); x <= pixels.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - colour.red()) < 30 && std::abs(c.green() - colour.green()) < 30
                    && std::abs(c.blue() - colour.blue()) < 30)
                    ++count;
            }
        }
        return count;
    };
    // The colour each value must have, by the norms written here and the
    // values the leg was built with.
    auto normColour = [](double shown, double low, double high) {
        shown = std::round(shown * 10) / 10;
        return shown >= low && shown <= high ? ScreenColours::kGreenTip : ScreenColours::kOrangeTip;
    };
    const double mhka = p.leg.mhkaVarus();
    const double mad = p.leg.madMedial();
    const QHash<QString, QColor> wanted{
        { "mHKA", normColour(std::fabs(mhka), 0, 3) },
        { "MAD", mad > 0 ? normColour(mad, 1, 15) : ScreenColours::kOrangeTip },
        { "WBL", ScreenColours::kNormal },
        { "mLDFA", normColour(shape.mldfa, 85, 90) },
        { "MPTA", normColour(shape.mpta, 85, 90) },
        { "JLCA", normColour(shape.jlca, 0, 2) },
        { "mLDTA", normColour(shape.mldta, 86, 92) },
    };
    const QStringList texts = p.analysis->texts();
    QSet<QString> seen;
    for (int i = 0; i < texts.size(); ++i) {
        const QString label = texts.at(i).section(QLatin1Char(' '), 0, 0);
        QVERIFY2(wanted.contains(label), qPrintable(texts.at(i)));
        seen.insert(label);
        QVERIFY2(countOf(boxes.at(i), wanted.value(label)) > 10, qPrintable(texts.at(i)));
        // And not in the other state's colour.
        const QColor other = wanted.value(label) == ScreenColours::kGreenTip ? ScreenColours::kOrangeTip
                                                                              : ScreenColours::kGreenTip;
        QCOMPARE(countOf(boxes.at(i), other), 0);
    }
    QCOMPARE(seen.size(), 7);
    // Both states are on this leg's canvas.
    QVERIFY(wanted.values().contains(ScreenColours::kGreenTip));
    QVERIFY(wanted.values().contains(ScreenColours::kOrangeTip));
}

// The property panel shows the analysis in its own section: every value
// with its norm, outside ones in orange and inside ones in green, where the
// deviation comes from and the advice; a landmark gone, the reading says
// what it lacks; another kind's panel keeps its plain reading.
void tst_LegAnalysis::panelListsValuesInTheirColours()
{
    SyntheticLeg::Shape shape;
    shape.mldfa = 88.0;
    shape.mpta = 82.0;
    LegPlan p(shape);
    ItemPropertyFrame panel;
    panel.resize(320, 900);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.slot_OnElementSelected(p.analysis);
    auto *values = panel.findChild<QLabel *>("m_qlAnalysisValues_ItemProperty");
    auto *advice = panel.findChild<QLabel *>("m_qlAnalysisAdvice_ItemProperty");
    auto *reading = panel.findChild<QLabel *>("m_qlReading_ItemProperty");
    QVERIFY(values && advice && reading);
    QVERIFY(values->isVisible());
    QVERIFY(!reading->isVisible());
    QTextDocument html;
    html.setHtml(values->text());
    const QStringList shown = html.toPlainText().split(QLatin1Char('\n'));
    const QVector<LegAnalysisItem::Line> lines = p.analysis->lines();
    QCOMPARE(shown.size(), lines.size());
    const double mhka = p.leg.mhkaVarus();
    for (int i = 0; i < lines.size(); ++i) {
        QCOMPARE(shown.at(i), lines.at(i).label + " " + lines.at(i).text);
        // Its colour: this leg's mHKA (varus of some 7°) and MPTA (82°) lie
        // outside, its mLDFA (88°) and JLCA (0°) inside, WBL has no norm.
        const QString label = lines.at(i).label;
        const QString span = QString("<span style=\"color:%1\">%2 ").arg("%1", label);
        if (label == "WBL")
            QVERIFY(!values->text().contains("\">WBL "));
        else if (label == "mHKA" || label == "MPTA")
            QVERIFY2(values->text().contains(span.arg(ScreenColours::kOrangeTip.name())), qPrintable(label));
        else if (label == "mLDFA" || label == "JLCA")
            QVERIFY2(values->text().contains(span.arg(ScreenColours::kGreenTip.name())), qPrintable(label));
    }
    QVERIFY(mhka > 3.05);
    QVERIFY(advice->text().startsWith("畸形来源：" + p.analysis->sourceText() + "\n"));
    QVERIFY(advice->text().contains("建议"));
    QCOMPARE(p.analysis->sourceText(), QString("胫骨"));

    // The knee hidden: the reading says so, the section goes.
    p.editor.setShown(p.landmarks.at(LegAnalysisItem::KneeCentre), false, QStringLiteral("隐藏"));
    panel.slot_OnElementReadingChanged(p.analysis);
    QVERIFY(!values->isVisible());
    QVERIFY(reading->isVisible());
    QCOMPARE(reading->text(), QString("标志点膝关节中心已被隐藏"));
    // Another kind keeps its plain reading, and no analysis.
    p.plan.history()->undo();
    panel.slot_OnElementSelected(p.landmarks.at(0));
    QVERIFY(!values->isVisible());
    panel.slot_OnElementSelected(p.analysis);
    QVERIFY(values->isVisible());
}

// On an image whose file does not say which leg, the panel asks; the
// answer, told to the plan as the frame tells it, makes the values read
// for that leg's medial side. The file's word is not asked again.
void tst_LegAnalysis::panelAsksTheLegTheFileDoesNotSay()
{
    SyntheticLeg::Shape shape;
    shape.rightLeg = false;
    shape.mpta = 83.0;
    LegPlan p(shape, false);
    ItemPropertyFrame panel;
    panel.resize(320, 900);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QList<IItemQGraphics *> told;
    connect(&panel, &ItemPropertyFrame::signal_OnOsteotomyLegEdited, &panel, [&](IItemQGraphics *e) {
        told << e;
        p.plan.tell({ e }, Plan::Counting);
        panel.slot_OnElementReadingChanged(e);
    });
    panel.slot_OnElementSelected(p.analysis);
    auto *values = panel.findChild<QLabel *>("m_qlAnalysisValues_ItemProperty");
    auto *reading = panel.findChild<QLabel *>("m_qlReading_ItemProperty");
    auto *left = panel.findChild<QPushButton *>("m_btnAnalysisLeftLeg_ItemProperty");
    auto *right = panel.findChild<QPushButton *>("m_btnAnalysisRightLeg_ItemProperty");
    QVERIFY(values && reading && left && right);
    QCOMPARE(reading->text(), QString("请先选择左腿或右腿"));
    QVERIFY(!values->isVisible());
    QVERIFY(left->isVisible() && right->isVisible());
    QVERIFY(!left->isChecked() && !right->isChecked());
    QTest::mouseClick(left, Qt::LeftButton);
    QCOMPARE(told, (QList<IItemQGraphics *>{ p.analysis }));
    QCOMPARE(p.analysis->leg(), Leg::Left);
    QVERIFY(left->isChecked() && !right->isChecked());
    QVERIFY(values->isVisible());
    QVERIFY(!reading->isVisible());
    // For the left leg as built: a varus knee, the line passing medial of it.
    QVERIFY(lineOf(p.analysis, "mHKA").startsWith("内翻"));
    QVERIFY(lineOf(p.analysis, "MAD").startsWith("内侧"));
    QVERIFY(writtenAs(firstNumber(lineOf(p.analysis, "WBL")), p.leg.wblPercent()));
    // The other answer reads the same landmarks for the other side.
    QTest::mouseClick(right, Qt::LeftButton);
    QCOMPARE(p.analysis->leg(), Leg::Right);
    QVERIFY(lineOf(p.analysis, "mHKA").startsWith("外翻"));
    QVERIFY(writtenAs(firstNumber(lineOf(p.analysis, "WBL")), 100.0 - p.leg.wblPercent()));

    // A file that says the leg is not asked.
    LegPlan filed(shape, true);
    panel.slot_OnElementSelected(filed.analysis);
    QVERIFY(!left->isVisible() && !right->isVisible());
    QVERIFY(values->isVisible());
}

QTEST_MAIN(tst_LegAnalysis)
#include "tst_leganalysis.moc"
