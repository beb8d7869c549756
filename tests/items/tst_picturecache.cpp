/*
 * Paints one small figure both directly and through PictureCache and compares the pixels. The
 * cache gets a painter, the rectangle to cover, bytes that stand for the state and a function that
 * draws. How often the same state is painted matters throughout: a picture is kept only from the
 * second paint on, so the tests repeat paints before asking isCached().
 */
#include <QtTest>
#include <QPainter>

#include "items/picturecache.h"

// The cache must give the picture that drawing directly gives, renew it when
// the state changes, and stay out of the way for oversized pictures.
class tst_PictureCache : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void samePictureAsDirect_data();
    void samePictureAsDirect();
    void newStateIsDrawnAgain();
    void oversizedIsNotKept();
};

namespace {
// Slanted line, curve and text at fractional coordinates, so that a kept picture put down slightly
// off would show in the comparison.
void drawFigure(QPainter *p, const QColor &colour)
{
    p->setPen(QPen(colour, 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    p->drawLine(QPointF(2.3, 4.1), QPointF(60.7, 31.9));
    p->drawEllipse(QPointF(30, 20), 10.0, 10.0);
    p->drawText(QRectF(40, 0, 50, 20), QStringLiteral("60.0\u00b0"), QTextOption());
}

QImage render(double scale, const QPointF &offset, PictureCache *cache, int times)
{
    QImage image(200, 120, QImage::Format_RGB32);
    for (int i = 0; i < times; ++i) {
        // Every paint starts from the background, as a repaint does.
        image.fill(QColor(40, 40, 40));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Moved first and scaled second, so the offset is in image pixels: at scale 1.6 and offset
        // (3.2, 1.9) the point (30, 20) lands on (51.2, 33.9).
        p.translate(offset);
        p.scale(scale, scale);
        // The rectangle runs from (-5, -10) to (105, 40) and holds the whole figure with its pen.
        if (cache)
            cache->paint(&p, QRectF(-5, -10, 110, 50), QByteArray("state"), [](QPainter *q) { drawFigure(q, Qt::red); });
        else
            drawFigure(&p, Qt::red);
    }
    return image;
}

// The largest difference in any one channel of any pixel; both images must be of the same size.
int worstDifference(const QImage &a, const QImage &b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            worst = std::max({ worst, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                               std::abs(p.blue() - q.blue()) });
        }
    return worst;
}
} // namespace

void tst_PictureCache::samePictureAsDirect_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPointF>("offset");
    QTest::newRow("1:1, whole pixels") << 1.0 << QPointF(20, 30);
    QTest::newRow("1:1, sub-pixel offset") << 1.0 << QPointF(20.37, 30.81);
    QTest::newRow("zoomed out") << 0.5169 << QPointF(11.5, 7.25);
    QTest::newRow("zoomed in") << 1.6 << QPointF(3.2, 1.9);
}

void tst_PictureCache::samePictureAsDirect()
{
    QFETCH(double, scale);
    QFETCH(QPointF, offset);
    PictureCache cache;
    const QImage direct = render(scale, offset, nullptr, 1);
    // The first paint of a state draws directly, the second keeps a picture,
    // the third blits it.
    const QImage cached = render(scale, offset, &cache, 3);
    // Without this check the comparison could pass with the cache merely drawing directly each
    // time.
    QVERIFY(cache.isCached());
    QVERIFY2(worstDifference(direct, cached) <= 2, qPrintable(QString::number(worstDifference(direct, cached))));
}

void tst_PictureCache::newStateIsDrawnAgain()
{
    PictureCache cache;
    QImage image(100, 60, QImage::Format_RGB32);
    auto paint = [&](const QColor &colour) {
        image.fill(Qt::black);
        QPainter p(&image);
        PictureCache::State state;
        // Whatever the drawing depends on has to go into the state, or a change to it would show
        // the old picture.
        state << colour;
        cache.paint(&p, QRectF(0, 0, 100, 60), state.bytes(), [&](QPainter *q) { drawFigure(q, colour); });
    };
    paint(Qt::red);
    paint(Qt::red);
    QVERIFY(cache.isCached());
    // (30, 10) is the top of the circle, 10 above its centre at (30, 20).
    QVERIFY(image.pixelColor(30, 10).red() > 150);
    paint(Qt::green);
    // The first paint in a new state drops the kept picture and draws directly.
    QVERIFY(!cache.isCached());
    QVERIFY(image.pixelColor(30, 10).green() > 150 && image.pixelColor(30, 10).red() < 100);
}

void tst_PictureCache::oversizedIsNotKept()
{
    PictureCache cache;
    QImage image(100, 100, QImage::Format_RGB32);
    for (int i = 0; i < 3; ++i) {
        QPainter p(&image);
        // 4000 * 2.77 makes 11080 pixels a side. The state is the same all three times, so only
        // the size can keep the picture from being kept.
        p.scale(2.77, 2.77);
        cache.paint(&p, QRectF(0, 0, 4000, 4000), QByteArray("same"), [](QPainter *q) { drawFigure(q, Qt::red); });
    }
    QVERIFY(!cache.isCached());
}

QTEST_MAIN(tst_PictureCache)
#include "tst_picturecache.moc"
