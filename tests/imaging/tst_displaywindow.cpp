#include <QtTest>
#include <cmath>

#include "imaging/displaywindow.h"
#include "imaging/valuelimits.h"

// The window over 16-bit values, on pictures small enough for one pass and
// large enough to be shared out between threads in bands of rows: every
// pixel as the window's line gives it, whichever band it fell in.
class tst_DisplayWindow : public QObject
{
    Q_OBJECT
private slots:
    void sixteenBit_data();
    void sixteenBit();
    void oneValueHasAWindow_data();
    void oneValueHasAWindow();
    void movedStaysWithinLimits_data();
    void movedStaysWithinLimits();
};

void tst_DisplayWindow::sixteenBit_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("small, one pass") << QSize(300, 200);
    // More than two million pixels, an odd number of rows: bands of unequal
    // height.
    QTest::newRow("radiograph, in bands") << QSize(1501, 1503);
}

void tst_DisplayWindow::sixteenBit()
{
    QFETCH(QSize, size);
    QImage source(size, QImage::Format_Grayscale16);
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<quint16 *>(source.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = quint16((x * 131 + y * 977 + (x ^ y)) % 65536);
    }
    const double low = 1000.5, high = 41000.0;
    const QImage shown = DisplayWindow(low, high).apply(source);
    QCOMPARE(shown.size(), size);
    QCOMPARE(shown.format(), QImage::Format_Grayscale8);
    for (int y = 0; y < size.height(); ++y) {
        const auto *in = reinterpret_cast<const quint16 *>(source.constScanLine(y));
        const uchar *out = shown.constScanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            const double f = (in[x] - low) / (high - low);
            const int expected = int(std::round(qBound(0.0, f, 1.0) * 255.0));
            if (out[x] != expected)
                QFAIL(qPrintable(QString("pixel %1,%2: %3, not %4").arg(x).arg(y).arg(out[x]).arg(expected)));
        }
    }
}

void tst_DisplayWindow::oneValueHasAWindow_data()
{
    QTest::addColumn<int>("value");
    QTest::newRow("black") << 0;
    QTest::newRow("a thousand") << 1000;
    QTest::newRow("white") << 65535;
}

// An image of one value: a first window of some width, which a plan can
// keep, showing the image mid grey.
void tst_DisplayWindow::oneValueHasAWindow()
{
    QFETCH(int, value);
    QImage source(40, 30, QImage::Format_Grayscale16);
    for (int y = 0; y < source.height(); ++y) {
        auto *row = reinterpret_cast<quint16 *>(source.scanLine(y));
        for (int x = 0; x < source.width(); ++x)
            row[x] = quint16(value);
    }
    const DisplayWindow first = DisplayWindow::defaultFor(source);
    QVERIFY2(ValueLimits::windowFits(first.low(), first.high()),
             qPrintable(QString("%1 to %2").arg(first.low()).arg(first.high())));
    QVERIFY(first.low() <= value && value <= first.high());
    const QImage shown = first.apply(source);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            QCOMPARE(int(shown.constScanLine(y)[x]), 128);
}

void tst_DisplayWindow::movedStaysWithinLimits_data()
{
    QTest::addColumn<double>("centreBy");
    QTest::addColumn<double>("widthBy");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::newRow("a little brighter, less contrast") << -100.0 << 200.0 << -200.0 << 4095.0;
    QTest::newRow("as narrow as can be") << 0.0 << -1e6 << 2047.0 << 2048.0;
    QTest::newRow("far up, far wider") << 1e12 << 1e12 << 0.0 << 1e9;
    QTest::newRow("far down, far wider") << -1e12 << 1e12 << -1e9 << 0.0;
}

// However far a drag goes, the window stays one a plan can keep.
void tst_DisplayWindow::movedStaysWithinLimits()
{
    QFETCH(double, centreBy);
    QFETCH(double, widthBy);
    QFETCH(double, low);
    QFETCH(double, high);
    const DisplayWindow moved = DisplayWindow(0, 4095).moved(centreBy, widthBy);
    QCOMPARE(moved.low(), low);
    QCOMPARE(moved.high(), high);
    QVERIFY(ValueLimits::windowFits(moved.low(), moved.high()));
}

QTEST_APPLESS_MAIN(tst_DisplayWindow)
#include "tst_displaywindow.moc"
