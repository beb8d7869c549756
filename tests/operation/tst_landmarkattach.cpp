#include <QtTest>
#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUndoStack>
#include <cmath>

#include "app/darkstyle.h"
#include "canvas/elementsgraphicsview.h"
#include "items/landmarkitem.h"
#include "items/lineitem.h"
#include "operation/opertaionframe.h"
#include "panels/itempropertyframe.h"
#include "plan/plan.h"
#include "plan/planfiles.h"
#include "support/testsupport.h"
#include "support/windowfixture.h"

namespace {
double distance(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}
} // namespace

// The landmark and the line hanging on it in the whole window, by the
// mouse: a plan with two landmarks opened from its file, a line drawn from
// one to the other with the line tool, the landmark dragged by hand, the
// panel's "附着于标志点" unticked, and the landmark deleted with what hangs on it.
class tst_LandmarkAttach : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void snapAttachDrag();
    void untickFreesTheLine();
    void deleteSaysWhatHangsOnIt();

private:
    // The window's plan saved, cleared and opened again with a hip and a
    // knee landmark before whatever it had.
    void openWithLandmarks();
    LineItem *drawAxis();

    QTemporaryDir dir;
    WindowFixture *fx = nullptr;
    LandmarkItem *hip = nullptr;
    LandmarkItem *knee = nullptr;
};

void tst_LandmarkAttach::initTestCase()
{
    QApplication::setStyle(new DarkStyle);
    QVERIFY(TestSupport::writeImage(dir.filePath("image.png"), 700, 500));
}

void tst_LandmarkAttach::init()
{
    TestSupport::clearRecoveryCopies();
    fx = new WindowFixture(dir.filePath("image.png"));
    QVERIFY(fx->ready());
    openWithLandmarks();
}

void tst_LandmarkAttach::cleanup()
{
    delete fx;
    fx = nullptr;
    TestSupport::clearRecoveryCopies();
}

void tst_LandmarkAttach::openWithLandmarks()
{
    const QString path = dir.filePath("leg.calivern");
    QVERIFY(fx->operation->planFiles()->savePlanTo(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    auto landmark = [](const QPointF &at, const QString &name) {
        return QJsonObject{ { "kind", "landmark" }, { "name", name }, { "visible", true }, { "width", 2 },
                            { "position", QJsonArray{ at.x(), at.y() } } };
    };
    root.insert("version", 3);
    root.insert("elements", QJsonArray{ landmark({ -60, -150 }, "股骨头中心"), landmark({ 40, 140 }, "膝关节中心") });
    fx->button("m_btnClear_MenuBar");
    QVERIFY(fx->operation->planFiles()->openPlan(QJsonDocument(root).toJson(), path));
    QCOMPARE(fx->plan->elements().size(), 2);
    hip = const_cast<LandmarkItem *>(LandmarkItem::from(fx->plan->elements().at(0)));
    knee = const_cast<LandmarkItem *>(LandmarkItem::from(fx->plan->elements().at(1)));
    QVERIFY(hip && knee);
    QCOMPARE(fx->rowTexts().size(), 2);
}

LineItem *tst_LandmarkAttach::drawAxis()
{
    // Pressed beside the hip's centre, in its ring, let go beside the knee's.
    fx->chooseTool(ToolId::Line);
    fx->drag(hip->pos() + QPointF(3, -2), knee->pos() + QPointF(-2, 3), 6);
    return LineItem::from(fx->plan->elements().last());
}

// A line drawn from one landmark to the other starts and ends on their
// centres and hangs on both; dragging a landmark by hand carries the line,
// its length in the panel with it; one undo puts everything back.
void tst_LandmarkAttach::snapAttachDrag()
{
    LineItem *axis = drawAxis();
    QVERIFY(axis);
    QVERIFY(distance(axis->laidEnds().p1(), hip->pos()) < 1e-3);
    QVERIFY(distance(axis->laidEnds().p2(), knee->pos()) < 1e-3);
    QCOMPARE(axis->attachedTo(0), hip->elementId());
    QCOMPARE(axis->attachedTo(1), knee->elementId());
    auto *box = fx->property->findChild<QCheckBox *>("m_cbAttached_ItemProperty");
    QVERIFY(box);
    QTRY_VERIFY(box->isVisible());
    QVERIFY(box->isChecked());

    // No tool: the landmark takes the press and follows the mouse.
    fx->key(Qt::Key_Escape);
    const QPointF from = hip->pos();
    const int steps = fx->operation->undoStack()->index();
    QSignalSpy lengths(fx->operation, &OpertaionFrame::signal_OnElementLengthChanged);
    fx->drag(from + QPointF(2, 1), from + QPointF(52, -29), 5);
    const QPointF moved = hip->pos();
    QVERIFY2(distance(moved, fx->snapped(from + QPointF(52, -29)) - QPointF(2, 1)) < 1.5,
             qPrintable(QString("%1,%2").arg(moved.x()).arg(moved.y())));
    QVERIFY(distance(axis->laidEnds().p1(), moved) < 1e-3);
    QVERIFY(distance(axis->laidEnds().p2(), knee->pos()) < 1e-3);
    bool told = false;
    for (const QList<QVariant> &args : lengths)
        told = told || (args.at(0).value<IItemQGraphics *>() == axis
                        && std::fabs(args.at(1).toDouble() - distance(moved, knee->pos())) < 1e-3);
    QVERIFY(told);
    QCOMPARE(fx->operation->undoStack()->index(), steps + 1);

    fx->key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(hip->pos(), from);
    QVERIFY(distance(axis->laidEnds().p1(), from) < 1e-3);
}

// Unticking the box frees the line: the landmark moves alone; undo hangs
// the line on it again.
void tst_LandmarkAttach::untickFreesTheLine()
{
    LineItem *axis = drawAxis();
    QVERIFY(axis);
    auto *box = fx->property->findChild<QCheckBox *>("m_cbAttached_ItemProperty");
    QTRY_VERIFY(box->isVisible());
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    QVERIFY(!axis->isAttached());
    QVERIFY(!box->isChecked());
    const QLineF laid = axis->laidEnds();
    fx->key(Qt::Key_Escape);
    fx->drag(knee->pos() + QPointF(1, 1), knee->pos() + QPointF(41, 21), 4);
    QCOMPARE(axis->laidEnds(), laid);
    fx->key(Qt::Key_Z, Qt::ControlModifier); // the move
    fx->key(Qt::Key_Z, Qt::ControlModifier); // the freeing
    QVERIFY(axis->isAttached());
}

// Deleting a landmark a line hangs on takes the line with it and says so;
// undo brings both back.
void tst_LandmarkAttach::deleteSaysWhatHangsOnIt()
{
    LineItem *axis = drawAxis();
    QVERIFY(axis);
    fx->key(Qt::Key_Escape);
    fx->click(knee->pos() + QPointF(1, 0));
    QTRY_COMPARE(fx->property->shownElement(), static_cast<IItemQGraphics *>(knee));
    fx->key(Qt::Key_Delete);
    QCOMPARE(fx->plan->elements(), (QList<IItemQGraphics *>{ hip }));
    QCOMPARE(fx->rowTexts().size(), 1);
    QVERIFY2(fx->status().contains("该标志点被 1 个测量使用"), qPrintable(fx->status()));
    fx->key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(fx->plan->elements(), (QList<IItemQGraphics *>{ hip, knee, axis }));
    QCOMPARE(fx->rowTexts().size(), 3);
    QVERIFY(axis->isAttached());
}

QTEST_MAIN(tst_LandmarkAttach)
#include "tst_landmarkattach.moc"
