#include <QtTest>

#include "canvas/labelplacer.h"

Q_DECLARE_METATYPE(QVector<QRectF>)
Q_DECLARE_METATYPE(QVector<QPointF>)

namespace {
constexpr qreal kGap = 3.0;

// True when no two of the moved boxes come nearer than the gap.
QString overlapping(const QVector<QRectF> &boxes, const QVector<QPointF> &offsets)
{
    for (int i = 0; i < boxes.size(); ++i)
        for (int j = i + 1; j < boxes.size(); ++j) {
            if (boxes.at(i).isEmpty() || boxes.at(j).isEmpty())
                continue;
            const QRectF a = boxes.at(i).translated(offsets.at(i));
            const QRectF b = boxes.at(j).translated(offsets.at(j));
            // Apart by the gap on one axis at least.
            const qreal dx = qMax(b.left() - a.right(), a.left() - b.right());
            const qreal dy = qMax(b.top() - a.bottom(), a.top() - b.bottom());
            if (dx < kGap - 1e-9 && dy < kGap - 1e-9)
                return QString("boxes %1 and %2 lie on each other").arg(i).arg(j);
        }
    return QString();
}
} // namespace

class tst_LabelPlacer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void place_data();
    void place();
    void crowdAllApart();
    void leader_data();
    void leader();
};

void tst_LabelPlacer::place_data()
{
    QTest::addColumn<QVector<QRectF>>("boxes");
    QTest::addColumn<QVector<QPointF>>("expected");
    const QRectF text(100, 100, 40, 16);
    QTest::newRow("apart: all stay") << QVector<QRectF>{ text, text.translated(60, 0), text.translated(0, 30) }
                                     << QVector<QPointF>{ {}, {}, {} };
    // The second of two on one place goes up by its height and the gap.
    QTest::newRow("two on one place") << QVector<QRectF>{ text, text } << QVector<QPointF>{ {}, { 0, -19 } };
    // Up taken too: down.
    QTest::newRow("above taken") << QVector<QRectF>{ text, text.translated(0, -19), text }
                                 << QVector<QPointF>{ {}, {}, { 0, 19 } };
    // Above and below taken: to the right by its width and the gap.
    QTest::newRow("above and below taken")
        << QVector<QRectF>{ text, text.translated(0, -19), text.translated(0, 19), text }
        << QVector<QPointF>{ {}, {}, {}, { 43, 0 } };
    // A touch by less than the gap counts as on each other.
    QTest::newRow("nearer than the gap") << QVector<QRectF>{ text, text.translated(41, 0) }
                                         << QVector<QPointF>{ {}, { 0, -19 } };
    QTest::newRow("the gap apart") << QVector<QRectF>{ text, text.translated(43, 0) } << QVector<QPointF>{ {}, {} };
    // An empty box is no text: left alone and in nobody's way.
    QTest::newRow("empty box") << QVector<QRectF>{ QRectF(110, 105, 0, 0), text } << QVector<QPointF>{ {}, {} };
    // A small box beside a wide one steps by its own size.
    QTest::newRow("small over wide") << QVector<QRectF>{ QRectF(0, 0, 200, 16), QRectF(50, 0, 10, 10) }
                                     << QVector<QPointF>{ {}, { 0, -13 } };
}

void tst_LabelPlacer::place()
{
    QFETCH(QVector<QRectF>, boxes);
    QFETCH(QVector<QPointF>, expected);
    const QVector<QPointF> offsets = LabelPlacer::place(boxes, kGap);
    QCOMPARE(offsets, expected);
    QVERIFY2(overlapping(boxes, offsets).isEmpty(), qPrintable(overlapping(boxes, offsets)));
    // Stable: the same boxes are placed the same again.
    QCOMPARE(LabelPlacer::place(boxes, kGap), offsets);
}

// Forty texts of different widths about ten points (a knee at the fitted
// view): every one finds a place of its own, the first keeps its own.
void tst_LabelPlacer::crowdAllApart()
{
    QVector<QRectF> boxes;
    for (int i = 0; i < 40; ++i)
        boxes << QRectF(500 + (i % 10) * 3, 400 + (i % 7) * 2, 30 + (i % 4) * 12, 14 + (i % 2) * 14);
    const QVector<QPointF> offsets = LabelPlacer::place(boxes, kGap);
    QCOMPARE(offsets.size(), boxes.size());
    QCOMPARE(offsets.first(), QPointF());
    QVERIFY2(overlapping(boxes, offsets).isEmpty(), qPrintable(overlapping(boxes, offsets)));
    // None is sent farther than the rings reach.
    for (int i = 0; i < boxes.size(); ++i) {
        QVERIFY(qAbs(offsets.at(i).x()) <= LabelPlacer::kRings * (boxes.at(i).width() + kGap) + 1e-9);
        QVERIFY(qAbs(offsets.at(i).y()) <= LabelPlacer::kRings * (boxes.at(i).height() + kGap) + 1e-9);
    }
}

void tst_LabelPlacer::leader_data()
{
    QTest::addColumn<QPointF>("anchor");
    QTest::addColumn<QLineF>("expected");
    const QRectF box(100, 100, 40, 20);
    Q_UNUSED(box);
    QTest::newRow("inside") << QPointF(110, 110) << QLineF();
    QTest::newRow("left") << QPointF(60, 110) << QLineF(60, 110, 100, 110);
    QTest::newRow("below right") << QPointF(170, 150) << QLineF(170, 150, 140, 120);
    QTest::newRow("above") << QPointF(120, 40) << QLineF(120, 40, 120, 100);
}

void tst_LabelPlacer::leader()
{
    QFETCH(QPointF, anchor);
    QFETCH(QLineF, expected);
    QCOMPARE(LabelPlacer::leader(anchor, QRectF(100, 100, 40, 20)), expected);
}

QTEST_GUILESS_MAIN(tst_LabelPlacer)
#include "tst_labelplacer.moc"
