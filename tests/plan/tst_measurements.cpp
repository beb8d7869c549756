/*
 * Gives crossingRatio pairs of segments and checks whether they cross and where along the ruler,
 * counted from 0 at its first point to 1 at its second. The rows cover ends, near misses and
 * degenerate input, and no application object is needed.
 */
#include <QtTest>

#include "plan/measurements.h"

// Crossings as plain geometry: no widget, known numbers.
class tst_Measurements : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void crossingRatio_data();
    void crossingRatio();
};

void tst_Measurements::crossingRatio_data()
{
    QTest::addColumn<QLineF>("ruler");
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<bool>("crosses");
    QTest::addColumn<double>("ratio");
    const QLineF ruler(-100, 0, 100, 0);
    // x = -50 is 50 units from the start of a ruler 200 long, so 50 / 200 = 0.25.
    QTest::newRow("a quarter along") << ruler << QLineF(-50, -100, -50, 100) << true << 0.25;
    QTest::newRow("ruler read backwards") << QLineF(100, 0, -100, 0) << QLineF(-50, -100, -50, 100) << true << 0.75;
    QTest::newRow("at the first end") << ruler << QLineF(-100, -100, -100, 100) << true << 0.0;
    QTest::newRow("at the second end") << ruler << QLineF(100, -100, 100, 100) << true << 1.0;
    // Halfway along, this line is at (100, 0), exactly the ruler's second end, which counts as a
    // crossing.
    QTest::newRow("slanted through the second end") << ruler << QLineF(-50, -150, 250, 150) << true << 1.0;
    QTest::newRow("the line ends on the ruler") << ruler << QLineF(0, -100, 0, 0) << true << 0.5;
    // The ratio would be 200.001 / 200 = 1.000005, so any tolerance at the ends has to be smaller
    // than that.
    QTest::newRow("just beyond the end") << ruler << QLineF(100.001, -100, 100.001, 100) << false << 0.0;
    QTest::newRow("the line stops short") << ruler << QLineF(0, -100, 0, -0.001) << false << 0.0;
    QTest::newRow("parallel") << ruler << QLineF(-100, 10, 100, 10) << false << 0.0;
    // Overlapping segments share many points, so there is no single ratio to give.
    QTest::newRow("on the ruler") << ruler << QLineF(-50, 0, 50, 0) << false << 0.0;
    QTest::newRow("a point for a line") << ruler << QLineF(0, 0, 0, 0) << false << 0.0;
    QTest::newRow("a point for a ruler") << QLineF(0, 0, 0, 0) << QLineF(0, -1, 0, 1) << false << 0.0;
    QTest::newRow("not finite") << ruler << QLineF(qInf(), -1, 0, 1) << false << 0.0;
    QTest::newRow("steep, far from the origin")
        << QLineF(10000, 20000, 10300, 20400) << QLineF(10000, 20400, 10300, 20000) << true << 0.5;
}

void tst_Measurements::crossingRatio()
{
    QFETCH(QLineF, ruler);
    QFETCH(QLineF, line);
    QFETCH(bool, crosses);
    QFETCH(double, ratio);
    double found = -1;
    QCOMPARE(Measurements::crossingRatio(ruler, line, &found), crosses);
    // An absolute tolerance is used because a relative one fails around 0.0. The ratio is not
    // looked at when there is no crossing.
    if (crosses)
        QVERIFY2(std::fabs(found - ratio) < 1e-12, qPrintable(QString::number(found, 'g', 17)));
}

QTEST_APPLESS_MAIN(tst_Measurements)
#include "tst_measurements.moc"
