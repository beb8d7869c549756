// A grey radiograph drawn through tiles and halved copies looks as the whole
// picture drawn at once: the same pixels at scale 1, the same picture without
// seams when shrunk, and one byte a pixel held.
#include <QtTest>
#include <QPainter>

#include "imaging/tiledimage.h"

namespace {
QImage radiograph(int w, int h)
{
    QImage image(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.scanLine(y)[x] = uchar((x * 3 + y * 5 + (x * y) % 17) & 0xff);
    return image;
}

QImage canvas()
{
    QImage c(700, 500, QImage::Format_RGB32);
    c.fill(Qt::black);
    return c;
}
} // namespace

class tst_TiledImage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sameAsWholeAtScaleOne_data();
    void sameAsWholeAtScaleOne();
    void shrunkWithoutSeams();
    void oneBytePerGreyPixel();
    void zoomedInWithoutSeams();
};

void tst_TiledImage::sameAsWholeAtScaleOne_data()
{
    QTest::addColumn<QPoint>("offset");
    QTest::newRow("at the origin") << QPoint(0, 0);
    QTest::newRow("scrolled into the middle") << QPoint(-333, -517);
}

void tst_TiledImage::sameAsWholeAtScaleOne()
{
    QFETCH(QPoint, offset);
    const QImage picture = radiograph(1000, 900);
    TiledImage tiled;
    tiled.setImage(picture);
    QImage a = canvas(), b = canvas();
    {
        QPainter p(&a);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(offset);
        tiled.paint(&p, QRectF(0, 0, 1000, 900), QRectF(-offset, a.size()));
    }
    {
        QPainter p(&b);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(offset);
        p.drawPixmap(QRectF(0, 0, 1000, 900), QPixmap::fromImage(picture), QRectF(0, 0, 1000, 900));
    }
    QCOMPARE(a, b);
}

// Shrunk to a fifth, the picture is the halved copies' mean: no line of
// black or doubled pixels where tiles meet, and close to a smooth shrink.
void tst_TiledImage::shrunkWithoutSeams()
{
    QImage picture(2000, 1500, QImage::Format_Grayscale8);
    picture.fill(150);
    TiledImage tiled;
    tiled.setImage(picture);
    QImage out = canvas();
    {
        QPainter p(&out);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(31.3, 17.7);
        p.scale(0.2, 0.2);
        tiled.paint(&p, QRectF(0, 0, 2000, 1500), QRectF(0, 0, 2000, 1500));
    }
    // Inside the picture every pixel is the flat grey.
    for (int y = 20; y < 17 + 300 - 2; ++y)
        for (int x = 34; x < 31 + 400 - 2; ++x)
            QVERIFY2(qGray(out.pixel(x, y)) == 150, qPrintable(QString("(%1, %2) is %3").arg(x).arg(y).arg(qGray(out.pixel(x, y)))));
    // Drawn from a quarter copy, not from the whole picture.
    QVERIFY(tiled.bytes() >= 2000 * 1500 + 500 * 375);
}

void tst_TiledImage::oneBytePerGreyPixel()
{
    TiledImage tiled;
    tiled.setImage(radiograph(3000, 2000));
    QCOMPARE(tiled.bytes(), qint64(3000) * 2000);
    QImage out = canvas();
    QPainter p(&out);
    tiled.paint(&p, QRectF(0, 0, 3000, 2000), QRectF(0, 0, 700, 500));
    p.end();
    // What is on screen is converted, to the tiles' edges, and nothing more.
    const qint64 k = TiledImage::kTile;
    const qint64 tiles = ((700 + k - 1) / k) * ((500 + k - 1) / k);
    QCOMPARE(tiled.bytes(), qint64(3000) * 2000 + tiles * k * k * 4);
}

// Enlarged, tiles keep their own size in the budget and still meet exactly.
void tst_TiledImage::zoomedInWithoutSeams()
{
    QImage picture(1200, 900, QImage::Format_Grayscale8);
    picture.fill(90);
    TiledImage tiled;
    tiled.setImage(picture);
    QImage out = canvas();
    {
        QPainter p(&out);
        p.translate(-1200.3, -1000.6);
        p.scale(2.7729, 2.7729);
        tiled.paint(&p, QRectF(0, 0, 1200, 900), QRectF(0, 0, 1200, 900));
    }
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            QVERIFY2(qGray(out.pixel(x, y)) == 90, qPrintable(QString("(%1, %2)").arg(x).arg(y)));
    // The tiles on screen at their own size: four at most.
    QVERIFY(tiled.bytes() <= qint64(1200) * 900 + 4 * qint64(TiledImage::kTile) * TiledImage::kTile * 4);
}

QTEST_MAIN(tst_TiledImage)
#include "tst_tiledimage.moc"
