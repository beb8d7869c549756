/*
 * Checks the plain line and the ruler, first as bare geometry and then under the mouse. The
 * geometry tests mostly use items on the stack that never enter a scene, while the drawing and
 * mouse tests hand new items to the scene of a fixture, which owns them from then on. That fixture
 * is made anew by init() before each test row and deleted by cleanup(), so no hover or selection
 * carries over. Mouse tests lay the item between two points, attach signal spies, and only then
 * hover, press or drag in scene coordinates, because a spy records nothing emitted before it
 * exists.
 */
#include <QtTest>

#include "items/lineitem.h"
#include "items/lineplacement.h"
#include "items/scalelineitem.h"
#include "support/scenefixture.h"

namespace {
// Compares by straight distance, not per axis, and a distance equal to the tolerance still passes.
bool near(const QPointF &a, const QPointF &b, double tolerance = 1e-4)
{
    return QLineF(a, b).length() <= tolerance;
}
// Each channel has to be within the tolerance by itself, and alpha is not looked at. With 40, (65,
// 205, 82) matches (40, 170, 60), but not (65, 160, 82), whose green is 45 off.
bool close(const QColor &a, const QColor &b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}
} // namespace

class tst_LineItem : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void lineDefaults();
    void laying_data();
    void laying();
    void lineClickSelectsOnRelease_data();
    void lineClickSelectsOnRelease();
    void lineDragLeavesItInPlace();
    void lineWidthChangesOnlyThePen();
    void rotationShowsAfterBodyRect();
    void lineDrawnInItsColour();

    void scaleLineDefaults();
    void scaleLineDivisionDots();
    void scaleLineEndHover_data();
    void scaleLineEndHover();
    void scaleLineEndDrag_data();
    void scaleLineEndDrag();
    void scaleLineEndDragNeedsHover();
    void lineOverAnEndKeepsItsHoverOff();
    void scaleLineBodyDrag_data();
    void scaleLineBodyDrag();
    void scaleLineStripClickSelects();

private:
    // Valid only between init() and cleanup(); init() overwrites the old pointer, so cleanup()
    // need not clear it.
    SceneFixture *f = nullptr;
};

void tst_LineItem::init()
{
    f = new SceneFixture;
    // When a check fails in init(), Qt Test does not run the test function, so no mouse test
    // starts on a view that failed to show.
    QVERIFY(f->show());
}

void tst_LineItem::cleanup()
{
    // The items added to the scene go with it, so a test must not delete them itself.
    delete f;
}

void tst_LineItem::lineDefaults()
{
    LineItem line;
    QCOMPARE(line.elementType(), 102);
    QCOMPARE(line.lineWidth(), 3);
    QCOMPARE(line.elementColor(), QColor(0, 0, 170));
    QVERIFY(line.flags() & QGraphicsItem::ItemIsSelectable);
    QVERIFY(line.acceptHoverEvents());
    QCOMPARE(line.cursor().shape(), Qt::ArrowCursor);
}

void tst_LineItem::laying_data()
{
    QTest::addColumn<QPointF>("A");
    QTest::addColumn<QPointF>("B");
    QTest::addColumn<double>("angle");
    QTest::addColumn<QRectF>("sceneBox");
    QTest::newRow("upward, not turned") << QPointF(0, 100) << QPointF(0, 0) << 0.0 << QRectF(0, 0, 0.2, 100);
    // -270 puts the line where 90 would, but the test compares the number itself, so the form of
    // the angle matters as well as the direction.
    QTest::newRow("rightward") << QPointF(0, 0) << QPointF(100, 0) << -270.0 << QRectF(0.1, -0.1, 100, 0.2);
    QTest::newRow("downward") << QPointF(0, 0) << QPointF(0, 100) << -180.0 << QRectF(0, 0, 0.2, 100);
    // A body 50 long and 0.2 wide along a 3-4-5 slope spans 50 * 0.6 + 0.2 * 0.8 = 30.16 across
    // and 50 * 0.8 + 0.2 * 0.6 = 40.12 down.
    QTest::newRow("30-40-50") << QPointF(0, 0) << QPointF(30, 40) << 90.0 - directionAngle({ 0, 0 }, { 30, 40 })
                              << QRectF(0.02, -0.08, 30.16, 40.12);
}

void tst_LineItem::laying()
{
    QFETCH(QPointF, A);
    QFETCH(QPointF, B);
    QFETCH(double, angle);
    QFETCH(QRectF, sceneBox);
    // Both kinds go through the same rows, so a change to layBetween for one of them shows against
    // the other. No scene is needed, as an item maps by its own position and turn.
    for (int kind = 0; kind < 2; ++kind) {
        LineItem line;
        ScaleLineItem scale;
        if (kind == 0)
            layBetween(&line, A, B);
        else
            layBetween(&scale, A, B);
        IItemQGraphics *item = kind == 0 ? static_cast<IItemQGraphics *>(&line) : &scale;
        const double rotation = kind == 0 ? line.rotationAngle() : scale.rotationAngle();
        QVERIFY(std::fabs(rotation - angle) < 1e-9);
        // The body as laid; the bounding rectangle covers it with the pen.
        const QRectF box = item->mapRectToScene((kind == 0 ? line.outline() : scale.outline()).boundingRect());
        QVERIFY(item->mapRectToScene(item->boundingRect()).contains(box.adjusted(-2.45, -2.45, 2.45, 2.45)));
        QVERIFY2(std::fabs(box.left() - sceneBox.left()) < 0.05 && std::fabs(box.right() - sceneBox.right()) < 0.05
                     && std::fabs(box.top() - sceneBox.top()) < 0.05
                     && std::fabs(box.bottom() - sceneBox.bottom()) < 0.05,
                 qPrintable(QString("box %1 %2 %3 %4").arg(box.left()).arg(box.top()).arg(box.right()).arg(box.bottom())));
        // The end at y = 0 lies at B, the end at y = L at A (shifted 0.1 along x).
        const QPolygonF o = kind == 0 ? line.outline() : scale.outline();
        // Corners 0 and 1 belong to the end at B, 2 and 3 to the end at A. Averaging a pair gives
        // the middle of the 0.2 wide body at that end.
        const QPointF atB = item->mapToScene((o.at(0) + o.at(1)) / 2);
        const QPointF atA = item->mapToScene((o.at(2) + o.at(3)) / 2);
        QVERIFY(near(atB, B + QPointF(0.1, 0), 1e-3));
        QVERIFY(near(atA, A + QPointF(0.1, 0), 1e-3));
    }
}

void tst_LineItem::lineClickSelectsOnRelease_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<int>("selections");
    QTest::newRow("on the axis") << QPointF(-50, -50) << 1;
    // Moving 4.2 along both axes, at right angles to the diagonal, is a distance of 4.2 * 1.414,
    // or about 5.9.
    QTest::newRow("6 px beside the axis") << QPointF(-50 + 4.2, -50 - 4.2) << 1;
    QTest::newRow("near the end") << QPointF(-97, -97) << 1;
    // The distance to the diagonal is 60 / 1.414, about 42, though the point lies within the
    // bounding box. The box alone must not select.
    QTest::newRow("inside the box, far from the line") << QPointF(-80, -20) << 0;
}

void tst_LineItem::lineClickSelectsOnRelease()
{
    QFETCH(QPointF, at);
    QFETCH(int, selections);
    auto *line = new LineItem;
    f->scene.addItem(line);
    layBetween(line, QPointF(0, 0), QPointF(-100, -100));
    QSignalSpy spy(line, &LineItem::signal_OnItemSelected);
    f->press(at);
    // A press by itself must not announce the selection; the signal is due at the release.
    QCOMPARE(spy.count(), 0);
    f->release(at);
    QCOMPARE(spy.count(), selections);
    // The row that expects no selection leaves the spy empty, so its first entry may be read only
    // under this condition.
    if (selections)
        QCOMPARE(spy.at(0).at(0).value<IItemQGraphics *>(), static_cast<IItemQGraphics *>(line));
}

void tst_LineItem::lineDragLeavesItInPlace()
{
    auto *line = new LineItem;
    f->scene.addItem(line);
    layBetween(line, QPointF(-100, 0), QPointF(100, 0));
    const QPointF pos = line->pos();
    const QPolygonF outline = line->outline();
    QSignalSpy spy(line, &LineItem::signal_OnItemSelected);
    // A horizontal line's bounding box is 0.2 px high: the scene delivers
    // presses only inside it.
    f->drag(QPointF(0, 0), QPointF(60, 80));
    QCOMPARE(line->pos(), pos);
    QCOMPARE(line->outline(), outline);
    // A press that turns into a drag still counts as one selection, even though the mouse is let
    // go far from the line.
    QCOMPARE(spy.count(), 1);
}

void tst_LineItem::lineWidthChangesOnlyThePen()
{
    LineItem line;
    layBetween(&line, QPointF(0, 0), QPointF(40, 30));
    const QPolygonF outline = line.outline();
    const QPainterPath zones = line.shape();
    line.setLineWidth(6);
    QCOMPARE(line.lineWidth(), 6);
    QCOMPARE(line.outline(), outline);
    // The area that answers the mouse does not depend on the pen, so a thicker line is no easier
    // to hit.
    QCOMPARE(line.shape(), zones);
    // The bounding rectangle still holds the wider pen's square caps.
    QVERIFY(line.boundingRect().contains(outline.boundingRect().adjusted(-4, -4, 4, 4)));
}

void tst_LineItem::rotationShowsAfterBodyRect()
{
    LineItem line;
    line.setBodyRect(QRectF(0, 0, 0.2, 50), true);
    const QPolygonF before = line.outline();
    // The new angle does not reach the outline until setBodyRect is called again, even with the
    // same rectangle. Code that turns a line has to make the two calls in this order.
    line.setRotationAngle(90, QPointF(-999, -999));
    QCOMPARE(line.outline(), before);
    line.setBodyRect(line.bodyRect(), true);
    QVERIFY(line.outline() != before);
    // Turned 90 degrees about the body centre (0.1, 25): now lying horizontally.
    QVERIFY(std::fabs(line.outline().boundingRect().width() - 50) < 1e-6);
}

void tst_LineItem::lineDrawnInItsColour()
{
    auto *line = new LineItem;
    f->scene.addItem(line);
    layBetween(line, QPointF(-100, 20), QPointF(100, 20));
    line->setElementColor(QColor(65, 205, 82));
    // The default tolerance of 40 per channel leaves room for soft edges; the point 40 px further
    // down must be black within 5.
    QVERIFY(close(f->colourAt(QPointF(0, 20)), QColor(65, 205, 82)));
    QVERIFY(close(f->colourAt(QPointF(0, 60)), Qt::black, 5));
}

void tst_LineItem::scaleLineDefaults()
{
    ScaleLineItem scale;
    QCOMPARE(scale.elementType(), 104);
    QCOMPARE(scale.lineWidth(), 3);
    QCOMPARE(scale.elementColor(), QColor(0, 0, 170));
    QVERIFY(!scale.isEditable());
    QVERIFY(!(scale.flags() & QGraphicsItem::ItemIsMovable));
    // Being editable and carrying Qt's movable flag go together in both directions;
    // scaleLineBodyDrag shows what this means for the mouse.
    scale.setEditable(true);
    QVERIFY(scale.flags() & QGraphicsItem::ItemIsMovable);
    scale.setEditable(false);
    QVERIFY(!(scale.flags() & QGraphicsItem::ItemIsMovable));
}

void tst_LineItem::scaleLineDivisionDots()
{
    auto *scale = new ScaleLineItem;
    f->scene.addItem(scale);
    layBetween(scale, QPointF(0, -100), QPointF(0, 100));
    QCOMPARE(scale->rotationAngle(), -180.0);
    const QPolygonF o = scale->outline();
    // The half turn about the body's centre brings corner 0 from the left side to x = 0.2 and to
    // the lower end. Corners 0 and 3 share one long side, and the dots are looked for along it.
    QVERIFY(near(scale->mapToScene(o.at(0)), QPointF(0.2, 100), 1e-3));
    QVERIFY(near(scale->mapToScene(o.at(3)), QPointF(0.2, -100), 1e-3));
    scale->setElementColor(QColor(0, 0, 170));
    const QImage image = f->render();
    // Eleven white dots, 20 px apart here, between the blue outline.
    for (int i = 0; i <= 10; ++i) {
        // The ruler is 200 long, so ten divisions of 20 run from y = 100 at i = 0 to y = -100 at i
        // = 10.
        const QPoint p = f->at(QPointF(0.2, 100 - 20 * i));
        QVERIFY2(close(image.pixelColor(p), Qt::white, 60), qPrintable(QString("dot %1").arg(i)));
    }
    // y = 90 is halfway between the dots at 100 and 80, so the ruler's own colour has to show
    // there.
    QVERIFY(close(image.pixelColor(f->at(QPointF(0.2, 90))), QColor(0, 0, 170), 60));
}

void tst_LineItem::scaleLineEndHover_data()
{
    QTest::addColumn<QPointF>("end");
    QTest::addColumn<int>("zone");
    // Just inside the diagonal line's bounding box, within the end squares.
    QTest::newRow("first end, at B") << QPointF(98, 98) << 8;
    QTest::newRow("second end, at A") << QPointF(-98, -98) << 9;
}

void tst_LineItem::scaleLineEndHover()
{
    QFETCH(QPointF, end);
    QFETCH(int, zone);
    auto *scale = new ScaleLineItem;
    f->scene.addItem(scale);
    layBetween(scale, QPointF(-100, -100), QPointF(100, 100));
    // Starts from a point away from both ends, so that the next hover is a real change of zone.
    f->hover(QPointF(0, -50));
    f->hover(end);
    QCOMPARE(scale->hoverZone(), zone);
    QCOMPARE(scale->cursor().shape(), Qt::DragMoveCursor);
    // The white ring of diameter 20 around that end.
    const QPolygonF o = scale->outline();
    // Zone 8 belongs to corner 0 and zone 9 to corner 3, the same numbers that
    // signal_OnItemChanged reports in a drag.
    const QPointF centre = scale->mapToScene(zone == 8 ? o.at(0) : o.at(3));
    const QImage ringed = f->render();
    // Ten pixels left of the centre is on the ring itself, as its radius is 10, and beside the
    // diagonal body. The wide tolerance allows for a thin, softened stroke.
    QVERIFY(close(ringed.pixelColor(f->at(centre + QPointF(-10, 0))), Qt::white, 90));
    f->hover(QPointF(0, -50));
    QCOMPARE(scale->hoverZone(), 0);
    QCOMPARE(scale->cursor().shape(), Qt::ArrowCursor);
    // The same pixel must be black again, which shows that leaving the end also repaints the ring
    // away.
    QVERIFY(close(f->render().pixelColor(f->at(centre + QPointF(-10, 0))), Qt::black, 10));
}

void tst_LineItem::scaleLineEndDrag_data()
{
    QTest::addColumn<QPointF>("end");
    QTest::addColumn<int>("type");
    QTest::newRow("first end") << QPointF(98, 98) << 8;
    QTest::newRow("second end") << QPointF(-98, -98) << 9;
}

void tst_LineItem::scaleLineEndDrag()
{
    QFETCH(QPointF, end);
    QFETCH(int, type);
    auto *scale = new ScaleLineItem;
    scale->setEditable(true);
    f->scene.addItem(scale);
    layBetween(scale, QPointF(-100, -100), QPointF(100, 100));
    const QPointF pos = scale->pos();
    QSignalSpy changed(scale, &ScaleLineItem::signal_OnItemChanged);
    // The hover has to come first: it sets the zone the press takes hold of, and
    // scaleLineEndDragNeedsHover shows that without it nothing is reported.
    f->hover(end);
    f->drag(end, end + QPointF(0, 40), 4);
    // Four mouse steps give four signals, and the release adds a fifth.
    QCOMPARE(changed.count(), 5);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(changed.at(i).at(1).toInt(), type);
        // The last argument tells whether the drag is still going on: true for signals 0 to 3,
        // false for signal 4 from the release.
        QCOMPARE(changed.at(i).at(3).toBool(), i < 4);
    }
    // The last position, in item coordinates, is where the mouse was let go.
    QVERIFY(near(scale->mapToScene(changed.at(4).at(2).toPointF()), end + QPointF(0, 40), 1.0));
    // The item leaves its geometry to whoever listens.
    QCOMPARE(scale->pos(), pos);
}

void tst_LineItem::lineOverAnEndKeepsItsHoverOff()
{
    // A press on a line's band chooses the line even over a ruler's end
    // square: the end must not ring as if it would be dragged.
    auto *scale = new ScaleLineItem;
    f->scene.addItem(scale);
    layBetween(scale, QPointF(-100, -100), QPointF(100, 100));
    auto *line = new LineItem;
    f->scene.addItem(line);
    // Its band covers the lower half of the ruler's end square.
    layBetween(line, QPointF(-100, 110), QPointF(150, 110));
    f->hover(QPointF(0, -50));
    // This point is 13 px from the line, outside its band, so the ruler's end answers. The next
    // one, at y = 104, is only 6 px away and belongs to the line.
    f->hover(QPointF(100, 97));
    QCOMPARE(scale->hoverZone(), 8);
    f->hover(QPointF(100, 104));
    QVERIFY(f->scene.itemAt(QPointF(100, 104), QTransform()) == line);
    QCOMPARE(scale->hoverZone(), 0);
    QCOMPARE(scale->cursor().shape(), Qt::ArrowCursor);
}

void tst_LineItem::scaleLineEndDragNeedsHover()
{
    auto *scale = new ScaleLineItem;
    scale->setEditable(true);
    f->scene.addItem(scale);
    layBetween(scale, QPointF(-100, -100), QPointF(100, 100));
    QSignalSpy changed(scale, &ScaleLineItem::signal_OnItemChanged);
    // Pressed straight away, with no hover move over the square first.
    f->hover(QPointF(0, -200));
    QTest::mousePress(f->view.viewport(), Qt::LeftButton, Qt::NoModifier, f->at(QPointF(98, 98)));
    f->move(QPointF(98, 120));
    f->release(QPointF(98, 120));
    // The ruler is editable and the press is at the same point as in scaleLineEndDrag, so the
    // missing hover is the only reason for the silence.
    QCOMPARE(changed.count(), 0);
}

void tst_LineItem::scaleLineBodyDrag_data()
{
    QTest::addColumn<bool>("editable");
    QTest::newRow("editable") << true;
    QTest::newRow("not editable") << false;
}

void tst_LineItem::scaleLineBodyDrag()
{
    QFETCH(bool, editable);
    auto *scale = new ScaleLineItem;
    scale->setEditable(editable);
    f->scene.addItem(scale);
    layBetween(scale, QPointF(-100, 0), QPointF(100, 0));
    const QPointF pos = scale->pos();
    QSignalSpy moved(scale, &ScaleLineItem::signal_OnItemMoved);
    f->drag(QPointF(0, 0), QPointF(30, 50), 5);
    if (editable) {
        QVERIFY(near(scale->pos(), pos + QPointF(30, 50), 1e-6));
        // One signal is expected per mouse step and none for the release, unlike the end drag,
        // where the release reports once more.
        QCOMPARE(moved.count(), 5);
        QPointF total;
        // Argument 1 is the shift of a single step, not the distance from the start, so the five
        // have to add up to the whole way of (30, 50). Here the item moves itself, while an end
        // drag leaves its position alone.
        for (const auto &args : moved)
            total += args.at(1).toPointF();
        QVERIFY(near(total, QPointF(30, 50), 1e-6));
    } else {
        QCOMPARE(scale->pos(), pos);
        QCOMPARE(moved.count(), 0);
    }
}

void tst_LineItem::scaleLineStripClickSelects()
{
    auto *scale = new ScaleLineItem;
    scale->setEditable(true);
    f->scene.addItem(scale);
    layBetween(scale, QPointF(-100, -100), QPointF(100, 100));
    QSignalSpy selected(scale, &ScaleLineItem::signal_OnItemSelected);
    QSignalSpy changed(scale, &ScaleLineItem::signal_OnItemChanged);
    // An end square overlaps the strips: a click there selects and ends an
    // (empty) end drag.
    f->hover(QPointF(97, 99));
    f->click(QPointF(97, 99));
    QCOMPARE(selected.count(), 1);
    // With no movement between press and release there is no signal with true, only the closing
    // one with false.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(3).toBool(), false);
}

QTEST_MAIN(tst_LineItem)
#include "tst_lineitem.moc"
