/*
 * Checks that edits made through the window can be undone and redone exactly, and that presses,
 * keys and panels add steps only when they should. init() opens a window and borrows its plan and
 * undo stack; drawPlan() or perform() then makes the elements whose pointers the later edits use.
 * picture() records canvas, rows and calibration, and differs() names the first part in which two
 * records disagree. Most undo tests follow the same path: record, edit, undo, compare with the
 * earlier record, redo, compare with the later one. The last test compares raw bytes instead,
 * because there not even a rounding change is allowed.
 */
#include <QtTest>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QDoubleSpinBox>
#include <QGraphicsScene>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QUndoStack>

#include "app/darkstyle.h"
#include "app/mainguide.h"
#include "canvas/backimageqgraphics.h"
#include "canvas/elementsgraphicsview.h"
#include "items/angleitem.h"
#include "items/osteotomyitem.h"
#include "plan/calibration.h"
#include "items/lineitem.h"
#include "items/lineplacement.h"
#include "items/scalelineitem.h"
#include "items/selectcircleitem.h"
#include "plan/circlepointline.h"
#include "operation/circlepointlinetool.h"
#include "operation/opertaionframe.h"
#include "plan/plan.h"
#include "panels/historyframe.h"
#include "panels/historyitem.h"
#include "panels/itempropertyframe.h"
#include "panels/scalepropertyitem.h"
#include "panels/switchbutton.h"
#include "support/testsupport.h"
#include "support/windowfixture.h"
#include "support/screencolours.h"

using namespace ScreenColours;

namespace {


// Every edit the history knows, in the order the round trip makes them.
enum Edit {
    // The values index kEditNames and set the order of roundTrip(). The four additions come first
    // because the edits after them work on the elements they make, and Clear comes last because it
    // empties the plan.
    AddLine,
    AddScaleLine,
    AddCirclePointLine,
    AddAngle,
    MoveCircle,
    ResizeCircle,
    DragRulerEnd,
    DragRulerBody,
    DragAngleVertex,
    LineWidth,
    HideElement,
    TypeAngle,
    EqualSided,
    SetRatio,
    Calibrate,
    DeleteElement,
    Clear,
    EditCount
};

// Indexed by Edit. The five entries from MoveCircle to DragAngleVertex are the same text, since
// every drag is recorded as one kind of step. A name left out at the end would be a null pointer,
// so a new Edit needs its entry here at the same place.
const char *const kEditNames[EditCount] = { "添加辅助线", "添加比例尺", "添加顶点圆直线", "添加角度", "移动", "移动",
                                            "移动", "移动", "移动", "线条宽度", "显示/隐藏", "修改角度", "等边",
                                            "设置比例", "标定", "删除", "清除" };

// What undo and redo must bring back: every item on the canvas (the same
// objects, in the same order, in the same state), the record's rows, what
// the property panel shows and the image's scale.
struct Picture
{
    // Compared by address: redo has to bring back the same object, as later steps in the history
    // refer to it.
    QList<IItemQGraphics *> elements;
    QList<ElementState> states;
    // Kept apart from the list above, because an item can be in the plan's list and yet not be on
    // the scene.
    QList<bool> inScene;
    // What lies above what, lowest first.
    QList<QGraphicsItem *> stacking;
    QStringList rows;
    QList<bool> checks;
    IItemQGraphics *shown = nullptr;
    bool image = false;
    bool calibrated = false;
    double factor = 1.0;
};

// The tolerance is absolute and allows for rounding when a position is computed again; a shift of
// 0.001 already counts as a difference.
bool near(double a, double b)
{
    return std::fabs(a - b) <= 1e-9;
}

bool near(const QPointF &a, const QPointF &b)
{
    return near(a.x(), b.x()) && near(a.y(), b.y());
}

bool near(const QRectF &a, const QRectF &b)
{
    return near(a.topLeft(), b.topLeft()) && near(a.bottomRight(), b.bottomRight());
}

// Gives a word for the first part that differs, or an empty string when the states agree.
// Positions, sizes and angles are compared with near(), visibility and width exactly. The
// osteotomy's points and the marks are not looked at here; bits() takes those in.
QString stateDiffers(const ElementState &a, const ElementState &b)
{
    if (!near(a.pos, b.pos))
        return "position";
    if (!near(a.size.width(), b.size.width()) || !near(a.size.height(), b.size.height()))
        return "size";
    if (a.visible != b.visible || a.width != b.width)
        return "visibility or width";
    if (!near(a.turn, b.turn) || !near(a.centre, b.centre) || !near(a.body, b.body))
        return "body";
    if (!near(a.vertex, b.vertex) || !near(a.first, b.first) || !near(a.second, b.second) || !near(a.angle, b.angle)
        || a.equalSided != b.equalSided)
        return "angle";
    return QString();
}

} // namespace

class tst_Undo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void roundTrip();
    void everyEdit_data();
    void everyEdit();
    void undoClearThenOpen();
    void nothingToUndo();
    void deleteKey();
    void escapeCancelsHalfMadeLine();
    void toolKeys_data();
    void toolKeys();
    void keysInAnEditorStayThere();
    void noUndoDuringAGesture();
    void hiddenStepButtonsUndoAndRedo();
    void finishedElementIsSelectedEverywhere_data();
    void finishedElementIsSelectedEverywhere();
    void pressWithoutMoveIsNoStep_data();
    void pressWithoutMoveIsNoStep();

private:
    // The line, scale line, circle-point line and angle that the edits work on.
    void drawPlan();
    void perform(Edit edit);
    Picture picture() const;
    QString differs(const Picture &a, const Picture &b) const;
    // Empty when no panel points at anything but a live element, and the
    // record's rows are the finished elements in order.
    QString panelsTrue() const;
    void undoKey() { fx->key(Qt::Key_Z, Qt::ControlModifier); }
    void redoKey() { fx->key(Qt::Key_Y, Qt::ControlModifier); }
    // Clicks the row's label and not its check box, so the element is selected without being
    // hidden.
    void selectRow(int i) { TestSupport::click(fx->history->rows().at(i)->findChild<QLabel *>(), QPoint(5, 5)); }
    // Finds a property editor by its object name; the result is null if the panel has no such
    // child of type T.
    template<typename T> T *prop(const char *name) const { return fx->property->findChild<T *>(name); }

    QTemporaryDir dir;
    WindowFixture *fx = nullptr;
    // Both belong to the window and are fetched again in init(), so they are of no use once
    // cleanup() has run.
    Plan *plan = nullptr;
    QUndoStack *stack = nullptr;
    LineItem *line = nullptr;
    ScaleLineItem *ruler = nullptr;
    LineItem *cpLine = nullptr;
    AngleItem *angle = nullptr;
};

void tst_Undo::initTestCase()
{
    QApplication::setStyle(new DarkStyle);
    // The two sizes differ so that the scene's rectangle tells which image is open.
    QVERIFY(TestSupport::writeImage(dir.filePath("image.png"), 700, 500));
    QVERIFY(TestSupport::writeImage(dir.filePath("other.png"), 300, 200));
}

void tst_Undo::init()
{
    fx = new WindowFixture(dir.filePath("image.png"));
    QVERIFY(fx->ready());
    plan = fx->plan;
    stack = fx->operation->undoStack();
    // Opening an image is not a step. The tests that compare the count with fixed numbers start
    // from this zero.
    QCOMPARE(stack->count(), 0);
}

void tst_Undo::cleanup()
{
    delete fx;
    fx = nullptr;
}

// Expects an empty history. The order fixes the row numbers used in perform() and elsewhere: 0 the
// line, 1 the ruler, 2 the circle-point line, 3 the angle.
void tst_Undo::drawPlan()
{
    line = fx->drawLine({ -300, -200 }, { -150, -120 });
    ruler = fx->drawScaleLine({ -100, 0 }, { 200, 0 });
    cpLine = fx->drawCirclePointLine({ 0, -150 }, { 60, 150 });
    angle = fx->drawAngle({ -250, 40 });
    QCOMPARE(stack->count(), 4);
}

// Makes one edit the way a user would, by mouse, key or panel, and must add exactly one step.
// Everything after the four additions needs their elements. An addition puts the new element in
// the member, so a second AddLine makes `line` point at the newer one.
void tst_Undo::perform(Edit edit)
{
    QWidget *vp = fx->view->viewport();
    switch (edit) {
    case AddLine:
        line = fx->drawLine({ -300, -200 }, { -150, -120 });
        break;
    case AddScaleLine:
        ruler = fx->drawScaleLine({ -100, 0 }, { 200, 0 });
        break;
    case AddCirclePointLine:
        cpLine = fx->drawCirclePointLine({ 0, -150 }, { 60, 150 });
        break;
    case AddAngle:
        angle = fx->drawAngle({ -250, 40 });
        break;
    case MoveCircle: {
        const QPointF c = plan->circlesOf(cpLine).at(1)->pos();
        // Brings the pointer over the circle before the button goes down, as a real mouse would
        // arrive there.
        TestSupport::move(vp, fx->at(c));
        fx->drag(c, c + QPointF(20, -10));
        break;
    }
    case ResizeCircle: {
        // A press on the rim enlarges the circle.
        const QPointF c = plan->circlesOf(cpLine).at(0)->pos();
        // The grabbed point goes from 10 to 25 units left of the centre, past the least radius of
        // 20, so the size does change.
        TestSupport::move(vp, fx->at(c + QPointF(-10, 0)));
        fx->drag(c + QPointF(-10, 0), c + QPointF(-25, 0));
        break;
    }
    case DragRulerEnd: {
        const QPointF end = placedEnds(ruler).p2();
        TestSupport::move(vp, fx->at(end));
        fx->drag(end, end + QPointF(20, 20));
        break;
    }
    case DragRulerBody: {
        const QLineF ends = placedEnds(ruler);
        // Not the middle: on the plan from drawPlan() this is (140, 0), clear of the circle-point
        // line, which crosses the ruler at x = 30.
        const QPointF p = ends.pointAt(0.8);
        TestSupport::move(vp, fx->at(p));
        fx->drag(p, p + QPointF(0, -30));
        break;
    }
    case DragAngleVertex: {
        // The vertex is kept in the item's own coordinates, while the drag takes scene points.
        const QPointF v = angle->mapToScene(angle->vertex());
        TestSupport::move(vp, fx->at(v));
        fx->drag(v, v + QPointF(15, -10));
        break;
    }
    case LineWidth: {
        selectRow(0);
        auto *slider = prop<QSlider>("m_qsLineWidth_ItemProperty");
        // One gesture: pressed, moved over three values, let go.
        slider->setSliderDown(true);
        // The slider counts as held from setSliderDown(true) to setSliderDown(false), so these
        // three changes have to end up as a single step.
        slider->setValue(slider->value() + 1);
        slider->setValue(slider->value() + 1);
        slider->setValue(slider->value() + 1);
        slider->setSliderDown(false);
        break;
    }
    case HideElement:
        fx->history->rows().at(3)->findChild<QCheckBox *>()->click();
        break;
    case TypeAngle:
        selectRow(3);
        // A spin box reports a change only when the value differs from the one it shows, so the
        // number must not be what the angle already has.
        prop<QDoubleSpinBox>("m_qsAngle_ItemProperty")->setValue(75);
        break;
    case EqualSided:
        selectRow(3);
        QTest::mouseClick(fx->property->findChild<SwitchButton *>(), Qt::LeftButton);
        break;
    case SetRatio:
        selectRow(2);
        fx->property->findChild<ScalePropertyItem *>()->findChild<QDoubleSpinBox *>()->setValue(25);
        break;
    case Calibrate:
        selectRow(0);
        // Typing the length and pressing the button must together count as one step. The line
        // measures 170 units, from 150 across and 80 down.
        prop<QDoubleSpinBox>("m_qsRealLength_ItemProperty")->setValue(50);
        prop<QPushButton>("m_btnCalibrate_ItemProperty")->click();
        break;
    case DeleteElement:
        selectRow(3);
        fx->key(Qt::Key_Delete);
        break;
    case Clear:
        fx->button("m_btnClear_MenuBar");
        break;
    default:
        break;
    }
}

Picture tst_Undo::picture() const
{
    Picture p;
    // items() also holds the circles of a circle-point line: after drawPlan() there are six items
    // for four elements.
    for (IItemQGraphics *e : plan->items()) {
        p.elements << e;
        p.states << e->state();
        p.inScene << (e->scene() == plan->scene());
    }
    // Takes in everything on the scene, the background image included, so an element that returns
    // at another height shows up as a difference.
    p.stacking = plan->scene()->items(Qt::AscendingOrder);
    p.rows = fx->rowTexts();
    p.checks = fx->rowChecks();
    p.shown = fx->property->shownElement();
    p.image = fx->operation->hasImage();
    p.calibrated = fx->operation->calibration()->isSet();
    p.factor = fx->operation->calibration()->millimetresPerPixel();
    return p;
}

QString tst_Undo::differs(const Picture &a, const Picture &b) const
{
    // Has to come first: the loop below uses the indices of one record on the other, which works
    // only when both hold the same items.
    if (a.elements != b.elements)
        return QString("elements: %1 against %2").arg(a.elements.size()).arg(b.elements.size());
    for (int i = 0; i < a.states.size(); ++i) {
        const QString what = stateDiffers(a.states.at(i), b.states.at(i));
        if (!what.isEmpty())
            return QString("element %1 (type %2): %3").arg(i).arg(a.elements.at(i)->elementType()).arg(what);
    }
    if (a.inScene != b.inScene)
        return "in the scene";
    if (a.stacking != b.stacking)
        return "stacking order";
    if (a.rows != b.rows)
        return "rows: " + a.rows.join(',') + " against " + b.rows.join(',');
    if (a.checks != b.checks)
        return "check boxes";
    if (a.image != b.image)
        return "image";
    if (a.calibrated != b.calibrated || !near(a.factor, b.factor))
        return "calibration";
    return QString();
}

// Gives the first disagreement between the panels and the plan as text. An empty property panel is
// in order; one that shows an element must show one that is still on the canvas.
QString tst_Undo::panelsTrue() const
{
    IItemQGraphics *shown = fx->property->shownElement();
    if (shown && !plan->items().contains(shown))
        return "the property panel shows an element that is not on the canvas";
    const QList<HistoryItem *> rows = fx->history->rows();
    // The counts are compared before the loop so that at(i) stays within both lists.
    if (rows.size() != plan->elements().size())
        return QString("%1 rows for %2 elements").arg(rows.size()).arg(plan->elements().size());
    for (int i = 0; i < rows.size(); ++i) {
        IItemQGraphics *e = fx->history->elementOf(rows.at(i));
        if (e != plan->elements().at(i))
            return QString("row %1 is not the element at that place").arg(i);
        if (rows.at(i)->isChecked() != e->isVisible())
            return QString("row %1's check box differs from the element").arg(i);
    }
    return QString();
}

void tst_Undo::roundTrip()
{
    const Picture opened = picture();
    QList<Picture> after;
    // Stops before Clear, which everyEdit() and undoClearThenOpen() cover.
    for (int e = AddLine; e <= DeleteElement; ++e) {
        perform(Edit(e));
        // Edit values start at 0, so after AddLine the count is 1 and after DeleteElement it is
        // 16. A higher count would mean that an edit was split into several steps.
        QVERIFY2(stack->count() == e + 1, kEditNames[e]);
        QCOMPARE(stack->undoText(), QString::fromUtf8(kEditNames[e]));
        QVERIFY2(panelsTrue().isEmpty(), qPrintable(panelsTrue()));
        // after[e] is the plan once edit e is done, which makes it the expected result of undoing
        // e + 1 and of redoing e.
        after << picture();
    }
    // Nothing of the focus stays in an editor: the keys are the window's.
    if (QApplication::focusWidget())
        QApplication::focusWidget()->clearFocus();

    // Back, one step at a time: each step shows the state before that edit.
    for (int e = DeleteElement; e >= AddLine; --e) {
        undoKey();
        QCOMPARE(fx->status(), QString("已撤销：%1").arg(QString::fromUtf8(kEditNames[e])));
        QVERIFY2(panelsTrue().isEmpty(), qPrintable(panelsTrue()));
        // The first edit has no entry before it; undoing it is compared with the newly opened
        // image after the loop.
        if (e > AddLine) {
            const QString diff = differs(picture(), after.at(e - 1));
            QVERIFY2(diff.isEmpty(), qPrintable(QString("after undoing %1: %2").arg(e).arg(diff)));
        }
    }
    const QString atOpen = differs(picture(), opened);
    QVERIFY2(atOpen.isEmpty(), qPrintable(atOpen));
    // The panel must let go of an element that undo has taken away.
    QVERIFY(!fx->property->shownElement());

    // And forward again to the very same plan.
    for (int e = AddLine; e <= DeleteElement; ++e) {
        redoKey();
        QCOMPARE(fx->status(), QString("已重做：%1").arg(QString::fromUtf8(kEditNames[e])));
        QVERIFY2(panelsTrue().isEmpty(), qPrintable(panelsTrue()));
        const QString diff = differs(picture(), after.at(e));
        QVERIFY2(diff.isEmpty(), qPrintable(QString("after redoing %1: %2").arg(e).arg(diff)));
    }
}

void tst_Undo::everyEdit_data()
{
    QTest::addColumn<int>("edit");
    // The number in front keeps the row names apart, as five of the edits share one text.
    for (int e = AddLine; e < EditCount; ++e)
        QTest::newRow(qPrintable(QString("%1 %2").arg(e).arg(QString::fromUtf8(kEditNames[e])))) << e;
}

// Tries an edit alone on the plan of four elements, so a failure does not depend on the edits
// before it as in roundTrip().
void tst_Undo::everyEdit()
{
    QFETCH(int, edit);
    drawPlan();
    const int count = stack->count();
    const Picture before = picture();
    perform(Edit(edit));
    QCOMPARE(stack->count(), count + 1);
    const Picture done = picture();
    // Makes sure that the edit shows in the record at all. Otherwise an undo that did nothing
    // would pass the comparison below.
    QVERIFY(!differs(done, before).isEmpty());
    const QString name = QString::fromUtf8(kEditNames[edit]);

    // Called directly and not by key, as an edit such as TypeAngle may leave the focus in an
    // editor that has its own Ctrl+Z.
    fx->operation->undo();
    QCOMPARE(fx->status(), "已撤销：" + name);
    QString diff = differs(picture(), before);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    QVERIFY2(panelsTrue().isEmpty(), qPrintable(panelsTrue()));

    fx->operation->redo();
    QCOMPARE(fx->status(), "已重做：" + name);
    diff = differs(picture(), done);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    QVERIFY2(panelsTrue().isEmpty(), qPrintable(panelsTrue()));
}

void tst_Undo::undoClearThenOpen()
{
    drawPlan();
    // Calibration and a hidden element are added so that undoing the clear has more to restore
    // than the drawn shapes.
    perform(Calibrate);
    perform(HideElement);
    const QString path = fx->operation->imagePath();
    const Picture before = picture();
    perform(Clear);
    QVERIFY(fx->operation->imagePath().isEmpty());
    QVERIFY(plan->items().isEmpty() && fx->rowTexts().isEmpty());

    fx->operation->undo();
    QCOMPARE(fx->status(), QString("已撤销：清除"));
    QCOMPARE(fx->operation->imagePath(), path);
    QVERIFY(fx->operation->hasImage());
    QCOMPARE(fx->operation->shownImage().size(), QSize(700, 500));
    // The image lies centred on the origin, so 700 by 500 begins at (-350, -250).
    QCOMPARE(plan->scene()->sceneRect(), QRectF(-350, -250, 700, 500));
    const QString diff = differs(picture(), before);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    // The last row is the angle, which HideElement switched off before the clear.
    QCOMPARE(fx->rowChecks(), (QList<bool>{ true, true, true, false }));
    // The image is back for good: a tool works on it.
    LineItem *more = fx->drawLine({ 100, -200 }, { 200, -200 });
    QVERIFY(plan->elements().contains(more));

    // Cleared again, a new image starts a new history.
    fx->button("m_btnClear_MenuBar");
    QVERIFY(stack->canUndo());
    // The answer must be in place before the button is pressed, because the button is what opens
    // the dialog.
    TestSupport::answerNextFileDialog(dir.filePath("other.png"));
    fx->button("m_btnOpen_MenuBar");
    QVERIFY(TestSupport::takePendingAnswer());
    QCOMPARE(plan->scene()->sceneRect(), QRectF(-150, -100, 300, 200));
    // Opening drops the old steps, the clear among them. The undo that follows must therefore be
    // refused and leave the new image where it is.
    QCOMPARE(stack->count(), 0);
    fx->operation->undo();
    QCOMPARE(fx->status(), QString("没有可撤销的操作！"));
    QCOMPARE(fx->operation->imagePath(), dir.filePath("other.png"));
}

void tst_Undo::nothingToUndo()
{
    undoKey();
    QCOMPARE(fx->status(), QString("没有可撤销的操作！"));
    QCOMPARE(fx->window->findChild<QLabel *>("m_qlStatus_MainGuide")->property("IsCorrect").toBool(), false);
    redoKey();
    QCOMPARE(fx->status(), QString("没有可重做的操作！"));
    fx->key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(fx->status(), QString("没有可重做的操作！"));
    // The angle is drawn last, so one undo takes it back and the redo names it.
    drawPlan();
    undoKey();
    // Ctrl+Shift+Z redoes as Ctrl+Y does.
    fx->key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(fx->status(), QString("已重做：添加角度"));
}

void tst_Undo::deleteKey()
{
    drawPlan();
    // The same tips and the same record as the panel's button.
    selectRow(1);
    // Watches the signal of the panel, to show that the key takes the panel's own way of deleting.
    QSignalSpy deleted(fx->property, &ItemPropertyFrame::signal_OnDeleteItem);
    fx->key(Qt::Key_Delete);
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(deleted.first().first().value<IItemQGraphics *>(), static_cast<IItemQGraphics *>(ruler));
    QCOMPARE(fx->status(), QString("删除比例尺成功！"));
    QCOMPARE(fx->rowTexts(), (QStringList{ "辅助线", "圆点直线", "夹角" }));
    QVERIFY(!plan->items().contains(ruler));
    QVERIFY(!fx->property->shownElement());
    // Backspace too; with nothing shown it does nothing.
    fx->key(Qt::Key_Backspace);
    // The first deletion emptied the panel, so this press had nothing to delete.
    QCOMPARE(deleted.count(), 1);
    // With the ruler gone, row 1 is the circle-point line.
    selectRow(1);
    const Picture before = picture();
    fx->key(Qt::Key_Backspace);
    QCOMPARE(fx->status(), QString("删除直线成功！"));
    QVERIFY(plan->groups().isEmpty());
    // Five items were left after the ruler. Deleting the line also takes its two circles, which
    // leaves the auxiliary line and the angle.
    QCOMPARE(plan->items().size(), 2);
    // Undo brings the circle-point line back with both circles and its row
    // in the middle of the record.
    undoKey();
    QCOMPARE(plan->groups().size(), 1);
    QCOMPARE(plan->groups().first()->line(), cpLine);
    QCOMPARE(fx->rowTexts(), (QStringList{ "辅助线", "圆点直线", "夹角" }));
    QCOMPARE(plan->elements().at(1), static_cast<IItemQGraphics *>(cpLine));
    // Undoing a deletion also selects the element again, in the panel and in the record.
    QCOMPARE(fx->property->shownElement(), static_cast<IItemQGraphics *>(cpLine));
    QCOMPARE(fx->highlightedRow(), 1);
    const QString diff = differs(picture(), before);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void tst_Undo::escapeCancelsHalfMadeLine()
{
    drawPlan();
    fx->button("m_btnCircleLine_MenuBar");
    fx->click({ 200, 100 });
    fx->doubleClick({ 200, 100 });
    fx->click({ 250, 150 });
    // The first circle is confirmed by the double click and the second is only placed. Both stay
    // pending, as the line does not exist yet.
    QCOMPARE(plan->pendingCircles().size(), 2);
    const int count = stack->count();
    // Keys other than Esc wait for the line to be finished or cancelled.
    undoKey();
    // The index is compared and not the count, because an undo lowers the index and leaves the
    // count as it is.
    QCOMPARE(stack->index(), count);
    fx->key(Qt::Key_1);
    QCOMPARE(fx->operation->activeTool(), ToolId::None);

    fx->key(Qt::Key_Escape);
    QCOMPARE(fx->status(), QString("已取消当前操作！"));
    QVERIFY(plan->pendingCircles().isEmpty());
    // The four elements of drawPlan() and the two circles of its finished line, with nothing left
    // of the cancelled one.
    QCOMPARE(plan->items().size(), 6);
    // The scene is searched as well as the plan, since a dropped circle could be out of the plan's
    // lists and still be drawn.
    for (QGraphicsItem *item : plan->scene()->items())
        QVERIFY(plan->items().contains(static_cast<IItemQGraphics *>(item)) || dynamic_cast<BackImageQGraphics *>(item));
    QCOMPARE(stack->count(), count);
    // Every tool can be chosen again.
    fx->button("m_btnAngle_MenuBar");
    QCOMPARE(fx->operation->activeTool(), ToolId::Angle);
    // Esc also drops a chosen, unused tool and the menu bar's highlight.
    fx->key(Qt::Key_Escape);
    QCOMPARE(fx->operation->activeTool(), ToolId::None);
    for (QPushButton *b : fx->window->findChildren<QPushButton *>())
        QVERIFY2(!b->property("IsSelected").toBool(), qPrintable(b->objectName()));
}

void tst_Undo::toolKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<ToolId>("type");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("tip");
    QTest::newRow("1 auxiliary line") << int(Qt::Key_1) << ToolId::Line << "m_btnLine_MenuBar"
                                      << "单击拖拽添加辅助线！";
    QTest::newRow("2 circle-point line") << int(Qt::Key_2) << ToolId::CirclePointLine << "m_btnCircleLine_MenuBar"
                                         << "单击后添加第一个顶点圆，双击圆内后确定！";
    QTest::newRow("3 scale line") << int(Qt::Key_3) << ToolId::ScaleLine << "m_btnScaleLine_MenuBar"
                                  << "单击拖拽添加比例尺！";
    QTest::newRow("4 angle") << int(Qt::Key_4) << ToolId::Angle << "m_btnAngle_MenuBar" << "单击后添加角度！";
}

void tst_Undo::toolKeys()
{
    QFETCH(int, key);
    QFETCH(ToolId, type);
    QFETCH(QString, button);
    QFETCH(QString, tip);
    auto *chosen = fx->window->findChild<QPushButton *>(button);
    fx->key(Qt::Key(key));
    QCOMPARE(fx->operation->activeTool(), type);
    QCOMPARE(fx->status(), tip);
    QVERIFY(chosen->property("IsSelected").toBool());

    // Without an image: the buttons' refusal.
    fx->key(Qt::Key_Escape);
    // Clearing takes the image away. The key must then be refused with the same tip that the
    // buttons give.
    fx->button("m_btnClear_MenuBar");
    fx->key(Qt::Key(key));
    QCOMPARE(fx->operation->activeTool(), ToolId::None);
    QCOMPARE(fx->status(), QString("请载入医学影像后再做操作！"));
}

void tst_Undo::keysInAnEditorStayThere()
{
    drawPlan();
    selectRow(3);
    auto *spin = prop<QDoubleSpinBox>("m_qsAngle_ItemProperty");
    // A widget gets the keyboard focus only in the active window, so the window is activated and
    // waited for first.
    QApplication::setActiveWindow(fx->window);
    QVERIFY(QTest::qWaitForWindowActive(fx->window));
    spin->setFocus();
    QVERIFY(spin->hasFocus());
    // With all the text selected, Delete empties the editor. Delete, 4 and Ctrl+Z all have a
    // meaning for the window too, which is why they are tried here.
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_Delete);
    QTest::keyClick(spin, Qt::Key_4);
    QTest::keyClick(spin, Qt::Key_Z, Qt::ControlModifier);
    // Nothing reached the window's actions: the angle is still there, no
    // tool was chosen, nothing was undone.
    QVERIFY(plan->items().contains(angle));
    QCOMPARE(fx->operation->activeTool(), ToolId::None);
    QCOMPARE(stack->index(), stack->count());
    QCOMPARE(plan->elements().size(), 4);
}

void tst_Undo::noUndoDuringAGesture()
{
    drawPlan();
    QWidget *vp = fx->view->viewport();
    const QPointF c = plan->circlesOf(cpLine).at(1)->pos();
    TestSupport::move(vp, fx->at(c));
    // The button stays down until the release near the end, so the calls in between arrive in the
    // middle of a drag.
    TestSupport::press(vp, fx->at(c));
    TestSupport::move(vp, fx->at(c + QPointF(10, 10)));
    const int index = stack->index();
    // Tried directly as well as by key, so the refusal cannot come from the shortcut alone.
    fx->operation->undo();
    fx->key(Qt::Key_Z, Qt::ControlModifier);
    fx->key(Qt::Key_Delete);
    QCOMPARE(stack->index(), index);
    QVERIFY(plan->items().contains(cpLine));
    TestSupport::release(vp, fx->at(c + QPointF(10, 10)));
    // The drag goes on undisturbed and adds its one step at the release.
    QCOMPARE(stack->count(), index + 1);
    QCOMPARE(stack->undoText(), QString("移动"));
}

void tst_Undo::hiddenStepButtonsUndoAndRedo()
{
    drawPlan();
    auto *previous = fx->window->findChild<QPushButton *>("m_btnPrevious_MenuBar");
    auto *next = fx->window->findChild<QPushButton *>("m_btnSubsequent_MenuBar");
    QVERIFY(!previous->isVisible() && !next->isVisible());
    // click() works on a button that is enabled even when it is hidden.
    previous->click();
    QCOMPARE(fx->status(), QString("已撤销：添加角度"));
    QCOMPARE(plan->elements().size(), 3);
    next->click();
    QCOMPARE(fx->status(), QString("已重做：添加角度"));
    QCOMPARE(plan->elements().size(), 4);
}

void tst_Undo::finishedElementIsSelectedEverywhere_data()
{
    QTest::addColumn<int>("edit");
    QTest::newRow("auxiliary line") << int(AddLine);
    QTest::newRow("scale line") << int(AddScaleLine);
    QTest::newRow("circle-point line") << int(AddCirclePointLine);
    QTest::newRow("angle") << int(AddAngle);
}

void tst_Undo::finishedElementIsSelectedEverywhere()
{
    QFETCH(int, edit);
    // Something else selected first, drawn in the selected colour.
    LineItem *other = fx->drawLine({ -300, 200 }, { -200, 220 });
    ruler = fx->drawScaleLine({ 100, 200 }, { 300, 200 });
    // This is the middle of the first line, from (-300, 200) to (-200, 220), so the click selects
    // that one and not the ruler drawn after it.
    fx->click(QPointF(-250, 210));
    QCOMPARE(other->elementColor(), kSelected);
    perform(Edit(edit));
    IItemQGraphics *made = plan->elements().last();
    QCOMPARE(fx->property->shownElement(), made);
    QCOMPARE(fx->highlightedRow(), plan->elements().size() - 1);
    // Goes through the circles too, as they change colour together with their line.
    for (IItemQGraphics *e : plan->items()) {
        QColor colour;
        switch (e->elementType()) {
        case ElementType::Line:
            colour = static_cast<LineItem *>(e)->elementColor();
            break;
        case ElementType::ScaleLine:
            colour = static_cast<ScaleLineItem *>(e)->elementColor();
            break;
        case ElementType::Angle:
            colour = static_cast<AngleItem *>(e)->elementColor();
            break;
        // Circles are the one kind left on this plan; a test that adds another kind needs its own
        // case before this cast.
        default:
            colour = static_cast<SelectCircleItem *>(e)->elementColor();
        }
        // A circle-point line and its circles form one group and are selected as a whole. The
        // check for a group comes first because two elements without one would otherwise match as
        // null and null.
        const bool isMade = e == made || (plan->groupOf(e) && plan->groupOf(e) == plan->groupOf(made));
        QCOMPARE(colour, isMade ? kSelected : kNormal);
    }
}

QTEST_MAIN(tst_Undo)
#include "tst_undo.moc"

namespace {
// Every field of a state as its bytes: equal only when nothing moved by as
// much as the last bit of a double.
QByteArray bits(const ElementState &s)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Doubles are written with all their 64 bits. Rounded to single precision, a tiny shift could
    // vanish; comparing bytes even tells 0.0 from -0.0.
    out.setFloatingPointPrecision(QDataStream::DoublePrecision);
    out << s.pos << s.size << s.visible << s.width << s.turn << s.centre << s.body << s.vertex << s.first << s.second
        << s.angle << s.equalSided << s.reversed << s.name << s.inputs << s.firstPick << s.pick << s.hinge
        << s.cutStart << s.target << s.closing << s.marks;
    return bytes;
}
} // namespace

void tst_Undo::pressWithoutMoveIsNoStep_data()
{
    QTest::addColumn<QString>("handle");
    // The control drag, in viewport pixels; none for what never follows the
    // mouse (an auxiliary line is laid, not dragged).
    QTest::addColumn<QPoint>("drag");
    // Pressed on the handle's very point, and a little beside it (what goes
    // to the mouse would jump there).
    QTest::addColumn<QPoint>("beside");
    QList<QPair<QString, QPoint>> handles;
    for (const char *handle : { "angle vertex", "angle first end", "angle second end", "angle body", "ruler first end",
                                "ruler second end", "ruler body", "ruler turn handle", "circle", "midpoint circle",
                                "midpoint first mark", "midpoint second mark", "osteotomy hinge", "osteotomy cut" })
        handles << qMakePair(QString(handle), QPoint(6, 4));
    // Beyond its least radius of 20.
    handles << qMakePair(QString("circle rim"), QPoint(15, 2)) << qMakePair(QString("line"), QPoint());
    // Sixteen handles give 32 rows, one exactly on the point and one 2 pixels right and 1 down.
    for (const auto &h : qAsConst(handles)) {
        QTest::newRow(qPrintable(h.first)) << h.first << h.second << QPoint();
        QTest::newRow(qPrintable(h.first + ", beside")) << h.first << h.second << QPoint(2, 1);
    }
}

// A press on any handle of any kind, released where it went down (with or
// without a move to that very point), changes no state by a single bit and
// adds no step; the same press moved a few pixels does add one, so the press
// was on the handle.
void tst_Undo::pressWithoutMoveIsNoStep()
{
    QFETCH(QString, handle);
    QFETCH(QPoint, drag);
    QFETCH(QPoint, beside);
    fx->drawLine({ -300, -200 }, { -150, -120 });
    ScaleLineItem *plateau = fx->drawScaleLine({ -100, 60 }, { 100, 60 });
    // The hip from two marks (their middle), the ankle by a click.
    fx->chooseTool(ToolId::Midpoint);
    // The circle's centre comes to lie halfway between the marks, at about (-20, -220).
    fx->click({ -30, -240 });
    fx->click({ -10, -200 });
    SelectCircleItem *hip = plan->pendingCircles().value(0);
    QVERIFY(hip);
    CanvasFixture::confirm(hip);
    fx->click({ 20, 220 });
    fx->doubleClick({ 20, 220 });
    LineItem *weightBearing = plan->lines().last();
    QCOMPARE(plan->circlesOf(weightBearing).size(), 2);
    AngleItem *angleItem = fx->drawAngle({ -250, -60 });
    fx->key(Qt::Key_8);
    fx->click(plan->endsOf(weightBearing).pointAt(0.3));
    // Near (-70, 60), while the weight-bearing line crosses this ruler at about x = 5, so the
    // click meets the ruler alone.
    fx->click(QLineF(plan->endsOf(plateau)).pointAt(0.15));
    fx->click({ 55, 78 });
    fx->click({ -55, 92 });
    auto *osteotomy = dynamic_cast<OsteotomyItem *>(plan->elements().last());
    QVERIFY(osteotomy);
    QCOMPARE(fx->status(), QString("添加截骨规划完成！"));
    SelectCircleItem *ankle = plan->circlesOf(weightBearing).at(1);
    // The tests below go by this order, so it is checked and not taken for granted.
    QCOMPARE(plan->circlesOf(weightBearing).at(0), hip);

    const QLineF rulerEnds = plan->endsOf(plateau);
    // The turning handle, 20 px beyond the end of the body's first side.
    const QPolygonF outline = plateau->mapToScene(plateau->outline());
    const QPointF top = (outline.at(0) + outline.at(1)) / 2;
    // Mirrors the middle of the opposite side through `top`, which gives a line pointing away from
    // the body. With `top` at (0, -10) and the opposite middle at (0, 10) it ends at (0, -30).
    const QLineF outward(top, 2 * top - (outline.at(2) + outline.at(3)) / 2);
    // pointAt() takes a fraction of the length, so 20 / length is 20 units along the line. For a
    // length of 40 that is 0.5.
    const QPointF turnHandle = QLineF(top, outward.p2()).pointAt(20.0 / outward.length());
    // The keys must match the names in the data function. All points are in scene coordinates,
    // hence the mapping for the angle.
    const QMap<QString, QPointF> at{
        { "angle vertex", angleItem->mapToScene(angleItem->vertex()) },
        { "angle first end", angleItem->mapToScene(angleItem->firstEnd()) },
        { "angle second end", angleItem->mapToScene(angleItem->secondEnd()) },
        { "angle body", angleItem->mapToScene((angleItem->vertex() + angleItem->firstEnd() + angleItem->secondEnd()) / 3) },
        { "ruler first end", rulerEnds.p1() },
        { "ruler second end", rulerEnds.p2() },
        { "ruler body", rulerEnds.pointAt(0.7) },
        { "ruler turn handle", turnHandle },
        { "line", QLineF(QPointF(-300, -200), QPointF(-150, -120)).pointAt(0.5) },
        { "circle", ankle->pos() },
        { "circle rim", ankle->pos() + QPointF(ankle->size().width() / 2, 0) },
        { "midpoint circle", hip->pos() },
        { "midpoint first mark", hip->marks().value(0) },
        { "midpoint second mark", hip->marks().value(1) },
        { "osteotomy hinge", osteotomy->hinge() },
        { "osteotomy cut", osteotomy->cutStart() } };
    // value() would quietly give (0, 0) for a misspelt name.
    QVERIFY(at.contains(handle));
    const QPointF where = at.value(handle);

    // The states are listed in the plan's order, so an item added, removed or moved in the list
    // shows up as well as a changed one.
    auto snapshot = [this] {
        QList<QByteArray> states;
        for (IItemQGraphics *e : plan->items())
            states << bits(e->state());
        return states;
    };
    const int steps = stack->count();
    const QList<QByteArray> before = snapshot();
    QWidget *vp = fx->view->viewport();
    // The offset is added after the conversion to the viewport, so it is in pixels whatever the
    // zoom.
    const QPoint p = fx->at(where) + beside;
    TestSupport::press(vp, p);
    TestSupport::release(vp, p);
    QCOMPARE(stack->count(), steps);
    QVERIFY2(snapshot() == before, "pressed and released");
    // A move reported at the very point of the press, as a mouse may send
    // (sent to the viewport itself: the window system drops it otherwise).
    TestSupport::press(vp, p);
    // A move during a drag carries no button of its own but lists the left one as held, which is
    // how a drag is told from hovering.
    QMouseEvent still(QEvent::MouseMove, p, vp->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &still);
    QApplication::sendEvent(vp, &still);
    TestSupport::release(vp, p);
    QCOMPARE(stack->count(), steps);
    QVERIFY2(snapshot() == before, "pressed, moved to the same point, released");
    // The release must end the gesture even though nothing moved.
    QVERIFY(!fx->operation->isBusy());

    // The control: the same press dragged a little is a step.
    const QPoint to = p + (drag.isNull() ? QPoint(6, 4) : drag);
    TestSupport::press(vp, p);
    // Goes by way of the middle, so that the drag reports more than one position as a mouse would.
    TestSupport::move(vp, (p + to) / 2);
    TestSupport::move(vp, to);
    TestSupport::release(vp, to);
    // An empty `drag` marks the auxiliary line: it is still dragged by (6, 4), but neither a step
    // nor a changed state may come of it.
    QCOMPARE(stack->count(), drag.isNull() ? steps : steps + 1);
    QCOMPARE(snapshot() == before, drag.isNull());
}
