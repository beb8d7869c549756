/*
 * Drives a MenuBarFrame the way a user would and checks its buttons, tips, highlight and signals.
 * Each test gets its own shown bar from init(), looks up buttons by object name through button(),
 * clicks them, then compares what signal spies recorded with what highlighted() reads back. Two
 * tests work from the ToolKinds table instead of fixed names, so that the table, the form's
 * buttons and the emitted ToolId values are held together.
 */
#include <QtTest>
#include <QLabel>
#include <QPushButton>

#include "app/application.h"
#include "app/darkstyle.h"
#include "app/menubarframe.h"
#include "operation/toolkinds.h"
#include "support/testsupport.h"

// Qt Test finds the private slots through the meta-object and runs them as tests. A slot ending in
// _data runs first and supplies the rows for the slot it is named after. init() and cleanup() run
// around each row, so the 15 rows of toolTips() use 15 separate bars.
class tst_MenuBarFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void construction();
    void toolTips_data();
    void toolTips();
    void toolChoiceMovesTheHighlight();
    void finishedElementClearsHighlight();
    void openAndClearRelay();
    void everyToolHasItsButton_data();
    void everyToolHasItsButton();
    void toolDescriptorsAreDistinct();
    void historyButtonsSayTheirStep();

private:
    // Searches the whole child tree and gives null when no button has that name. Most callers
    // dereference the result at once, so a renamed button in the form crashes those tests rather
    // than failing a check.
    QPushButton *button(const char *name) const { return bar->findChild<QPushButton *>(name); }
    QStringList highlighted() const;

    // Owned by the fixture and valid only between init() and cleanup(); the next init() overwrites
    // the old pointer.
    MenuBarFrame *bar = nullptr;
};

void tst_MenuBarFrame::initTestCase()
{
    // Runs once, before the first init(), so every bar is built under this style. The application
    // takes ownership of the style object.
    QApplication::setStyle(new DarkStyle);
}

void tst_MenuBarFrame::init()
{
    bar = new MenuBarFrame;
    bar->show();
    // The visibility, position and pixel checks need a window that is really on screen, since
    // isVisible() is false for a child whose window was not shown.
    QVERIFY(QTest::qWaitForWindowExposed(bar));
}

void tst_MenuBarFrame::cleanup()
{
    delete bar;
}

// Lists the tool buttons whose IsSelected property is true, in the fixed order below. Comparing
// the result with a one-name list therefore proves both that this button is lit and that no other
// listed one is. A new tool's button has to be added here, or everyToolHasItsButton() gets an
// empty list for it and fails.
QStringList tst_MenuBarFrame::highlighted() const
{
    QStringList names;
    for (const char *name : { "m_btnLine_MenuBar", "m_btnCircleLine_MenuBar", "m_btnAngle_MenuBar",
                              "m_btnScaleLine_MenuBar", "m_btnThreePoint_MenuBar", "m_btnMidpoint_MenuBar",
                              "m_btnLinesAngle_MenuBar", "m_btnOsteotomy_MenuBar", "m_btnLegAnalysis_MenuBar" })
        if (button(name)->property("IsSelected").toBool())
            names << name;
    return names;
}

void tst_MenuBarFrame::construction()
{
    QCOMPARE(bar->objectName(), QString("MenuBarFrame"));
    QVERIFY(highlighted().isEmpty());
    QVERIFY(!bar->findChild<QFrame *>("m_qfOperate_MenuBar")->isVisible());
    QVERIFY(!bar->findChild<QLabel *>("m_qlDevideLine_MenuBar2")->isVisible());
    QVERIFY(!button("m_btnPrevious_MenuBar")->isVisible());
    QVERIFY(bar->findChild<QLabel *>("m_qlDevideLine_MenuBar")->isVisible());
    for (const char *name : { "m_btnOpen_MenuBar", "m_btnClear_MenuBar", "m_btnAbout_MenuBar", "m_btnHelp_MenuBar" })
        QCOMPARE(button(name)->size(), QSize(64, 64));
    for (const char *name : { "m_btnLine_MenuBar", "m_btnCircleLine_MenuBar", "m_btnAngle_MenuBar",
                              "m_btnScaleLine_MenuBar", "m_btnThreePoint_MenuBar", "m_btnMidpoint_MenuBar",
                              "m_btnLinesAngle_MenuBar", "m_btnOsteotomy_MenuBar", "m_btnLegAnalysis_MenuBar" }) {
        QCOMPARE(button(name)->size(), QSize(30, 30));
        QVERIFY(button(name)->text().isEmpty());
        // The chosen tool is marked by the IsSelected property, not by a checked state.
        QVERIFY(!button(name)->isCheckable());
    }
    // The icons come from the style sheet: the open button shows its folder,
    // the planning tools their white drawings.
    QVERIFY(TestSupport::widgetShows(button("m_btnOpen_MenuBar"), QColor(0xf6, 0xc5, 0x43), 30));
    for (const char *name : { "m_btnThreePoint_MenuBar", "m_btnMidpoint_MenuBar", "m_btnLinesAngle_MenuBar",
                              "m_btnOsteotomy_MenuBar", "m_btnLegAnalysis_MenuBar" })
        QVERIFY2(TestSupport::widgetShows(button(name), QColor(Qt::white), 60), name);
    // The second group stands to the right of the first, in the same rows.
    const QPoint first = button("m_btnScaleLine_MenuBar")->mapTo(bar, QPoint());
    // The buttons may have different parents, so their corners are mapped into the bar's
    // coordinates before they are compared.
    const QPoint second = button("m_btnOsteotomy_MenuBar")->mapTo(bar, QPoint());
    QVERIFY(second.x() > first.x());
    QCOMPARE(second.y(), first.y());
    // The guided analysis beside the osteotomy, in its row.
    const QPoint third = button("m_btnLegAnalysis_MenuBar")->mapTo(bar, QPoint());
    QVERIFY(third.x() > second.x());
    QCOMPARE(third.y(), second.y());
}

void tst_MenuBarFrame::toolTips_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tip");
    // The tips are read as UTF-8 when they go into the QString column, so the source has to be
    // saved in that encoding.
    QTest::newRow("open") << "m_btnOpen_MenuBar" << "打开";
    QTest::newRow("clear") << "m_btnClear_MenuBar" << "清除";
    QTest::newRow("about") << "m_btnAbout_MenuBar" << "关于";
    QTest::newRow("help") << "m_btnHelp_MenuBar" << "帮助";
    QTest::newRow("previous") << "m_btnPrevious_MenuBar" << "上一步";
    QTest::newRow("next") << "m_btnSubsequent_MenuBar" << "下一步";
    QTest::newRow("line") << "m_btnLine_MenuBar" << "添加辅助线";
    QTest::newRow("circle-point line") << "m_btnCircleLine_MenuBar" << "添加圆点直线";
    QTest::newRow("angle") << "m_btnAngle_MenuBar" << "添加角度";
    QTest::newRow("scale line") << "m_btnScaleLine_MenuBar" << "添加比例尺直线";
    QTest::newRow("three points") << "m_btnThreePoint_MenuBar" << "三点定圆";
    QTest::newRow("midpoint") << "m_btnMidpoint_MenuBar" << "中点";
    QTest::newRow("two lines") << "m_btnLinesAngle_MenuBar" << "两线夹角";
    QTest::newRow("osteotomy") << "m_btnOsteotomy_MenuBar" << "截骨规划";
    QTest::newRow("leg analysis") << "m_btnLegAnalysis_MenuBar" << "下肢力线分析";
}

void tst_MenuBarFrame::toolTips()
{
    QFETCH(QString, name);
    QFETCH(QString, tip);
    QCOMPARE(button(qPrintable(name))->toolTip(), tip);
}

void tst_MenuBarFrame::toolChoiceMovesTheHighlight()
{
    QSignalSpy spy(bar, &MenuBarFrame::signal_OnAddItemButtonSelected);
    const QColor selected(0x00, 0x72, 0xa8);
    // Line comes twice in a row on purpose: the second click must emit the signal again and leave
    // the button lit, not switch it off.
    const struct { const char *name; ToolId code; } clicks[] = {
        { "m_btnAngle_MenuBar", ToolId::Angle }, { "m_btnLine_MenuBar", ToolId::Line }, { "m_btnLine_MenuBar", ToolId::Line },
        { "m_btnCircleLine_MenuBar", ToolId::CirclePointLine }, { "m_btnScaleLine_MenuBar", ToolId::ScaleLine },
        { "m_btnThreePoint_MenuBar", ToolId::ThreePointCircle }, { "m_btnMidpoint_MenuBar", ToolId::Midpoint },
        { "m_btnLinesAngle_MenuBar", ToolId::LinesAngle }, { "m_btnOsteotomy_MenuBar", ToolId::Osteotomy },
        { "m_btnLegAnalysis_MenuBar", ToolId::LegAnalysis },
    };
    for (const auto &c : clicks) {
        QTest::mouseClick(button(c.name), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        // takeFirst() also empties the spy, which is why the count is 1 again on every round.
        QCOMPARE(spy.takeFirst().at(0).value<ToolId>(), c.code);
        QCOMPARE(highlighted(), QStringList(c.name));
        // Checks the painted colour besides the property, because a style sheet does not follow a
        // changed dynamic property until the widget is polished again.
        QCOMPARE(TestSupport::pixelOf(button(c.name), QPoint(3, 3)), selected);
    }
}

void tst_MenuBarFrame::finishedElementClearsHighlight()
{
    QTest::mouseClick(button("m_btnCircleLine_MenuBar"), Qt::LeftButton);
    QSignalSpy clear(bar, &MenuBarFrame::signal_OnClearButtonClicked);
    QTest::mouseClick(button("m_btnClear_MenuBar"), Qt::LeftButton);
    QCOMPARE(clear.count(), 1);
    // Clearing leaves the tool choice alone; only the finished element below takes the highlight
    // away.
    QCOMPARE(highlighted(), QStringList("m_btnCircleLine_MenuBar"));
    // Set up after the click on the tool, so it counts only what the slot itself emits: dropping
    // the highlight must not announce a tool.
    QSignalSpy tools(bar, &MenuBarFrame::signal_OnAddItemButtonSelected);
    bar->slot_OnAddElementCompeted(nullptr);
    QVERIFY(highlighted().isEmpty());
    QCOMPARE(tools.count(), 0);
    QVERIFY(!TestSupport::widgetShows(button("m_btnCircleLine_MenuBar"), QColor(0x00, 0x72, 0xa8), 4));
}

void tst_MenuBarFrame::openAndClearRelay()
{
    QSignalSpy open(bar, &MenuBarFrame::signal_OnOpenButtonClicked);
    QSignalSpy clear(bar, &MenuBarFrame::signal_OnClearButtonClicked);
    QTest::mouseClick(button("m_btnOpen_MenuBar"), Qt::LeftButton);
    QCOMPARE(open.count(), 1);
    // The open signal carries a bool, which is false for a plain click.
    QCOMPARE(open.at(0).at(0).toBool(), false);
    QCOMPARE(clear.count(), 0);
    QTest::mouseClick(button("m_btnClear_MenuBar"), Qt::LeftButton);
    QCOMPARE(clear.count(), 1);
    QCOMPARE(open.count(), 1);
}

void tst_MenuBarFrame::everyToolHasItsButton_data()
{
    QTest::addColumn<ToolId>("tool");
    // The button name doubles as the row name, so a failure tells which tool it concerns.
    for (const ToolKind &kind : ToolKinds::all())
        QTest::newRow(kind.button) << kind.id;
}

// Each tool's descriptor names a button of the form that is laid out among
// the tools, looks as its style property says and chooses exactly that tool.
void tst_MenuBarFrame::everyToolHasItsButton()
{
    QFETCH(ToolId, tool);
    const ToolKind *kind = ToolKinds::of(tool);
    QVERIFY(kind);
    QPushButton *b = button(kind->button);
    QVERIFY2(b, kind->button);
    QVERIFY(b->isVisible());
    QCOMPARE(b->size(), QSize(30, 30));
    const QString group = b->parentWidget()->objectName();
    QVERIFY2(group == "m_qfShowOperate_MenuBar" || group == "m_qfPlanTools_MenuBar", qPrintable(group));
    QVERIFY(b->property(kind->iconProperty).toBool());
    QVERIFY(!ToolKinds::buttonTip(*kind).isEmpty());
    QCOMPARE(b->toolTip(), ToolKinds::buttonTip(*kind));

    QSignalSpy spy(bar, &MenuBarFrame::signal_OnAddItemButtonSelected);
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).value<ToolId>(), tool);
    QCOMPARE(highlighted(), QStringList(kind->button));
    // The tool keys' way in: the same button, the same tool.
    bar->dropHighlight();
    // The highlight was dropped just before, so it can only come back through chooseTool(). The
    // spy was emptied above, so a count of 1 also shows that dropping emitted nothing.
    bar->chooseTool(tool);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).value<ToolId>(), tool);
    QCOMPARE(highlighted(), QStringList(kind->button));
}

void tst_MenuBarFrame::toolDescriptorsAreDistinct()
{
    // Sets swallow duplicates: if two tools shared a key, keys would end up one smaller than the
    // table and the size check below would fail.
    QSet<int> ids;
    QSet<int> keys;
    QSet<QString> buttons, pictures;
    for (const ToolKind &kind : ToolKinds::all()) {
        ids.insert(int(kind.id));
        keys.insert(kind.key);
        buttons.insert(kind.button);
        pictures.insert(kind.iconProperty);
        // Addresses are compared, so both lookups must return the table's own entry and not a
        // copy.
        QCOMPARE(ToolKinds::of(kind.id), &kind);
        QCOMPARE(ToolKinds::byKey(kind.key), &kind);
        QVERIFY(kind.make);
    }
    const int count = ToolKinds::all().size();
    QCOMPARE(ids.size(), count);
    QCOMPARE(keys.size(), count);
    QCOMPARE(buttons.size(), count);
    QCOMPARE(pictures.size(), count);
    // Every tool but none has its descriptor.
    QVERIFY(!ToolKinds::of(ToolId::None));
    for (int id = int(ToolId::None) + 1; id <= int(ToolId::LegAnalysis); ++id)
        QVERIFY2(ToolKinds::of(ToolId(id)), qPrintable(QString::number(id)));
    // Ties the table to LegAnalysis as the last id. A tool added after it makes count one too
    // large, and then this line and the loop's bound both have to move to the new last id.
    QCOMPARE(count, int(ToolId::LegAnalysis));
}

void tst_MenuBarFrame::historyButtonsSayTheirStep()
{
    QSignalSpy spy(bar, &MenuBarFrame::signal_OnOperateButtonSelected);
    // Uses click() rather than a simulated mouse press because this button is hidden in a new bar,
    // as construction() checks; click() works on a hidden button as long as it is enabled.
    button("m_btnPrevious_MenuBar")->click();
    button("m_btnSubsequent_MenuBar")->click();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).value<HistoryStep>(), HistoryStep::Undo);
    QCOMPARE(spy.at(1).at(0).value<HistoryStep>(), HistoryStep::Redo);
}

// Supplies main() with a QApplication, which widgets need. The moc output is included afterwards
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_MenuBarFrame)
#include "tst_menubarframe.moc"
