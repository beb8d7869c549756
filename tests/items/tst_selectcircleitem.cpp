/*
 * Drives a SelectCircleItem in a shown scene with simulated mouse input and checks its size,
 * cursor, signals and painted pixels. QtTest calls init() and cleanup() around each test function
 * and each data row, so a test starts with a new circle of diameter 20 at (50, 40). The tests give
 * the mouse positions in scene coordinates, mostly as the circle's position plus an offset, while
 * circleRect() and boundingRect() are relative to its centre.
 */
#include <QtTest>

#include "items/selectcircleitem.h"
#include "support/scenefixture.h"

class tst_SelectCircleItem : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void defaults();
    void rimCursor_data();
    void rimCursor();
    void rimDragOnlyEnlarges();
    void moveSignalsPerStep();
    void everyReleaseSelects_data();
    void everyReleaseSelects();
    void doubleClickReportsCentre();
    void drawnInItsColour();
    void marksInsideTheDiscTakePresses();

private:
    SceneFixture *f = nullptr;
    SelectCircleItem *circle = nullptr;
};

void tst_SelectCircleItem::init()
{
    f = new SceneFixture;
    QVERIFY(f->show());
    circle = new SelectCircleItem;
    f->scene.addItem(circle);
    circle->setPos(50, 40);
}

// The scene owns the circle since addItem(), so deleting the fixture deletes it as well. Deleting
// the circle after the fixture would be a double delete.
void tst_SelectCircleItem::cleanup()
{
    delete f;
}

void tst_SelectCircleItem::defaults()
{
    QCOMPARE(circle->elementType(), 103);
    QCOMPARE(circle->size(), QSizeF(20, 20));
    QCOMPARE(circle->circleRect(), QRectF(-10, -10, 20, 20));
    // With the rim's band of 5 px outside the circle, where presses are taken.
    QCOMPARE(circle->boundingRect(), QRectF(-15, -15, 30, 30));
    QCOMPARE(circle->lineWidth(), 3);
    QCOMPARE(circle->elementColor(), QColor(Qt::red));
    const auto flags = circle->flags();
    QVERIFY(flags & QGraphicsItem::ItemIsMovable);
    QVERIFY(flags & QGraphicsItem::ItemIsFocusable);
    QVERIFY(flags & QGraphicsItem::ItemIsSelectable);
    QVERIFY(flags & QGraphicsItem::ItemSendsGeometryChanges);
}

// The radius is 10. The diagonal offset (7, 7) is about 9.9 from the centre and so on the rim,
// which a test against the bounding square alone would not show.
void tst_SelectCircleItem::rimCursor_data()
{
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<int>("cursor");
    QTest::newRow("3 px inside the rim") << QPointF(7, 0) << int(Qt::CrossCursor);
    QTest::newRow("on the rim, diagonally") << QPointF(7, 7) << int(Qt::CrossCursor);
    QTest::newRow("at the centre") << QPointF(0, 0) << int(Qt::ArrowCursor);
    QTest::newRow("5 px inside: not the rim") << QPointF(0, 5) << int(Qt::ArrowCursor);
}

void tst_SelectCircleItem::rimCursor()
{
    QFETCH(QPointF, offset);
    QFETCH(int, cursor);
    // Starts well away from the circle, so that the next hover enters it instead of moving within
    // it.
    f->hover(QPointF(-200, -200));
    f->hover(circle->pos() + offset);
    QCOMPARE(int(circle->cursor().shape()), cursor);
    f->hover(QPointF(-200, -200));
    QCOMPARE(circle->cursor().shape(), Qt::ArrowCursor);
}

void tst_SelectCircleItem::rimDragOnlyEnlarges()
{
    const QPointF c = circle->pos();
    // 1 px inside the rim: the edge of the bounding square itself is outside.
    f->press(c + QPointF(9, 0));
    QCOMPARE(circle->dragMode(), int(SelectCircleItem::Resizing));
    struct Step { double distance; double diameter; };
    // The steps belong to one drag and build on each other. At 30 and 25 px the diameter becomes
    // twice the distance, so it also goes back from 60 to 50. At 15 and 18 px it stays as it was,
    // which makes the last step expect the 50 left by the one before.
    for (const Step &s : { Step{ 15, 20 }, Step{ 30, 60 }, Step{ 25, 50 }, Step{ 18, 50 } }) {
        f->move(c + QPointF(s.distance, 0));
        QVERIFY2(qFuzzyCompare(circle->size().width(), s.diameter),
                 qPrintable(QString("at %1 px: %2").arg(s.distance).arg(circle->size().width())));
        QCOMPARE(circle->circleRect(), QRectF(-s.diameter / 2, -s.diameter / 2, s.diameter, s.diameter));
    }
    f->release(c + QPointF(18, 0));
    QCOMPARE(circle->pos(), c);
    QCOMPARE(circle->dragMode(), int(SelectCircleItem::NoDrag));
}

void tst_SelectCircleItem::moveSignalsPerStep()
{
    QStringList order;
    QList<QPointF> steps;
    connect(circle, &SelectCircleItem::signal_OnItemMoved, this, [&](SelectCircleItem *c) {
        QCOMPARE(c, circle);
        order << "moved";
    });
    connect(circle, &SelectCircleItem::signal_OnItemMove, this, [&](SelectCircleItem *, QPointF step) {
        order << "move";
        steps << step;
    });
    QSignalSpy pressed(circle, &SelectCircleItem::signal_OnItemPressed);
    const QPointF start = circle->pos();
    // Grab a point away from the centre: it stays under the mouse.
    f->drag(start + QPointF(2, 3), start + QPointF(42, -17), 4);
    QCOMPARE(pressed.count(), 1);
    // For each mouse step signal_OnItemMoved comes before signal_OnItemMove. The drag of (40, -20)
    // in 4 steps makes each reported step (10, -5): the way since the last step, not since the
    // press.
    QCOMPARE(order, QStringList({ "moved", "move", "moved", "move", "moved", "move", "moved", "move" }));
    QCOMPARE(circle->pos(), start + QPointF(40, -20));
    for (const QPointF &s : steps)
        QCOMPARE(s, QPointF(10, -5));
    // No stale pixels where the circle was.
    const QImage image = f->render();
    // This point lay on the old rim, 1 px inside the circle, and is far outside the circle's new
    // place, so it must show the background again.
    QCOMPARE(image.pixelColor(f->at(start + QPointF(-9, 0))), QColor(Qt::black));
    QVERIFY(image.pixelColor(f->at(circle->pos() + QPointF(-9, 0))).red() > 100);
}

void tst_SelectCircleItem::everyReleaseSelects_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPointF>("offset");
    QTest::newRow("left inside") << int(Qt::LeftButton) << QPointF(0, 0);
    QTest::newRow("left on the rim") << int(Qt::LeftButton) << QPointF(9, 0);
    QTest::newRow("right") << int(Qt::RightButton) << QPointF(0, 0);
}

// The selection is reported on release, not on press, and for a press on the rim too, although
// that starts a resize. The right button adds its own signal to the common one and doesn't replace
// it.
void tst_SelectCircleItem::everyReleaseSelects()
{
    QFETCH(int, button);
    QFETCH(QPointF, offset);
    QSignalSpy selected(circle, &SelectCircleItem::signal_OnItemSelected);
    QSignalSpy right(circle, &SelectCircleItem::signal_OnItemRightButtonSelected);
    f->press(circle->pos() + offset, Qt::MouseButton(button));
    QCOMPARE(selected.count(), 0);
    f->release(circle->pos() + offset, Qt::MouseButton(button));
    QCOMPARE(selected.count(), 1);
    QCOMPARE(right.count(), button == Qt::RightButton ? 1 : 0);
}

void tst_SelectCircleItem::doubleClickReportsCentre()
{
    QSignalSpy spy(circle, &SelectCircleItem::signal_OnItemDoubleClicked);
    QSignalSpy pressed(circle, &SelectCircleItem::signal_OnItemPressed);
    f->doubleClick(circle->pos() + QPointF(3, 2));
    QCOMPARE(spy.count(), 1);
    // The second argument is the centre in the circle's own coordinates: neither the clicked
    // offset (3, 2) nor the scene position (50, 40).
    QCOMPARE(spy.at(0).at(1).toPointF(), QPointF(0, 0));
    // The double click runs the press handling once more.
    QCOMPARE(pressed.count(), 2);
}

void tst_SelectCircleItem::drawnInItsColour()
{
    const QImage image = f->render();
    const QColor rim = image.pixelColor(f->at(circle->pos() + QPointF(10, 0)));
    QVERIFY(rim.red() > 150 && rim.green() < 80 && rim.blue() < 80);
    const QColor dot = image.pixelColor(f->at(circle->pos()));
    QVERIFY(dot.red() > 150 && dot.green() < 80);
    // Halfway between the dot and the rim the background shows through: the circle isn't filled.
    // The coloured points are checked with thresholds, because antialiasing can blend them with
    // the background.
    QCOMPARE(image.pixelColor(f->at(circle->pos() + QPointF(5, 0))), QColor(Qt::black));
    circle->setElementColor(QColor(65, 205, 82));
    const QColor green = f->render().pixelColor(f->at(circle->pos() + QPointF(10, 0)));
    QVERIFY(green.green() > 150 && green.red() < 120);
}

// A midpoint's marks close together lie inside its disc: the disc and the
// marks' circles together take presses there, with no hole where they
// overlap, so that a press near a mark never falls through to what lies
// under the circle.
void tst_SelectCircleItem::marksInsideTheDiscTakePresses()
{
    // With a radius of 20 and the 5 px band, presses are taken up to 25 px from the centre: (50,
    // 55) at 15 px is inside and (50, 70) at 30 px is not. The middle of the two marks is where
    // init() put the circle, so its position must not change.
    circle->setSize(40, 40);
    circle->setMarks(QPointF(44, 40), QPointF(56, 40));
    QCOMPARE(circle->pos(), QPointF(50, 40));
    // items() at a point goes by the item's shape, not its bounding rectangle. A QPainterPath with
    // its default odd-even fill would have holes where the disc and the marks' circles overlap, so
    // several of the points lie at or close to a mark.
    for (const QPointF &p : { QPointF(44, 40), QPointF(56, 40), QPointF(45.5, 41), QPointF(42, 39), QPointF(57, 42),
                              QPointF(50, 40), QPointF(50, 55) })
        QVERIFY2(f->scene.items(p).contains(circle), qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
    // Beyond the disc's band and the marks: nothing.
    QVERIFY(!f->scene.items(QPointF(50, 70)).contains(circle));
}

QTEST_MAIN(tst_SelectCircleItem)
#include "tst_selectcircleitem.moc"
