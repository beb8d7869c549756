#include <QtTest>

#include "items/osteotomyitem.h"
#include "support/scenefixture.h"

// The plan's two handles by the mouse: what a press takes hold of is what
// moves until the release, and a press elsewhere on the cut moves nothing.
class tst_OsteotomyItem : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dragTakesThePartPressed_data();
    void dragTakesThePartPressed();
};

void tst_OsteotomyItem::dragTakesThePartPressed_data()
{
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<bool>("hingeMoves");
    QTest::addColumn<bool>("cutStartMoves");
    // The hinge at (60, 20), the cut's start at (-80, -20).
    QTest::newRow("the hinge") << QPointF(60, 20) << true << false;
    QTest::newRow("beside the hinge, within its handle") << QPointF(64, 23) << true << false;
    QTest::newRow("the cut's start") << QPointF(-80, -20) << false << true;
    QTest::newRow("the cut between them") << QPointF(-10, 0) << false << false;
}

void tst_OsteotomyItem::dragTakesThePartPressed()
{
    QFETCH(QPointF, press);
    QFETCH(bool, hingeMoves);
    QFETCH(bool, cutStartMoves);
    SceneFixture f;
    QVERIFY(f.show());
    auto *plan = new OsteotomyItem;
    f.scene.addItem(plan);
    const QPointF hinge(60, 20);
    const QPointF cutStart(-80, -20);
    plan->setHinge(hinge);
    plan->setCutStart(cutStart);
    QSignalSpy moved(plan, &OsteotomyItem::signal_OnItemMoved);
    QSignalSpy selected(plan, &OsteotomyItem::signal_OnItemSelected);
    const QPointF to = press + QPointF(30, 40);
    f.drag(press, to, 4);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(moved.isEmpty(), !hingeMoves && !cutStartMoves);
    // A handle goes to the mouse, not by the mouse's step.
    QCOMPARE(plan->hinge(), hingeMoves ? to : hinge);
    QCOMPARE(plan->cutStart(), cutStartMoves ? to : cutStart);
}

QTEST_MAIN(tst_OsteotomyItem)
#include "tst_osteotomyitem.moc"
