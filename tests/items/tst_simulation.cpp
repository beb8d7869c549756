#include <QtTest>

#include <QCheckBox>
#include <QFrame>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QUndoStack>
#include <cmath>

#include "canvas/backimageqgraphics.h"
#include "items/correctionsimulation.h"
#include "items/landmarkitem.h"
#include "items/leganalysisitem.h"
#include "items/lineitem.h"
#include "items/lineplacement.h"
#include "items/osteotomyitem.h"
#include "items/scalelineitem.h"
#include "items/selectcircleitem.h"
#include "panels/itempropertyframe.h"
#include "plan/plan.h"
#include "plan/planeditor.h"
#include "plan/readings.h"
#include "report/planimage.h"
#include "support/screencolours.h"

namespace {

constexpr int kBackground = 30;
constexpr int kMark = 250;
constexpr int kMarkSize = 11;
const QRectF kImage(-200, -400, 400, 800);

// A knee on a grey picture, as the tools build a plan: the weight-bearing
// line between a hip and an ankle circle, a plateau ruler across it, the
// osteotomy plan on the two, and landmarks with a leg's analysis on them.
// Bright squares are marked on the picture where a row asks.
struct SimulatedKnee
{
    explicit SimulatedKnee(const QVector<QPointF> &marks)
        : plan(&scene)
        , editor(&plan)
        , readings(&plan)
    {
        picture = QImage(int(kImage.width()), int(kImage.height()), QImage::Format_Grayscale8);
        picture.fill(kBackground);
        for (const QPointF &m : marks) {
            const QPoint at = (m - kImage.topLeft()).toPoint();
            for (int y = -kMarkSize / 2; y <= kMarkSize / 2; ++y)
                for (int x = -kMarkSize / 2; x <= kMarkSize / 2; ++x)
                    picture.setPixel(at.x() + x, at.y() + y, qRgb(kMark, kMark, kMark));
        }
        scene.setSceneRect(kImage);
        back = new BackImageQGraphics;
        back->setImage(picture);
        back->setSize(int(kImage.width()), int(kImage.height()));
        back->setPos(kImage.topLeft());
        scene.addItem(back);

        hip = circle(QPointF(0, -300));
        ankle = circle(QPointF(40, 300));
        weightBearing = new LineItem;
        weightBearing->setCirclePointLine(true);
        plan.add(weightBearing);
        layBetween(weightBearing, hip->pos(), ankle->pos());
        plan.join(weightBearing);
        finish(weightBearing);

        ruler = new ScaleLineItem;
        plan.add(ruler);
        layBetween(ruler, QPointF(-50, 0), QPointF(50, 0));
        finish(ruler);

        // The leg's landmarks: the hip and ankle where the circles are.
        const QPointF points[] = { QPointF(0, -300), QPointF(5, -5),   QPointF(-45, -10), QPointF(50, -10),
                                   QPointF(-50, 0),  QPointF(50, 0),   QPointF(40, 300),  QPointF(15, 290),
                                   QPointF(65, 290) };
        QVector<quint64> ids;
        for (const QPointF &p : points) {
            auto *point = new LandmarkItem;
            point->setPos(p);
            plan.add(point);
            finish(point);
            landmarks << point;
            ids << point->elementId();
        }
        analysis = new LegAnalysisItem;
        analysis->setInputs(ids);
        analysis->setLeg(Leg::Left);
        plan.add(analysis);
        finish(analysis);

        osteotomy = new OsteotomyItem;
        osteotomy->setInputs(weightBearing->elementId(), ruler->elementId());
        osteotomy->setHinge(QPointF(45, 30));
        osteotomy->setCutStart(QPointF(-45, 20));
        osteotomy->setTarget(0.2);
        osteotomy->setLeg(Leg::Left);
        plan.add(osteotomy);
        finish(osteotomy);
    }
    ~SimulatedKnee() { plan.history()->clear(); }

    SelectCircleItem *circle(const QPointF &centre)
    {
        auto *c = new SelectCircleItem;
        c->setPos(centre);
        c->setSize(20, 20);
        plan.add(c, true);
        return c;
    }
    void finish(IItemQGraphics *e)
    {
        e->setElementColor(ScreenColours::kNormal);
        plan.markFinished(e);
        editor.finish(e, QStringLiteral("添加"));
        plan.tell({ e }, Plan::Came);
    }
    // As a drag's step ends: the element moved, then the plan follows.
    void moved(IItemQGraphics *e) { plan.reshaped(e); }

    // The canvas as the scene draws it, one image pixel to one pixel (or
    // smaller, drawn from the image's smaller copies).
    QImage canvas(double scale = 1.0)
    {
        QImage out(picture.size() * scale, QImage::Format_RGB32);
        out.fill(Qt::black);
        QPainter painter(&out);
        scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(out.size())), kImage, Qt::IgnoreAspectRatio);
        painter.end();
        return out;
    }
    // The copied picture, as Ctrl+C makes it in bands, and a part of it
    // as the page enlarges one (here at its own size).
    QImage copied(double viewScale = 1.0) const
    {
        return PlanImage::render(picture, kImage, plan.finishedItems(), ScreenColours::kNormal, QPainter::Antialiasing,
                                 viewScale);
    }
    QImage copiedInBands() const
    {
        return PlanImage::renderInBands(picture, kImage, plan.finishedItems(), ScreenColours::kNormal,
                                        QPainter::Antialiasing, [](int, int) { return true; });
    }
    QImage pagePart() const
    {
        return PlanImage::renderRegion(picture, kImage, kImage, picture.size(), plan.finishedItems(),
                                       ScreenColours::kNormal, QPainter::Antialiasing, 1.0);
    }

    QGraphicsScene scene;
    Plan plan;
    PlanEditor editor;
    Readings readings;
    QImage picture;
    BackImageQGraphics *back = nullptr;
    SelectCircleItem *hip = nullptr;
    SelectCircleItem *ankle = nullptr;
    LineItem *weightBearing = nullptr;
    ScaleLineItem *ruler = nullptr;
    QList<LandmarkItem *> landmarks;
    LegAnalysisItem *analysis = nullptr;
    OsteotomyItem *osteotomy = nullptr;
};

double cross(const QPointF &a, const QPointF &b)
{
    return a.x() * b.y() - a.y() * b.x();
}

// The point turned about `hinge` by `degrees` in the image's axes (x right,
// y down: a positive turn takes +x towards +y), worked out here.
QPointF turned(const QPointF &p, const QPointF &hinge, double degrees)
{
    const double a = degrees * M_PI / 180.0;
    const QPointF v = p - hinge;
    return hinge + QPointF(v.x() * std::cos(a) - v.y() * std::sin(a), v.x() * std::sin(a) + v.y() * std::cos(a));
}

// On the ankle's side of the line through the hinge and the cut's start.
bool distalOf(const OsteotomyItem *plan, const QPointF &p)
{
    const QPointF along = plan->cutStart() - plan->hinge();
    return cross(along, p - plan->hinge()) * cross(along, plan->result().ankle - plan->hinge()) > 0;
}

// The grey at a scene point of a picture of kImage, as the mean of the 3 x 3
// pixels around it.
int greyAt(const QImage &image, const QPointF &scenePoint)
{
    const double scale = image.width() / kImage.width();
    const QPoint c = ((scenePoint - kImage.topLeft()) * scale).toPoint();
    int sum = 0, n = 0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            if (image.rect().contains(c + QPoint(x, y))) {
                sum += qGray(image.pixel(c + QPoint(x, y)));
                ++n;
            }
    return n ? sum / n : -1;
}

// What the picture shows with the simulation on at `p`, `mark` being the
// place of the only mark near it: the turned part where it reaches, else
// the original, dimmed on the ankle's side.
int expectedAt(const OsteotomyItem *plan, const QPointF &p, const QPointF &mark)
{
    const double alpha = plan->result().alpha;
    const QPointF before = turned(p, plan->hinge(), -alpha);
    const bool onMark = std::fabs(before.x() - mark.x()) < 2 && std::fabs(before.y() - mark.y()) < 2;
    if (distalOf(plan, before) && kImage.contains(before))
        return onMark ? kMark : kBackground;
    const bool here = std::fabs(p.x() - mark.x()) < 2 && std::fabs(p.y() - mark.y()) < 2;
    const int grey = here ? kMark : kBackground;
    return distalOf(plan, p) ? grey * (255 - CorrectionSimulation::kDimAlpha) / 255 : grey;
}

} // namespace

class tst_Simulation : public QObject
{
    Q_OBJECT
private slots:
    void markLandsWhereTheTurnPutsIt_data();
    void markLandsWhereTheTurnPutsIt();
    void plannedLineThroughTheTurnedAnkle();
    void dragMovesTheSimulatedPicture_data();
    void dragMovesTheSimulatedPicture();
    void nothingWhereItShouldNotShow_data();
    void nothingWhereItShouldNotShow();
    void goesWithAPlanTakenAlongWithItsLandmark();
    void panelSwitchesItForAPlanThatReads();
};

void tst_Simulation::markLandsWhereTheTurnPutsIt_data()
{
    QTest::addColumn<QPointF>("mark");
    QTest::addColumn<bool>("distal");
    QTest::newRow("distal, in the turned part") << QPointF(-120, 250) << true;
    QTest::newRow("distal, near the hinge") << QPointF(-20, 120) << true;
    // Where the turned part leaves the original bare: it shows dimmed.
    QTest::newRow("distal, at the edge left bare") << QPointF(-190, 385) << true;
    QTest::newRow("proximal") << QPointF(-120, -200) << false;
    // A turn that closes the cut lays the distal part over the proximal side.
    QTest::newRow("proximal, under the turned part") << QPointF(-120, 0) << false;
}

void tst_Simulation::markLandsWhereTheTurnPutsIt()
{
    QFETCH(QPointF, mark);
    QFETCH(bool, distal);
    SimulatedKnee knee({ mark });
    const OsteotomyItem *plan = knee.osteotomy;
    QVERIFY2(plan->reads(), qPrintable(plan->readingText()));
    QCOMPARE(distalOf(plan, mark), distal);
    const double alpha = plan->result().alpha;
    // The turn as the test takes it moves the ankle onto the planned ankle.
    QVERIFY(QLineF(turned(plan->result().ankle, plan->hinge(), alpha), plan->result().plannedAnkle).length() < 1e-6);
    QVERIFY(std::fabs(alpha) > 3);

    const QImage before = knee.canvas();
    QCOMPARE(greyAt(before, mark), kMark);
    knee.osteotomy->setSimulated(true);
    QVERIFY(plan->simulation());
    QVERIFY(plan->simulation()->shows());
    QVERIFY(std::fabs(plan->simulation()->turnDegrees() - alpha) < 1e-9);

    const QPointF landed = distal ? turned(mark, plan->hinge(), alpha) : mark;
    const struct
    {
        const char *what;
        QImage image;
    } shown[] = { { "canvas", knee.canvas() },
                  { "canvas at half size", knee.canvas(0.5) },
                  { "copied picture", knee.copied() },
                  { "copy made in bands", knee.copiedInBands() },
                  { "page's view of a part", knee.pagePart() } };
    for (const auto &s : shown) {
        QVERIFY2(!s.image.isNull(), s.what);
        // The mark where the turn puts it (or in place, proximal, unless the
        // turned part covers it).
        if (kImage.adjusted(6, 6, -6, -6).contains(landed) && (distal || expectedAt(plan, mark, mark) == kMark))
            QVERIFY2(greyAt(s.image, landed) >= kMark - 12,
                     qPrintable(QStringLiteral("%1: %2 at the turned mark").arg(s.what).arg(greyAt(s.image, landed))));
        // Its old place: bare and dimmed, or covered by the turned part (at
        // one image pixel a pixel: smaller, the plan's texts of constant
        // size reach over it).
        const int expected = expectedAt(plan, mark, mark);
        if (s.image.width() == int(kImage.width()))
            QVERIFY2(std::abs(greyAt(s.image, mark) - expected) <= 6,
                 qPrintable(QStringLiteral("%1: %2 at the mark's place, %3 expected").arg(s.what).arg(greyAt(s.image, mark)).arg(expected)));
    }
    if (!distal)
        QCOMPARE(expectedAt(plan, mark, mark), QTest::currentDataTag() == QByteArray("proximal") ? kMark : kBackground);
    if (QTest::currentDataTag() == QByteArray("distal, at the edge left bare")) {
        // The row is what it says: the turned part does not reach the mark's
        // place, so it shows the original mark dimmed.
        QVERIFY(!kImage.contains(turned(mark, plan->hinge(), -alpha)) || !distalOf(plan, turned(mark, plan->hinge(), -alpha)));
        QCOMPARE(expectedAt(plan, mark, mark), kMark * (255 - CorrectionSimulation::kDimAlpha) / 255);
    }
}

void tst_Simulation::plannedLineThroughTheTurnedAnkle()
{
    SimulatedKnee knee({});
    knee.osteotomy->setSimulated(true);
    const OsteotomyItem *plan = knee.osteotomy;
    const CorrectionSimulation *sim = plan->simulation();
    QVERIFY(sim && sim->shows());
    const double alpha = plan->result().alpha;
    const QPointF turnedAnkle = turned(knee.ankle->pos(), plan->hinge(), alpha);
    const QLineF line = sim->plannedLine();
    QVERIFY(QLineF(line.p1(), knee.hip->pos()).length() < 1e-6);
    QVERIFY(QLineF(line.p2(), turnedAnkle).length() < 1e-6);
    // Where it crosses the plateau, from the ruler's 0 % end: the target.
    const QLineF plateau = knee.ruler->countingEnds();
    const QPointF across = plateau.p2() - plateau.p1();
    const QPointF d = line.p2() - line.p1();
    const double t = cross(line.p1() - plateau.p1(), d) / cross(across, d);
    QVERIFY2(std::fabs(t - plan->target()) < 1e-6, qPrintable(QString::number(t)));

    // The landmarks turned are those on the ankle's side, each turned; the
    // analysis's lines with them.
    QVector<QPointF> expected;
    for (const LandmarkItem *l : qAsConst(knee.landmarks))
        if (distalOf(plan, l->pos()))
            expected << turned(l->pos(), plan->hinge(), alpha);
    QCOMPARE(expected.size(), 3);
    const QVector<QPointF> shown = sim->turnedLandmarks();
    QCOMPARE(shown.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY(QLineF(shown.at(i), expected.at(i)).length() < 1e-6);
    // The tibial axis (knee to ankle) and the plafond: the lines reaching
    // below the cut.
    const QVector<QLineF> lines = sim->turnedLines();
    QCOMPARE(lines.size(), 2);
    QVERIFY(QLineF(lines.at(0).p2(), turnedAnkle).length() < 1e-6);
    // Drawn in its own colour at the turned ankle landmark's cross.
    const QImage canvas = knee.canvas();
    bool inked = false;
    for (int dy = -2; dy <= 2 && !inked; ++dy)
        for (int dx = -2; dx <= 2 && !inked; ++dx) {
            const QColor c = canvas.pixelColor((expected.first() - kImage.topLeft()).toPoint() + QPoint(dx + 3, dy));
            inked = c.blue() > 200 && c.red() < 80 && c.green() > 150;
        }
    QVERIFY(inked);

    // On a page the simulation's rings are as large as the page's scale
    // draws the plan's: at a quarter of the scale, four times the image
    // pixels. Read down the column through a turned plafond point: from
    // the ring's top to its bottom.
    auto ringHeight = [&](const QImage &image) {
        const QPoint at = (expected.at(1) - kImage.topLeft()).toPoint();
        int top = -1, bottom = -1;
        for (int y = at.y() - 60; y <= at.y() + 60; ++y) {
            const QColor c = image.pixelColor(at.x(), y);
            if (c.blue() > 200 && c.red() < 80 && c.green() > 150) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
        return top < 0 ? 0 : bottom - top + 1;
    };
    const int small = ringHeight(knee.copied(1.0)), large = ringHeight(knee.copied(0.25));
    QVERIFY2(small >= 2 * LandmarkItem::kRing && small <= 2 * LandmarkItem::kRing + 4, qPrintable(QString::number(small)));
    // (The turned ankle's ring, as large, reaches into the column too.)
    QVERIFY2(large >= 3.5 * small && large <= 6 * small, qPrintable(QStringLiteral("%1 %2").arg(small).arg(large)));
}

void tst_Simulation::dragMovesTheSimulatedPicture_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QPointF>("to");
    QTest::newRow("hinge") << "hinge" << QPointF(55, 45);
    QTest::newRow("cut start") << "cut" << QPointF(-45, 35);
    QTest::newRow("ankle circle") << "ankle" << QPointF(10, 305);
    QTest::newRow("ankle landmark") << "landmark" << QPointF(20, 310);
}

void tst_Simulation::dragMovesTheSimulatedPicture()
{
    QFETCH(QString, what);
    QFETCH(QPointF, to);
    const QPointF mark(-120, 250);
    SimulatedKnee knee({ mark });
    OsteotomyItem *plan = knee.osteotomy;
    plan->setSimulated(true);
    const double alphaBefore = plan->result().alpha;
    const QPointF hingeBefore = plan->hinge();
    // Between the cut line as it is and as the cut's row drags it.
    const QPointF between(-100, 25);
    QVERIFY(plan->simulation()->isDistal(between));
    (void)knee.canvas();
    if (what == "hinge") {
        plan->setHinge(to);
        knee.moved(plan);
    } else if (what == "cut") {
        plan->setCutStart(to);
        knee.moved(plan);
    } else if (what == "ankle") {
        knee.ankle->setPos(to);
        knee.moved(knee.ankle);
    } else {
        knee.landmarks.at(LegAnalysisItem::AnkleCentre)->setPos(to);
        knee.moved(knee.landmarks.at(LegAnalysisItem::AnkleCentre));
    }
    QVERIFY2(plan->reads(), qPrintable(plan->readingText()));
    const double alpha = plan->result().alpha;
    const CorrectionSimulation *sim = plan->simulation();
    QVERIFY(sim && sim->shows());
    QVERIFY(std::fabs(sim->turnDegrees() - alpha) < 1e-9);
    const QImage canvas = knee.canvas();
    const QPointF landed = turned(mark, plan->hinge(), alpha);
    QVERIFY2(greyAt(canvas, landed) >= kMark - 12, qPrintable(QString::number(greyAt(canvas, landed))));
    if (what == "cut") {
        // The turn stays; what it turns is cut off by the new line.
        QCOMPARE(alpha, alphaBefore);
        QVERIFY(!sim->isDistal(between));
        QCOMPARE(greyAt(canvas, between), kBackground);
    } else if (what == "landmark") {
        // The plan did not change; the turned landmark followed.
        QCOMPARE(alpha, alphaBefore);
        QVERIFY(sim->turnedLandmarks().contains(turned(to, plan->hinge(), alpha)));
    } else {
        // Where the mark was turned to before is background now.
        const QPointF old = turned(mark, hingeBefore, alphaBefore);
        QVERIFY(QLineF(old, landed).length() > 8);
        QVERIFY2(greyAt(canvas, old) < kMark / 2, qPrintable(QString::number(greyAt(canvas, old))));
    }
}

void tst_Simulation::nothingWhereItShouldNotShow_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("switched off") << "off";
    QTest::newRow("plan hidden") << "hidden";
    QTest::newRow("plan that cannot be made") << "unreadable";
    QTest::newRow("plan deleted") << "deleted";
}

void tst_Simulation::nothingWhereItShouldNotShow()
{
    QFETCH(QString, how);
    const QPointF mark(-120, 250);
    SimulatedKnee knee({ mark });
    OsteotomyItem *plan = knee.osteotomy;
    const QImage original = knee.canvas();
    plan->setSimulated(true);
    QVERIFY(knee.canvas() != original);
    const QPointF landed = turned(mark, plan->hinge(), plan->result().alpha);
    QVERIFY(greyAt(knee.canvas(), landed) >= kMark - 12);
    if (how == "off") {
        plan->setSimulated(false);
        QVERIFY(!plan->simulation());
    } else if (how == "hidden") {
        plan->setVisible(false);
        QVERIFY(!plan->simulation());
    } else if (how == "unreadable") {
        knee.ruler->setVisible(false);
        knee.moved(knee.ruler);
        QVERIFY(!plan->reads());
        QVERIFY(plan->simulation());
        QVERIFY(!plan->simulation()->shows());
    } else {
        knee.editor.remove(plan, plan->name());
        QVERIFY(!plan->scene());
        QVERIFY(!plan->simulation());
    }
    const QImage after = knee.canvas();
    // Without the plan's own strokes where it was hidden or taken away,
    // compare where the mark and its turned place are.
    QCOMPARE(greyAt(after, mark), kMark);
    QCOMPARE(greyAt(after, landed), kBackground);
    if (how == "off")
        QCOMPARE(after, original);
    // The copied picture neither.
    const QImage copied = knee.copied();
    QCOMPARE(greyAt(copied, mark), kMark);
    QCOMPARE(greyAt(copied, landed), kBackground);
    if (how == "deleted") {
        // Undone, the plan comes back with its simulation.
        knee.plan.history()->undo();
        QVERIFY(plan->scene());
        QVERIFY(plan->simulation() && plan->simulation()->shows());
        QVERIFY(greyAt(knee.canvas(), landed) >= kMark - 12);
    }
}

// The plateau ruler hangs on two landmarks and the plan stands on it: a
// landmark deleted takes the ruler and the plan along in one step, the plan
// leaving the scene just after its ruler went and the simulation followed
// that. The simulation goes with its plan and the scene holds nothing of it
// (deleted there and then, it stayed in the scene's index); undo brings all
// of it back.
void tst_Simulation::goesWithAPlanTakenAlongWithItsLandmark()
{
    const QPointF mark(-120, 250);
    SimulatedKnee knee({ mark });
    OsteotomyItem *plan = knee.osteotomy;
    LandmarkItem *medial = knee.landmarks.at(LegAnalysisItem::FirstPlateauEdge);
    knee.ruler->setAttachment(medial->elementId(), knee.landmarks.at(LegAnalysisItem::SecondPlateauEdge)->elementId());
    knee.plan.tell({ knee.ruler }, Plan::Shape);
    plan->setSimulated(true);
    const QPointF landed = turned(mark, plan->hinge(), plan->result().alpha);
    QVERIFY(greyAt(knee.canvas(), landed) >= kMark - 12);
    QVERIFY(knee.plan.builtOn(medial).contains(plan));

    knee.editor.remove(medial, medial->name());
    knee.plan.tell({ medial }, Plan::Left);
    QVERIFY(!knee.plan.holds(plan));
    QVERIFY(!plan->simulation());
    // Everything the scene indexes is alive and where it says it is.
    for (QGraphicsItem *item : knee.scene.items(kImage.adjusted(-1e4, -1e4, 1e4, 1e4)))
        QVERIFY(knee.scene.items(item->sceneBoundingRect(), Qt::IntersectsItemBoundingRect).contains(item));
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int simulations = 0;
    for (QGraphicsItem *item : knee.scene.items())
        simulations += dynamic_cast<CorrectionSimulation *>(item) != nullptr;
    QCOMPARE(simulations, 0);
    const QImage after = knee.canvas();
    QCOMPARE(greyAt(after, mark), kMark);
    QCOMPARE(greyAt(after, landed), kBackground);

    knee.plan.history()->undo();
    QVERIFY(knee.plan.holds(plan));
    QVERIFY(plan->simulation());
    QVERIFY(greyAt(knee.canvas(), landed) >= kMark - 12);
}

void tst_Simulation::panelSwitchesItForAPlanThatReads()
{
    const QPointF mark(-120, 250);
    SimulatedKnee knee({ mark });
    OsteotomyItem *plan = knee.osteotomy;
    ItemPropertyFrame panel;
    panel.resize(320, 900);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    auto *box = panel.findChild<QCheckBox *>("m_cbSimulate_ItemProperty");
    QVERIFY(box);
    // Not for another kind.
    panel.slot_OnElementSelected(knee.landmarks.first());
    QVERIFY(!box->isVisible());
    panel.slot_OnElementSelected(plan);
    QVERIFY(box->isVisible());
    QVERIFY(!box->isChecked());
    QCOMPARE(box->text(), QStringLiteral("模拟矫正"));
    // At the end of the plan's section.
    auto *section = panel.findChild<QFrame *>("m_qfPlan_ItemProperty");
    for (QWidget *w : section->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (w != box && w->isVisible())
            QVERIFY2(w->geometry().bottom() < box->geometry().top(), qPrintable(w->objectName()));
    const int steps = knee.plan.history()->count();
    const QPointF landed = turned(mark, plan->hinge(), plan->result().alpha);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    QVERIFY(box->isChecked());
    QVERIFY(plan->simulated());
    QVERIFY(greyAt(knee.canvas(), landed) >= kMark - 12);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    QVERIFY(!plan->simulated());
    QCOMPARE(greyAt(knee.canvas(), landed), kBackground);
    // A way of looking, not an edit.
    QCOMPARE(knee.plan.history()->count(), steps);
    // A plan that cannot be made has nothing to simulate.
    knee.ruler->setVisible(false);
    knee.moved(knee.ruler);
    panel.slot_OnElementSelected(plan);
    QVERIFY(!plan->reads());
    QVERIFY(!box->isVisible());
}

QTEST_MAIN(tst_Simulation)
#include "tst_simulation.moc"
