/*
 * Checks where a line crosses a ruler, given as a fraction of the ruler's length from its first
 * point, and how a pixel count becomes text with or without a scale. Qt Test runs each test slot
 * once per row of the slot named alike with _data added, so the column names and types there must
 * match the QFETCH calls. Rows share no state: each starts from a fresh result variable or
 * Calibration.
 */
#include <QtTest>

#include <cmath>

#include "plan/calibration.h"
#include "plan/measurements.h"

// Crossings as plain geometry, and lengths as the length section prints
// them: no widget, known numbers.
class tst_Measurements : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void crossingRatio_data();
    void crossingRatio();
    void lengthText_data();
    void lengthText();
};

void tst_Measurements::crossingRatio_data()
{
    QTest::addColumn<QLineF>("ruler");
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<bool>("crosses");
    QTest::addColumn<double>("ratio");
    // 200 long, so a crossing at x = -50 lies 50 / 200 = 0.25 along; from the other end it is 150
    // / 200 = 0.75.
    const QLineF ruler(-100, 0, 100, 0);
    QTest::newRow("a quarter along") << ruler << QLineF(-50, -100, -50, 100) << true << 0.25;
    QTest::newRow("ruler read backwards") << QLineF(100, 0, -100, 0) << QLineF(-50, -100, -50, 100) << true << 0.75;
    QTest::newRow("at the first end") << ruler << QLineF(-100, -100, -100, 100) << true << 0.0;
    QTest::newRow("at the second end") << ruler << QLineF(100, -100, 100, 100) << true << 1.0;
    // Slope 1: from y = -150 at x = -50 it reaches y = 0 at x = 100.
    QTest::newRow("slanted through the second end") << ruler << QLineF(-50, -150, 250, 150) << true << 1.0;
    QTest::newRow("the line ends on the ruler") << ruler << QLineF(0, -100, 0, 0) << true << 0.5;
    // The ratio here would be 1.000005, so any slack at the ends must be smaller than that.
    QTest::newRow("just beyond the end") << ruler << QLineF(100.001, -100, 100.001, 100) << false << 0.0;
    QTest::newRow("the line stops short") << ruler << QLineF(0, -100, 0, -0.001) << false << 0.0;
    QTest::newRow("parallel") << ruler << QLineF(-100, 10, 100, 10) << false << 0.0;
    // Overlapping lines share no single point, so this counts as no crossing.
    QTest::newRow("on the ruler") << ruler << QLineF(-50, 0, 50, 0) << false << 0.0;
    QTest::newRow("a point for a line") << ruler << QLineF(0, 0, 0, 0) << false << 0.0;
    QTest::newRow("a point for a ruler") << QLineF(0, 0, 0, 0) << QLineF(0, -1, 0, 1) << false << 0.0;
    QTest::newRow("not finite") << ruler << QLineF(qInf(), -1, 0, 1) << false << 0.0;
    // Diagonals of a 300 by 400 box, meeting at its centre (10150, 20200).
    QTest::newRow("steep, far from the origin")
        << QLineF(10000, 20000, 10300, 20400) << QLineF(10000, 20400, 10300, 20000) << true << 0.5;
}

void tst_Measurements::crossingRatio()
{
    QFETCH(QLineF, ruler);
    QFETCH(QLineF, line);
    QFETCH(bool, crosses);
    QFETCH(double, ratio);
    // Outside 0 to 1, so a crossing reported without a ratio written fails below.
    double found = -1;
    QCOMPARE(Measurements::crossingRatio(ruler, line, &found), crosses);
    // An absolute tolerance, since QCOMPARE's fuzzy match is relative and no help against 0.0.
    if (crosses)
        QVERIFY2(std::fabs(found - ratio) < 1e-12, qPrintable(QString::number(found, 'g', 17)));
}

void tst_Measurements::lengthText_data()
{
    // 0 for no scale: lengths in pixels.
    QTest::addColumn<double>("millimetresPerPixel");
    QTest::addColumn<double>("pixels");
    QTest::addColumn<QString>("text");
    QTest::newRow("pixels") << 0.0 << 123.44 << "123.4 像素";
    QTest::newRow("millimetres") << 0.25 << 200.0 << "50.0 毫米";
    QTest::newRow("nothing is 0.0") << 0.25 << 0.0 << "0.0 毫米";
    // 60 * 0.001 = 0.06, which rounds to 0.1; the 0.04 below would round to 0.0.
    QTest::newRow("rounds up to a tenth") << 0.001 << 60.0 << "0.1 毫米";
    // Not nothing, though one decimal would print nothing: there is no
    // smaller unit than the millimetre here.
    QTest::newRow("four hundredths of a millimetre") << 0.001 << 40.0 << "< 0.1 毫米";
    QTest::newRow("a thousandth of a millimetre") << 0.001 << 1.0 << "< 0.1 毫米";
    QTest::newRow("a hundredth of a pixel") << 0.0 << 0.01 << "< 0.1 像素";
    QTest::newRow("the longest a plan holds") << 100.0 << 2.9e6 << "290000000.0 毫米";
    QTest::newRow("beyond any plan") << 100.0 << 1e300 << "> 1000000000 毫米";
    QTest::newRow("infinite") << 0.0 << qInf() << "> 1000000000 像素";
    QTest::newRow("no number") << 0.0 << qQNaN() << "— 像素";
}

void tst_Measurements::lengthText()
{
    QFETCH(double, millimetresPerPixel);
    QFETCH(double, pixels);
    QFETCH(QString, text);
    Calibration scale;
    // For 0 the scale stays as constructed, which must count as unset.
    if (millimetresPerPixel > 0)
        scale.set(millimetresPerPixel);
    QCOMPARE(scale.isSet(), millimetresPerPixel > 0);
    QCOMPARE(scale.format(pixels), text);
}

QTEST_APPLESS_MAIN(tst_Measurements)
#include "tst_measurements.moc"
