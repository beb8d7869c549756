/*
 * Drives the main window with synthetic mouse, keyboard and wheel input and checks that the
 * element record, the property panel and the canvas tell the same story. For each data row init()
 * builds a new WindowFixture with an image opened and copies its parts into plain pointers, and
 * cleanup() deletes it. The tests draw through helpers that forward to the fixture, then read
 * widgets, item positions and signal spies. Crossing ratios are compared with geometry that
 * editorAgreesWithCanvas() works out for itself from circles, rulers and remembered line ends. The
 * DICOM tests swap the fixture during the test through reopenWith(), after which pointers taken
 * earlier are no longer valid.
 */
#include <QtTest>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest/qtestspontaneevent.h>

#include "app/darkstyle.h"
#include "app/mainguide.h"
#include "app/menubarframe.h"
#include "canvas/backimageqgraphics.h"
#include "canvas/elementsgraphicsview.h"
#include "canvas/imageoverlay.h"
#include "items/angleitem.h"
#include "plan/calibration.h"
#include "items/lineitem.h"
#include "items/scalelineitem.h"
#include "items/selectcircleitem.h"
#include "operation/opertaionframe.h"
#include "report/planreport.h"
#include "plan/circlepointline.h"
#include "operation/circlepointlinetool.h"
#include "plan/plan.h"
#include "panels/historyframe.h"
#include "panels/historyitem.h"
#include "panels/itempropertyframe.h"
#include "panels/scalepropertyitem.h"
#include "panels/switchbutton.h"
#include "support/dicomfile.h"
#include "support/screencolours.h"
#include "support/testsupport.h"
#include "support/windowfixture.h"
#include "report/measurementtable.h"
#include "plan/elementkinds.h"

using namespace ScreenColours;

// QtTest calls initTestCase() once, then runs the private slots as tests, taking the rows for each
// from the slot of the same name with _data added. init() and cleanup() run around each row, so no
// row sees the elements or the undo history of another.
class tst_Panels : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void historyRowTexts_data();
    void historyRowTexts();
    void historyRowsInOrder();
    void rowPressSelectsOnCanvas_data();
    void rowPressSelectsOnCanvas();
    void checkBoxHidesWithoutSelecting();
    void canvasSelectionMovesHighlight();
    void clearLeavesOnlyTitle();

    void propertySections_data();
    void propertySections();
    void eachKindShowsOnlyItsOwnSections_data();
    void eachKindShowsOnlyItsOwnSections();
    void lineWidthSlider();
    void angleSpinBoxAndFollower();
    void angleBeyond180ShowsWhatIsMeasured();
    void equalSidedSwitch();
    void crossingRatioInAndOut();
    void crossingFollowsTheCanvas_data();
    void crossingFollowsTheCanvas();
    void typedRatioOffTheImageMovesNothing();
    void wheelEditsOnlyAFocusedControl_data();
    void wheelEditsOnlyAFocusedControl();
    void longRecordScrolls();
    void lengthOfEveryLine_data();
    void lengthOfEveryLine();
    void calibrateAndRead();
    void scaleSourceAndHint_data();
    void scaleSourceAndHint();
    void orientationLettersFromTheCosines();
    void circlePointLineLengthFollows();
    void vertexCircleShowsNoLength();
    void deleteThroughThePanel();
    void deletingPendingCircle();
    void clearResetsProperty();
    void unnamedNameBoxShowsTheKindInGrey_data();
    void unnamedNameBoxShowsTheKindInGrey();
    void longNamesElidedInTheRecord_data();
    void longNamesElidedInTheRecord();

private:
    QPoint at(const QPointF &p) const { return fx->at(p); }
    void drag(const QPointF &a, const QPointF &b) { fx->drag(a, b); }
    void click(const QPointF &p) { fx->click(p); }
    void doubleClick(const QPointF &p) { fx->doubleClick(p); }
    void tool(const char *button) { fx->button(button); }
    LineItem *drawLine(const QPointF &a, const QPointF &b);
    ScaleLineItem *drawScaleLine(const QPointF &a, const QPointF &b) { return fx->drawScaleLine(a, b); }
    AngleItem *drawAngle(const QPointF &p) { return fx->drawAngle(p); }
    LineItem *drawCirclePointLine(const QPointF &a, const QPointF &b) { return fx->drawCirclePointLine(a, b); }
    QStringList rowTexts() const { return fx->rowTexts(); }
    int highlightedRow() const { return fx->highlightedRow(); }
    // Searches the panel's children at any depth. The result is null unless both the object name
    // and the type T match, so the names used in the tests have to follow those set in the panel.
    template<typename T> T *prop(const char *name) const { return property->findChild<T *>(name); }
    // Short names of the sections that are up, in the order of the table in the definition, not in
    // layout order.
    QStringList visibleSections() const;
    // Empty when the ratio editor shows what the canvas shows for the line
    // that the panel shows, else what differs.
    QString editorAgreesWithCanvas() const;
    // Selects through the record as a user does, by a press near the corner of the row's text. The
    // index counts from 0, while the number printed in the row counts from 1.
    void clickRow(int i) { TestSupport::click(history->rows().at(i)->findChild<QLabel *>(), QPoint(5, 5)); }
    ScalePropertyItem *editor() const { return property->findChild<ScalePropertyItem *>(); }
    QDoubleSpinBox *ratioBox() const { return prop<QDoubleSpinBox>("m_qsScale_ScaleProperty"); }
    // The window again, with `file` opened in it.
    bool reopenWith(const DicomFile &file);

    QTemporaryDir dir;
    // The ends of each auxiliary line as the drag laid them, in the scene.
    QHash<LineItem *, QLineF> auxEnds;
    // Owned: made in init() or reopenWith(), deleted in cleanup(). The pointers below are borrowed
    // from it and have to be set again whenever it is replaced.
    WindowFixture *fx = nullptr;
    MainGuide *window = nullptr;
    OpertaionFrame *operation = nullptr;
    Plan *plan = nullptr;
    ElementsGraphicsView *view = nullptr;
    HistoryFrame *history = nullptr;
    ItemPropertyFrame *property = nullptr;
};

void tst_Panels::initTestCase()
{
    // The application takes ownership of the style, so nothing here deletes it.
    QApplication::setStyle(new DarkStyle);
    QVERIFY(TestSupport::writeImage(dir.filePath("image.png"), 700, 500));
}

void tst_Panels::init()
{
    fx = new WindowFixture(dir.filePath("image.png"));
    // A failed check returns from init() at once, and QtTest then skips the test function, so the
    // pointers left unset below are not used by it.
    QVERIFY(fx->ready());
    window = fx->window;
    operation = fx->operation;
    plan = fx->plan;
    view = fx->view;
    history = fx->history;
    property = fx->property;
}

void tst_Panels::cleanup()
{
    // The keys are addresses of lines that go away with this fixture. If they stayed, an old entry
    // could match a line that the next fixture happens to create at the same address.
    auxEnds.clear();
    delete fx;
    fx = nullptr;
}

namespace {
// A ruler's two ends where the user put them, left end first: its ratios
// count from there. Its 0.2-wide body stands right of them, so the middles
// of the body's short sides lie 0.1 to their right.
QLineF rulerEnds(const ScaleLineItem *ruler)
{
    // Corners 0 and 1 bound one short side and corners 2 and 3 the other, so the mean of each pair
    // is the middle of a short side, which is then mapped to the scene.
    const QPolygonF o = ruler->outline();
    const QPointF shift(ruler->bodyRect().width() / 2, 0);
    QPointF a = ruler->mapToScene((o.at(0) + o.at(1)) / 2) - shift;
    QPointF b = ruler->mapToScene((o.at(2) + o.at(3)) / 2) - shift;
    // An upright ruler has equal x at both ends; there the end with the smaller y, the upper one
    // on screen, counts as the first. Without this order a ruler drawn from right to left would
    // give 100 minus the expected ratio.
    if (b.x() < a.x() || (b.x() == a.x() && b.y() < a.y()))
        std::swap(a, b);
    return QLineF(a, b);
}
} // namespace

// Works out the ratio from item positions instead of from the program's signals, so a stale number
// in the editor is noticed. It returns the first disagreement in words: no line shown, a number
// where nothing crosses, no number where something does, a wrong number, or an editor enabled for
// a line without two circles. Callers print the text as the failure message.
QString tst_Panels::editorAgreesWithCanvas() const
{
    IItemQGraphics *shown = property->shownElement();
    if (!shown || shown->elementType() != ElementType::Line)
        return "the panel shows no line";
    // The type check above is what makes this cast valid.
    auto *line = static_cast<LineItem *>(shown);
    const QList<SelectCircleItem *> circles = plan->circlesOf(line);
    // A circle-point line runs between its circles' present centres, so it is right even in the
    // middle of a drag. An auxiliary line has no circles and takes the ends that drawLine()
    // stored; one drawn directly through the fixture would have no entry, give an empty QLineF and
    // seem to cross nothing.
    const QLineF ends = circles.size() == 2 ? QLineF(circles.at(0)->pos(), circles.at(1)->pos()) : auxEnds.value(line);
    // Every crossing with a visible ruler, in percent.
    QList<double> crossings;
    for (ScaleLineItem *ruler : plan->rulers()) {
        if (!ruler->isVisible())
            continue;
        const QLineF r = rulerEnds(ruler);
        QPointF x;
        // Only a point inside both segments counts; where just the extensions meet, QLineF answers
        // with an unbounded intersection. For a ruler from (0, 50) to (100, 50) and a line from
        // (0, 0) to (100, 100) the point is (50, 50), which gives 100 × 50 / 100 = 50 percent.
        if (ends.intersects(r, &x) == QLineF::BoundedIntersection)
            crossings << 100.0 * QLineF(r.p1(), x).length() / r.length();
    }
    // Without a crossing three things must hold together: the editor knows of none, its box is
    // disabled and the box shows the words for it in place of a number.
    if (crossings.isEmpty()) {
        if (editor()->hasCrossing() || ratioBox()->isEnabled() || ratioBox()->text() != "无交点")
            return QString("no crossing on the canvas, the editor shows %1 (%2)")
                .arg(ratioBox()->text(), ratioBox()->isEnabled() ? "enabled" : "disabled");
        return QString();
    }
    if (!editor()->hasCrossing())
        return QString("the line crosses at %1 %, the editor shows %2").arg(crossings.first()).arg(ratioBox()->text());
    // With several visible rulers the line can have several crossings, and agreement with one of
    // them is enough. The tolerance of 0.01 is one unit in the last of the two decimals that the
    // box shows.
    const bool any = std::any_of(crossings.begin(), crossings.end(),
                                 [&](double c) { return std::fabs(c - ratioBox()->value()) <= 0.01; });
    if (!any)
        return QString("the line crosses at %1 %, the editor shows %2").arg(crossings.first()).arg(ratioBox()->value());
    if (ratioBox()->isEnabled() != (circles.size() == 2))
        return QString("the editor is %1 for a line with %2 circles")
            .arg(ratioBox()->isEnabled() ? "enabled" : "disabled").arg(circles.size());
    return QString();
}

LineItem *tst_Panels::drawLine(const QPointF &a, const QPointF &b)
{
    LineItem *line = fx->drawLine(a, b);
    // at() gives whole viewport pixels, so the drag cannot start or end between them. Mapping
    // those pixels back to the scene stores the ends the line really got, where a and b themselves
    // could be off by part of a pixel.
    auxEnds.insert(line, QLineF(view->mapToScene(at(a)), view->mapToScene(at(b))));
    return line;
}

QStringList tst_Panels::visibleSections() const
{
    QStringList shown;
    // The expected lists in the data functions have to name the sections in this order, because
    // the results are compared as ordered lists. isVisible() is true only if the parents are
    // visible too, so a section inside a hidden one counts as hidden.
    const QList<QPair<const char *, const char *>> sections = {
        { "name", "m_qfName_ItemProperty" }, { "angle", "m_qfProperty_ItemProperty" },
        { "reading", "m_qfReading_ItemProperty" }, { "plan", "m_qfPlan_ItemProperty" },
        { "scale", "m_qfScaleProperty_ItemProperty" },
        { "width", "m_qfViewProperty_ItemProperty" }, { "ruler", "m_qfRuler_ItemProperty" },
        { "length", "m_qfLength_ItemProperty" },
        { "delete", "m_btnDelete_ItemProperty" } };
    for (const auto &s : sections)
        if (prop<QWidget>(s.second)->isVisible())
            shown << s.first;
    return shown;
}

void tst_Panels::historyRowTexts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("line") << int(ElementType::Line) << "辅助线";
    QTest::newRow("vertex circle") << int(ElementType::Circle) << "顶点圆";
    QTest::newRow("scale line") << int(ElementType::ScaleLine) << "比例尺";
    QTest::newRow("angle") << int(ElementType::Angle) << "夹角";
    // An empty text tells the test that this kind must add nothing to the record.
    QTest::newRow("background: no row") << int(ElementType::BackImage) << QString();
}

void tst_Panels::historyRowTexts()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    HistoryFrame panel;
    LineItem first;
    // A row that is already there shows two things later: whether the next element adds a row at
    // all, and whether the highlight moves to it.
    panel.slot_OnAddElementCompleted(&first);
    LineItem line;
    SelectCircleItem circle;
    ScaleLineItem scale;
    AngleItem angle;
    BackImageQGraphics back;
    // The branches are cast to the common base because the conditional operator needs one type for
    // them all. A kind that matches none of the comparisons gives the background.
    IItemQGraphics *item = kind == ElementType::Line        ? static_cast<IItemQGraphics *>(&line)
        : kind == ElementType::Circle                       ? static_cast<IItemQGraphics *>(&circle)
        : kind == ElementType::ScaleLine                    ? static_cast<IItemQGraphics *>(&scale)
        : kind == ElementType::Angle                        ? static_cast<IItemQGraphics *>(&angle)
                                                            : static_cast<IItemQGraphics *>(&back);
    panel.slot_OnAddElementCompleted(item);
    // A null element must leave the record as it is; the row counts checked below would be one too
    // high otherwise.
    panel.slot_OnAddElementCompleted(nullptr);
    const QList<HistoryItem *> rows = panel.rows();
    if (text.isEmpty()) {
        QCOMPARE(rows.size(), 1);
        // As the background got no row, the highlight must still be on the line added before it.
        QVERIFY(rows.first()->property("IsPressed").toBool());
        return;
    }
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.last()->name(), text);
    // Numbered as the table numbers it.
    QCOMPARE(rows.last()->text(), "2 " + text);
    QVERIFY(rows.last()->property("IsPressed").toBool());
    QVERIFY(!rows.first()->property("IsPressed").toBool());
}

void tst_Panels::historyRowsInOrder()
{
    drawLine(QPointF(-200, -150), QPointF(-100, -50));
    drawScaleLine(QPointF(50, -150), QPointF(150, -50));
    drawAngle(QPointF(-100, 80));
    drawCirclePointLine(QPointF(100, 50), QPointF(200, 150));
    QCOMPARE(rowTexts(), QStringList({ "辅助线", "比例尺", "夹角", "圆点直线" }));
    // Counted from 0, so 3 is the fourth row: the element drawn last is the current one.
    QCOMPARE(highlightedRow(), 3);
    // Stacked from the top in order of addition.
    const auto &rows = history->rows();
    for (int i = 1; i < rows.size(); ++i)
        QVERIFY(rows.at(i)->y() > rows.at(i - 1)->y());
    // The first row has to start near the top. The comparison of neighbours above would also pass
    // for a stack pushed to the middle or bottom of the frame.
    QVERIFY(rows.first()->y() < 60);
    // Each row says the number that the table and the print give it, also
    // after a row above it went.
    QStringList labels;
    // Only labels with this dynamic property hold a row's text; other labels in the frame are
    // passed over.
    for (QLabel *label : history->findChildren<QLabel *>())
        if (label->property("IsHistoryItemName").toBool())
            labels << label->text();
    QCOMPARE(labels, QStringList({ "1 辅助线", "2 比例尺", "3 夹角", "4 圆点直线" }));
    // The panel's delete button acts on the element shown, which is still the circle-point line,
    // so the ruler in row 1 has to be selected first.
    clickRow(1);
    prop<QPushButton>("m_btnDelete_ItemProperty")->click();
    labels.clear();
    for (QLabel *label : history->findChildren<QLabel *>())
        if (label->property("IsHistoryItemName").toBool())
            labels << label->text();
    QCOMPARE(labels, QStringList({ "1 辅助线", "2 夹角", "3 圆点直线" }));
    // Row index 2 of the table is the third element left after the deletion, and its first two
    // cells are number and name. The circle-point line was 4 before and has to be 3 here as in the
    // record.
    QCOMPARE(operation->report()->measurementTable().cells().at(2).mid(0, 2), QStringList({ "3", "圆点直线" }));
    // No tool stays highlighted in the menu bar.
    for (const char *name : { "m_btnLine_MenuBar", "m_btnScaleLine_MenuBar", "m_btnAngle_MenuBar",
                              "m_btnCircleLine_MenuBar" })
        QVERIFY(!window->findChild<QPushButton *>(name)->property("IsSelected").toBool());
}

void tst_Panels::rowPressSelectsOnCanvas_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
}

void tst_Panels::rowPressSelectsOnCanvas()
{
    QFETCH(int, button);
    LineItem *line = drawLine(QPointF(-200, -150), QPointF(-100, -50));
    AngleItem *angle = drawAngle(QPointF(50, 50));
    // Drawing the angle took the selection from the line. This makes sure that the colour seen
    // after the click comes from the click.
    QCOMPARE(line->elementColor(), kNormal);
    QSignalSpy selected(history, &HistoryFrame::signal_OnElementSelected);
    HistoryItem *first = history->rows().first();
    auto *label = first->findChild<QLabel *>();
    TestSupport::click(label, QPoint(5, 5), Qt::MouseButton(button));
    QCOMPARE(selected.count(), 1);
    QCOMPARE(line->elementColor(), kSelected);
    QCOMPARE(angle->elementColor(), kNormal);
    QCOMPARE(highlightedRow(), 0);
    QCOMPARE(prop<QLabel>("m_qlTittle_ItemProperty")->text(), QString("属性--辅助线"));
}

void tst_Panels::checkBoxHidesWithoutSelecting()
{
    LineItem *line = drawLine(QPointF(-200, -150), QPointF(-100, -50));
    AngleItem *angle = drawAngle(QPointF(50, 50));
    QSignalSpy selected(history, &HistoryFrame::signal_OnElementSelected);
    QSignalSpy visible(history, &HistoryFrame::signal_OnElementVisibleChanged);
    auto *check = history->rows().first()->findChild<QCheckBox *>();
    TestSupport::click(check, QPoint(9, 9));
    QCOMPARE(visible.count(), 1);
    // Argument 1 of the signal is the new visibility: false for this first click, true for the
    // second one below.
    QCOMPARE(visible.at(0).at(1).toBool(), false);
    QVERIFY(!line->isVisible());
    // The angle stays the current element on the canvas, the record and the
    // panel: the check box only shows or hides.
    QCOMPARE(highlightedRow(), 1);
    QCOMPARE(selected.count(), 0);
    QCOMPARE(angle->elementColor(), kSelected);
    QCOMPARE(prop<QLabel>("m_qlTittle_ItemProperty")->text(), QString("属性--夹角"));
    TestSupport::click(check, QPoint(9, 9));
    QVERIFY(line->isVisible());
    QCOMPARE(visible.at(1).at(1).toBool(), true);
}

void tst_Panels::canvasSelectionMovesHighlight()
{
    drawLine(QPointF(-200, -150), QPointF(-100, -50));
    AngleItem *angle = drawAngle(QPointF(50, 50));
    drawScaleLine(QPointF(100, -150), QPointF(200, -50));
    QCOMPARE(highlightedRow(), 2);
    // The click lands 40 units below the vertex instead of on it, and must still select the angle
    // and move the highlight from the ruler's row back to the angle's.
    click(angle->mapToScene(angle->vertex()) + QPointF(0, 40));
    QCOMPARE(highlightedRow(), 1);
    QCOMPARE(angle->elementColor(), kSelected);
    // A selection without a row leaves the highlight alone.
    history->slot_OnElementSelected(nullptr);
    QCOMPARE(highlightedRow(), 1);
}

void tst_Panels::clearLeavesOnlyTitle()
{
    LineItem *line = drawLine(QPointF(-200, -150), QPointF(-100, -50));
    AngleItem *angle = drawAngle(QPointF(50, 50));
    tool("m_btnClear_MenuBar");
    QVERIFY(history->rows().isEmpty());
    // Nothing of the cleared plan is known to the record any more.
    QVERIFY(!history->rowOf(line));
    // The test does not dereference line or angle after the clear; it only hands their addresses
    // to rowOf(), which has to answer null.
    QVERIFY(!history->rowOf(angle));
    // Counts the row widgets themselves, so a row that was taken off the list but is still a child
    // of the frame fails here although rows() is empty.
    QCOMPARE(history->findChildren<HistoryItem *>().size(), 0);
    QVERIFY(visibleSections().isEmpty());
    // A fresh list afterwards.
    TestSupport::answerNextFileDialog(dir.filePath("image.png"));
    // The answer has to be arranged before this press brings up the file dialog. The clear has to
    // come earlier still, because the open button refuses while an image is loaded.
    tool("m_btnOpen_MenuBar");
    drawAngle(QPointF(0, 0));
    QCOMPARE(rowTexts(), QStringList("夹角"));
}

void tst_Panels::propertySections_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("sections");
    QTest::newRow("auxiliary line") << int(ElementType::Line) << "属性--辅助线" << QStringList({ "name", "scale", "width", "length", "delete" });
    // Circle serves only to choose the drawing step in the test. The element that results is a
    // line with two circles, and the panel shows it with the same sections as an auxiliary line.
    QTest::newRow("circle-point line") << int(ElementType::Circle) << "属性--圆点直线" << QStringList({ "name", "scale", "width", "length", "delete" });
    QTest::newRow("scale line") << int(ElementType::ScaleLine) << "属性--比例尺" << QStringList({ "name", "width", "ruler", "length", "delete" });
    QTest::newRow("angle") << int(ElementType::Angle) << "属性--夹角" << QStringList({ "name", "angle", "width", "delete" });
}

void tst_Panels::propertySections()
{
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QStringList, sections);
    // Before anything is drawn the panel has its bare title and no section, which is also the
    // state it must return to after a deletion or a clear.
    QCOMPARE(prop<QLabel>("m_qlTittle_ItemProperty")->text(), QString("属性"));
    QVERIFY(visibleSections().isEmpty());
    // The case numbers have to equal the ElementType values that the data rows pass. A value that
    // matches none of them draws an angle.
    switch (kind) {
    case 102: drawLine(QPointF(-100, -100), QPointF(0, 0)); break;
    case 103: drawCirclePointLine(QPointF(-100, -100), QPointF(0, 0)); break;
    case 104: drawScaleLine(QPointF(-100, -100), QPointF(0, 0)); break;
    default: drawAngle(QPointF(0, 0));
    }
    QCOMPARE(prop<QLabel>("m_qlTittle_ItemProperty")->text(), title);
    QCOMPARE(visibleSections(), sections);
}

void tst_Panels::eachKindShowsOnlyItsOwnSections_data()
{
    // An index into the list `kinds` that the test fills in, so the rows here and the drawing
    // steps there have to keep the same order.
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("sections");
    const QStringList line{ "name", "scale", "width", "length", "delete" };
    QTest::newRow("auxiliary line") << 0 << "属性--辅助线" << line;
    QTest::newRow("circle-point line") << 1 << "属性--圆点直线" << line;
    QTest::newRow("ruler") << 2 << "属性--比例尺" << QStringList({ "name", "width", "ruler", "length", "delete" });
    QTest::newRow("angle") << 3 << "属性--夹角" << QStringList({ "name", "angle", "width", "delete" });
    QTest::newRow("lines angle") << 4 << "属性--两线夹角" << QStringList({ "name", "reading", "width", "delete" });
    QTest::newRow("osteotomy") << 5 << "属性--截骨规划" << QStringList({ "name", "reading", "plan", "width", "delete" });
    // A confirmed three-point circle, waiting for the line's second circle.
    QTest::newRow("vertex circle") << 6 << "属性--顶点圆" << QStringList({ "width", "delete" });
}

// Each kind shown right after every other kind: only its own sections are
// up, and the name box holds its own name, never the one shown before.
void tst_Panels::eachKindShowsOnlyItsOwnSections()
{
    QFETCH(int, shown);
    QFETCH(QString, title);
    QFETCH(QStringList, sections);
    QList<IItemQGraphics *> kinds;
    // The positions are chosen for the clicks further down: this line and the ruler are picked for
    // the angle between lines, the circle-point line and the ruler again for the osteotomy.
    kinds << drawLine(QPointF(-300, -200), QPointF(-200, -120));
    kinds << drawCirclePointLine(QPointF(-20, -220), QPointF(20, 220));
    ScaleLineItem *ruler = drawScaleLine(QPointF(-80, 60), QPointF(80, 60));
    kinds << ruler << drawAngle(QPointF(-250, 100));
    fx->key(Qt::Key_7);
    // The middle of the auxiliary line, (-250, -160), and then (-60, 60) on the ruler that runs
    // along y = 60: the two lines between which the tool measures.
    click(QLineF(QPointF(-300, -200), QPointF(-200, -120)).pointAt(0.5));
    click(QPointF(-60, 60));
    kinds << plan->elements().last();
    fx->key(Qt::Key_8);
    // The circle-point line runs from (-20, -220) to (20, 220), so x = y / 11 and at y = -200 the
    // point is about (-18.2, -200). The next click takes the ruler, and the last two give the tool
    // its remaining points.
    click(QPointF(-18.2, -200));
    click(QPointF(-50, 60));
    click(QPointF(55, 78));
    click(QPointF(-55, 92));
    kinds << plan->elements().last();
    // Also proves that each tool got what it needed. A click that missed its line would leave a
    // row out here, instead of shifting the indexes in `kinds` unnoticed.
    QCOMPARE(rowTexts(), QStringList({ "辅助线", "圆点直线", "比例尺", "夹角", "两线夹角", "截骨规划" }));
    // The ruler named in its own box: no other kind may show that name.
    clickRow(2);
    auto *name = prop<QLineEdit>("m_leName_ItemProperty");
    name->setFocus();
    for (const QChar c : QStringLiteral("平台")) {
        // QTest::keyClicks() passes characters on as Latin-1, which has no Chinese ones. A key
        // event made by hand carries the character as its text, and the line edit inserts that.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(name, &key);
    }
    // Return commits the typed text as the element's name; the next check reads it from the ruler
    // itself, not from the box.
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(ruler->name(), QString("平台"));
    fx->key(Qt::Key_5);
    // The three points lie on a circle about (240, -150) with radius 40: one to its left, one
    // above it and one to its right.
    for (const QPointF &p : { QPointF(200, -150), QPointF(240, -190), QPointF(280, -150) })
        click(p);
    QCOMPARE(plan->pendingCircles().size(), 1);
    SelectCircleItem *circle = plan->pendingCircles().first();
    // Confirming leaves the circle pending, since the line still needs its second one. That is the
    // only moment at which a lone vertex circle can be shown, so this has to come after the other
    // elements are complete.
    CanvasFixture::confirm(circle);
    QCOMPARE(fx->status(), QString("请继续添加第二个顶点圆，双击圆内后确定！"));
    kinds << circle;

    // Selects through the record where the element has a row. The pending circle has none:
    // indexOf() gives -1 for it, and the selection goes straight to the operation slot.
    auto show = [&](IItemQGraphics *e) {
        const int row = history->rows().indexOf(history->rowOf(e));
        if (row >= 0)
            clickRow(row);
        else
            operation->slot_OnElementSelected(e);
    };
    IItemQGraphics *element = kinds.at(shown);
    // One data row shows its element six times, once after each of the other kinds, so a section
    // left standing by any of them is found and named in the failure message.
    for (IItemQGraphics *before : qAsConst(kinds)) {
        if (before == element)
            continue;
        show(before);
        QCOMPARE(property->shownElement(), before);
        show(element);
        const QString after = QString("after %1").arg(ElementKinds::name(before));
        QCOMPARE(property->shownElement(), element);
        QVERIFY2(prop<QLabel>("m_qlTittle_ItemProperty")->text() == title, qPrintable(after));
        QVERIFY2(visibleSections() == sections,
                 qPrintable(after + ": " + visibleSections().join(',')));
        if (sections.contains("name")) {
            QCOMPARE(name->text(), element->name());
            QCOMPARE(name->placeholderText(), ElementKinds::name(element));
        }
        // The slider acts on what is shown.
        QSignalSpy widths(property, &ItemPropertyFrame::signal_OnLineWidthChanged);
        auto *slider = prop<QSlider>("m_qsLineWidth_ItemProperty");
        // Picks a value that differs from the present one, because QSlider::setValue() emits
        // nothing when the value stays the same. The spy is new in each turn, so exactly one
        // signal is expected.
        slider->setValue(slider->value() == 5 ? 4 : 5);
        QCOMPARE(widths.count(), 1);
        QCOMPARE(widths.at(0).at(0).value<IItemQGraphics *>(), element);
    }
}

void tst_Panels::lineWidthSlider()
{
    LineItem *line = drawLine(QPointF(-100, -100), QPointF(0, 0));
    QSignalSpy widths(property, &ItemPropertyFrame::signal_OnLineWidthChanged);
    auto *slider = prop<QSlider>("m_qsLineWidth_ItemProperty");
    auto *label = prop<QLabel>("m_qlLineWidthValue_ItemProperty");
    // 3 is the width a new line starts with.
    QCOMPARE(slider->value(), 3);
    slider->setValue(5);
    QCOMPARE(widths.count(), 1);
    QCOMPARE(widths.at(0).at(1).toInt(), 5);
    QCOMPARE(label->text(), QString("5 像素"));
    QCOMPARE(line->lineWidth(), 5);
    // Showing an element of width 4 is silent.
    AngleItem *angle = drawAngle(QPointF(100, 100));
    angle->setLineWidth(4);
    // Drops what was recorded so far, so that the count below covers only the new selection of the
    // angle.
    widths.clear();
    // The width was set on the item directly and not through the panel; selecting the angle again
    // makes the panel read it. Were the slider's own change passed on as an edit, the spy would
    // count it.
    operation->slot_OnElementSelected(angle);
    QCOMPARE(slider->value(), 4);
    QCOMPARE(label->text(), QString("4 像素"));
    QCOMPARE(widths.count(), 0);
    // The widths differ on screen too: the line is drawn thicker than before.
    QCOMPARE(line->lineWidth(), 5);
}

void tst_Panels::angleSpinBoxAndFollower()
{
    AngleItem *angle = drawAngle(QPointF(0, -100));
    auto *spin = prop<QDoubleSpinBox>("m_qsAngle_ItemProperty");
    // A newly drawn angle starts at 60 degrees.
    QCOMPARE(spin->value(), 60.0);
    spin->setValue(45.5);
    QCOMPARE(angle->angle(), 45.5);
    QCOMPARE(angle->angleText(), QString("45.5°"));
    // Dragging the vertex updates the box, without turning the figure again.
    const QPointF v = angle->mapToScene(angle->vertex());
    const QPointF p1 = angle->mapToScene(angle->firstEnd());
    TestSupport::move(view->viewport(), at(v + QPointF(1, 1)));
    // The pointer comes from a neighbouring point, so this is a real movement onto the vertex and
    // the item can react to the hover before the press.
    TestSupport::move(view->viewport(), at(v));
    drag(v, v + QPointF(25, 10));
    // A box that rounds to one decimal can be off by up to 0.05; the extra 0.001 leaves room for
    // floating-point error.
    QVERIFY(std::fabs(spin->value() - angle->angle()) < 0.051);
    // Guards against a drag that missed the vertex, after which box and item would agree without
    // having changed.
    QVERIFY(std::fabs(angle->angle() - 45.5) > 0.5);
    // The first end has to stay where it was. If the box's new value came back to the item as an
    // edit, the figure would be turned and this point would move.
    QVERIFY(QLineF(angle->mapToScene(angle->firstEnd()), p1).length() < 1e-6);
}

void tst_Panels::angleBeyond180ShowsWhatIsMeasured()
{
    AngleItem *angle = drawAngle(QPointF(0, -100));
    auto *spin = prop<QDoubleSpinBox>("m_qsAngle_ItemProperty");
    // Sides opened by 270 degrees stand 360 - 270 = 90 degrees apart. The item measures that
    // smaller angle, and the box gives up the typed number for it.
    spin->setValue(270);
    QVERIFY(std::fabs(angle->angle() - 90) < 1e-6);
    QCOMPARE(spin->value(), 90.0);
}

void tst_Panels::equalSidedSwitch()
{
    AngleItem *angle = drawAngle(QPointF(0, -100));
    auto *sw = property->findChild<SwitchButton *>();
    TestSupport::click(sw, QPoint(5, 5));
    QVERIFY(angle->isEqualSided());
    // Another angle shown: the switch shows that angle's own state, silently.
    QSignalSpy toggled(sw, &SwitchButton::signal_OnCheckedChanged);
    AngleItem *second = drawAngle(QPointF(-200, 0));
    // The first angle's switch is still on, so this fails if the panel keeps the previous
    // element's state.
    QVERIFY(!sw->isChecked());
    QVERIFY(!second->isEqualSided());
    QVERIFY(angle->isEqualSided());
    operation->slot_OnElementSelected(angle);
    QVERIFY(sw->isChecked());
    operation->slot_OnElementSelected(second);
    QVERIFY(!sw->isChecked());
    // Covers the drawing of the second angle and both selections. Had the switch emitted while it
    // was set to the shown state, the panel could have passed it on as the user's wish.
    QCOMPARE(toggled.count(), 0);
    // Toggling acts on the shown angle only.
    TestSupport::click(sw, QPoint(5, 5));
    QVERIFY(second->isEqualSided());
    TestSupport::click(sw, QPoint(5, 5));
    QVERIFY(!second->isEqualSided());
    QVERIFY(angle->isEqualSided());
    // With a line shown the switch reaches no angle.
    drawLine(QPointF(100, 100), QPointF(150, 150));
    // Sent straight to the switch although the angle section is hidden while a line is shown. The
    // angle shown last must not be changed by it.
    TestSupport::click(sw, QPoint(5, 5));
    QVERIFY(!second->isEqualSided());
}

void tst_Panels::crossingRatioInAndOut()
{
    drawScaleLine(QPointF(0, 50), QPointF(100, 50));
    LineItem *line = drawCirclePointLine(QPointF(0, 0), QPointF(100, 100));
    ScalePropertyItem *editor = property->findChild<ScalePropertyItem *>();
    // The line crosses the ruler in its middle, (50, 50). The tolerance of one percent covers the
    // rounding of the pointer positions to pixels.
    QVERIFY(std::fabs(editor->scaleValue() - 50) < 1.0);
    QSignalSpy scale(property, &ItemPropertyFrame::signal_OnScaleValueChanged);
    // With this button chosen the second circle stays and the first one moves. Without it, as in
    // typedRatioOffTheImageMovesNothing(), it is the other way round.
    auto *stop = editor->findChild<QRadioButton *>("m_qrStop_ScaleProperty");
    QTest::mouseClick(stop, Qt::LeftButton, {}, QPoint(5, stop->height() / 2));
    const QList<SelectCircleItem *> circles = plan->circlesOf(line);
    const QPointF first = circles.at(0)->pos(), second = circles.at(1)->pos();
    // 25 percent of a ruler from (0, 50) to (100, 50) is the point (25, 50). With the second
    // circle held, the first one has to move until the line passes through that point.
    editor->findChild<QDoubleSpinBox *>()->setValue(25);
    QCOMPARE(scale.count(), 1);
    // The signal carries a fraction, not the percentage in the box, so 25 arrives as 0.25. The
    // argument after it is 1 while the stop button is chosen.
    QCOMPARE(scale.at(0).at(1).toDouble(), 0.25);
    QCOMPARE(scale.at(0).at(2).toInt(), 1);
    // The end stays, the first circle moved; the editor shows where the line
    // now crosses: the typed value.
    QCOMPARE(circles.at(1)->pos(), second);
    QVERIFY(circles.at(0)->pos() != first);
    QVERIFY(std::fabs(editor->scaleValue() - 25.0) <= 0.01);
    const QString broken = editorAgreesWithCanvas();
    QVERIFY2(broken.isEmpty(), qPrintable(broken));
    // A ratio for another element does not reach the editor.
    property->slot_OnLinesScaleChanged(plan->rulers().first(), 0.9);
    // The ruler is not the element shown, so the claim that it crosses nothing must neither clear
    // the number nor disable the editor.
    property->slot_OnLineCrossingChanged(plan->rulers().first(), false, 0, false, QString());
    QVERIFY(std::fabs(editor->scaleValue() - 25.0) <= 0.01);
    QVERIFY(editor->hasCrossing());
}

namespace {
// Each value is one branch of the switch in crossingFollowsTheCanvas(); it travels through the
// data table as an int.
enum CrossingCase {
    CircleDragAfterRuler, RulerBodyDrag, RulerEndDrag, HiddenRulerCircleDrag, RulerDeleted, LineCrossingNothing,
    AuxiliaryLineAcross
};
} // namespace

void tst_Panels::crossingFollowsTheCanvas_data()
{
    QTest::addColumn<int>("action");
    QTest::newRow("circle dragged after the ruler was selected") << int(CircleDragAfterRuler);
    QTest::newRow("ruler dragged by its body") << int(RulerBodyDrag);
    QTest::newRow("ruler end dragged") << int(RulerEndDrag);
    QTest::newRow("ruler hidden, circle dragged, ruler shown") << int(HiddenRulerCircleDrag);
    QTest::newRow("ruler deleted") << int(RulerDeleted);
    QTest::newRow("a line that crosses nothing, then the first line") << int(LineCrossingNothing);
    QTest::newRow("auxiliary line across the ruler") << int(AuxiliaryLineAcross);
}

// Whatever the order of the user's actions, the ratio editor shows where the
// shown line crosses a visible ruler on the canvas now, or no number at all.
void tst_Panels::crossingFollowsTheCanvas()
{
    QFETCH(int, action);
    ScaleLineItem *ruler = drawScaleLine(QPointF(-120, -80), QPointF(120, 80));
    LineItem *line = drawCirclePointLine(QPointF(-20, -120), QPointF(20, 120));
    const QList<SelectCircleItem *> circles = plan->circlesOf(line);
    QCOMPARE(property->shownElement(), static_cast<IItemQGraphics *>(line));
    QString broken = editorAgreesWithCanvas();
    QVERIFY2(broken.isEmpty(), qPrintable(broken));
    // Ruler and line both have their middle at (0, 0), so they halve each other and every action
    // starts from 50 percent.
    QVERIFY(std::fabs(ratioBox()->value() - 50.0) < 0.5);
    QVERIFY(ratioBox()->isEnabled());

    QWidget *vp = view->viewport();
    // Returns the verdict reached while the button is still down. The release comes after the
    // check, so an update made only at the end of a drag would not pass.
    auto midDrag = [&](const QPointF &from, const QPointF &to) {
        // Hover first, as a hand does: the ends of a ruler react to it.
        TestSupport::move(vp, at(from));
        TestSupport::press(vp, at(from));
        TestSupport::move(vp, at((from + to) / 2));
        TestSupport::move(vp, at(to));
        // The line is still the one shown: it follows live.
        const QString live = editorAgreesWithCanvas();
        TestSupport::release(vp, at(to));
        return live;
    };

    switch (action) {
    case CircleDragAfterRuler:
        clickRow(0);
        QCOMPARE(property->shownElement(), static_cast<IItemQGraphics *>(ruler));
        // The panel shows the ruler at this point. Dragging a circle has to bring the line back,
        // as the checks after the switch expect a line, and with the ratio of its new position.
        drag(circles.at(0)->pos(), circles.at(0)->pos() + QPointF(-60, 0));
        break;
    case RulerBodyDrag:
        broken = midDrag(QPointF(60, 40), QPointF(60, 90));
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
        // The ratio must have left the middle clearly. If the drag had moved nothing, editor and
        // canvas would agree without proving anything.
        QVERIFY(std::fabs(ratioBox()->value() - 50.0) > 5);
        clickRow(1);
        break;
    case RulerEndDrag:
        // The ruler rises 80 over 120, so (117, 78) lies on it, since 117 × 2 / 3 = 78. It is
        // about 3.6 units from the end at (120, 80), near enough to take hold of the end and not
        // the body.
        broken = midDrag(QPointF(117, 78), QPointF(117, 10));
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
        clickRow(1);
        break;
    case HiddenRulerCircleDrag: {
        auto *check = history->rows().at(0)->findChild<QCheckBox *>();
        TestSupport::click(check, QPoint(9, 9));
        QVERIFY(!ruler->isVisible());
        broken = editorAgreesWithCanvas();
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
        QCOMPARE(ratioBox()->text(), QString("无交点"));
        // The circle moves while no ruler is visible, so no ratio can be shown for the new
        // position yet. It has to be worked out when the ruler comes back; the number from before
        // the hiding would be wrong.
        drag(circles.at(1)->pos(), circles.at(1)->pos() + QPointF(50, 0));
        TestSupport::click(check, QPoint(9, 9));
        QVERIFY(ruler->isVisible());
        break;
    }
    case RulerDeleted:
        clickRow(0);
        QTest::mouseClick(prop<QPushButton>("m_btnDelete_ItemProperty"), Qt::LeftButton);
        // The same index as two lines above but another element: with the ruler gone, the line has
        // moved up from row 1 to row 0.
        clickRow(0);
        QCOMPARE(ratioBox()->text(), QString("无交点"));
        break;
    case LineCrossingNothing: {
        // This line starts at x = 180, beyond the ruler's right end at x = 120, so the two cannot
        // meet.
        LineItem *other = drawCirclePointLine(QPointF(180, -200), QPointF(260, -150));
        QCOMPARE(property->shownElement(), static_cast<IItemQGraphics *>(other));
        broken = editorAgreesWithCanvas();
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
        QVERIFY(!ratioBox()->isEnabled());
        // Back to the first line. The disabled state and the words left by the other one must give
        // way to its ratio.
        clickRow(1);
        break;
    }
    case AuxiliaryLineAcross:
        // The line passes through (0, 0), the middle of the ruler. Having no circles, it is
        // checked against the ends that drawLine() stored.
        drawLine(QPointF(-90, 30), QPointF(90, -30));
        QVERIFY(editor()->hasCrossing());
        // Read, not set: an auxiliary line has no circle to move.
        QVERIFY(!ratioBox()->isEnabled());
        break;
    }
    // Has to stand before the next line, which reads through the pointer.
    QVERIFY(property->shownElement());
    QCOMPARE(property->shownElement()->elementType(), int(ElementType::Line));
    broken = editorAgreesWithCanvas();
    QVERIFY2(broken.isEmpty(), qPrintable(broken));
}

void tst_Panels::typedRatioOffTheImageMovesNothing()
{
    // A ruler at a shallow angle to the line: close to its crossing with the
    // fixed end's height, a small change of ratio throws the other end far.
    ScaleLineItem *ruler = drawScaleLine(QPointF(-100, -81), QPointF(200, 189));
    LineItem *line = drawCirclePointLine(QPointF(0, 0), QPointF(100, 100));
    const QList<SelectCircleItem *> circles = plan->circlesOf(line);
    const QPointF first = circles.at(0)->pos(), second = circles.at(1)->pos();
    const double before = ratioBox()->value();
    QVERIFY(ratioBox()->isEnabled());
    // The ratio at which the line from the first circle would cross the ruler
    // 1.2 px below it: the second circle would land about 900 px to the left.
    const QLineF r = rulerEnds(ruler);
    // The part of the ruler's height at which y = 1.2 is reached, in percent. With the ends at
    // (-100, -81) and (200, 189) it is 100 × (1.2 + 81) / 270, about 30.4.
    const double percent = 100.0 * (1.2 - r.p1().y()) / (r.p2().y() - r.p1().y());
    QSignalSpy scale(property, &ItemPropertyFrame::signal_OnScaleValueChanged);
    ratioBox()->setValue(percent);
    // The panel does pass the number on; it is turned down after that, which is why neither circle
    // may have moved.
    QCOMPARE(scale.count(), 1);
    QCOMPARE(circles.at(0)->pos(), first);
    QCOMPARE(circles.at(1)->pos(), second);
    auto *status = window->findChild<QLabel *>("m_qlStatus_MainGuide");
    QCOMPARE(status->text(), QString("比例超出影像范围，未移动顶点圆！"));
    QCOMPARE(status->property("IsCorrect").toBool(), false);
    // The refused number must not stay in the box: it shows again where the line crosses now.
    QCOMPARE(ratioBox()->value(), before);
    QString broken = editorAgreesWithCanvas();
    QVERIFY2(broken.isEmpty(), qPrintable(broken));

    // A ratio whose circle stays on the image: the line then crosses there.
    const double inside = 100.0 * (60.0 - r.p1().y()) / (r.p2().y() - r.p1().y());
    // Here the number is 100 × (60 + 81) / 270, about 52.2, which puts the crossing near (56.7,
    // 60). A line from (0, 0) through that point reaches y = 100 at about x = 94.4, so the second
    // circle moves from (100, 100) a few pixels to the left.
    ratioBox()->setValue(inside);
    QCOMPARE(circles.at(0)->pos(), first);
    QVERIFY(circles.at(1)->pos() != second);
    // The circle slides sideways only and keeps its height, which is what settles the one position
    // that fits a ratio.
    QCOMPARE(circles.at(1)->pos().y(), second.y());
    broken = editorAgreesWithCanvas();
    QVERIFY2(broken.isEmpty(), qPrintable(broken));
    QVERIFY(std::fabs(ratioBox()->value() - inside) <= 0.01);
}

void tst_Panels::wheelEditsOnlyAFocusedControl_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("ratio editor") << "m_qsScale_ScaleProperty";
    QTest::newRow("angle box") << "m_qsAngle_ItemProperty";
    QTest::newRow("line-width slider") << "m_qsLineWidth_ItemProperty";
}

// A wheel turned over the panel only scrolls past its controls; a control
// that the user has clicked into takes it as usual.
void tst_Panels::wheelEditsOnlyAFocusedControl()
{
    QFETCH(QString, control);
    drawScaleLine(QPointF(0, 50), QPointF(100, 50));
    LineItem *line = drawCirclePointLine(QPointF(0, 0), QPointF(100, 100));
    // The angle box is up only while an angle is shown. For the other two controls the
    // circle-point line drawn last is the right element.
    if (control == "m_qsAngle_ItemProperty")
        drawAngle(QPointF(-150, -100));
    auto *widget = prop<QWidget>(qPrintable(control));
    QVERIFY(widget->isVisible() && widget->isEnabled());
    const QList<SelectCircleItem *> circles = plan->circlesOf(line);
    const QPointF second = circles.at(1)->pos();
    QSignalSpy widths(property, &ItemPropertyFrame::signal_OnLineWidthChanged);
    QSignalSpy scale(property, &ItemPropertyFrame::signal_OnScaleValueChanged);
    // The data rows name spin boxes or the slider and nothing else, so what is not a spin box can
    // be cast to a slider.
    auto valueOf = [&] {
        if (auto *spin = qobject_cast<QDoubleSpinBox *>(widget))
            return spin->value();
        return double(static_cast<QSlider *>(widget)->value());
    };
    const double before = valueOf();
    auto wheel = [&] {
        // As the window system sends it: to the widget under the pointer.
        const QPoint pos = widget->rect().center();
        // Over a spin box the pointer is on the line edit inside it, while the slider has no child
        // there and gets the event itself. The position is then given in the coordinates of
        // whichever widget receives it.
        QWidget *target = widget->childAt(pos) ? widget->childAt(pos) : widget;
        const QPoint local = target->mapFrom(widget, pos);
        // An angle delta of 120 is one notch of an ordinary wheel, turned away from the user.
        QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // notify() keeps the event spontaneous, as sendEvent() would not: a
        // wheel from the window system may give focus, and it passes on from
        // the box's text to the box.
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(target, &event);
    };
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The canvas holds the focus at the start, so the three notches meet a control that the user
    // has not clicked into. hasFocus() below also makes sure that the wheel itself did not give it
    // the focus.
    view->setFocus();
    for (int i = 0; i < 3; ++i)
        wheel();
    QCOMPARE(valueOf(), before);
    QVERIFY(!widget->hasFocus());
    QCOMPARE(widths.count(), 0);
    QCOMPARE(scale.count(), 0);
    QCOMPARE(circles.at(1)->pos(), second);

    // With the focus on the control one notch must change the value, which shows that the events
    // sent above were able to do so.
    widget->setFocus();
    wheel();
    QVERIFY(valueOf() != before);
}

// With a plan of forty elements the record scrolls: the window stays on the
// screen with its status line, and every row can be reached and clicked.
void tst_Panels::longRecordScrolls()
{
    const QRect screen = window->screen()->availableGeometry();
    window->showMaximized();
    // Maximising takes effect through later events, so the size is polled instead of read once.
    QTRY_COMPARE(window->size(), screen.size());
    QVERIFY2(window->frameGeometry().height() <= screen.height(),
             qPrintable(QString("%1 px on a screen of %2").arg(window->frameGeometry().height()).arg(screen.height())));
    QList<AngleItem *> angles;
    // A small canvas on this screen: the angles overlap, which is fine.
    const QPointF middle = view->mapToScene(view->viewport()->rect().center());
    for (int i = 0; i < 40; ++i) {
        angles << drawAngle(middle + QPointF(-80 + (i % 5) * 40, -120 + (i / 5) * 30));
        // Lets the layout take in the new row before the height is read. A window pushed beyond
        // the screen by its record is then caught at the row that did it.
        QApplication::processEvents();
        QVERIFY2(window->height() <= screen.height(), qPrintable(QString("%1 px with %2 rows").arg(window->height()).arg(i + 1)));
    }
    auto *status = window->findChild<QLabel *>("m_qlStatus_MainGuide");
    QVERIFY(status->isVisible());
    // Being visible is not enough, as a widget can lie outside the window's edge. The label's
    // rectangle is mapped into the window and has to fit in it completely.
    QVERIFY(QRect(QPoint(), window->size()).contains(QRect(status->mapTo(window, QPoint()), status->size())));
    const auto &rows = history->rows();
    QCOMPARE(rows.size(), 40);
    auto *scroll = history->findChild<QScrollArea *>();
    QVERIFY(scroll);
    QVERIFY(scroll->verticalScrollBar()->isVisible());
    auto inView = [&](HistoryItem *row) {
        // Mapped into the viewport, the row must lie inside completely; one that is cut at the
        // edge does not count as in view.
        const QRect r(row->mapTo(scroll->viewport(), QPoint()), row->size());
        return scroll->viewport()->rect().contains(r);
    };
    // Adding an element scrolls to its row, so the last one is in view and the first has gone off
    // the top.
    QVERIFY(inView(rows.last()));
    QVERIFY(!inView(rows.first()));
    QSignalSpy selected(history, &HistoryFrame::signal_OnElementSelected);
    TestSupport::click(rows.last()->findChild<QLabel *>(), QPoint(5, 5));
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.last().at(0).value<IItemQGraphics *>(), static_cast<IItemQGraphics *>(angles.last()));

    // Scrolled back with the wheel, the first row is reached and clicked.
    const QPoint inList = scroll->viewport()->rect().center();
    // At most 40 notches. A list that does not scroll leaves the loop that way and fails at the
    // check below, instead of running for ever.
    for (int i = 0; i < 40 && !inView(rows.first()); ++i) {
        QWheelEvent event(inList, scroll->viewport()->mapToGlobal(inList), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(scroll->viewport(), &event);
    }
    QVERIFY(inView(rows.first()));
    TestSupport::click(rows.first()->findChild<QLabel *>(), QPoint(5, 5));
    QCOMPARE(selected.last().at(0).value<IItemQGraphics *>(), static_cast<IItemQGraphics *>(angles.first()));
    QCOMPARE(angles.first()->elementColor(), kSelected);

    // Selected on the canvas, the last row comes back into view.
    operation->slot_OnElementSelected(angles.last());
    QVERIFY(inView(rows.last()));
    QVERIFY(!inView(rows.first()));
}

void tst_Panels::lengthOfEveryLine_data()
{
    QTest::addColumn<bool>("ruler");
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("b");
    QTest::newRow("horizontal line") << false << QPointF(-100, 20) << QPointF(100, 20);
    QTest::newRow("vertical line") << false << QPointF(30, -120) << QPointF(30, 110);
    QTest::newRow("diagonal line, lower left to upper right") << false << QPointF(-60, 80) << QPointF(60, -80);
    // Both ends fall on one point. A line must still come of it, and its length reads 0.0.
    QTest::newRow("zero length") << false << QPointF(10, 10) << QPointF(10, 10);
    QTest::newRow("diagonal scale line") << true << QPointF(-90, -40) << QPointF(117, 53);
}

// The length shown is the distance between the ends as drawn, in image
// pixels, to one decimal.
void tst_Panels::lengthOfEveryLine()
{
    QFETCH(bool, ruler);
    QFETCH(QPointF, a);
    QFETCH(QPointF, b);
    if (ruler)
        drawScaleLine(a, b);
    else
        drawLine(a, b);
    // The expected length comes from the pixels the pointer really used. The lower-left to
    // upper-right line, for example, spans 120 by 160 and gives the square root of 40000, 200.0.
    const QLineF drawn(view->mapToScene(at(a)), view->mapToScene(at(b)));
    QVERIFY(prop<QWidget>("m_qfLength_ItemProperty")->isVisible());
    QCOMPARE(prop<QLabel>("m_qlLengthValue_ItemProperty")->text(), QString("%1 像素").arg(drawn.length(), 0, 'f', 1));
}

// Calibrated on a 200-pixel line as 50 mm, a 300-pixel line reads 75.0 mm;
// the scale outlives the reference line and goes with the image.
void tst_Panels::calibrateAndRead()
{
    LineItem *reference = drawLine(QPointF(-100, -100), QPointF(100, -100));
    auto *length = prop<QLabel>("m_qlLengthValue_ItemProperty");
    QCOMPARE(length->text(), QString("200.0 像素"));
    prop<QDoubleSpinBox>("m_qsRealLength_ItemProperty")->setValue(50);
    QTest::mouseClick(prop<QPushButton>("m_btnCalibrate_ItemProperty"), Qt::LeftButton);
    auto *status = window->findChild<QLabel *>("m_qlStatus_MainGuide");
    QCOMPARE(status->text(), QString("标定完成：1 像素 = 0.25 毫米"));
    QCOMPARE(status->property("IsCorrect").toBool(), true);
    QCOMPARE(length->text(), QString("50.0 毫米"));
    drawLine(QPointF(-150, 50), QPointF(150, 50));
    QCOMPARE(length->text(), QString("75.0 毫米"));

    // A zero-length line cannot calibrate: the scale stays.
    drawLine(QPointF(0, 100), QPointF(0, 100));
    // With a length of 0 pixels there is no number of millimetres to a pixel, so the request must
    // be refused.
    QTest::mouseClick(prop<QPushButton>("m_btnCalibrate_ItemProperty"), Qt::LeftButton);
    QCOMPARE(status->text(), QString("线段长度为零，无法标定！"));
    QCOMPARE(status->property("IsCorrect").toBool(), false);
    // Still in millimetres, 0 × 0.25: the refusal has not thrown away the earlier scale.
    QCOMPARE(length->text(), QString("0.0 毫米"));

    // Deleting the reference keeps the scale.
    operation->slot_OnElementSelected(reference);
    QTest::mouseClick(prop<QPushButton>("m_btnDelete_ItemProperty"), Qt::LeftButton);
    QVERIFY(!prop<QWidget>("m_qfLength_ItemProperty")->isVisible());
    // With the reference deleted, the first line of the plan is the one of 300 pixels.
    operation->slot_OnElementSelected(plan->lines().first());
    QCOMPARE(length->text(), QString("75.0 毫米"));

    // A clear drops it: the next image reads pixels again.
    tool("m_btnClear_MenuBar");
    QVERIFY(!prop<QWidget>("m_qfLength_ItemProperty")->isVisible());
    TestSupport::answerNextFileDialog(dir.filePath("image.png"));
    tool("m_btnOpen_MenuBar");
    drawLine(QPointF(-150, 50), QPointF(150, 50));
    QCOMPARE(length->text(), QString("300.0 像素"));
}

// A circle-point line is as long as the distance between its circles'
// centres, live while a circle is dragged and after a typed crossing ratio.
bool tst_Panels::reopenWith(const DicomFile &file)
{
    const QString path = dir.filePath(QStringLiteral("image.dcm"));
    // Saved before the old fixture goes, so that a failure here leaves the window and the borrowed
    // pointers as they were.
    if (!file.save(path))
        return false;
    // The window from init() goes first, so there are never two main windows at once. Elements
    // drawn before this call are gone with it.
    delete fx;
    fx = new WindowFixture(path);
    // The same copies as in init(); one left out would still point into the fixture just deleted.
    window = fx->window;
    operation = fx->operation;
    plan = fx->plan;
    view = fx->view;
    history = fx->history;
    property = fx->property;
    // Handed back instead of checked here, because QVERIFY returns without a value and cannot
    // stand in a function that returns bool. Callers wrap the call in QVERIFY.
    return fx->ready();
}

namespace {
// A 16-bit radiograph of 600 × 400 pixels with the given modality and
// spacings (empty ones left out).
DicomFile radiograph(const QByteArray &modality, const QByteArray &pixelSpacing, const QByteArray &imagerSpacing,
                     const QByteArray &magnification)
{
    DicomFile file(DicomFile::kDigitalXRay);
    file.setImage(600, 400, 16, 12, false, "MONOCHROME2");
    QVector<quint16> values;
    // Row by row from the top, a slope that starts again at 4096. That is 2 to the power of 12, so
    // each value fits the 12 bits stored out of 16.
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x)
            values << quint16((x * 7 + y * 3) % 4096);
    file.setPixels(DicomFile::words(values));
    file.setText(0x0008, 0x0060, "CS", modality);
    if (!pixelSpacing.isEmpty())
        file.setText(0x0028, 0x0030, "DS", pixelSpacing);
    // In DICOM, (0018,1164) is the pixel spacing at the detector, while (0028,0030) above is the
    // spacing of the image. (0018,1114) below is the estimated magnification factor.
    if (!imagerSpacing.isEmpty())
        file.setText(0x0018, 0x1164, "DS", imagerSpacing);
    if (!magnification.isEmpty())
        file.setText(0x0018, 0x1114, "DS", magnification);
    return file;
}
} // namespace

void tst_Panels::scaleSourceAndHint_data()
{
    QTest::addColumn<QByteArray>("modality");
    QTest::addColumn<QByteArray>("pixelSpacing");
    QTest::addColumn<QByteArray>("imagerSpacing");
    QTest::addColumn<QByteArray>("magnification");
    // Millimetres a pixel (0 for none), the source named, the hint shown.
    QTest::addColumn<double>("millimetres");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("hint");

    const QByteArray none;
    // The doubled backslash is one in the string, the DICOM separator between row and column
    // spacing. No magnification is given, so lengths are those at the detector and the hint stays.
    QTest::newRow("DX at the detector") << QByteArray("DX") << none << QByteArray("0.2\\0.2") << none << 0.2
                                        << "探测器像素间距（未校正放大）" << true;
    // An image spacing that only repeats the detector's carries no correction, so source and hint
    // are the same as with the detector's spacing alone.
    QTest::newRow("DX, pixel spacing equal to the detector's")
        << QByteArray("DX") << QByteArray("0.15\\0.15") << QByteArray("0.15\\0.15") << none << 0.15
        << "探测器像素间距（未校正放大）" << true;
    // No spacing at all: lengths stay in pixels and no source is named, but the radiograph still
    // asks for a calibration.
    QTest::newRow("DX without spacing") << QByteArray("DX") << none << none << none << 0.0 << QString() << true;
    // The detector's spacing divided by the factor, 0.23 / 1.15 = 0.2. With the magnification
    // allowed for, no hint is shown.
    QTest::newRow("DX, estimated magnification")
        << QByteArray("DX") << none << QByteArray("0.23\\0.23") << QByteArray("1.15") << 0.2
        << "探测器像素间距 ÷ 放大系数 1.15（估计）" << false;
    QTest::newRow("CT") << QByteArray("CT") << QByteArray("0.5\\0.5") << none << none << 0.5 << "影像像素间距（已校准）"
                        << false;
    // Nothing to measure with here either, yet no hint: it belongs to projection radiographs, and
    // a CT slice is not one.
    QTest::newRow("CT without spacing") << QByteArray("CT") << none << none << none << 0.0 << QString() << false;
}

// A projection radiograph whose magnification nothing corrected says so
// under the length, until a calibration on the ball; undone, it says so
// again. The copied table names the same source.
void tst_Panels::scaleSourceAndHint()
{
    QFETCH(QByteArray, modality);
    QFETCH(QByteArray, pixelSpacing);
    QFETCH(QByteArray, imagerSpacing);
    QFETCH(QByteArray, magnification);
    QFETCH(double, millimetres);
    QFETCH(QString, source);
    QFETCH(bool, hint);

    QVERIFY(reopenWith(radiograph(modality, pixelSpacing, imagerSpacing, magnification)));
    drawLine(QPointF(-100, -50), QPointF(100, -50));
    auto *length = prop<QLabel>("m_qlLengthValue_ItemProperty");
    auto *from = prop<QLabel>("m_qlLengthSource_ItemProperty");
    auto *advice = prop<QLabel>("m_qlLengthHint_ItemProperty");
    const QString hintText = QStringLiteral("放大率未校正：请在标定球上标定");
    // Compares the length, the source line, the hint and the table's heading in one go, since the
    // four must change together. The texts are read only when their labels should be visible.
    auto check = [&](const QString &value, const QString &named, bool hinted) {
        QCOMPARE(length->text(), value);
        QCOMPARE(from->isVisible(), !named.isEmpty());
        if (!named.isEmpty())
            QCOMPARE(from->text(), QStringLiteral("来源：") + named);
        QCOMPARE(advice->isVisible(), hinted);
        if (hinted)
            QCOMPARE(advice->text(), hintText);
        const QString column = named.isEmpty() ? QStringLiteral("长度（像素）")
                                               : QStringLiteral("长度（毫米，%1）").arg(named);
        QCOMPARE(operation->report()->measurementTable().header().value(3), column);
    };
    // 200 image pixels.
    const QString fileLength = millimetres > 0 ? QStringLiteral("%1 毫米").arg(200 * millimetres, 0, 'f', 1)
                                               : QStringLiteral("200.0 像素");
    // The line is 200 pixels long: at 0.2 mm a pixel it reads 40.0 and at 0.5 it reads 100.0,
    // while a row with 0 expects the plain pixel count.
    check(fileLength, source, hint);
    // A failed comparison inside the lambda returns only from the lambda. Without this the test
    // would go on and calibrate after a failure.
    if (QTest::currentTestFailed())
        return;

    prop<QDoubleSpinBox>("m_qsRealLength_ItemProperty")->setValue(50);
    QTest::mouseClick(prop<QPushButton>("m_btnCalibrate_ItemProperty"), Qt::LeftButton);
    // The user's calibration takes the place of whatever the image said, for the length as well as
    // for the source, and the hint goes.
    check(QStringLiteral("50.0 毫米"), QStringLiteral("用户标定"), false);
    if (QTest::currentTestFailed())
        return;

    // A calibration is a step of the undo history; taking it back has to restore the image's own
    // scale, source and hint.
    fx->key(Qt::Key_Z, Qt::ControlModifier);
    check(fileLength, source, hint);
}

// A CT slice written with Image Orientation (Patient) only: the canvas's
// edges name the patient's directions.
void tst_Panels::orientationLettersFromTheCosines()
{
    DicomFile file = radiograph("CT", "0.5\\0.5", QByteArray(), QByteArray());
    // The first three numbers point along a row, +x, towards the patient's left; the last three
    // point down a column, +y, towards the back. So the left and right edges read R and L, the
    // upper and lower ones A and P.
    file.setText(0x0020, 0x0037, "DS", "1\\0\\0\\0\\1\\0");
    QVERIFY(reopenWith(file));
    QCOMPARE(view->overlay()->edgeLetters(), QStringList({ "R", "L", "A", "P" }));
    QVERIFY(view->overlay()->isVisible());
}

void tst_Panels::circlePointLineLengthFollows()
{
    drawScaleLine(QPointF(-150, 0), QPointF(150, 0));
    LineItem *line = drawCirclePointLine(QPointF(-40, -90), QPointF(40, 90));
    const QList<SelectCircleItem *> circles = plan->circlesOf(line);
    auto *length = prop<QLabel>("m_qlLengthValue_ItemProperty");
    // Reads the circles' positions at each call, so the same expression serves before, during and
    // after the moves.
    auto centres = [&] { return QLineF(circles.at(0)->pos(), circles.at(1)->pos()).length(); };
    QCOMPARE(length->text(), QString("%1 像素").arg(centres(), 0, 'f', 1));
    // Mid-drag, the label follows.
    const QPointF from = circles.at(1)->pos();
    TestSupport::press(view->viewport(), at(from));
    TestSupport::move(view->viewport(), at(from + QPointF(60, 20)));
    QCOMPARE(length->text(), QString("%1 像素").arg(centres(), 0, 'f', 1));
    TestSupport::release(view->viewport(), at(from + QPointF(60, 20)));
    // The circle goes from about (40, 90) to (100, 110), so the length grows from about 197.0 to
    // the square root of 140² + 200², about 244.1. This shows that the drag took hold; the
    // comparison of the label alone would also pass with nothing moved.
    QVERIFY(std::fabs(centres() - QLineF(QPointF(-40, -90), from + QPointF(60, 20)).length()) < 2);
    const QString before = length->text();
    // 25 percent of the ruler from x = -150 to x = 150 is x = -75. One circle moves to bring the
    // crossing there, which changes the length without a drag.
    ratioBox()->setValue(25);
    QVERIFY(length->text() != before);
    QCOMPARE(length->text(), QString("%1 像素").arg(centres(), 0, 'f', 1));
}

// A vertex circle has no length: the previous line's must not stay up beside
// it, nor can 标定 be pressed for it.
void tst_Panels::vertexCircleShowsNoLength()
{
    drawLine(QPointF(-150, -100), QPointF(-50, -100));
    QVERIFY(visibleSections().contains("length"));
    tool("m_btnCircleLine_MenuBar");
    click(QPointF(150, 100));
    // One click is enough for a circle that waits to be confirmed, and the panel shows it at once
    // in place of the line.
    QCOMPARE(property->shownElement(), static_cast<IItemQGraphics *>(plan->pendingCircles().first()));
    QCOMPARE(visibleSections(), QStringList({ "width", "delete" }));
    QSignalSpy tips(operation, &OpertaionFrame::signal_OnTipChanged);
    // The button is hidden, so the slot is called directly. It must neither set a scale nor give a
    // message for an element without a length.
    operation->slot_OnCalibrate(plan->pendingCircles().first(), 25.0);
    QCOMPARE(tips.count(), 0);
    QVERIFY(!operation->calibration()->isSet());
}

void tst_Panels::deleteThroughThePanel()
{
    LineItem *keep = drawLine(QPointF(-200, -150), QPointF(-100, -50));
    AngleItem *angle = drawAngle(QPointF(50, 50));
    drawScaleLine(QPointF(100, -150), QPointF(200, -50));
    // The ruler was drawn last and is the current element; the angle has to be selected for the
    // panel's button to delete it.
    operation->slot_OnElementSelected(angle);
    QSignalSpy deleted(property, &ItemPropertyFrame::signal_OnDeleteItem);
    QSignalSpy widths(property, &ItemPropertyFrame::signal_OnLineWidthChanged);
    QTest::mouseClick(prop<QPushButton>("m_btnDelete_ItemProperty"), Qt::LeftButton);
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(rowTexts(), QStringList({ "辅助线", "比例尺" }));
    QCOMPARE(plan->items().size(), 2);
    QVERIFY(plan->items().contains(keep));
    QCOMPARE(prop<QLabel>("m_qlTittle_ItemProperty")->text(), QString("属性"));
    QVERIFY(visibleSections().isEmpty());
    QCOMPARE(property->shownElement(), nullptr);
    // Nothing can reach the deleted element any more.
    prop<QSlider>("m_qsLineWidth_ItemProperty")->setValue(6);
    // The slider itself can still be set while hidden, but with no element shown the panel must
    // not announce a width.
    QCOMPARE(widths.count(), 0);
    // A second request finds nothing to delete, so the signal count has to stay at 1.
    property->deleteCurrent();
    QCOMPARE(deleted.count(), 1);
    auto *status = window->findChild<QLabel *>("m_qlStatus_MainGuide");
    QCOMPARE(status->text(), QString("删除角度成功！"));
}

void tst_Panels::deletingPendingCircle()
{
    tool("m_btnCircleLine_MenuBar");
    click(QPointF(0, 0));
    QCOMPARE(plan->pendingCircles().size(), 1);
    // Deleting the only circle must also end the half-made line. Otherwise the angle tool used
    // next would be refused until the line was finished, and no angle would be drawn.
    QTest::mouseClick(prop<QPushButton>("m_btnDelete_ItemProperty"), Qt::LeftButton);
    QVERIFY(plan->pendingCircles().isEmpty());
    QVERIFY(plan->items().isEmpty());
    // The workflow is over: other tools work again.
    AngleItem *angle = drawAngle(QPointF(50, 50));
    QVERIFY(angle);
    QCOMPARE(rowTexts(), QStringList("夹角"));
}

void tst_Panels::clearResetsProperty()
{
    drawScaleLine(QPointF(0, 50), QPointF(100, 50));
    drawCirclePointLine(QPointF(0, 0), QPointF(100, 100));
    QCOMPARE(prop<QLabel>("m_qlTittle_ItemProperty")->text(), QString("属性--圆点直线"));
    QSignalSpy widths(property, &ItemPropertyFrame::signal_OnLineWidthChanged);
    QSignalSpy scale(property, &ItemPropertyFrame::signal_OnScaleValueChanged);
    tool("m_btnClear_MenuBar");
    QCOMPARE(property->shownElement(), nullptr);
    QVERIFY(visibleSections().isEmpty());
    // The empty panel names no kind.
    QCOMPARE(prop<QLabel>("m_qlTittle_ItemProperty")->text(), QString("属性"));
    ScalePropertyItem *editor = property->findChild<ScalePropertyItem *>();
    // A plain zero, not the words for a line without a crossing, because no line is shown at all.
    QCOMPARE(editor->findChild<QDoubleSpinBox *>()->text(), QString("0.00%"));
    prop<QSlider>("m_qsLineWidth_ItemProperty")->setValue(1);
    // The box goes from 0 to 30, a real change for the widget, so the silence checked below has to
    // come from the panel having no element.
    editor->findChild<QDoubleSpinBox *>()->setValue(30);
    QCOMPARE(widths.count(), 0);
    QCOMPARE(scale.count(), 0);
}

// Expands to main(), which runs the slots declared in the class. The test bodies defined after it
// are part of the same run.
QTEST_MAIN(tst_Panels)
#include "tst_panels.moc"

void tst_Panels::unnamedNameBoxShowsTheKindInGrey_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("auxiliary line") << int(ElementType::Line);
    QTest::newRow("ruler") << int(ElementType::ScaleLine);
    QTest::newRow("angle") << int(ElementType::Angle);
}

// An unnamed element's name box is empty, the kind in it only a grey hint;
// the same characters typed as a name are drawn in the text's white.
void tst_Panels::unnamedNameBoxShowsTheKindInGrey()
{
    QFETCH(int, kind);
    IItemQGraphics *element = nullptr;
    switch (kind) {
    case ElementType::Line: element = drawLine(QPointF(-100, -100), QPointF(0, 0)); break;
    case ElementType::ScaleLine: element = drawScaleLine(QPointF(-100, -100), QPointF(0, 0)); break;
    default: element = drawAngle(QPointF(0, 0));
    }
    QVERIFY(element);
    auto *name = prop<QLineEdit>("m_leName_ItemProperty");
    QVERIFY(name->isVisible());
    QCOMPARE(name->text(), QString());
    // The kind is offered as a placeholder, so text() stays empty and the element counts as
    // unnamed.
    QCOMPARE(name->placeholderText(), ElementKinds::name(element));
    // The brightest pixel inside the box's frame: the glyphs' colour.
    auto brightest = [name] {
        const QImage shot = name->grab().toImage();
        int best = 0;
        for (int y = 3; y < shot.height() - 3; ++y)
            for (int x = 3; x < shot.width() - 3; ++x)
                best = qMax(best, qGray(shot.pixel(x, y)));
        return best;
    };
    // Measured before the box has the focus, so that no bright text cursor is in the picture.
    const int hint = brightest();
    // Focused (its style sheet's other state) it stays a hint.
    QApplication::setActiveWindow(window);
    name->setFocus();
    // The focus arrives through events of the window system, so it is waited for.
    QTRY_VERIFY(name->hasFocus());
    // Only the text cursor may be bright while the box is empty.
    auto brightPixels = [name] {
        const QImage shot = name->grab().toImage();
        int count = 0;
        // The limit of 200 lies between the hint, at most 160, and typed text, at least 240, so
        // hint glyphs are not counted and the strokes of typed ones are.
        for (int y = 3; y < shot.height() - 3; ++y)
            for (int x = 3; x < shot.width() - 3; ++x)
                count += qGray(shot.pixel(x, y)) >= 200 ? 1 : 0;
        return count;
    };
    const int focusedBright = brightPixels();
    // Types the same characters that the placeholder shows, so the two pictures differ in colour
    // and not in shape.
    for (const QChar c : ElementKinds::name(element)) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(name, &key);
    }
    QCOMPARE(name->text(), ElementKinds::name(element));
    const int typed = brightest();
    const int typedBright = brightPixels();
    QVERIFY2(typed >= 240, qPrintable(QString::number(typed)));
    QVERIFY2(hint <= 160 && hint >= 100, qPrintable(QString::number(hint)));
    // Empty and focused, the box may show no more bright pixels than a cursor two pixels wide over
    // its full height. Typed text must beat that clearly: with 15 cursor pixels it needs more than
    // 3 × 15 + 20 = 65. The added 20 keeps the demand real when the cursor has just blinked off
    // and the count is 0.
    QVERIFY2(focusedBright <= 2 * name->height() && typedBright > 3 * focusedBright + 20,
             qPrintable(QString("%1 %2").arg(focusedBright).arg(typedBright)));
}

void tst_Panels::longNamesElidedInTheRecord_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("cut");
    QTest::newRow("short") << "负重线" << false;
    QTest::newRow("long") << "右侧胫骨平台内侧到外侧的比例尺（术前站立位全长片）" << true;
}

// A row too narrow for its name ends it with "…" and offers the whole name
// as a tooltip; made wide enough, it shows it whole again.
void tst_Panels::longNamesElidedInTheRecord()
{
    QFETCH(QString, name);
    QFETCH(bool, cut);
    QApplication::setActiveWindow(window);
    LineItem *line = drawLine(QPointF(-100, -100), QPointF(0, 0));
    auto *box = prop<QLineEdit>("m_leName_ItemProperty");
    box->setFocus();
    for (const QChar c : name) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &key);
    }
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(line->name(), name);
    // value() gives null for an empty record, where at() would stop the program; the next line
    // turns that into an ordinary failure.
    HistoryItem *row = history->rows().value(0);
    QVERIFY(row);
    auto *label = row->findChild<QLabel *>();
    QCOMPARE(row->text(), "1 " + name);
    // Compares the drawn width of the text with the space inside the label's margins, so a text
    // that is cut off by the edge without an ellipsis is noticed.
    auto fits = [label] {
        return label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width();
    };
    // 0x2026 is the ellipsis character. A shortened label differs from the row's full text and has
    // the name without its number as tooltip; a whole one has no tooltip.
    auto check = [&](bool shortened) {
        QVERIFY(fits());
        QCOMPARE(label->text().endsWith(QChar(0x2026)), shortened);
        QCOMPARE(label->text() == row->text(), !shortened);
        QCOMPARE(label->toolTip(), shortened ? name : QString());
        // Without its last character, the ellipsis, the label must be a true beginning of the full
        // text, number included.
        if (shortened)
            QVERIFY(row->text().startsWith(label->text().chopped(1)));
    };
    check(cut);
    // Wide enough for the whole name, then narrow again: elided anew each time.
    const int width = label->width();
    label->setFixedWidth(label->fontMetrics().horizontalAdvance(row->text()) + 10);
    // The new width reaches the label through the event loop, so the text is waited for.
    QTRY_COMPARE(label->text(), row->text());
    check(false);
    label->setFixedWidth(width);
    QTRY_VERIFY(fits());
    check(cut);
    // A name undone is shown at once, cut to the same width.
    fx->key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(line->name(), QString());
    // Without a name the row falls back to its number and the kind, which fits and needs no
    // tooltip.
    QCOMPARE(label->text(), QString("1 辅助线"));
    QCOMPARE(label->toolTip(), QString());
    fx->key(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(line->name(), name);
    // Redo has to bring back not just the name but the same cut and tooltip as before.
    check(cut);
}
