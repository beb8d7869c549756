#include <QtTest>
#include <cmath>

#include "imaging/displaywindow.h"

// The window over 16-bit values, on pictures small enough for one pass and
// large enough to be shared out between threads in bands of rows: every
// pixel as the window's line gives it, whichever band it fell in.
class tst_DisplayWindow : public QObject
{
    Q_OBJECT
private slots:
    void sixteenBit_data();
    void sixteenBit();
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

QTEST_APPLESS_MAIN(tst_DisplayWindow)
#include "tst_displaywindow.moc"
