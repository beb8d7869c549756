#include <QtTest>
#include <QPainter>

#include "items/lineitem.h"
#include "canvas/picturecache.h"
#include "support/scenefixture.h"

// The cache must give the picture that drawing directly gives, renew it when
// the state changes, and stay out of the way for oversized pictures.
class tst_PictureCache : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void samePictureAsDirect_data();
    void samePictureAsDirect();
    void newStateIsDrawnAgain();
    void movedByWholePixelsIsBlitted_data();
    void movedByWholePixelsIsBlitted();
    void oversizedIsNotKept();
    void staysWithinBudget_data();
    void staysWithinBudget();
    void sceneStaysWithinBudget();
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

void tst_PictureCache::movedByWholePixelsIsBlitted_data()
{
    QTest::addColumn<double>("step");
    QTest::addColumn<bool>("blitted");
    // A drag at a fitted view: whole screen pixels a step, in scene units
    // that add up with rounding in the last bits.
    QTest::newRow("whole pixels") << 3.0 << true;
    // A real sub-pixel move changes the antialiasing: drawn again.
    QTest::newRow("half a pixel") << 2.5 << false;
}

void tst_PictureCache::movedByWholePixelsIsBlitted()
{
    QFETCH(double, step);
    QFETCH(bool, blitted);
    const double scale = 0.18;
    PictureCache cache;
    int draws = 0;
    QPointF at(101.3, 57.9);
    QImage image(200, 120, QImage::Format_RGB32);
    auto paint = [&](PictureCache *through) {
        image.fill(QColor(40, 40, 40));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.translate(at);
        if (through)
            through->paint(&p, QRectF(-5, -10, 110, 50), QByteArray("state"), [&](QPainter *q) {
                ++draws;
                drawFigure(q, Qt::red);
            });
        else
            drawFigure(&p, Qt::red);
    };
    paint(&cache);
    paint(&cache);
    QVERIFY(cache.isCached());
    for (int i = 0; i < 8; ++i) {
        at += QPointF(step / scale, -step / scale / 3);
        draws = 0;
        paint(&cache);
        QCOMPARE(draws == 0, blitted);
        const QImage cached = image;
        paint(nullptr);
        QVERIFY2(worstDifference(image, cached) <= 2, qPrintable(QString::number(worstDifference(image, cached))));
        paint(&cache);
    }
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

namespace {
// The process-wide budget for one test, the usual one again afterwards.
struct Budget
{
    explicit Budget(qint64 bytes) { PictureCache::setBudget(bytes); }
    ~Budget() { PictureCache::setBudget(PictureCache::kBudgetBytes); }
};
} // namespace

void tst_PictureCache::staysWithinBudget_data()
{
    QTest::addColumn<bool>("together");
    // Each painted three times before the next: the oldest give way.
    QTest::newRow("one after another") << false;
    // All painted once a frame, as a view of a large plan paints them: the
    // pictures held stay held, the others are drawn directly.
    QTest::newRow("all together, frame after frame") << true;
}

void tst_PictureCache::staysWithinBudget()
{
    QFETCH(bool, together);
    const QRectF extent(-5, -10, 110, 50);
    // The figure's picture at 1:1 is 110 x 50 pixels; room for five.
    const qint64 one = 110 * 50 * 4 + PictureCache::kPictureOverhead;
    const Budget budget(5 * one + one / 2);
    const QImage direct = render(1.0, QPointF(20, 30), nullptr, 1);
    QVector<PictureCache> caches(40);
    QVector<int> heldAfter;
    auto paint = [&](PictureCache *cache) {
        const QImage image = render(1.0, QPointF(20, 30), cache, 1);
        QVERIFY2(PictureCache::heldBytes() <= PictureCache::budget(),
                 qPrintable(QString("%1 of %2 bytes").arg(PictureCache::heldBytes()).arg(PictureCache::budget())));
        // Kept or not, the same picture.
        QVERIFY(worstDifference(direct, image) <= 2);
    };
    if (together) {
        QList<int> held;
        for (int frame = 0; frame < 5; ++frame) {
            for (PictureCache &cache : caches) {
                paint(&cache);
                if (QTest::currentTestFailed())
                    return;
            }
            QList<int> now;
            for (int i = 0; i < caches.size(); ++i)
                if (caches.at(i).isCached())
                    now << i;
            QVERIFY(now.size() <= 5);
            // From the third frame on, the same ones: none made to be dropped.
            if (frame >= 2) {
                QCOMPARE(now.size(), 5);
                if (frame > 2)
                    QCOMPARE(now, held);
            }
            held = now;
        }
    } else {
        for (PictureCache &cache : caches) {
            for (int i = 0; i < 3; ++i) {
                paint(&cache);
                if (QTest::currentTestFailed())
                    return;
            }
        }
        for (int i = 0; i < caches.size(); ++i)
            QCOMPARE(caches.at(i).isCached(), i >= caches.size() - 5);
    }
    QVERIFY(PictureCache::heldBytes() >= 5 * one);
    caches.clear();
    QCOMPARE(PictureCache::heldBytes(), qint64(0));
}

// Elements in a real view with a small budget: what is held stays in
// it, and the view shows what it shows with pictures kept for every element.
void tst_PictureCache::sceneStaysWithinBudget()
{
    SceneFixture f;
    QVERIFY(f.show());
    // Lines: an angle's degrees blitted from a picture and drawn directly
    // differ by more than antialiasing already.
    for (int i = 0; i < 40; ++i) {
        auto *line = new LineItem;
        f.scene.addItem(line);
        ElementState state = line->state();
        state.pos = QPointF(-380 + (i % 8) * 100, -280 + (i / 8) * 110);
        state.body = QRectF(0, 0, 3, 90);
        state.centre = QPointF(1.5, 45);
        state.turn = 10 + i * 7;
        state.width = 3;
        line->setState(state);
    }
    QImage unlimited;
    for (int i = 0; i < 3; ++i)
        unlimited = f.render();
    const qint64 all = PictureCache::heldBytes();
    QVERIFY(all > 0);
    // The lines are there to be seen: many pixels not the background's.
    int drawn = 0;
    for (int y = 0; y < unlimited.height(); ++y)
        for (int x = 0; x < unlimited.width(); ++x)
            drawn += unlimited.pixel(x, y) != unlimited.pixel(0, 0) ? 1 : 0;
    QVERIFY2(drawn > 40 * 200, qPrintable(QString::number(drawn)));
    const Budget budget(all / 4);
    QVERIFY(PictureCache::heldBytes() <= all / 4);
    QImage bounded;
    for (int i = 0; i < 4; ++i) {
        bounded = f.render();
        QVERIFY(PictureCache::heldBytes() <= all / 4);
    }
    QVERIFY(PictureCache::heldBytes() > 0);
    QVERIFY2(worstDifference(unlimited, bounded) <= 2, qPrintable(QString::number(worstDifference(unlimited, bounded))));
}

QTEST_MAIN(tst_PictureCache)
#include "tst_picturecache.moc"
