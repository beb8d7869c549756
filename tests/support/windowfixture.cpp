/*
 * Brings up the main window, opens an image through its open button, and then drives it by clicks
 * and keys. The constructor fills the pointers that the other methods use without checking, so
 * ready() has to be true before a test goes on. The query methods read the rows, the status label
 * and the plan afresh on each call.
 */
#include "support/windowfixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/mainguide.h"
#include "canvas/elementsgraphicsview.h"
#include "items/selectcircleitem.h"
#include "operation/opertaionframe.h"
#include "panels/historyframe.h"
#include "panels/historyitem.h"
#include "panels/itempropertyframe.h"
#include "plan/plan.h"
#include "support/testsupport.h"
#include "plan/elementkinds.h"

WindowFixture::WindowFixture(const QString &imagePath, const QSize &size)
    : window(new MainGuide(nullptr))
    , history(window->findChild<HistoryFrame *>())
    , property(window->findChild<ItemPropertyFrame *>())
{
    // These three are inherited members, so they are assigned here and not in the initializer
    // list.
    operation = window->findChild<OpertaionFrame *>();
    plan = operation->plan();
    view = operation->view();
    window->resize(size);
    window->show();
    // Returning here leaves m_ready false.
    if (!QTest::qWaitForWindowExposed(window))
        return;
    QApplication::setActiveWindow(window);
    // Queued before the click, because the click is what opens the dialog that takes the answer.
    TestSupport::answerNextFileDialog(imagePath);
    button("m_btnOpen_MenuBar");
    // An empty imagePath cancels the dialog: the answer counts as used, so the second test is what
    // tells whether an image was loaded.
    m_ready = TestSupport::takePendingAnswer() && !operation->imagePath().isEmpty();
}

WindowFixture::~WindowFixture()
{
    // Deletes the child widgets too, so history, property and operation dangle by the time the
    // base destructor runs.
    delete window;
}

void WindowFixture::chooseTool(ToolId tool)
{
    switch (tool) {
    case ToolId::Line:
        button("m_btnLine_MenuBar");
        break;
    case ToolId::CirclePointLine:
        button("m_btnCircleLine_MenuBar");
        break;
    case ToolId::ScaleLine:
        button("m_btnScaleLine_MenuBar");
        break;
    case ToolId::ThreePointCircle:
        button("m_btnThreePoint_MenuBar");
        break;
    case ToolId::Midpoint:
        button("m_btnMidpoint_MenuBar");
        break;
    case ToolId::LinesAngle:
        button("m_btnLinesAngle_MenuBar");
        break;
    case ToolId::Osteotomy:
        button("m_btnOsteotomy_MenuBar");
        break;
    case ToolId::LegAnalysis:
        button("m_btnLegAnalysis_MenuBar");
        break;
    // A tool without a case of its own ends up clicking the angle button.
    default:
        button("m_btnAngle_MenuBar");
        break;
    }
}

void WindowFixture::button(const char *name)
{
    // The name must belong to a QPushButton, or findChild returns null.
    QTest::mouseClick(window->findChild<QPushButton *>(name), Qt::LeftButton);
}

void WindowFixture::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : window, key, modifiers);
}

QStringList WindowFixture::rowTexts() const
{
    QStringList texts;
    for (HistoryItem *row : history->rows())
        texts << row->name();
    return texts;
}

QList<bool> WindowFixture::rowChecks() const
{
    QList<bool> checks;
    for (HistoryItem *row : history->rows())
        checks << row->isChecked();
    return checks;
}

int WindowFixture::highlightedRow() const
{
    const QList<HistoryItem *> rows = history->rows();
    int found = -1;
    for (int i = 0; i < rows.size(); ++i) {
        // A row that never had this property set reads as false. With rows 0 and 2 pressed, found
        // becomes 0 and the third pass returns -2.
        if (rows.at(i)->property("IsPressed").toBool()) {
            if (found >= 0)
                return -2;
            found = i;
        }
    }
    return found;
}

QString WindowFixture::status() const
{
    return window->findChild<QLabel *>("m_qlStatus_MainGuide")->text();
}

QList<QPair<QString, QVector<ElementState>>> WindowFixture::planStates() const
{
    QList<QPair<QString, QVector<ElementState>>> states;
    for (IItemQGraphics *e : plan->elements()) {
        // The element's own state comes first, then its circles in circlesOf order, so an element
        // with two circles gives three entries.
        QVector<ElementState> s{ e->state() };
        for (SelectCircleItem *c : plan->circlesOf(e))
            s << c->state();
        states << qMakePair(ElementKinds::key(e), s);
    }
    return states;
}
