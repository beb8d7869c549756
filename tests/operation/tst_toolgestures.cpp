/*
 * Drives the main window with simulated mouse and key input and checks that a chosen drawing tool
 * takes the press for itself, even over an element that could be dragged. A new window is opened
 * on the same image for each test or data row, so the element pointers kept in the class count
 * only within the test that filled them. buildEveryKind() fills them, states() records the plan,
 * and a drag is judged by comparing that record with the elements afterwards. The landmark tests
 * draw their own circle-point line instead. Points are scene coordinates with the image's centre
 * at the origin.
 */
#include <QtTest>
#include <QApplication>
#include <QGraphicsScene>
#include <QTemporaryDir>
#include <QUndoStack>
#include <cmath>

#include "app/darkstyle.h"
#include "app/mainguide.h"
#include "plan/recoveryfile.h"
#include "canvas/elementsgraphicsview.h"
#include "items/angleitem.h"
#include "items/lineitem.h"
#include "items/linesangleitem.h"
#include "items/osteotomyitem.h"
#include "items/scalelineitem.h"
#include "items/selectcircleitem.h"
#include "operation/landmarkring.h"
#include "operation/opertaionframe.h"
#include "plan/plan.h"
#include "support/testsupport.h"
#include "support/windowfixture.h"
#include "plan/elementkinds.h"

namespace {
double distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}
} // namespace

// A chosen drawing tool owns its gesture: a press and drag that begins on a
// finished element leaves that element (and every other) where it was, and
// a new line's end pressed or let go on a landmark circle goes to its centre.
class tst_ToolGestures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void noElementMovesUnderATool_data();
    void noElementMovesUnderATool();
    void lineEndsSnapToLandmarks_data();
    void lineEndsSnapToLandmarks();
    void ringShowsTheLandmark();

private:
    // Every kind of element, apart from each other on the 900 x 700 image.
    void buildEveryKind();
    QMap<IItemQGraphics *, ElementState> states() const;
    // Where a press lands on this element's topmost part, near `around`.
    QPointF onTop(IItemQGraphics *element, QPointF around) const;

    // Holds the image for the whole run; the directory is removed when the test object is
    // destroyed.
    QTemporaryDir dir;
    // Made in init() and deleted in cleanup(). The element pointers below belong to this window's
    // plan, so a test calls buildEveryKind() before it uses them.
    WindowFixture *fx = nullptr;
    LineItem *m_weightBearing = nullptr;
    LineItem *m_auxiliary = nullptr;
    LineItem *m_circleLine = nullptr;
    ScaleLineItem *m_plateau = nullptr;
    ScaleLineItem *m_ruler = nullptr;
    AngleItem *m_angle = nullptr;
    LinesAngleItem *m_linesAngle = nullptr;
    OsteotomyItem *m_plan = nullptr;
};

void tst_ToolGestures::initTestCase()
{
    // Set before the first window exists, so each one is built with this style. QApplication takes
    // ownership of the object.
    QApplication::setStyle(new DarkStyle);
    QVERIFY(TestSupport::writeImage(dir.filePath("leg.png"), 900, 700));
}

void tst_ToolGestures::init()
{
    // Done before the window opens and again after it is deleted, so that no recovery copy passes
    // from one test to the next.
    TestSupport::clearRecoveryCopies();
    fx = new WindowFixture(dir.filePath("leg.png"));
    QVERIFY(fx->ready());
}

void tst_ToolGestures::cleanup()
{
    delete fx;
    fx = nullptr;
    TestSupport::clearRecoveryCopies();
}

void tst_ToolGestures::buildEveryKind()
{
    // The hip by three clicks on the head's rim, the ankle between two
    // malleoli.
    fx->key(Qt::Key_5);
    // The rim points lie 30 from this centre. At 150 degrees the click falls at about (-46, -235),
    // as y grows downwards, and the three together fix one circle.
    const QPointF head(-20, -250);
    for (double deg : { 150.0, 240.0, 330.0 })
        fx->click(head + 30 * QPointF(std::cos(qDegreesToRadians(deg)), std::sin(qDegreesToRadians(deg))));
    // value() gives a null pointer where at() would assert on a short list, so a missing circle is
    // reported by the check that follows.
    SelectCircleItem *hip = fx->plan->pendingCircles().value(0);
    QVERIFY(hip);
    fx->doubleClick(hip->pos());
    fx->key(Qt::Key_6);
    fx->click({ -50, 260 });
    fx->click({ 10, 260 });
    // Index 1, because the confirmed hip stays among the pending circles until the line is
    // finished. The two clicks above put this circle's middle at about (-20, 260).
    SelectCircleItem *ankle = fx->plan->pendingCircles().value(1);
    QVERIFY(ankle);
    fx->doubleClick(ankle->pos());
    m_weightBearing = dynamic_cast<LineItem *>(fx->plan->elements().value(0));
    QVERIFY(m_weightBearing);
    m_plateau = fx->drawScaleLine({ -80, 60 }, { 60, 60 });
    QVERIFY(m_plateau);
    fx->key(Qt::Key_8);
    fx->click(fx->plan->endsOf(m_weightBearing).pointAt(0.3));
    // At 0.15 the click lands near (-59, 60), well away from x = -20, where the weight-bearing
    // line crosses this ruler.
    fx->click(m_plateau->countingEnds().pointAt(0.15));
    fx->click({ 55, 78 });
    fx->click({ -75, 92 });
    // A finished element is appended to the list. If the plan was not completed, the last one is
    // of another kind and the cast gives null.
    m_plan = dynamic_cast<OsteotomyItem *>(fx->plan->elements().last());
    QVERIFY(m_plan);
    m_auxiliary = fx->drawLine({ -400, -300 }, { -250, -300 });
    m_circleLine = fx->drawCirclePointLine({ -400, -100 }, { -300, 0 });
    m_angle = fx->drawAngle({ 250, -250 });
    m_ruler = fx->drawScaleLine({ 200, 150 }, { 380, 150 });
    QVERIFY(m_auxiliary && m_circleLine && m_angle && m_ruler);
    fx->key(Qt::Key_7);
    // The picked lines must not be parallel: one is level and the other runs at about 45 degrees.
    fx->click(fx->plan->endsOf(m_auxiliary).pointAt(0.5));
    fx->click(fx->plan->endsOf(m_circleLine).pointAt(0.5));
    m_linesAngle = dynamic_cast<LinesAngleItem *>(fx->plan->elements().last());
    QVERIFY(m_linesAngle);
    // Circles are not counted as elements. The eight are the two circle-point lines, two rulers,
    // the osteotomy, the auxiliary line, the angle and the angle between lines.
    QCOMPARE(fx->plan->elements().size(), 8);
}

// Keyed by address, so a later check asks the very same objects again. The finished items include
// the circles of a line, which elements() leaves out.
QMap<IItemQGraphics *, ElementState> tst_ToolGestures::states() const
{
    QMap<IItemQGraphics *, ElementState> all;
    for (IItemQGraphics *item : fx->plan->finishedItems())
        all.insert(item, item->state());
    return all;
}

QPointF tst_ToolGestures::onTop(IItemQGraphics *element, QPointF around) const
{
    // The nearest whole viewport pixel to `around` where the element is the
    // topmost thing the view finds.
    const QPoint centre = fx->at(around);
    // Searches square rings outwards: r = 0 is the centre pixel, r = 1 the eight around it, and so
    // on up to 39. The first hit is therefore the nearest by the larger of the two offsets.
    for (int r = 0; r < 40; ++r) {
        for (int dx = -r; dx <= r; ++dx) {
            for (int dy = -r; dy <= r; ++dy) {
                // Skips the inner pixels, which smaller rings have tried. For r = 2, 16 of the 25
                // offsets remain.
                if (std::max(std::abs(dx), std::abs(dy)) != r)
                    continue;
                const QPoint p = centre + QPoint(dx, dy);
                // The view lists items from the topmost down, so the first one is what a press at
                // this pixel meets.
                const QList<QGraphicsItem *> under = fx->view->items(p);
                if (!under.isEmpty() && under.first() == element)
                    return fx->view->mapToScene(p);
            }
        }
    }
    // With no such pixel within reach the caller presses at the point it asked for.
    return around;
}

void tst_ToolGestures::noElementMovesUnderATool_data()
{
    QTest::addColumn<ToolId>("tool");
    QTest::newRow("auxiliary line") << ToolId::Line;
    QTest::newRow("circle-point line") << ToolId::CirclePointLine;
    QTest::newRow("scale line") << ToolId::ScaleLine;
    QTest::newRow("angle") << ToolId::Angle;
    QTest::newRow("three-point circle") << ToolId::ThreePointCircle;
    QTest::newRow("midpoint") << ToolId::Midpoint;
    QTest::newRow("angle between two lines") << ToolId::LinesAngle;
    QTest::newRow("osteotomy") << ToolId::Osteotomy;
}

void tst_ToolGestures::noElementMovesUnderATool()
{
    QFETCH(ToolId, tool);
    buildEveryKind();
    // A failed check in buildEveryKind() returns from that function only. Without this test the
    // code below would use pointers that were never set.
    if (QTest::currentTestFailed())
        return;
    // The circles come in the order they were confirmed: 0 is the three-point hip, 1 the midpoint
    // ankle.
    const QList<SelectCircleItem *> wbl = fx->plan->circlesOf(m_weightBearing);
    const QList<SelectCircleItem *> cpl = fx->plan->circlesOf(m_circleLine);
    // Worked out once for the whole loop. The points stay right because every pass must leave the
    // elements where they were and takes back what it added.
    const QVector<QPair<const char *, QPointF>> presses = {
        { "auxiliary line", onTop(m_auxiliary, fx->plan->endsOf(m_auxiliary).pointAt(0.3)) },
        { "circle-point line", onTop(m_circleLine, fx->plan->endsOf(m_circleLine).pointAt(0.5)) },
        { "vertex circle", cpl.at(0)->pos() },
        { "vertex circle's rim", cpl.at(0)->pos() + QPointF(cpl.at(0)->circleRect().width() / 2, 0) },
        { "three-point circle", wbl.at(0)->pos() },
        { "midpoint circle", wbl.at(1)->pos() },
        { "midpoint's mark", wbl.at(1)->marks().value(0) },
        { "ruler's body", onTop(m_ruler, fx->plan->endsOf(m_ruler).pointAt(0.5)) },
        { "ruler's end", fx->plan->endsOf(m_ruler).p1() },
        { "angle's vertex", m_angle->mapToScene(m_angle->vertex()) },
        { "angle's arm end", m_angle->mapToScene(m_angle->firstEnd()) },
        { "angle's inside",
          m_angle->mapToScene((m_angle->vertex() + m_angle->firstEnd() + m_angle->secondEnd()) / 3) },
        { "osteotomy's hinge", m_plan->hinge() },
        { "osteotomy's cut start", m_plan->cutStart() },
        { "angle between two lines", onTop(m_linesAngle, m_linesAngle->angle().apex) },
    };
    QUndoStack *history = fx->operation->undoStack();
    // The steps up to here built the plan itself; undoing past this index would take the elements
    // away.
    const int baseline = history->index();
    for (const auto &press : presses) {
        const QMap<IItemQGraphics *, ElementState> before = states();
        fx->chooseTool(tool);
        fx->drag(press.second, press.second + QPointF(37, 23), 5);
        // Compared before anything is undone, since undoing a wrongly made move would put the
        // element back and hide it.
        for (auto it = before.constBegin(); it != before.constEnd(); ++it)
            QVERIFY2(it.key()->state() == it.value(),
                     qPrintable(QString("a press on the %1 moved a %2").arg(press.first, ElementKinds::name(it.key()))));
        // Whatever the tool began is dropped, whatever it made undone.
        fx->key(Qt::Key_Escape);
        // A drag may have added a step or none, depending on the tool, so the loop goes by the
        // index and not by a fixed number of undos.
        while (history->index() > baseline)
            history->undo();
        QCOMPARE(fx->plan->elements().size(), 8);
        QVERIFY(fx->plan->pendingCircles().isEmpty());
    }
}

void tst_ToolGestures::lineEndsSnapToLandmarks_data()
{
    QTest::addColumn<ToolId>("tool");
    QTest::newRow("auxiliary line") << ToolId::Line;
    QTest::newRow("scale line") << ToolId::ScaleLine;
}

void tst_ToolGestures::lineEndsSnapToLandmarks()
{
    QFETCH(ToolId, tool);
    LineItem *leg = fx->drawCirclePointLine({ -100, -200 }, { 120, 220 });
    QVERIFY(leg);
    const QList<SelectCircleItem *> circles = fx->plan->circlesOf(leg);
    const QPointF hip = circles.at(0)->pos();
    const QPointF ankle = circles.at(1)->pos();
    const ElementState hipBefore = circles.at(0)->state();
    // Pressed off the hip's centre but on its disc, let go on the ankle's.
    fx->chooseTool(tool);
    // The press is about 7 units off one centre and the release about 9 off the other, far more
    // than the 1e-3 allowed below, so an end that did not snap would fail.
    fx->drag(hip + QPointF(6, -4), ankle + QPointF(-5, 7), 6);
    IItemQGraphics *drawn = fx->plan->elements().last();
    // If the drag had made nothing, the last element would still be the leg.
    QVERIFY(drawn != leg);
    QCOMPARE(drawn->elementType(), tool == ToolId::Line ? int(ElementType::Line) : int(ElementType::ScaleLine));
    const QLineF ends = fx->plan->endsOf(drawn);
    QVERIFY2(distance(ends.p1(), hip) < 1e-3, qPrintable(QString("%1,%2").arg(ends.p1().x()).arg(ends.p1().y())));
    QVERIFY2(distance(ends.p2(), ankle) < 1e-3, qPrintable(QString("%1,%2").arg(ends.p2().x()).arg(ends.p2().y())));
    // The press began on this circle's disc, where it could have been dragged along.
    QCOMPARE(circles.at(0)->state(), hipBefore);
    // Away from any circle the ends are where the mouse was.
    fx->chooseTool(tool);
    fx->drag({ 200, -100 }, { 300, -40 });
    const QLineF free = fx->plan->endsOf(fx->plan->elements().last());
    QVERIFY(distance(free.p1(), fx->snapped({ 200, -100 })) < 1e-3);
    QVERIFY(distance(free.p2(), fx->snapped({ 300, -40 })) < 1e-3);
}

void tst_ToolGestures::ringShowsTheLandmark()
{
    LineItem *leg = fx->drawCirclePointLine({ -100, -200 }, { 120, 220 });
    QVERIFY(leg);
    const QPointF hip = fx->plan->circlesOf(leg).at(0)->pos();
    QGraphicsScene *scene = fx->view->scene();
    // Looks through the scene afresh at each call. A ring that exists but is hidden counts as
    // none, and the search stops at the first ring found.
    auto ring = [scene]() -> LandmarkRing * {
        for (QGraphicsItem *item : scene->items())
            if (auto *r = dynamic_cast<LandmarkRing *>(item))
                return r->isVisible() ? r : nullptr;
        return nullptr;
    };
    // No tool: hovering a circle shows nothing of the sort.
    fx->move(hip + QPointF(3, 3));
    QVERIFY(!ring());
    fx->chooseTool(ToolId::Line);
    fx->move(hip + QPointF(-4, 2));
    QVERIFY(ring());
    // The mouse is at (-4, 2) from the centre, so equality shows that the ring marks the circle
    // and does not follow the pointer.
    QCOMPARE(ring()->pos(), hip);
    fx->move({ 300, 0 });
    QVERIFY(!ring());
    // Pressed on it and let go elsewhere: gone with the tool.
    fx->drag(hip + QPointF(2, 1), { 300, 0 });
    QVERIFY(!ring());
    // Never part of the plan's picture.
    QVERIFY(fx->plan->finishedItems().size() == 4);
}

QTEST_MAIN(tst_ToolGestures)
#include "tst_toolgestures.moc"
