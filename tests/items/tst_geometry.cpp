/*
 * Checks the free geometry functions and Ink::dashedWithin against tables of hand-worked cases.
 * Each test is a pair: the _data slot fills named rows, and the slot of the same name runs once
 * per row and fetches its columns by name, so column names and types must agree in both. Angles of
 * direction are in degrees, counter-clockwise on screen with y growing downwards, whereas the
 * angle between two vectors is in radians. Many rows sit on edges: zero lengths, axis directions,
 * end points that touch, and values that rounding would push out of range.
 */
#include <QtTest>
#include <cmath>

#include "items/geometry.h"
#include "items/ink.h"

class tst_Geometry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pointDistance_data();
    void pointDistance();
    void directionAngle_data();
    void directionAngle();
    void pointAtAngle_data();
    void pointAtAngle();
    void angleBetweenVectors_data();
    void angleBetweenVectors();
    void distanceRatio_data();
    void distanceRatio();
    void segmentIntersection_data();
    void segmentIntersection();
    void dashedWithin_data();
    void dashedWithin();
};

void tst_Geometry::pointDistance_data()
{
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("b");
    QTest::addColumn<double>("expected");
    // Coinciding points are a valid input and give exactly zero.
    QTest::newRow("equal points") << QPointF(3, 3) << QPointF(3, 3) << 0.0;
    QTest::newRow("3-4-5") << QPointF(0, 0) << QPointF(3, 4) << 5.0;
    // sqrt(2) carries single precision: 1.41421353816986083984375.
    QTest::newRow("single precision") << QPointF(0, 0) << QPointF(1, 1) << double(float(std::sqrt(2.0)));
}

void tst_Geometry::pointDistance()
{
    QFETCH(QPointF, a);
    QFETCH(QPointF, b);
    QFETCH(double, expected);
    // The leading :: is needed here and in the tests below: inside the class the plain name finds
    // the test slot, which hides the free function. The result is widened to double so that the
    // comparison shows its single precision; the double value of sqrt(2) would differ by about
    // 2.4e-8 and fail.
    const float d = ::pointDistance(a, b);
    QCOMPARE(double(d), expected);
}

void tst_Geometry::directionAngle_data()
{
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");
    // The result lies above 0 and up to 360, so code that tests for "pointing right" has to
    // compare with 360. The four axis directions have tolerance 0.0 and must come out exact.
    QTest::newRow("right is 360, not 0") << QPointF(10, 0) << 360.0 << 0.0;
    QTest::newRow("up is 90") << QPointF(0, -10) << 90.0 << 0.0;
    QTest::newRow("left is 180") << QPointF(-10, 0) << 180.0 << 0.0;
    QTest::newRow("down is 270") << QPointF(0, 10) << 270.0 << 0.0;
    QTest::newRow("up right 45") << QPointF(10, -10) << 45.0 << 1e-4;
    QTest::newRow("up left 135") << QPointF(-10, -10) << 135.0 << 1e-4;
    QTest::newRow("down left 225") << QPointF(-10, 10) << 225.0 << 1e-4;
    QTest::newRow("down right 315") << QPointF(10, 10) << 315.0 << 1e-4;
    // A nearly vertical segment whose float length rounds below |dy|.
    QTest::newRow("nearly vertical up") << QPointF(1e-9, -0.7) << 90.0 << 1e-4;
    // In single precision 0.7 becomes about 0.69999999, so |dy| divided by that length is slightly
    // more than 1, where an arc sine or arc cosine returns NaN. Both signs of dy are tried, as up
    // and down can take different paths.
    QTest::newRow("nearly vertical down") << QPointF(-1e-9, 0.7) << 270.0 << 1e-4;
    QTest::newRow("equal points point right") << QPointF(0, 0) << 360.0 << 0.0;
}

void tst_Geometry::directionAngle()
{
    QFETCH(QPointF, to);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    const double a = ::directionAngle(QPointF(0, 0), to);
    // A NaN would fail the comparison below as well; testing it first makes the failure message
    // say so.
    QVERIFY2(!std::isnan(a), "angle is NaN");
    QVERIFY2(std::fabs(a - expected) <= tolerance, qPrintable(QString::number(a, 'g', 17)));
}

void tst_Geometry::pointAtAngle_data()
{
    QTest::addColumn<QPointF>("origin");
    QTest::addColumn<double>("length");
    QTest::addColumn<double>("angle");
    QTest::addColumn<QPointF>("expected");
    QTest::addColumn<double>("tolerance");
    QTest::newRow("0 exact") << QPointF(5, 5) << 10.0 << 0.0 << QPointF(15, 5) << 0.0;
    // Up on screen means a smaller y: 5 - 10 = -5. The origin is away from zero so that a result
    // that forgot to add it would be noticed.
    QTest::newRow("90 exact") << QPointF(5, 5) << 10.0 << 90.0 << QPointF(5, -5) << 0.0;
    QTest::newRow("180 exact") << QPointF(5, 5) << 10.0 << 180.0 << QPointF(-5, 5) << 0.0;
    QTest::newRow("270 exact") << QPointF(5, 5) << 10.0 << 270.0 << QPointF(5, 15) << 0.0;
    QTest::newRow("45") << QPointF(0, 0) << 10.0 << 45.0 << QPointF(7.0710678, -7.0710678) << 1e-6;
    // Angles outside 0 to 360 are accepted. A quarter turn clockwise points down, so y becomes
    // +10; a rounding error of up to 1e-9 is allowed here, unlike at the four exact angles above.
    QTest::newRow("-90 by trigonometry") << QPointF(0, 0) << 10.0 << -90.0 << QPointF(0, 10) << 1e-9;
    QTest::newRow("450 like 90") << QPointF(0, 0) << 10.0 << 450.0 << QPointF(0, -10) << 1e-9;
}

void tst_Geometry::pointAtAngle()
{
    QFETCH(QPointF, origin);
    QFETCH(double, length);
    QFETCH(double, angle);
    QFETCH(QPointF, expected);
    QFETCH(double, tolerance);
    // Kept to show that the function leaves the caller's origin as it was.
    const QPointF before = origin;
    const QPointF p = ::pointAtAngle(origin, length, angle);
    QCOMPARE(origin, before);
    // A tolerance of 0.0 switches to QCOMPARE, which still allows doubles to differ by about one
    // part in 10^12.
    if (tolerance == 0.0) {
        QCOMPARE(p.x(), expected.x());
        QCOMPARE(p.y(), expected.y());
    } else {
        QVERIFY(std::fabs(p.x() - expected.x()) <= tolerance);
        QVERIFY(std::fabs(p.y() - expected.y()) <= tolerance);
    }
}

void tst_Geometry::angleBetweenVectors_data()
{
    QTest::addColumn<QPointF>("a2");
    QTest::addColumn<QPointF>("b2");
    QTest::addColumn<double>("expected");
    const double pi = 3.141592653589793;
    QTest::newRow("perpendicular") << QPointF(1, 0) << QPointF(0, 1) << pi / 2;
    // The result is unsigned, from 0 to pi, and does not depend on length: 1 against 3 in opposite
    // directions is still pi.
    QTest::newRow("opposite") << QPointF(1, 0) << QPointF(-3, 0) << pi;
    QTest::newRow("same direction") << QPointF(2, 2) << QPointF(5, 5) << 0.0;
    // A vector without length has no direction, and dividing by its length would give NaN; the
    // rule is to return 0 instead.
    QTest::newRow("zero-length first") << QPointF(0, 0) << QPointF(5, 5) << 0.0;
    QTest::newRow("zero-length second") << QPointF(3, 1) << QPointF(0, 0) << 0.0;
    // Rounding would put this cosine just past 1 without the clamp.
    QTest::newRow("parallel rounding") << QPointF(0.1, 0.7) << QPointF(0.3, 2.1) << 0.0;
}

void tst_Geometry::angleBetweenVectors()
{
    QFETCH(QPointF, a2);
    QFETCH(QPointF, b2);
    QFETCH(double, expected);
    const double a = ::angleBetweenVectors(QPointF(0, 0), a2, QPointF(0, 0), b2);
    QVERIFY2(!std::isnan(a), "angle is NaN");
    // Near a cosine of 1 the arc cosine magnifies rounding: being off by 1.1e-16 already gives an
    // angle of about 1.5e-8. A bound much tighter than 1e-7 would reject correct results for
    // parallel vectors.
    QVERIFY(std::fabs(a - expected) < 1e-7);
}

void tst_Geometry::distanceRatio_data()
{
    QTest::addColumn<QPointF>("p1");
    QTest::addColumn<QPointF>("p2");
    QTest::addColumn<QPointF>("p3");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("expected");
    QTest::newRow("halfway") << QPointF(0, 0) << QPointF(10, 0) << QPointF(5, 0) << true << 0.5;
    // sqrt(2) from p1 to p3 over 4 * sqrt(2) from p1 to p2 gives 0.25.
    QTest::newRow("quarter diagonal") << QPointF(0, 0) << QPointF(4, 4) << QPointF(1, 1) << true << 0.25;
    QTest::newRow("at p1") << QPointF(2, 2) << QPointF(4, 4) << QPointF(2, 2) << true << 0.0;
    QTest::newRow("p1 equals p2") << QPointF(3, 3) << QPointF(3, 3) << QPointF(9, 9) << false << 0.0;
}

void tst_Geometry::distanceRatio()
{
    QFETCH(QPointF, p1);
    QFETCH(QPointF, p2);
    QFETCH(QPointF, p3);
    QFETCH(bool, ok);
    QFETCH(double, expected);
    // Starts at a value that no row expects, so the failing case also proves that the ratio is set
    // to 0.0 and not left untouched when p1 equals p2.
    double ratio = -1;
    QCOMPARE(::distanceRatio(p1, p2, p3, ratio), ok);
    QVERIFY(std::isfinite(ratio));
    QVERIFY(std::fabs(ratio - expected) < 1e-12);
}

void tst_Geometry::segmentIntersection_data()
{
    QTest::addColumn<QLineF>("first");
    QTest::addColumn<QLineF>("second");
    QTest::addColumn<bool>("meets");
    QTest::addColumn<QPointF>("at");
    // The points run p0 to p1 on the first segment and p2 to p3 on the second. Here the cross
    // product of the two directions is 10 * -10 - 10 * 10 = -200; a negative denominator only
    // matters for crossings at p0 or p2, so this inner one counts.
    QTest::newRow("crossing diagonals") << QLineF(0, 0, 10, 10) << QLineF(0, 10, 10, 0) << true << QPointF(5, 5);
    QTest::newRow("parallel") << QLineF(0, 0, 10, 0) << QLineF(0, 5, 10, 5) << false << QPointF();
    // The segments share the stretch from x = 5 to 10, yet parallel directions make the
    // denominator zero, so no single point exists and the answer is false.
    QTest::newRow("collinear") << QLineF(0, 0, 10, 0) << QLineF(5, 0, 15, 0) << false << QPointF();
    QTest::newRow("zero-length segment") << QLineF(3, 3, 3, 3) << QLineF(0, 0, 10, 10) << false << QPointF();
    // The lines cross at (20, 0), past the first segment's end at x = 10, so the segments
    // themselves do not meet.
    QTest::newRow("meet outside first") << QLineF(0, 0, 10, 0) << QLineF(20, -5, 20, 5) << false << QPointF();
    // denom > 0 here: a crossing exactly at p0 or p2 counts.
    QTest::newRow("at p0, denom > 0") << QLineF(0, 0, 10, 0) << QLineF(0, -5, 0, 5) << true << QPointF(0, 0);
    QTest::newRow("at p2, denom > 0") << QLineF(-5, 0, 5, 0) << QLineF(0, 0, 0, 5) << true << QPointF(0, 0);
    // The same figures with the second segment reversed give denom < 0: rejected.
    QTest::newRow("at p0, denom < 0") << QLineF(0, 0, 10, 0) << QLineF(0, 5, 0, -5) << false << QPointF();
    QTest::newRow("at p2, denom < 0") << QLineF(5, 0, -5, 0) << QLineF(0, 0, 0, 5) << false << QPointF();
    // A crossing exactly at p1 or p3 always counts.
    QTest::newRow("at p1") << QLineF(-10, 0, 0, 0) << QLineF(0, -5, 0, 5) << true << QPointF(0, 0);
    QTest::newRow("at p1 reversed") << QLineF(-10, 0, 0, 0) << QLineF(0, 5, 0, -5) << true << QPointF(0, 0);
    QTest::newRow("at p3") << QLineF(-5, 0, 5, 0) << QLineF(0, -5, 0, 0) << true << QPointF(0, 0);
}

void tst_Geometry::segmentIntersection()
{
    QFETCH(QLineF, first);
    QFETCH(QLineF, second);
    QFETCH(bool, meets);
    QFETCH(QPointF, at);
    float x = -1, y = -1;
    const bool result = ::segmentIntersection(float(first.x1()), float(first.y1()), float(first.x2()),
                                              float(first.y2()), float(second.x1()), float(second.y1()),
                                              float(second.x2()), float(second.y2()), &x, &y);
    QCOMPARE(result, meets);
    // Rows that do not meet carry an empty point only to fill the column, so the coordinates are
    // compared just for real crossings.
    if (meets) {
        QCOMPARE(double(x), at.x());
        QCOMPARE(double(y), at.y());
    }
    // The out parameters are optional.
    QCOMPARE(::segmentIntersection(float(first.x1()), float(first.y1()), float(first.x2()), float(first.y2()),
                                   float(second.x1()), float(second.y1()), float(second.x2()),
                                   float(second.y2())),
             meets);
}

// The part of a dashed line that is drawn: what lies in view, starting on a
// whole dash period from the line's own start so that the dashes do not
// crawl along the line as the view scrolls.
void tst_Geometry::dashedWithin_data()
{
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<QRectF>("within");
    QTest::addColumn<bool>("seen");
    QTest::addColumn<QLineF>("drawn");
    const QRectF view(0, 0, 100, 100);
    QTest::newRow("inside") << QLineF(10, 10, 90, 50) << view << true << QLineF(10, 10, 90, 50);
    // Enters at x = 0 after 50 units: 48 is the last whole period of 12.
    QTest::newRow("enters from the left") << QLineF(-50, 20, 50, 20) << view << true << QLineF(-2, 20, 50, 20);
    // The start is already in view and stays as it is. The far end is cut right at the edge, y =
    // 100, with no rounding to a period, because dashes are counted from the start.
    QTest::newRow("leaves at the bottom") << QLineF(50, 50, 50, 500) << view << true << QLineF(50, 50, 50, 100);
    // 3-4-5 steps: enters at the corner, 100 units along; 8 whole periods
    // are 96 units.
    QTest::newRow("diagonal through") << QLineF(-60, -80, 60, 80) << view << true << QLineF(-2.4, -3.2, 60, 80);
    QTest::newRow("beside the view") << QLineF(-50, -10, 150, -10) << view << false << QLineF();
    // The line keeps x + y = -30 and so misses the view, although its bounding rectangle overlaps
    // the view; a test on rectangles alone would wrongly report it as seen.
    QTest::newRow("past a corner") << QLineF(-50, 20, 20, -50) << view << false << QLineF();
    // Lies in view, but has no direction along which dashes could be laid, so nothing is drawn.
    QTest::newRow("no length") << QLineF(50, 50, 50, 50) << view << false << QLineF();
    // 833 333 whole periods are 9 999 996 units.
    QTest::newRow("far longer than the view") << QLineF(-1e7, 30, 1e7, 30) << view << true << QLineF(-4, 30, 100, 30);
}

void tst_Geometry::dashedWithin()
{
    QFETCH(QLineF, line);
    QFETCH(QRectF, within);
    QFETCH(bool, seen);
    QFETCH(QLineF, drawn);
    // dashedWithin shortens the line it is given, so the full line is kept for measuring how much
    // was cut from the start.
    const QLineF whole = line;
    QCOMPARE(Ink::dashedWithin(line, within, 12.0), seen);
    if (!seen)
        return;
    QVERIFY(std::fabs(line.x1() - drawn.x1()) < 1e-6 && std::fabs(line.y1() - drawn.y1()) < 1e-6);
    QVERIFY(std::fabs(line.x2() - drawn.x2()) < 1e-6 && std::fabs(line.y2() - drawn.y2()) < 1e-6);
    // Whatever was cut from the start is a whole number of periods.
    const double cut = QLineF(whole.p1(), line.p1()).length() / 12.0;
    QVERIFY2(std::fabs(cut - std::round(cut)) < 1e-6, qPrintable(QString::number(cut)));
}

// Only arithmetic on points, lines and rectangles is tested, so no application object is needed.
QTEST_APPLESS_MAIN(tst_Geometry)
#include "tst_geometry.moc"
