/*
 * Drives an AngleItem in a shown scene with simulated hovers, presses and moves, then checks its
 * geometry, signals, cursor and painted pixels. QtTest calls init() and cleanup() around each test
 * function and each data row, so a test starts from the same 60 degree figure with its vertex at
 * scene (0, -100). Positions are compared in scene coordinates, because an edit may shift the
 * item's own origin while the figure stays put on screen. Most handle drags go through
 * dragHandle(), whose five moves are what the signal counts rely on.
 */
#include <QtTest>
#include <cmath>

#include "items/angleitem.h"
#include "items/geometry.h"
#include "support/scenefixture.h"

namespace {
// Compares by straight-line distance, limit included, rather than per axis. A NaN coordinate makes
// the comparison false, so a broken point fails the check.
bool near(const QPointF &a, const QPointF &b, double tolerance = 0.01)
{
    return QLineF(a, b).length() <= tolerance;
}
bool finite(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}
} // namespace

class tst_AngleItem : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void newFigure();
    void dragSecondEnd();
    void setAngle_data();
    void setAngle();
    void equalSidedArmDrag();
    void equalSidedVertexDrag();
    void bodyDragMovesWithoutAngleSignal();
    void pressOutsideOnlySelects();
    void rightPressDragsHandle();
    void zeroLengthArmGivesZero_data();
    void zeroLengthArmGivesZero();
    void drawnWithRingOnHover();

private:
    // These three map afresh on every call. A caller that needs the position from before a drag
    // must store the result first, since both the local points and the item's position can change.
    QPointF V() const { return angle->mapToScene(angle->vertex()); }
    QPointF P1() const { return angle->mapToScene(angle->firstEnd()); }
    QPointF P2() const { return angle->mapToScene(angle->secondEnd()); }
    void dragHandle(const QPointF &from, const QPointF &to, Qt::MouseButton button = Qt::LeftButton);

    // Both pointers are set anew by init(), so nothing done to an item in one test or data row
    // carries over to the next.
    SceneFixture *f = nullptr;
    AngleItem *angle = nullptr;
};

void tst_AngleItem::init()
{
    f = new SceneFixture;
    QVERIFY(f->show());
    angle = new AngleItem;
    // At this size the vertex sits at local (80, 0), which is why setPos() below subtracts 80 from
    // the wanted scene x.
    angle->setAngleSize(160, 160);
    f->scene.addItem(angle);
    // As the operation frame places it: the vertex at the click (0, -100).
    angle->setPos(0 - 80, -100);
}

void tst_AngleItem::cleanup()
{
    // The scene took ownership of the item in addItem(), so the item must not be deleted here as
    // well.
    delete f;
}

void tst_AngleItem::dragHandle(const QPointF &from, const QPointF &to, Qt::MouseButton button)
{
    // The pointer first rests slightly off the point, so the next hover arrives as a movement onto
    // the handle before the press.
    f->hover(from + QPointF(0.4, 0.4));
    f->hover(from);
    f->press(from, button);
    // Five equal steps, the last one ending on the target. For a drag of 10 units the moves land
    // at 2, 4, 6, 8 and 10.
    for (int i = 1; i <= 5; ++i)
        f->move(from + (to - from) * (i / 5.0));
    f->release(to, button);
}

void tst_AngleItem::newFigure()
{
    QCOMPARE(angle->elementType(), 105);
    QCOMPARE(angle->lineWidth(), 3);
    QCOMPARE(angle->elementColor(), QColor(0, 0, 170));
    QCOMPARE(angle->vertex(), QPointF(80, 0));
    // The arms lean 30 degrees to either side of the vertical, so over a height of 160 each end
    // lies 160 * tan(30°) = 92.38 sideways: 80 - 92.38 = -12.38 and 80 + 92.38 = 172.38.
    QVERIFY(near(angle->firstEnd(), QPointF(-12.38, 160)));
    QVERIFY(near(angle->secondEnd(), QPointF(172.38, 160)));
    QCOMPARE(angle->angle(), 60.0);
    QCOMPARE(angle->angleText(), QString("60.0°"));
    QCOMPARE(angle->size(), QSizeF(160, 160));
    // The bounding rectangle holds the figure grown by 5, the text and the rings.
    const QRectF box = angle->boundingRect();
    QVERIFY(box.contains(QRectF(QPointF(-12.38 - 5, -5), QPointF(172.38 + 5, 165))));
    QVERIFY(box.contains(QRectF(80 + 15, -30, 140, 40)));
    QVERIFY(box.contains(QRectF(80 - 11, -11, 22, 22)));
    QCOMPARE(V(), QPointF(0, -100));
}

void tst_AngleItem::dragSecondEnd()
{
    QSignalSpy changed(angle, &AngleItem::signal_OnItemAngleChaned);
    QSignalSpy selected(angle, &AngleItem::signal_OnItemSelected);
    // Stored before the drag, as the later checks compare against where the points used to be.
    const QPointF v = V(), p1 = P1(), p2 = P2();
    dragHandle(p2, p2 + QPointF(10, 0));
    // One signal for each of the five moves; the press and the release add none.
    QCOMPARE(changed.count(), 5);
    QCOMPARE(selected.count(), 1);
    const double last = changed.last().at(1).toDouble();
    // The second arm becomes (102.38, 160), which is atan(102.38 / 160) = 32.6 degrees from the
    // vertical. With the 30 degrees of the untouched first arm that gives 62.6.
    QVERIFY2(std::fabs(last - 62.6) < 0.05, qPrintable(QString::number(last)));
    QCOMPARE(angle->angle(), last);
    QCOMPARE(angle->angleText(), QString("62.6°"));
    // Re-based: nothing moved on screen, and the bounding box of the points
    // starts at the item's origin.
    QVERIFY(near(V(), v));
    QVERIFY(near(P1(), p1));
    QVERIFY(near(P2(), p2 + QPointF(10, 0)));
    // The old arm end is painted over, the new one drawn.
    const QImage image = f->render();
    QCOMPARE(image.pixelColor(f->at(p2 + QPointF(-3, 0))), QColor(Qt::black));
    // One coloured probe is enough. The offset (-4, -6) follows the slope of the new arm, 102.38
    // to 160, and so falls almost on its centre line.
    QVERIFY(image.pixelColor(f->at(P2() + QPointF(-3, -1))) != QColor(Qt::black)
            || image.pixelColor(f->at(P2() + QPointF(-4, -6))) != QColor(Qt::black));
    const QRectF b = QPolygonF(QVector<QPointF>{ angle->vertex(), angle->firstEnd(), angle->secondEnd() })
                         .boundingRect();
    QVERIFY(near(b.topLeft(), QPointF(0, 0), 1e-9));
    QCOMPARE(angle->size(), b.size());
}

void tst_AngleItem::setAngle_data()
{
    QTest::addColumn<QPointF>("secondArm");
    QTest::addColumn<double>("value");
    QTest::addColumn<QPointF>("firstArm");
    QTest::addColumn<QString>("text");
    // Scene y grows downwards, so a clockwise quarter turn from an arm pointing down, (0, 160),
    // ends at the left, (-160, 0).
    QTest::newRow("90 from an arm pointing down") << QPointF(0, 160) << 90.0 << QPointF(-160, 0) << "90.0°";
    QTest::newRow("45 from an arm pointing up") << QPointF(0, -100) << 45.0
                                               << QPointF(100 / std::sqrt(2.0), -100 / std::sqrt(2.0)) << "45.0°";
}

void tst_AngleItem::setAngle()
{
    QFETCH(QPointF, secondArm);
    QFETCH(double, value);
    QFETCH(QPointF, firstArm);
    QFETCH(QString, text);
    // Whole viewport pixels: the arm ends within a pixel of the target.
    dragHandle(P2(), V() + secondArm);
    QVERIFY(near(P2(), V() + secondArm, 1.0));
    // Created after the preparing drag, so the spy sees only what setAngle() emits, which must be
    // nothing.
    QSignalSpy changed(angle, &AngleItem::signal_OnItemAngleChaned);
    const QPointF v = V();
    angle->setAngle(value);
    QCOMPARE(changed.count(), 0);
    QVERIFY(near(V(), v));
    // Looser than the check on the second arm: the first arm is derived from that arm, so it
    // inherits its pixel rounding.
    QVERIFY2(near(P1(), v + firstArm, 1.5), qPrintable(QString("%1 %2").arg(P1().x()).arg(P1().y())));
    // Exactly: the first arm lies `value` degrees clockwise from the second,
    // with the second arm's length.
    // (QLineF measures counter-clockwise on screen.)
    QVERIFY(std::fabs(QLineF(V(), P1()).angleTo(QLineF(V(), P2())) - value) < 1e-6);
    QVERIFY(std::fabs(QLineF(V(), P1()).length() - QLineF(V(), P2()).length()) < 1e-3);
    QCOMPARE(angle->angleText(), text);
    const QRectF b = QPolygonF(QVector<QPointF>{ angle->vertex(), angle->firstEnd(), angle->secondEnd() })
                         .boundingRect();
    QVERIFY(near(b.topLeft(), QPointF(0, 0), 1e-9));
}

void tst_AngleItem::equalSidedArmDrag()
{
    angle->setEqualSided(true);
    // The direction is compared as well as the length, since the second arm must stretch along its
    // own line and not turn.
    const double directionBefore = QLineF(V(), P2()).angle();
    dragHandle(P1(), P1() + QPointF(-30, 40));
    const float l1 = pointDistance(V(), P1());
    const float l2 = pointDistance(V(), P2());
    QVERIFY(l1 > 160);
    QVERIFY2(std::fabs(l1 - l2) < 1e-3, qPrintable(QString("%1 vs %2").arg(l1).arg(l2)));
    // The second arm kept its direction.
    QVERIFY(std::fabs(QLineF(V(), P2()).angle() - directionBefore) < 1e-6);
}

void tst_AngleItem::equalSidedVertexDrag()
{
    // Make the arms unequal first, then switch the mode on.
    dragHandle(P2(), P2() + QPointF(40, 40));
    angle->setEqualSided(true);
    // Moving the vertex towards P1 shortens the first arm; the second follows.
    const QPointF towardsP1 = (P1() - V()) * 0.25;
    dragHandle(V(), V() + towardsP1);
    const float l1 = pointDistance(V(), P1());
    const float l2 = pointDistance(V(), P2());
    QVERIFY(std::fabs(l1 - l2) < 1e-3);
    // The first arm starts at about 184.8 long, and moving the vertex a quarter of the way along
    // leaves about 138.6, well under the limit.
    QVERIFY(l1 < 170);
}

void tst_AngleItem::bodyDragMovesWithoutAngleSignal()
{
    QSignalSpy changed(angle, &AngleItem::signal_OnItemAngleChaned);
    QSignalSpy selected(angle, &AngleItem::signal_OnItemSelected);
    const QPointF v = V(), p1 = P1(), p2 = P2(), pos = angle->pos();
    // The centroid of the three corners, which lies inside the triangle whatever its shape.
    const QPointF inside = (v + p1 + p2) / 3;
    f->hover(inside + QPointF(1, 0));
    f->hover(inside);
    QCOMPARE(angle->cursor().shape(), Qt::PointingHandCursor);
    f->drag(inside, inside + QPointF(30, 20), 5);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(selected.count(), 1);
    QVERIFY(near(V(), v + QPointF(30, 20)));
    QVERIFY(near(P1(), p1 + QPointF(30, 20)));
    QVERIFY(near(angle->pos(), pos + QPointF(30, 20)));
    QCOMPARE(angle->angle(), 60.0);
}

void tst_AngleItem::pressOutsideOnlySelects()
{
    QSignalSpy changed(angle, &AngleItem::signal_OnItemAngleChaned);
    QSignalSpy selected(angle, &AngleItem::signal_OnItemSelected);
    const QPointF pos = angle->pos();
    // On the left arm's band, outside the triangle: it selects, nothing moves.
    const QPointF beside = (V() + P1()) / 2 + QPointF(-5, 0);
    f->hover(beside);
    QCOMPARE(angle->cursor().shape(), Qt::ArrowCursor);
    f->drag(beside, beside + QPointF(25, 25), 3);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(angle->pos(), pos);
    // Farther out, still inside the bounding box: the angle takes nothing.
    const QPointF outside = (V() + P1()) / 2 + QPointF(-20, 0);
    QVERIFY(angle->boundingRect().contains(angle->mapFromScene(outside)));
    f->hover(outside);
    f->drag(outside, outside + QPointF(25, 25), 3);
    // Still 1, from the first press: the second one did not select.
    QCOMPARE(selected.count(), 1);
    QCOMPARE(angle->pos(), pos);
}

void tst_AngleItem::rightPressDragsHandle()
{
    QSignalSpy changed(angle, &AngleItem::signal_OnItemAngleChaned);
    const QPointF p2 = P2();
    dragHandle(p2, p2 + QPointF(10, 0), Qt::RightButton);
    // The same count as with the left button, so the handle drag does not depend on which of the
    // two is held.
    QCOMPARE(changed.count(), 5);
    QVERIFY(near(P2(), p2 + QPointF(10, 0)));
}

void tst_AngleItem::zeroLengthArmGivesZero_data()
{
    QTest::addColumn<bool>("equalSided");
    QTest::newRow("free arms") << false;
    QTest::newRow("equal sides") << true;
}

void tst_AngleItem::zeroLengthArmGivesZero()
{
    QFETCH(bool, equalSided);
    angle->setEqualSided(equalSided);
    QSignalSpy changed(angle, &AngleItem::signal_OnItemAngleChaned);
    // Exactly onto the vertex: at scene level, since whole viewport pixels
    // cannot reach the fractional point.
    const QPointF from = P1(), to = V();
    f->sceneHover(from);
    f->scenePress(from);
    for (int i = 1; i <= 4; ++i)
        f->sceneMove(from + (to - from) * (i / 4.0));
    f->sceneRelease(to);
    QVERIFY(finite(angle->vertex()) && finite(angle->firstEnd()) && finite(angle->secondEnd()));
    // Without a recorded signal the loop below would check nothing and pass.
    QVERIFY(!changed.isEmpty());
    for (const auto &args : changed)
        QVERIFY(std::isfinite(args.at(1).toDouble()));
    QCOMPARE(angle->angle(), 0.0);
    QCOMPARE(angle->angleText(), QString("0.0°"));
    // Dragging on from a zero-length arm stays finite too.
    dragHandle(P2(), P2() + QPointF(5, -5));
    QVERIFY(finite(angle->vertex()) && finite(angle->firstEnd()) && finite(angle->secondEnd()));
    QVERIFY(std::isfinite(angle->angle()));
    // A zero-length arm has no direction, so only finite results are required here, not a
    // particular position.
    angle->setAngle(30);
    QVERIFY(finite(angle->firstEnd()));
    QVERIFY(!angle->angleText().contains("nan"));
}

void tst_AngleItem::drawnWithRingOnHover()
{
    angle->setElementColor(QColor(215, 55, 39));
    QImage image = f->render();
    const QColor arm = image.pixelColor(f->at((V() + P2()) / 2));
    QVERIFY(arm.red() > 150 && arm.green() < 100);
    // Before the hover this spot is background: both arms run downwards from the vertex and pass
    // more than 8 units away from it. Any brightness found there later therefore comes from the
    // ring.
    QCOMPARE(image.pixelColor(f->at(V() + QPointF(10, 0))), QColor(Qt::black));
    f->hover(V() + QPointF(0.5, 0.5));
    f->hover(V());
    QCOMPARE(angle->cursor().shape(), Qt::DragMoveCursor);
    image = f->render();
    int brightest = 0;
    const QPoint r = f->at(V() + QPointF(10, 0));
    // The brightest of a 3 by 3 block is taken, so a ring that lands one pixel off through
    // rounding or smoothing still counts.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            brightest = std::max(brightest, qGray(image.pixel(r + QPoint(dx, dy))));
    QVERIFY2(brightest > 120, "no white ring around the vertex");
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it for the test to link.
QTEST_MAIN(tst_AngleItem)
#include "tst_angleitem.moc"
