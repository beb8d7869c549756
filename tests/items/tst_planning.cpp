/*
 * Runs table-driven checks on the geometry functions of Planning and on the equality of its
 * structs. A function ending in _data declares typed columns and rows, and the function it is
 * named after fetches them by the same names and types, so both must change together. The
 * osteotomy check turns a planned ankle back about the hinge and asks the plan to find that turn
 * again. The equality checks go another way: a map holds one small edit per field, its keys become
 * the rows, and a shared helper applies the row's edit to a copy. The tests share nothing but
 * these constant maps.
 */
#include <QtTest>
#include <cmath>
#include <functional>

#include "items/planning.h"

// The osteotomy's geometry against cases built backwards from the answer:
// the expected numbers are the construction's, not the formulas'.
class tst_Planning : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void circleThrough_data();
    void circleThrough();
    void linesAngle_data();
    void linesAngle();
    void osteotomy_data();
    void osteotomy();
    void refusals_data();
    void refusals();
    // Equality sees every field: changing any one of them makes two values
    // differ, changing none leaves them equal.
    void linesAngleEquality_data();
    void linesAngleEquality();
    void osteotomyInputEquality_data();
    void osteotomyInputEquality();
    void osteotomyResultEquality_data();
    void osteotomyResultEquality();
};

namespace {
// Turns p about a centre with its own arithmetic, so that the expected points don't come from the
// code under test. A positive angle takes the x axis towards the y axis, which is clockwise on a
// screen whose y runs down: (1, 0) turned by 90 about the origin gives (0, 1).
QPointF rotated(QPointF p, QPointF about, double degrees)
{
    const double r = qDegreesToRadians(degrees);
    const QPointF d = p - about;
    return about + QPointF(std::cos(r) * d.x() - std::sin(r) * d.y(), std::sin(r) * d.x() + std::cos(r) * d.y());
}

// One change of each field of a planning struct, by the field's name.
template<typename T>
using FieldChanges = QMap<QString, std::function<void(T &)>>;

Planning::LinesAngle someLinesAngle()
{
    Planning::LinesAngle a;
    a.valid = true;
    a.apex = QPointF(120, 340);
    a.firstArm = QPointF(0.6, 0.8);
    a.secondArm = QPointF(-0.8, 0.6);
    a.degrees = 90.0;
    return a;
}

// Each edit must give its field a value other than the one in someLinesAngle(), or the row would
// expect a difference that isn't there. The edited struct need not make sense as an angle. A new
// field of the struct is tested only once it has an entry here.
const FieldChanges<Planning::LinesAngle> &linesAngleChanges()
{
    static const FieldChanges<Planning::LinesAngle> changes{
        { "valid", [](Planning::LinesAngle &a) { a.valid = false; } },
        { "apex", [](Planning::LinesAngle &a) { a.apex.rx() += 1; } },
        { "firstArm", [](Planning::LinesAngle &a) { a.firstArm = QPointF(0.8, 0.6); } },
        { "secondArm", [](Planning::LinesAngle &a) { a.secondArm = QPointF(0.8, -0.6); } },
        { "degrees", [](Planning::LinesAngle &a) { a.degrees = 45.0; } },
    };
    return changes;
}

// Besides serving the input's own equality rows, this must be an input that can be planned,
// because osteotomyResultEquality() makes its plan from it. The leg's line crosses the plateau at
// about 0.35 and the target is 0.625, so the plan has a real correction to make.
Planning::OsteotomyInput someOsteotomyInput()
{
    Planning::OsteotomyInput in;
    in.hip = QPointF(900, 400);
    in.ankle = QPointF(1000, 3400);
    in.plateau = QLineF(880, 1900, 1080, 1905);
    in.hinge = QPointF(1060, 2050);
    in.cutStart = QPointF(900, 1990);
    in.target = 0.625;
    return in;
}

const FieldChanges<Planning::OsteotomyInput> &osteotomyInputChanges()
{
    static const FieldChanges<Planning::OsteotomyInput> changes{
        { "hip", [](Planning::OsteotomyInput &in) { in.hip.ry() += 1; } },
        { "ankle", [](Planning::OsteotomyInput &in) { in.ankle.rx() += 1; } },
        { "plateau", [](Planning::OsteotomyInput &in) { in.plateau.setP2(QPointF(1080, 1906)); } },
        { "hinge", [](Planning::OsteotomyInput &in) { in.hinge.rx() -= 1; } },
        { "cutStart", [](Planning::OsteotomyInput &in) { in.cutStart.ry() -= 1; } },
        { "target", [](Planning::OsteotomyInput &in) { in.target = 0.5; } },
    };
    return changes;
}

// These edits count on the plan made from someOsteotomyInput(). Turning the sign of alpha changes
// something only because alpha isn't zero there, and setting Varus only because moving from about
// 0.35 up to 0.625 is a Valgus correction. Another input could turn such an edit into no change at
// all and fail its row.
const FieldChanges<Planning::OsteotomyResult> &osteotomyResultChanges()
{
    using R = Planning::OsteotomyResult;
    static const FieldChanges<R> changes{
        { "refusal", [](R &r) { r.refusal = QStringLiteral("no"); } },
        { "hip", [](R &r) { r.hip.rx() += 1; } },
        { "ankle", [](R &r) { r.ankle.ry() += 1; } },
        { "present", [](R &r) { r.present = 0.5; } },
        { "targetPoint", [](R &r) { r.targetPoint.rx() += 1; } },
        { "plannedAnkle", [](R &r) { r.plannedAnkle.ry() += 1; } },
        { "alpha", [](R &r) { r.alpha = -r.alpha; } },
        { "cutLength", [](R &r) { r.cutLength += 1; } },
        { "gap", [](R &r) { r.gap += 1; } },
        { "turnedCutStart", [](R &r) { r.turnedCutStart.rx() += 1; } },
        { "closing", [](R &r) { r.closing = !r.closing; } },
        { "direction", [](R &r) { r.direction = R::Direction::Varus; } },
        { "worsens", [](R &r) { r.worsens = !r.worsens; } },
    };
    return changes;
}

// Makes one row per map key, plus a row with an empty name for the unchanged copy. The rows run in
// the order of the keys, since QMap sorts them, not in the order they are written in the map.
template<typename T>
void addFieldRows(const FieldChanges<T> &changes)
{
    QTest::addColumn<QString>("field");
    QTest::newRow("none") << QString();
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        QTest::newRow(qPrintable(it.key())) << it.key();
}

// The field must be a key of the map or empty: for another name, value() would give an empty
// std::function, and calling it throws. A failed QCOMPARE leaves only this helper, not the test
// that called it, so the callers have it as their last statement.
template<typename T>
void compareWithOneFieldChanged(const T &original, const FieldChanges<T> &changes, const QString &field)
{
    T changed = original;
    if (!field.isEmpty())
        changes.value(field)(changed);
    // Equality is asked both ways round, to catch a comparison that isn't symmetric, and != must
    // give the exact opposite of ==.
    const bool expectEqual = field.isEmpty();
    QCOMPARE(changed == original, expectEqual);
    QCOMPARE(original == changed, expectEqual);
    QCOMPARE(changed != original, !expectEqual);
}
} // namespace

// The rows vary what a three-point fit is sensitive to: points only 20 degrees of arc apart in
// all, coordinates much larger than the radius, and points that don't go round the circle in
// order.
void tst_Planning::circleThrough_data()
{
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<double>("radius");
    QTest::addColumn<QVector<double>>("angles"); // where the three points lie on it
    QTest::newRow("femoral head") << QPointF(812.5, 430.25) << 46.0 << QVector<double>{ 100, 160, 230 };
    QTest::newRow("a short arc") << QPointF(2000, 3000) << 55.5 << QVector<double>{ 80, 90, 100 };
    QTest::newRow("large and far out") << QPointF(30000, -12000) << 9000.0 << QVector<double>{ 0, 120, 240 };
    QTest::newRow("clicked in another order") << QPointF(100, 100) << 20.0 << QVector<double>{ 270, 10, 135 };
}

void tst_Planning::circleThrough()
{
    QFETCH(QPointF, centre);
    QFETCH(double, radius);
    QFETCH(QVector<double>, angles);
    QPointF p[3];
    for (int i = 0; i < 3; ++i)
        p[i] = centre + radius * QPointF(std::cos(qDegreesToRadians(angles[i])), std::sin(qDegreesToRadians(angles[i])));
    // The tolerances below grow with the radius: about 0.00005 px for the radius of 46, but 0.009
    // px for the one of 9000.
    QPointF c;
    double r = 0;
    QVERIFY(Planning::circleThrough(p[0], p[1], p[2], &c, &r));
    QVERIFY2(std::hypot(c.x() - centre.x(), c.y() - centre.y()) < 1e-6 * radius, qPrintable(QString("%1,%2").arg(c.x()).arg(c.y())));
    QVERIFY(std::fabs(r - radius) < 1e-6 * radius);

    // On one line, or two clicks on the same spot: no circle.
    QVERIFY(!Planning::circleThrough(QPointF(0, 0), QPointF(10, 10), QPointF(25, 25), &c, &r));
    QVERIFY(!Planning::circleThrough(p[0], p[0], p[2], &c, &r));
    // Nearly straight counts as straight. The middle point is 0.001 off a chord of 10000, which
    // would need a radius of about 5000 * 5000 / (2 * 0.001) = 1.25e10, and this must be refused
    // although a circle exists on paper.
    QVERIFY(!Planning::circleThrough(QPointF(0, 0), QPointF(5000, 0.001), QPointF(10000, 0), &c, &r));
}

// The picks decide which of the angles at a crossing is meant, so the same two lines come back
// with different picks and different numbers.
void tst_Planning::linesAngle_data()
{
    QTest::addColumn<QLineF>("first");
    QTest::addColumn<QLineF>("second");
    QTest::addColumn<QPointF>("firstPick");
    QTest::addColumn<QPointF>("secondPick");
    QTest::addColumn<double>("degrees");
    QTest::addColumn<QPointF>("apex");
    // Two lines crossing at (100, 100) at 60 degrees: the four quadrants
    // hold 60, 120, 60 and 120 degrees.
    const QLineF flat(0, 100, 200, 100);
    const QPointF far60 = QPointF(100, 100) + 100 * QPointF(std::cos(qDegreesToRadians(60.0)), std::sin(qDegreesToRadians(60.0)));
    // Mirrors far60 through the crossing, which puts (100, 100) at the middle of the segment. So
    // pointAt(0.9) and pointAt(0.1) lie on opposite sides of it, at about y = 169 and y = 31, and
    // below is the larger y.
    const QLineF steep(QPointF(100, 100) * 2 - far60, far60);
    const QPointF right(180, 100), left(20, 100);
    const QPointF below = steep.pointAt(0.9), above = steep.pointAt(0.1);
    QTest::newRow("right, below") << flat << steep << right << below << 60.0 << QPointF(100, 100);
    QTest::newRow("left, below") << flat << steep << left << below << 120.0 << QPointF(100, 100);
    QTest::newRow("left, above") << flat << steep << left << above << 60.0 << QPointF(100, 100);
    QTest::newRow("right, above") << flat << steep << right << above << 120.0 << QPointF(100, 100);
    QTest::newRow("right angle") << flat << QLineF(100, 0, 100, 300) << right << QPointF(100, 250) << 90.0
                                 << QPointF(100, 100);
    QTest::newRow("parallel") << flat << QLineF(0, 140, 200, 140) << QPointF(50, 100) << QPointF(150, 140) << 0.0
                              << QPointF(100, 120);
    // Neither the second line's direction nor the picks may matter here. Halfway between these
    // picks would be (85, 120), yet the apex expected is (100, 120) as in the row before, level
    // with the middle of the segments.
    QTest::newRow("parallel, clicked the other way") << flat << QLineF(200, 140, 0, 140) << QPointF(150, 100)
                                                     << QPointF(20, 140) << 0.0 << QPointF(100, 120);
    // Segments that stop short of each other: the arc stands in the middle
    // of the shortest link, the angle is still the lines' own.
    QTest::newRow("apart") << QLineF(0, 0, 100, 0) << QLineF(140, 20, 140, 200) << QPointF(50, 0)
                           << QPointF(140, 150) << 90.0 << QPointF(120, 10);
}

// Checks the returned angle against the row, then against the returned arms, and then once more
// with lines and picks swapped. Each pick must be swapped along with its line, or it would choose
// a side on the wrong one.
void tst_Planning::linesAngle()
{
    QFETCH(QLineF, first);
    QFETCH(QLineF, second);
    QFETCH(QPointF, firstPick);
    QFETCH(QPointF, secondPick);
    QFETCH(double, degrees);
    QFETCH(QPointF, apex);
    const Planning::LinesAngle a = Planning::linesAngle(first, second, firstPick, secondPick);
    QVERIFY(a.valid);
    QVERIFY2(std::fabs(a.degrees - degrees) < 1e-9, qPrintable(QString::number(a.degrees, 'g', 12)));
    QVERIFY2(std::hypot(a.apex.x() - apex.x(), a.apex.y() - apex.y()) < 1e-9,
             qPrintable(QString("%1,%2").arg(a.apex.x()).arg(a.apex.y())));
    // The arms are unit vectors, and the number is the angle between them.
    QVERIFY(std::fabs(std::hypot(a.firstArm.x(), a.firstArm.y()) - 1) < 1e-12);
    // Rounding can push the dot product of two parallel unit vectors just past 1, where acos gives
    // NaN, hence the clamp. Near 1 acos also magnifies the last bit of its argument to almost 1e-6
    // degrees, so the check below is looser than the 1e-9 used for the angle itself.
    const double between = std::acos(qBound(-1.0, a.firstArm.x() * a.secondArm.x() + a.firstArm.y() * a.secondArm.y(), 1.0));
    QVERIFY(std::fabs(between * 180 / M_PI - degrees) < 1e-6);
    // The order of the lines does not change the number.
    QVERIFY(std::fabs(Planning::linesAngle(second, first, secondPick, firstPick).degrees - degrees) < 1e-9);
    // A line whose ends coincide has no direction, so there is no angle to give.
    QVERIFY(!Planning::linesAngle(QLineF(5, 5, 5, 5), second, firstPick, secondPick).valid);
}

void tst_Planning::osteotomy_data()
{
    QTest::addColumn<double>("alpha"); // the correction built into the leg
    QTest::addColumn<double>("target");
    QTest::addColumn<bool>("flipped");
    QTest::addColumn<QPointF>("hinge");
    QTest::addColumn<QPointF>("cutStart");
    const QPointF lateralHinge(1090, 1950), medialCut(945, 1905);
    const QPointF medialHinge(950, 1950), lateralCut(1095, 1905);
    QTest::newRow("to 62.5 %") << 8.0 << 0.625 << false << lateralHinge << medialCut;
    QTest::newRow("to the middle") << -5.0 << 0.5 << false << lateralHinge << medialCut;
    QTest::newRow("to 0 %") << 6.0 << 0.0 << false << lateralHinge << medialCut;
    QTest::newRow("to 100 %") << 12.0 << 1.0 << false << lateralHinge << medialCut;
    // The same leg as in the first row with the ruler laid the other way: the test then passes a
    // target of 0.375, measured from the lateral end. The turn stays 8 degrees, but the direction
    // expected is the opposite one, since it goes by the 0 % end.
    QTest::newRow("ruler's 0 % lateral") << 8.0 << 0.625 << true << lateralHinge << medialCut;
    QTest::newRow("no correction") << 0.0 << 0.4 << false << lateralHinge << medialCut;
    QTest::newRow("medial hinge, turned one way") << 8.0 << 0.625 << false << medialHinge << lateralCut;
    QTest::newRow("medial hinge, turned the other") << -6.0 << 0.5 << false << medialHinge << lateralCut;
    // This row and the next are the ones that must be reported as worsening: the leg's line moves
    // from about 0.72 to 0.9 here, and from about 0.28 to 0.1 in the next, further from the middle
    // both times.
    QTest::newRow("lateral leg made more lateral") << -2.0 << 0.9 << false << lateralHinge << medialCut;
    QTest::newRow("medial leg made more medial") << 2.0 << 0.1 << false << lateralHinge << medialCut;
    QTest::newRow("medial leg, opening medially") << -8.0 << 0.625 << false << lateralHinge << medialCut;
}

// Builds a leg whose correction is known and expects the plan to give back alpha, the planned
// ankle and the wedge. For the first row the aim is (1040, 1900), the planned ankle (1080, 3600),
// and the present ankle, turned back by 8 degrees about the hinge, lies near (1310, 3585).
void tst_Planning::osteotomy()
{
    QFETCH(double, alpha);
    QFETCH(double, target);
    QFETCH(bool, flipped);
    QFETCH(QPointF, hinge);
    QFETCH(QPointF, cutStart);
    // A long-leg view: hip at the top, plateau from medial (0 %) to lateral.
    const QPointF hip(1000, 200);
    const QPointF medial(940, 1900), lateral(1100, 1900);
    const QPointF aim = medial + target * (lateral - medial);
    // The planned ankle on the line through the target, 3400 px below the
    // hip; the present ankle is where it turns back from.
    const QPointF planned = hip + (3600.0 - 200.0) / (1900.0 - 200.0) * (aim - hip);
    // The minus sign fixes the meaning of alpha: it is the turn that brings the present ankle to
    // the planned one, not the other way round.
    const QPointF ankle = rotated(planned, hinge, -alpha);
    // Where the leg's line crosses the plateau now, by Qt's own intersection.
    QPointF crossing;
    // Only parallel lines are ruled out. A crossing beyond the ends of the plateau is accepted and
    // does occur: in the first row the present leg crosses at about 1.35, outside the range from 0
    // to 1.
    QVERIFY(QLineF(hip, ankle).intersects(QLineF(medial, lateral), &crossing) != QLineF::NoIntersection);
    const double present = (crossing.x() - medial.x()) / (lateral.x() - medial.x());

    // The circles in either order: the hip is found by the anatomy.
    for (bool drawnUpwards : { false, true }) {
        Planning::OsteotomyInput in;
        in.hip = drawnUpwards ? ankle : hip;
        in.ankle = drawnUpwards ? hip : ankle;
        in.plateau = flipped ? QLineF(lateral, medial) : QLineF(medial, lateral);
        // Reversing the plateau and taking 1 - target name the same spot: 0.375 from the lateral
        // end at x = 1100 is x = 1040, just as 0.625 from the medial end is. That is why the
        // target point expected below doesn't depend on flipped.
        in.target = flipped ? 1.0 - target : target;
        in.hinge = hinge;
        in.cutStart = cutStart;
        const Planning::OsteotomyResult r = Planning::osteotomy(in);
        QVERIFY2(r.ok(), qPrintable(r.refusal));
        QCOMPARE(r.hip, hip);
        QCOMPARE(r.ankle, ankle);
        QVERIFY2(std::fabs(r.alpha - alpha) < 1e-9, qPrintable(QString::number(r.alpha, 'g', 15)));
        QVERIFY(std::hypot(r.plannedAnkle.x() - planned.x(), r.plannedAnkle.y() - planned.y()) < 1e-7);
        QVERIFY(std::hypot(r.targetPoint.x() - aim.x(), r.targetPoint.y() - aim.y()) < 1e-9);
        const double length = std::hypot(cutStart.x() - hinge.x(), cutStart.y() - hinge.y());
        QVERIFY(std::fabs(r.cutLength - length) < 1e-9);
        // The wedge's opening is the distance the cut's start travels.
        const QPointF moved = rotated(cutStart, hinge, alpha);
        // The gap is the straight distance between the two places, not the arc: a cut of about
        // 151.8 px turned by 8 degrees opens by 2 * 151.8 * sin(4°), about 21.2 px.
        QVERIFY(std::fabs(r.gap - std::hypot(moved.x() - cutStart.x(), moved.y() - cutStart.y())) < 1e-9);
        QVERIFY(std::hypot(r.turnedCutStart.x() - moved.x(), r.turnedCutStart.y() - moved.y()) < 1e-9);
        // Planning::turned() must take its angle in the same sense as the plan reports it, so that
        // passing r.alpha on unchanged lands on the planned ankle.
        const QPointF again = Planning::turned(ankle, hinge, r.alpha);
        QVERIFY(std::hypot(again.x() - planned.x(), again.y() - planned.y()) < 1e-7);
        // Opening or closing, by a point of the distal fragment just beside
        // the cut near its start: turned with the fragment, does it stay on
        // the distal side of where the cut was, or go into the proximal bone?
        const QPointF along = cutStart + 0.05 * (hinge - cutStart);
        // The normal is made to point to the ankle's side of the cut, whichever way the cut runs,
        // so a negative distance along it means the proximal side. The test point starts only 0.5
        // px from the cut, while the smallest turn in the rows, 2 degrees, moves it by about 5 px,
        // so its side afterwards shows the direction of the turn.
        QPointF normal(-(hinge - cutStart).y(), (hinge - cutStart).x());
        normal /= std::hypot(normal.x(), normal.y());
        auto dot = [](QPointF a, QPointF b) { return a.x() * b.x() + a.y() * b.y(); };
        if (dot(normal, ankle - along) < 0)
            normal = -normal;
        const QPointF after = rotated(along + 0.5 * normal, hinge, alpha);
        const bool closing = dot(normal, after - along) < 0;
        // Present and target from the 0 % end, which the plan takes as the
        // medial one.
        const double presentFromZero = flipped ? 1.0 - present : present;
        QVERIFY2(std::fabs(r.present - presentFromZero) < 1e-9, qPrintable(QString::number(r.present, 'g', 15)));
        // The comparison with zero is exact because alpha comes straight from the row. Without a
        // turn the wedge neither opens nor closes, so the remaining checks are skipped for this
        // order of the circles and the loop goes on to the next.
        if (alpha == 0.0) {
            QCOMPARE(int(r.direction), int(Planning::OsteotomyResult::Direction::None));
            QVERIFY(!r.worsens);
            continue;
        }
        // Towards the 100 % end is laterally: towards valgus.
        const bool towardsLateral = in.target > presentFromZero;
        QCOMPARE(int(r.direction), int(towardsLateral ? Planning::OsteotomyResult::Direction::Valgus
                                                      : Planning::OsteotomyResult::Direction::Varus));
        // Worsening means moving away from the middle on the side where the line already lies.
        // Crossing the middle doesn't count, however far the target lies beyond it.
        const bool worse = (presentFromZero < 0.5 && in.target < presentFromZero)
            || (presentFromZero > 0.5 && in.target > presentFromZero);
        QCOMPARE(r.worsens, worse);
        QCOMPARE(r.closing, closing);
    }
}

// Each row spoils one thing in an otherwise usable leg and names the reason expected for it.
void tst_Planning::refusals_data()
{
    QTest::addColumn<QPointF>("hinge");
    QTest::addColumn<QPointF>("ankle");
    QTest::addColumn<QLineF>("plateau");
    QTest::addColumn<QString>("refusal");
    const QLineF plateau(940, 1900, 1100, 1900);
    QTest::newRow("hinge on the line") << QPointF(1000, 1950) << QPointF(1000, 3600) << plateau << "铰链点在负重线上";
    // The ankle is only about 22 px from the hinge, so turning moves it on a small circle around
    // (1500, 1950). For a target between 0 and 1 the planned line passes that height near x = 938
    // to 1103, far from the circle.
    QTest::newRow("the planned line misses") << QPointF(1500, 1950) << QPointF(1520, 1960) << plateau
                                             << "规划的负重线与踝关节中心绕铰链的轨迹不相交";
    QTest::newRow("plateau without length") << QPointF(1090, 1950) << QPointF(1000, 3600)
                                            << QLineF(940, 1900, 940, 1900) << "胫骨平台比例尺没有长度";
    // Both ends above the plateau: no end is the ankle.
    QTest::newRow("line not across the plateau") << QPointF(1090, 1950) << QPointF(1000, 1800) << plateau
                                                 << "负重线未跨过胫骨平台";
    QTest::newRow("line ends on the plateau") << QPointF(1090, 1950) << QPointF(1000, 1900) << plateau
                                              << "负重线未跨过胫骨平台";
    // The hinge is 0.2 px off the plateau's line and still counts as on it, so the check has a
    // tolerance and isn't an exact comparison.
    QTest::newRow("hinge on the plateau's line") << QPointF(1090, 1900.2) << QPointF(1000, 3600) << plateau
                                                 << "铰链点在胫骨平台线上";
}

void tst_Planning::refusals()
{
    QFETCH(QPointF, hinge);
    QFETCH(QPointF, ankle);
    QFETCH(QLineF, plateau);
    QFETCH(QString, refusal);
    Planning::OsteotomyInput in;
    in.hip = QPointF(1000, 200);
    in.ankle = ankle;
    in.plateau = plateau;
    in.hinge = hinge;
    in.cutStart = QPointF(945, 1905);
    // The wording itself is compared, so a changed message must be changed in the rows too. The
    // target is left at the struct's default, since none of these refusals is meant to hang on it.
    QCOMPARE(Planning::osteotomy(in).refusal, refusal);
}

void tst_Planning::linesAngleEquality_data()
{
    addFieldRows(linesAngleChanges());
}

void tst_Planning::linesAngleEquality()
{
    QFETCH(QString, field);
    compareWithOneFieldChanged(someLinesAngle(), linesAngleChanges(), field);
}

void tst_Planning::osteotomyInputEquality_data()
{
    addFieldRows(osteotomyInputChanges());
}

void tst_Planning::osteotomyInputEquality()
{
    QFETCH(QString, field);
    compareWithOneFieldChanged(someOsteotomyInput(), osteotomyInputChanges(), field);
}

void tst_Planning::osteotomyResultEquality_data()
{
    addFieldRows(osteotomyResultChanges());
}

void tst_Planning::osteotomyResultEquality()
{
    QFETCH(QString, field);
    // A plan that was made, from the same input as above.
    const Planning::OsteotomyResult made = Planning::osteotomy(someOsteotomyInput());
    // Checked first because the edits are chosen for a plan that succeeded: a refused one might
    // already hold values that the edits set.
    QVERIFY2(made.ok(), qPrintable(made.refusal));
    compareWithOneFieldChanged(made, osteotomyResultChanges(), field);
}

// The geometry needs no window system, so these tests run on a plain QCoreApplication. A test that
// needs widgets or pixmaps would need QTEST_MAIN instead.
QTEST_GUILESS_MAIN(tst_Planning)
#include "tst_planning.moc"
