#include <QtTest>

#include <QGraphicsScene>
#include <QUndoStack>
#include <cmath>

#include "imaging/openimage.h"
#include "items/landmarkitem.h"
#include "items/lineitem.h"
#include "items/lineplacement.h"
#include "items/linesangleitem.h"
#include "items/osteotomyitem.h"
#include "items/scalelineitem.h"
#include "plan/elementkinds.h"
#include "plan/plan.h"
#include "plan/plancanvas.h"
#include "plan/planeditor.h"
#include "plan/planfile.h"
#include "plan/plankeeper.h"
#include "plan/readings.h"
#include "report/measurementtable.h"
#include "support/barecanvas.h"

namespace {

// A hip and a knee landmark, the femoral axis hanging on both, a free line
// across it and the angle between the two: three deep, landmark → line →
// angle. What the readings tell is written down as it comes.
struct Thigh
{
    Thigh()
        : plan(&scene)
        , editor(&plan)
        , readings(&plan)
    {
        hip = landmark(QPointF(0, -300), "股骨头中心");
        knee = landmark(QPointF(0, 300), "膝关节中心");

        axis = new LineItem;
        plan.add(axis);
        layBetween(axis, hip->pos(), knee->pos());
        axis->setAttachment(hip->elementId(), knee->elementId());
        finish(axis);

        across = new LineItem;
        plan.add(across);
        layBetween(across, QPointF(-200, 0), QPointF(200, 0));
        finish(across);

        angle = new LinesAngleItem;
        angle->setInputs(axis->elementId(), across->elementId(), QPointF(0, -200), QPointF(150, 0));
        plan.add(angle);
        finish(angle);

        QObject::connect(&readings, &Readings::lengthChanged,
                         [this](IItemQGraphics *e, double pixels) { lengths[e] = pixels; });
    }
    ~Thigh() { plan.history()->clear(); }

    LandmarkItem *landmark(const QPointF &at, const char *name)
    {
        auto *point = new LandmarkItem;
        point->setPos(at);
        point->setName(QString::fromUtf8(name));
        plan.add(point);
        finish(point);
        return point;
    }
    void finish(IItemQGraphics *e)
    {
        plan.markFinished(e);
        editor.finish(e, QStringLiteral("添加"));
        plan.tell({ e }, Plan::Came);
    }
    // A drag step of the landmark, as its hooks hand it to the plan.
    void drag(LandmarkItem *point, const QPointF &to)
    {
        point->setPos(to);
        plan.reshaped(point);
    }
    // Each finished element's state, in the record's order.
    QList<ElementState> states() const
    {
        QList<ElementState> all;
        for (IItemQGraphics *e : plan.elements())
            all << e->state();
        return all;
    }

    QGraphicsScene scene;
    Plan plan;
    PlanEditor editor;
    Readings readings;
    LandmarkItem *hip = nullptr;
    LandmarkItem *knee = nullptr;
    LineItem *axis = nullptr;
    LineItem *across = nullptr;
    LinesAngleItem *angle = nullptr;
    QHash<IItemQGraphics *, double> lengths;
};

// The angle at the crossing of the segment hip-knee with the x axis,
// between the way towards the hip and the way towards +x: what the angle
// element must show, worked out here from the points alone.
double expectedDegrees(const QPointF &hip, const QPointF &knee)
{
    const double t = hip.y() / (hip.y() - knee.y());
    const QPointF apex = hip + t * (knee - hip);
    const QPointF up = hip - apex;
    const QPointF right = QPointF(200, 0) - apex;
    const double c = (up.x() * right.x() + up.y() * right.y()) / (std::hypot(up.x(), up.y()) * std::hypot(right.x(), right.y()));
    return std::acos(c) * 180.0 / M_PI;
}

bool near(const QPointF &a, const QPointF &b, double within = LineItem::kAttachedWithin)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y()) <= within;
}

} // namespace

// Landmarks as elements of the plan and the lines that hang on them,
// without a window: a drag's chain to every reading built on it, delete and
// undo of a landmark with what hangs on it, freeing a line, the plan file.
class tst_Landmarks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dragCarriesTheChain_data();
    void dragCarriesTheChain();
    void dragIsOneUndoStep();
    void deleteTakesWhatHangsAndUndoBringsItBack();
    void freedLineStaysWhereItIs();
    void plateauRulerMarksItsMedialEndAfterADrag_data();
    void plateauRulerMarksItsMedialEndAfterADrag();
    void planRoundTripsThroughItsFile();
    void copiesKeepWhatTheyHangOn();
    void fileRefusesBrokenAttachments_data();
    void fileRefusesBrokenAttachments();
};

void tst_Landmarks::dragCarriesTheChain_data()
{
    QTest::addColumn<bool>("moveHip");
    QTest::addColumn<QPointF>("to");
    QTest::newRow("hip sideways") << true << QPointF(80, -300);
    QTest::newRow("hip up and across") << true << QPointF(-120.25, -410.5);
    QTest::newRow("knee sideways") << false << QPointF(-60, 310);
    QTest::newRow("knee closer") << false << QPointF(33.3, 150.7);
}

// Every step of a landmark's drag lays the line hanging on it between the
// landmarks, tells its new length, and the angle read off that line shows
// the angle of the new geometry.
void tst_Landmarks::dragCarriesTheChain()
{
    QFETCH(bool, moveHip);
    QFETCH(QPointF, to);
    Thigh leg;
    const QLineF acrossBefore = leg.across->laidEnds();
    LandmarkItem *moved = moveHip ? leg.hip : leg.knee;
    const QPointF from = moved->pos();
    // In three steps, as a drag comes: each one carries the chain.
    for (int step = 1; step <= 3; ++step) {
        const QPointF at = from + (to - from) * (step / 3.0);
        leg.drag(moved, at);
        const QLineF ends = leg.axis->laidEnds();
        QVERIFY2(near(ends.p1(), leg.hip->pos()), qPrintable(QString("step %1").arg(step)));
        QVERIFY(near(ends.p2(), leg.knee->pos()));
        QVERIFY(leg.lengths.contains(leg.axis));
        // Within what the line's body keeps in single precision.
        QVERIFY(std::fabs(leg.lengths.value(leg.axis) - QLineF(leg.hip->pos(), leg.knee->pos()).length())
                < LineItem::kAttachedWithin);
        QVERIFY(std::fabs(leg.angle->shownAngle() - expectedDegrees(leg.hip->pos(), leg.knee->pos())) < 1e-3);
    }
    // What hangs on nothing stays.
    QCOMPARE(leg.across->laidEnds(), acrossBefore);
}

// The drag's release is one step; undo puts the landmark, the line and the
// angle back exactly, redo moves them all again.
void tst_Landmarks::dragIsOneUndoStep()
{
    Thigh leg;
    const QList<ElementState> before = leg.states();
    const double degreesBefore = leg.angle->shownAngle();
    const int steps = leg.plan.history()->count();
    leg.drag(leg.hip, QPointF(50, -290));
    leg.drag(leg.hip, QPointF(90, -280));
    QVERIFY(leg.editor.commit(QStringLiteral("移动")));
    QCOMPARE(leg.plan.history()->count(), steps + 1);
    const QList<ElementState> after = leg.states();
    const double degreesAfter = leg.angle->shownAngle();
    QVERIFY(std::fabs(degreesAfter - degreesBefore) > 1.0);

    leg.plan.history()->undo();
    QVERIFY(leg.states() == before);
    QCOMPARE(leg.angle->shownAngle(), degreesBefore);
    leg.plan.history()->redo();
    QVERIFY(leg.states() == after);
    QCOMPARE(leg.angle->shownAngle(), degreesAfter);
}

// Deleting a landmark deletes the line hanging on it and the angle read
// off that line in the same step; the free line and the other landmark
// stay. Undo brings all back under the same numbers, in the same rows,
// with the same readings.
void tst_Landmarks::deleteTakesWhatHangsAndUndoBringsItBack()
{
    Thigh leg;
    const QList<IItemQGraphics *> record = leg.plan.elements();
    const QList<ElementState> states = leg.states();
    QList<quint64> ids;
    for (IItemQGraphics *e : record)
        ids << e->elementId();
    const double degrees = leg.angle->shownAngle();
    QCOMPARE(leg.plan.builtOn(leg.hip), (QList<IItemQGraphics *>{ leg.axis, leg.angle }));
    QCOMPARE(leg.plan.builtOn(leg.across), (QList<IItemQGraphics *>{ leg.angle }));

    const int steps = leg.plan.history()->count();
    leg.editor.remove(leg.hip, QStringLiteral("删除"));
    QCOMPARE(leg.plan.history()->count(), steps + 1);
    QCOMPARE(leg.plan.elements(), (QList<IItemQGraphics *>{ leg.knee, leg.across }));

    leg.plan.history()->undo();
    QCOMPARE(leg.plan.elements(), record);
    QList<quint64> idsBack;
    for (IItemQGraphics *e : leg.plan.elements())
        idsBack << e->elementId();
    QCOMPARE(idsBack, ids);
    QVERIFY(leg.states() == states);
    QCOMPARE(leg.angle->shownAngle(), degrees);
    // And it hangs on the landmark again.
    leg.drag(leg.hip, QPointF(40, -320));
    QVERIFY(near(leg.axis->laidEnds().p1(), QPointF(40, -320)));

    leg.plan.history()->redo();
    QCOMPARE(leg.plan.elements(), (QList<IItemQGraphics *>{ leg.knee, leg.across }));
}

// Freed of its landmarks the line stays where it was and no longer follows;
// undo hangs it on them again.
void tst_Landmarks::plateauRulerMarksItsMedialEndAfterADrag_data()
{
    QTest::addColumn<QPointF>("lateralFrom");
    QTest::addColumn<QPointF>("lateralTo");
    QTest::addColumn<int>("medialEnd");
    QTest::newRow("moved along the plateau") << QPointF(100, 400) << QPointF(150, 380) << 0;
    QTest::newRow("dragged past the medial edge") << QPointF(100, 400) << QPointF(-300, 400) << 0;
    QTest::newRow("turned upright") << QPointF(100, 400) << QPointF(-90, 700) << -1;
    QTest::newRow("laid upright, turned across") << QPointF(-90, 700) << QPointF(150, 380) << 0;
}

// A plateau ruler hanging on its two landmarks under a plan told the left
// leg (medial towards the picture's left): after a drag of a landmark the
// ruler's medial mark names the end as the ruler lies now, not as it lay
// before it followed the landmark.
void tst_Landmarks::plateauRulerMarksItsMedialEndAfterADrag()
{
    QFETCH(QPointF, lateralFrom);
    QFETCH(QPointF, lateralTo);
    QFETCH(int, medialEnd);
    Thigh t;
    LandmarkItem *medial = t.landmark(QPointF(-100, 400), "胫骨平台内侧缘");
    LandmarkItem *lateral = t.landmark(lateralFrom, "胫骨平台外侧缘");
    auto *ruler = new ScaleLineItem;
    t.plan.add(ruler);
    layBetween(ruler, medial->pos(), lateral->pos());
    ruler->setAttachment(medial->elementId(), lateral->elementId());
    t.finish(ruler);
    auto *osteotomy = new OsteotomyItem;
    osteotomy->setInputs(0, ruler->elementId());
    osteotomy->setLeg(Leg::Left);
    t.plan.add(osteotomy);
    t.finish(osteotomy);
    QPointF towardMedial;
    QCOMPARE(t.plan.legAt(QPointF(0, 400), Leg::Left, &towardMedial), Leg::Left);
    QVERIFY(towardMedial.x() < -0.99);
    QCOMPARE(ruler->medialEnd(), lateralFrom.y() == 400 ? 0 : -1);

    t.drag(lateral, lateralTo);
    // The ruler lies on both landmarks; its medial end is the one towards
    // the picture's left (whichever landmark lies there), if the ruler lies
    // within 60° of across.
    const QLineF ends = ruler->countingEnds();
    QVERIFY(QLineF(ends.p1(), medial->pos()).length() < 1e-3 || QLineF(ends.p2(), medial->pos()).length() < 1e-3);
    QVERIFY(QLineF(ends.p1(), lateralTo).length() < 1e-3 || QLineF(ends.p2(), lateralTo).length() < 1e-3);
    const double along = (ends.p1().x() - ends.p2().x()) * towardMedial.x() / ends.length();
    QCOMPARE(std::fabs(along) < 0.5 ? -1 : along > 0 ? 0 : 1, medialEnd);
    QCOMPARE(ruler->medialEnd(), medialEnd);
}

void tst_Landmarks::freedLineStaysWhereItIs()
{
    Thigh leg;
    QVERIFY(leg.axis->isAttached());
    const QLineF laid = leg.axis->laidEnds();
    QVERIFY(leg.editor.detach(leg.axis, QStringLiteral("取消附着")));
    QVERIFY(!leg.axis->isAttached());
    QVERIFY(leg.axis->state().inputs.isEmpty());
    QCOMPARE(leg.axis->laidEnds(), laid);
    QVERIFY(!leg.editor.detach(leg.axis, QStringLiteral("取消附着")));
    leg.drag(leg.hip, QPointF(70, -300));
    QCOMPARE(leg.axis->laidEnds(), laid);
    QVERIFY(leg.plan.builtOn(leg.hip).isEmpty());
    leg.editor.commit(QStringLiteral("移动"));

    leg.plan.history()->undo(); // the move
    leg.plan.history()->undo(); // the freeing
    QVERIFY(leg.axis->isAttached());
    leg.drag(leg.hip, QPointF(70, -300));
    QVERIFY(near(leg.axis->laidEnds().p1(), QPointF(70, -300)));
}

// A plan with landmarks and a line hanging on them is written, read and
// drawn again: the same bytes, the line hanging on the same landmarks (it
// follows a drag in the plan drawn from the file).
void tst_Landmarks::planRoundTripsThroughItsFile()
{
    Thigh leg;
    leg.drag(leg.knee, QPointF(17.5, 280.25));
    BareCanvas canvas;
    PlanDocument doc = PlanKeeper(&leg.plan, &canvas).capture(canvas.image, QByteArray(64, 'b'), "/tmp/leg.calivern");
    doc.image.size = QSize(1000, 1000);
    const QByteArray bytes = PlanFile::write(doc);
    QCOMPARE(QJsonDocument::fromJson(bytes).object().value("version").toInt(), 3);
    const QJsonArray written = QJsonDocument::fromJson(bytes).object().value("elements").toArray();
    QCOMPARE(written.at(0).toObject().value("kind").toString(), QString("landmark"));
    QCOMPARE(written.at(2).toObject().value("attachedTo").toArray(), (QJsonArray{ 1, 2 }));
    // A free line says nothing of landmarks.
    QVERIFY(!written.at(3).toObject().contains("attachedTo"));

    PlanDocument read;
    QString why;
    QCOMPARE(PlanFile::read(bytes, &read, &why), PlanFile::Read);
    QGraphicsScene scene;
    Plan again(&scene);
    Readings readings(&again);
    const QList<IItemQGraphics *> drawn = PlanKeeper(&again, &canvas).draw(read);
    QCOMPARE(drawn.size(), 5);
    PlanDocument doc2 = PlanKeeper(&again, &canvas).capture(canvas.image, QByteArray(64, 'b'), "/tmp/leg.calivern");
    doc2.image.size = doc.image.size;
    QCOMPARE(PlanFile::write(doc2), bytes);
    QCOMPARE(drawn.at(0)->name(), QString("股骨头中心"));

    auto *hip = drawn.at(0);
    auto *axis = LineItem::from(drawn.at(2));
    QVERIFY(axis && axis->isAttached());
    QCOMPARE(axis->attachedTo(0), hip->elementId());
    hip->setPos(QPointF(-30, -330));
    again.reshaped(hip);
    QVERIFY(near(axis->laidEnds().p1(), QPointF(-30, -330)));
    QVERIFY(std::fabs(drawn.at(4)->shownAngle() - expectedDegrees(QPointF(-30, -330), drawn.at(1)->pos())) < 1e-3);
    again.history()->clear();
}

// The copied picture and the page draw clones: a landmark's is a landmark
// where it stands with its name, a line's hangs on the same landmarks, and
// the table gives the landmark its row with no length or angle.
void tst_Landmarks::copiesKeepWhatTheyHangOn()
{
    Thigh leg;
    leg.drag(leg.hip, QPointF(25, -310));
    for (IItemQGraphics *e : leg.plan.elements()) {
        QScopedPointer<IItemQGraphics> copy(e->clone());
        QVERIFY(copy);
        QCOMPARE(copy->elementType(), e->elementType());
        QVERIFY(copy->state() == e->state());
        QCOMPARE(copy->name(), e->name());
        QCOMPARE(ElementKinds::of(copy.data()), ElementKinds::of(e));
    }
    QScopedPointer<IItemQGraphics> axis(leg.axis->clone());
    QCOMPARE(LineItem::from(axis.data())->attachedTo(0), leg.hip->elementId());
    QCOMPARE(LineItem::from(axis.data())->attachedTo(1), leg.knee->elementId());
    QCOMPARE(ElementKinds::name(leg.hip), QString("标志点"));
    QVERIFY(!(leg.hip->features() & IItemQGraphics::Measured));
    QVERIFY(!std::isfinite(leg.hip->shownAngle()));
    // Its row: number, kind, name, no length, no angle, no ratio, shown.
    const QList<QStringList> cells = MeasurementTable::of(leg.plan).cells();
    QCOMPARE(cells.size(), 5);
    QCOMPARE(cells.at(0), (QStringList{ "1", "标志点", "股骨头中心", "", "", "", "是" }));
    // The line hanging on it reads its length between the landmarks.
    QCOMPARE(cells.at(2).at(3), QString::number(QLineF(leg.hip->pos(), leg.knee->pos()).length(), 'f', 1));
}

void tst_Landmarks::fileRefusesBrokenAttachments_data()
{
    QTest::addColumn<QJsonArray>("attachedTo");
    QTest::addColumn<QString>("third");
    QTest::addColumn<QString>("reason");
    // What the third element hangs on; "cycle": the second hangs on the third.
    QTest::newRow("missing landmark") << QJsonArray{ 1, 7 } << QString() << "第 3 个元素附着的标志点不存在";
    QTest::newRow("not a landmark") << QJsonArray{ 2, 1 } << QString() << "第 3 个元素附着的不是标志点";
    QTest::newRow("itself") << QJsonArray{ 3, 1 } << QString() << "第 3 个元素所依据的元素无效";
    QTest::newRow("cycle") << QJsonArray{ 2, 1 } << "cycle" << "第 2 个元素依据的元素又依据它本身";
    QTest::newRow("fraction") << QJsonArray{ 1.5, 0 } << QString() << "第 3 个元素的“attachedTo”缺失或超出范围";
}

// A file whose lines hang on a landmark it does not hold, on something
// else, on themselves, or on each other round in a cycle is refused, with
// the reason the status line shows.
void tst_Landmarks::fileRefusesBrokenAttachments()
{
    QFETCH(QJsonArray, attachedTo);
    QFETCH(QString, third);
    QFETCH(QString, reason);
    Thigh leg;
    BareCanvas canvas;
    PlanDocument doc = PlanKeeper(&leg.plan, &canvas).capture(canvas.image, QByteArray(64, 'b'), "/tmp/leg.calivern");
    doc.image.size = QSize(1000, 1000);
    QJsonObject root = QJsonDocument::fromJson(PlanFile::write(doc)).object();
    QJsonArray elements = root.value("elements").toArray();
    // Row 1 the hip, row 2 the free line (in the cycle, hanging on row 3),
    // row 3 the line hanging as the table says.
    QJsonObject line = elements.at(3).toObject();
    QJsonObject attached = line;
    attached.insert("attachedTo", attachedTo);
    QJsonArray rows{ elements.at(0), third.isEmpty() ? QJsonValue(line) : QJsonValue(attached), attached };
    if (!third.isEmpty()) {
        QJsonObject back = line;
        back.insert("attachedTo", QJsonArray{ 3, 1 });
        rows[1] = back;
    }
    root.insert("elements", rows);
    PlanDocument read;
    QString why;
    const QByteArray bytes = QJsonDocument(root).toJson();
    QCOMPARE(PlanFile::read(bytes, &read, &why), PlanFile::Damaged);
    QCOMPARE(why, reason);
    // The same file with the attachment named right reads.
    attached.insert("attachedTo", QJsonArray{ 1, 0 });
    root.insert("elements", QJsonArray{ elements.at(0), line, attached });
    QCOMPARE(PlanFile::read(QJsonDocument(root).toJson(), &read, &why), PlanFile::Read);
}

QTEST_MAIN(tst_Landmarks)
#include "tst_landmarks.moc"
