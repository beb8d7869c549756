#include <QtTest>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUndoStack>
#include <cmath>

#include "app/darkstyle.h"
#include "app/mainguide.h"
#include "canvas/elementsgraphicsview.h"
#include "items/landmarkitem.h"
#include "items/leganalysisitem.h"
#include "items/lineitem.h"
#include "items/scalelineitem.h"
#include "operation/legguidefigure.h"
#include "operation/opertaionframe.h"
#include "plan/plan.h"
#include "plan/planfiles.h"
#include "support/dicomfile.h"
#include "support/syntheticleg.h"
#include "support/testsupport.h"
#include "support/windowfixture.h"

Q_DECLARE_METATYPE(SyntheticLeg::Shape)

namespace {
// The picture the legs are drawn on: 0.2 mm a pixel, the knee in its middle.
constexpr int kColumns = 800;
constexpr int kRows = 2400;
// Clicks are made this close: a viewport pixel is an eighth of an image pixel.
constexpr double kZoom = 8.0;

double distance(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// The first number a text writes.
double firstNumber(const QString &text)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(\\d+\\.\\d)")).match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : std::nan("");
}

SyntheticLeg::Shape shape(double mldfa, double mpta, double jlca, bool opensLaterally, bool right)
{
    SyntheticLeg::Shape s;
    s.mldfa = mldfa;
    s.mpta = mpta;
    s.jlca = jlca;
    s.opensLaterally = opensLaterally;
    s.rightLeg = right;
    // Short bones: the whole leg on a picture of 800 x 2400 pixels.
    s.femurLength = 200.0;
    s.tibiaLength = 170.0;
    return s;
}

struct Clicks
{
    QVector<QPointF> rim;    // three points on the femoral head's rim
    QPointF knee;
    QPointF condyles[2];
    QPointF plateau[2];
    QPointF ankle[2];        // either side of the ankle's centre
    QPointF plafond[2];
};
} // namespace

// The guided analysis in the whole window, by the mouse and the keys: a
// synthetic leg clicked through its steps reads what it was built with, Esc
// goes back a step, Enter skips the plafond, the run is one undo step, the
// plateau's ruler counts from the medial edge and follows it, and the plan
// with the run's result comes back from its file byte for byte.
class tst_LegGuide : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void runReadsTheConstruction_data();
    void runReadsTheConstruction();
    void escGoesBackEnterSkipsOneUndo();
    void plateauRulerCountsFromMedialAndFollows_data();
    void plateauRulerCountsFromMedialAndFollows();
    void planFileRoundTripsExactly();

private:
    // A DICOM picture of the leg's size at 0.2 mm a pixel, opened in the window.
    void openLeg(const QByteArray &orientation, const QByteArray &laterality);
    // The image point of the leg's picture as a scene point.
    static QPointF scene(const QPointF &imagePoint) { return imagePoint - QPointF(1200.0, 2600.0); }
    static Clicks clicksOf(const SyntheticLeg &leg);
    // One click on a scene point, the view zoomed in about it (each click a
    // little elsewhere on the screen, never a double click).
    void clickAt(const QPointF &scenePoint);
    // Key 9 and the steps' clicks up to (not including) `upTo`; the leg's
    // button where the guide asks for it.
    void run(const SyntheticLeg &leg, int upTo = 6, bool plafond = true);
    LegAnalysisItem *analysis() const;
    QList<QPair<QString, QVector<ElementState>>> rowStates() const;
    LandmarkItem *landmarkNamed(const QString &name) const;
    ScaleLineItem *ruler() const;

    QTemporaryDir dir;
    WindowFixture *fx = nullptr;
    int m_clicks = 0;
};

void tst_LegGuide::initTestCase()
{
    QApplication::setStyle(new DarkStyle);
    QVERIFY(TestSupport::writeImage(dir.filePath("image.png"), 600, 400));
}

void tst_LegGuide::init()
{
    TestSupport::clearRecoveryCopies();
    fx = new WindowFixture(dir.filePath("image.png"));
    QVERIFY(fx->ready());
    m_clicks = 0;
}

void tst_LegGuide::cleanup()
{
    delete fx;
    fx = nullptr;
    TestSupport::clearRecoveryCopies();
}

void tst_LegGuide::openLeg(const QByteArray &orientation, const QByteArray &laterality)
{
    DicomFile file(DicomFile::kDigitalXRay);
    file.setImage(kColumns, kRows, 8, 8, false, "MONOCHROME2");
    file.setPixels(QByteArray(kColumns * kRows, char(90)));
    file.setText(0x0008, 0x0060, "CS", "DX");
    file.setText(0x0020, 0x0020, "CS", orientation);
    file.setText(0x0028, 0x0030, "DS", "0.2\\0.2");
    if (!laterality.isEmpty())
        file.setText(0x0020, 0x0062, "CS", laterality);
    const QString path = dir.filePath(QString("leg-%1-%2.dcm").arg(QString(orientation).replace('\\', '-'), QString(laterality)));
    QVERIFY(file.save(path));
    fx->button("m_btnClear_MenuBar");
    QVERIFY(!fx->operation->hasImage());
    fx->window->openImageFile(path);
    QTRY_VERIFY(fx->operation->hasImage());
    QVERIFY(std::fabs(fx->plan->millimetresPerPixel() - 0.2) < 1e-12);
    fx->view->setZoomScale(kZoom);
    QCOMPARE(fx->view->zoomScale(), kZoom);
}

Clicks tst_LegGuide::clicksOf(const SyntheticLeg &leg)
{
    const Alignment::Input in = leg.input();
    const Alignment::Landmarks &l = in.landmarks;
    Clicks c;
    // The head's rim 24 mm about its centre, above and to both sides.
    for (double a : { 200.0, 270.0, 340.0 })
        c.rim << scene(l.hipCentre) + 120.0 * QPointF(std::cos(qDegreesToRadians(a)), std::sin(qDegreesToRadians(a)));
    c.knee = scene(l.kneeCentre);
    for (int i = 0; i < 2; ++i) {
        c.condyles[i] = scene(l.condyles[i]);
        c.plateau[i] = scene(l.plateau[i]);
        c.plafond[i] = scene(l.plafond[i]);
    }
    // The talar dome's edges 16 mm either side of its middle, slanted.
    c.ankle[0] = scene(l.ankleCentre) + QPointF(-80, 6);
    c.ankle[1] = scene(l.ankleCentre) + QPointF(80, -6);
    return c;
}

void tst_LegGuide::clickAt(const QPointF &p)
{
    const int k = m_clicks++;
    const QPointF off(((k % 4) - 1.5) * 40.0 / kZoom, ((k % 3) - 1) * 30.0 / kZoom);
    fx->view->centerOn(p + off);
    QVERIFY2(fx->view->viewport()->rect().contains(fx->at(p)),
             qPrintable(QString("click %1 at %2,%3 beyond the canvas").arg(k).arg(p.x()).arg(p.y())));
    fx->click(p);
}

void tst_LegGuide::run(const SyntheticLeg &leg, int upTo, bool plafond)
{
    const Clicks c = clicksOf(leg);
    fx->key(Qt::Key_9);
    QCOMPARE(fx->operation->activeTool(), ToolId::LegAnalysis);
    if (upTo <= 0)
        return;
    for (const QPointF &p : c.rim)
        clickAt(p);
    if (upTo <= 1)
        return;
    clickAt(c.knee);
    auto *left = fx->window->findChild<QPushButton *>("m_btnLegGuideLeft_OperationFrame");
    auto *right = fx->window->findChild<QPushButton *>("m_btnLegGuideRight_OperationFrame");
    QVERIFY(left && right);
    if (fx->status() == QString("请先选择左腿或右腿")) {
        // Asked, and nothing is placed before the answer.
        QVERIFY(left->isVisible() && right->isVisible());
        const int items = fx->plan->items().size();
        clickAt(c.condyles[0]);
        QCOMPARE(fx->plan->items().size(), items);
        QCOMPARE(fx->status(), QString("请先选择左腿或右腿"));
        QTest::mouseClick(leg.shape().rightLeg ? right : left, Qt::LeftButton);
        QVERIFY(!left->isVisible());
    } else {
        QVERIFY(!left->isVisible() && !right->isVisible());
    }
    if (upTo <= 2)
        return;
    clickAt(c.condyles[0]);
    clickAt(c.condyles[1]);
    if (upTo <= 3)
        return;
    clickAt(c.plateau[0]);
    clickAt(c.plateau[1]);
    if (upTo <= 4)
        return;
    clickAt(c.ankle[0]);
    clickAt(c.ankle[1]);
    if (upTo <= 5)
        return;
    if (plafond && leg.shape().withPlafond) {
        clickAt(c.plafond[0]);
        clickAt(c.plafond[1]);
    } else {
        fx->key(Qt::Key_Return);
    }
}

QList<QPair<QString, QVector<ElementState>>> tst_LegGuide::rowStates() const
{
    // The elements' lasting numbers are the plan's own: what they are built
    // on is compared by its row.
    QList<QPair<QString, QVector<ElementState>>> states = fx->planStates();
    for (auto &element : states) {
        for (quint64 &input : element.second.first().inputs)
            input = input ? quint64(fx->plan->rowOf(fx->plan->finishedElement(input)) + 1) : 0;
    }
    return states;
}

LegAnalysisItem *tst_LegGuide::analysis() const
{
    for (IItemQGraphics *e : fx->plan->elements()) {
        if (auto *a = const_cast<LegAnalysisItem *>(LegAnalysisItem::from(e)))
            return a;
    }
    return nullptr;
}

LandmarkItem *tst_LegGuide::landmarkNamed(const QString &name) const
{
    for (IItemQGraphics *e : fx->plan->elements()) {
        if (LandmarkItem::from(e) && e->name() == name)
            return const_cast<LandmarkItem *>(LandmarkItem::from(e));
    }
    return nullptr;
}

ScaleLineItem *tst_LegGuide::ruler() const
{
    for (IItemQGraphics *e : fx->plan->elements()) {
        if (ScaleLineItem *r = ScaleLineItem::from(e))
            return r;
    }
    return nullptr;
}

void tst_LegGuide::runReadsTheConstruction_data()
{
    QTest::addColumn<SyntheticLeg::Shape>("leg");
    QTest::addColumn<QByteArray>("orientation");
    QTest::addColumn<QByteArray>("laterality");
    QTest::newRow("varus right") << shape(88.0, 82.0, 1.0, true, true) << QByteArray("L\\F") << QByteArray("R");
    QTest::newRow("valgus left") << shape(83.0, 91.5, 0.5, false, false) << QByteArray("L\\F") << QByteArray("L");
    SyntheticLeg::Shape mirrored = shape(89.0, 84.0, 3.5, true, true);
    mirrored.mirrored = true;
    QTest::newRow("varus right, mirrored picture") << mirrored << QByteArray("R\\F") << QByteArray("R");
    SyntheticLeg::Shape plafond = shape(92.0, 86.0, 2.5, false, false);
    plafond.tilt = 6.0;
    plafond.withPlafond = true;
    plafond.mldta = 93.5;
    plafond.lateralClickedFirst = true;
    QTest::newRow("varus left tilted, plafond, lateral clicked first") << plafond << QByteArray("L\\F") << QByteArray("L");
    SyntheticLeg::Shape asked = shape(84.0, 92.5, 1.5, true, true);
    asked.withPlafond = true;
    asked.lateralClickedFirst = true;
    QTest::newRow("valgus right, leg asked, lateral first") << asked << QByteArray("L\\F") << QByteArray();
}

// Every value the analysis made by the run reads is the leg's construction
// within 0.1 (its own number and the one its panel line writes), with the
// side the construction has; each landmark is named by the side it lies on,
// whichever was clicked first.
void tst_LegGuide::runReadsTheConstruction()
{
    QFETCH(SyntheticLeg::Shape, leg);
    QFETCH(QByteArray, orientation);
    QFETCH(QByteArray, laterality);
    openLeg(orientation, laterality);
    const SyntheticLeg built(leg);
    run(built, 6, leg.withPlafond);
    QCOMPARE(fx->status(), QString("下肢力线分析完成！"));
    QCOMPARE(fx->operation->activeTool(), ToolId::None);
    LegAnalysisItem *a = analysis();
    QVERIFY(a);
    QVERIFY2(a->lacking().isEmpty(), qPrintable(a->lacking()));
    QCOMPARE(a->leg(), leg.rightLeg ? Leg::Right : Leg::Left);
    QCOMPARE(a->legFromFile(), !laterality.isEmpty());

    const Alignment::Result &r = a->result();
    struct Want
    {
        QString label;
        const Alignment::Reading *reading;
        double value;
        QString word;
    };
    const double mhka = built.mhkaVarus();
    const double mad = built.madMedial();
    QList<Want> wants{
        { "mHKA", &r.mhka, std::fabs(mhka), mhka > 0 ? "内翻" : "外翻" },
        { "MAD", &r.mad, std::fabs(mad), mad > 0 ? "内侧" : "外侧" },
        { "WBL", &r.wbl, built.wblPercent(), QString() },
        { "mLDFA", &r.mldfa, leg.mldfa, QString() },
        { "MPTA", &r.mpta, leg.mpta, QString() },
        { "JLCA", &r.jlca, leg.jlca, leg.opensLaterally ? "外侧张开" : "内侧张开" },
    };
    if (leg.withPlafond)
        wants << Want{ "mLDTA", &r.mldta, leg.mldta, QString() };
    else
        QVERIFY(!r.mldta.ok());
    const QVector<LegAnalysisItem::Line> lines = a->lines();
    for (const Want &w : wants) {
        QVERIFY2(w.reading->ok(), qPrintable(w.label));
        QVERIFY2(std::fabs(w.reading->value - w.value) < 0.05,
                 qPrintable(QString("%1 reads %2, built %3").arg(w.label).arg(w.reading->value).arg(w.value)));
        bool listed = false;
        for (const LegAnalysisItem::Line &line : lines) {
            if (line.label != w.label)
                continue;
            listed = true;
            QVERIFY2(std::fabs(firstNumber(line.text) - w.value) <= 0.1, qPrintable(line.text));
            if (!w.word.isEmpty())
                QVERIFY2(line.text.startsWith(w.word + " "), qPrintable(line.text));
        }
        QVERIFY2(listed, qPrintable(w.label));
    }
    QCOMPARE(r.mhka.sense, mhka > 0 ? Alignment::Sense::Varus : Alignment::Sense::Valgus);
    QCOMPARE(r.mad.side, mad > 0 ? Alignment::Side::Medial : Alignment::Side::Lateral);

    // The names say the side the geometry gives, never the order of the clicks.
    const Alignment::Landmarks &l = built.input().landmarks;
    const bool swapped = leg.lateralClickedFirst;
    const QPointF medialCondyle = scene(l.condyles[swapped ? 1 : 0]);
    const QPointF medialPlateau = scene(l.plateau[swapped ? 1 : 0]);
    const QPointF lateralPlateau = scene(l.plateau[swapped ? 0 : 1]);
    QVERIFY(landmarkNamed("股骨内侧髁") && landmarkNamed("股骨外侧髁"));
    QVERIFY(distance(landmarkNamed("股骨内侧髁")->pos(), medialCondyle) < 0.2);
    QVERIFY(distance(landmarkNamed("胫骨平台内侧缘")->pos(), medialPlateau) < 0.2);
    QVERIFY(distance(landmarkNamed("胫骨平台外侧缘")->pos(), lateralPlateau) < 0.2);
    if (leg.withPlafond)
        QVERIFY(distance(landmarkNamed("胫骨远端关节面内侧")->pos(), scene(l.plafond[swapped ? 1 : 0])) < 0.2);
    // The head's centre with its circle, the ankle's with its two marks.
    LandmarkItem *head = landmarkNamed("股骨头中心");
    QVERIFY(head && distance(head->pos(), scene(l.hipCentre)) < 0.2);
    QVERIFY(std::fabs(head->circleRadius() - 120.0) < 0.2);
    LandmarkItem *ankle = landmarkNamed("踝关节中心");
    QVERIFY(ankle && ankle->marks().size() == 2);
    QVERIFY(distance(ankle->pos(), (ankle->marks().at(0) + ankle->marks().at(1)) / 2) < 1e-9);
}

// Esc takes back what the last step placed and asks that step again; at the
// first step with nothing placed it leaves the tool. Enter refuses to skip a
// step that is needed and skips the plafond. The run is one step of the
// history: undo takes all of it, redo brings it back, reading again.
void tst_LegGuide::escGoesBackEnterSkipsOneUndo()
{
    openLeg("L\\F", "R");
    const SyntheticLeg leg(shape(88.0, 82.0, 1.0, true, true));
    const Clicks c = clicksOf(leg);
    auto *guide = fx->window->findChild<QWidget *>("m_qfLegGuide_OperationFrame");
    auto *guideText = fx->window->findChild<QLabel *>("m_qlLegGuideStep_OperationFrame");
    QVERIFY(guide && guideText);
    QVERIFY(!guide->isVisible());
    QUndoStack *history = fx->operation->undoStack();
    const int steps = history->count();
    const int items = fx->plan->items().size();

    run(leg, 2);
    const QString stepTwo = "第 2/6 步：请单击膝关节中心（髁间窝顶点或胫骨髁间棘中点）！";
    const QString stepThree = "第 3/6 步：请单击股骨内侧髁和外侧髁的最低点！";
    QCOMPARE(fx->status(), stepThree);
    QVERIFY(guide->isVisible());
    QCOMPARE(guideText->text(), stepThree);
    // The step's points are picked out in the guide's sketch.
    QVERIFY(TestSupport::widgetShows(guide, LegGuideFigure::kHighlight, 10));
    QVERIFY(landmarkNamed("膝关节中心") == nullptr); // not in the record while the run goes on
    QCOMPARE(fx->plan->items().size(), items + 2);
    // A required step cannot be skipped.
    fx->key(Qt::Key_Return);
    QCOMPARE(fx->status(), QString("此步不可跳过！"));
    QCOMPARE(fx->plan->items().size(), items + 2);

    // One condyle clicked: Esc drops it and asks the step from its start.
    clickAt(c.condyles[0]);
    QCOMPARE(fx->status(), QString("第 3/6 步：请单击另一侧股骨髁的最低点！"));
    fx->key(Qt::Key_Escape);
    QCOMPARE(fx->status(), stepThree);
    QCOMPARE(fx->plan->items().size(), items + 2);
    // The knee goes, and its step is asked again.
    fx->key(Qt::Key_Escape);
    QCOMPARE(fx->status(), stepTwo);
    QCOMPARE(guideText->text(), stepTwo);
    QCOMPARE(fx->plan->items().size(), items + 1);
    QCOMPARE(fx->operation->activeTool(), ToolId::LegAnalysis);
    // The head goes.
    fx->key(Qt::Key_Escape);
    QCOMPARE(fx->status(), QString("第 1/6 步：请在股骨头边缘依次单击三个点！"));
    QCOMPARE(fx->plan->items().size(), items);
    QCOMPARE(fx->operation->activeTool(), ToolId::LegAnalysis);
    // Nothing placed: Esc leaves the tool as for any other.
    fx->key(Qt::Key_Escape);
    QCOMPARE(fx->status(), QString("已取消当前操作！"));
    QCOMPARE(fx->operation->activeTool(), ToolId::None);
    QVERIFY(!guide->isVisible());
    QCOMPARE(history->count(), steps);

    // The whole run, the plafond skipped with Enter.
    m_clicks = 0;
    run(leg, 6, false);
    QCOMPARE(fx->status(), QString("下肢力线分析完成！"));
    QCOMPARE(fx->operation->activeTool(), ToolId::None);
    QVERIFY(!guide->isVisible());
    QCOMPARE(history->count(), steps + 1);
    QCOMPARE(history->undoText(), QString("下肢力线分析"));
    LegAnalysisItem *a = analysis();
    QVERIFY(a && a->lacking().isEmpty());
    const QVector<quint64> inputs = a->state().inputs;
    QCOMPARE(inputs.size(), int(LegAnalysisItem::InputCount));
    QCOMPARE(inputs.at(LegAnalysisItem::FirstPlafondPoint), quint64(0));
    QCOMPARE(inputs.at(LegAnalysisItem::SecondPlafondPoint), quint64(0));
    // Seven landmarks, the plateau's ruler and the analysis, each a row.
    const QList<IItemQGraphics *> made = fx->plan->elements();
    QCOMPARE(made.size(), 9);
    QCOMPARE(fx->rowTexts().size(), 9);
    const double mpta = a->result().mpta.value;

    fx->key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(fx->status(), QString("已撤销：下肢力线分析"));
    QVERIFY(fx->plan->elements().isEmpty());
    QCOMPARE(fx->rowTexts().size(), 0);
    QCOMPARE(fx->plan->items().size(), items);
    fx->key(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(fx->plan->elements(), made);
    QCOMPARE(fx->rowTexts().size(), 9);
    QVERIFY(a->lacking().isEmpty());
    QCOMPARE(a->result().mpta.value, mpta);
}

void tst_LegGuide::plateauRulerCountsFromMedialAndFollows_data()
{
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("lateralFirst");
    QTest::newRow("left leg") << false << false;
    QTest::newRow("right leg") << true << false;
    QTest::newRow("right leg, lateral edge clicked first") << true << true;
}

// The plateau's ruler counts from the medial edge whichever leg it is and
// whichever edge was clicked first; it hangs on the two edges, follows one
// dragged by the mouse, and undo puts both back.
void tst_LegGuide::plateauRulerCountsFromMedialAndFollows()
{
    QFETCH(bool, right);
    QFETCH(bool, lateralFirst);
    openLeg("L\\F", right ? "R" : "L");
    SyntheticLeg::Shape s = shape(87.0, 84.0, 1.0, true, right);
    s.lateralClickedFirst = lateralFirst;
    const SyntheticLeg leg(s);
    // A weight-bearing line drawn before, from hip to ankle: it crosses the
    // plateau once the ruler is there, and is told so.
    fx->view->setZoomScale(0.3);
    fx->view->centerOn(QPointF(0, 0));
    const Alignment::Landmarks &l = leg.input().landmarks;
    LineItem *line = fx->drawCirclePointLine(scene(l.hipCentre), scene(l.ankleCentre));
    QVERIFY(line);
    fx->key(Qt::Key_Escape);
    fx->view->setZoomScale(kZoom);
    QSignalSpy crossings(fx->operation, &OpertaionFrame::signal_OnLineCrossingChanged);
    run(leg);
    bool told = false;
    for (const QList<QVariant> &args : crossings)
        told = args.at(0).value<IItemQGraphics *>() == line ? args.at(1).toBool() : told;
    QVERIFY2(told, "the line crossing the plateau's ruler was never told it crosses it");
    ScaleLineItem *plateau = ruler();
    LandmarkItem *medial = landmarkNamed("胫骨平台内侧缘");
    LandmarkItem *lateral = landmarkNamed("胫骨平台外侧缘");
    QVERIFY(plateau && medial && lateral);
    QCOMPARE(fx->plan->elements().size(), 10);
    // The medial edge lies towards the patient's other leg: the picture's
    // right for a right leg seen from the front.
    QCOMPARE(medial->pos().x() > lateral->pos().x(), right);
    QVERIFY(distance(plateau->countingEnds().p1(), medial->pos()) < 1e-3);
    QVERIFY(distance(plateau->countingEnds().p2(), lateral->pos()) < 1e-3);
    QCOMPARE(plateau->attachedTo(0), medial->elementId());
    QCOMPARE(plateau->attachedTo(1), lateral->elementId());
    QVERIFY(plateau->isAttached());

    // No tool: the medial edge dragged by hand, the ruler's 0 % end with it.
    fx->view->setZoomScale(1.0);
    fx->view->centerOn(medial->pos());
    const QPointF from = medial->pos();
    const int steps = fx->operation->undoStack()->count();
    fx->drag(from + QPointF(1, 1), from + QPointF(31, 21), 5);
    QVERIFY(distance(medial->pos(), from) > 20);
    QVERIFY(distance(plateau->countingEnds().p1(), medial->pos()) < 1e-3);
    QVERIFY(distance(plateau->countingEnds().p2(), lateral->pos()) < 1e-3);
    QCOMPARE(fx->operation->undoStack()->count(), steps + 1);
    fx->key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(medial->pos(), from);
    QVERIFY(distance(plateau->countingEnds().p1(), from) < 1e-3);
}

// A plan holding a guided run (landmarks with their construction, the ruler
// hanging on the plateau, the analysis) is written, read and written again
// to the same bytes, and reads the same values.
void tst_LegGuide::planFileRoundTripsExactly()
{
    openLeg("L\\F", "L");
    SyntheticLeg::Shape s = shape(86.0, 83.0, 2.0, false, false);
    s.withPlafond = true;
    run(SyntheticLeg(s));
    QVERIFY(analysis());
    const double mhka = analysis()->result().mhka.value;
    const QString first = dir.filePath("guided.calivern");
    const QString second = dir.filePath("guided-again.calivern");
    QVERIFY(fx->operation->planFiles()->savePlanTo(first));
    const QByteArray bytes = TestSupport::readFile(first);
    QVERIFY(bytes.contains("\"radius\"") && bytes.contains("\"marks\"") && bytes.contains("\"attachedTo\""));
    const auto states = rowStates();
    fx->button("m_btnClear_MenuBar");
    QVERIFY(fx->operation->planFiles()->openPlan(bytes, first));
    QVERIFY(rowStates() == states);
    QVERIFY(analysis() && analysis()->lacking().isEmpty());
    QCOMPARE(analysis()->result().mhka.value, mhka);
    QVERIFY(ruler() && ruler()->isAttached());
    QVERIFY(landmarkNamed("股骨头中心")->circleRadius() > 0);
    QCOMPARE(landmarkNamed("踝关节中心")->marks().size(), 2);
    QVERIFY(fx->operation->planFiles()->savePlanTo(second));
    QCOMPARE(TestSupport::readFile(second), bytes);
}

QTEST_MAIN(tst_LegGuide)
#include "tst_legguide.moc"
