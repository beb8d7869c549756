#include "support/windowfixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/mainguide.h"
#include "canvas/elementsgraphicsview.h"
#include "items/angleitem.h"
#include "items/lineitem.h"
#include "items/scalelineitem.h"
#include "operation/opertaionframe.h"
#include "operation/opertaionframe_p.h"
#include "panels/historyframe.h"
#include "panels/historyframe_p.h"
#include "panels/historyitem.h"
#include "panels/itempropertyframe.h"
#include "support/testsupport.h"

WindowFixture::WindowFixture(const QString &imagePath, const QSize &size)
    : window(new MainGuide(nullptr))
    , operation(window->findChild<OpertaionFrame *>())
    , od(operation->d_func())
    , view(od->view)
    , history(window->findChild<HistoryFrame *>())
    , property(window->findChild<ItemPropertyFrame *>())
{
    window->resize(size);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return;
    QApplication::setActiveWindow(window);
    TestSupport::answerNextFileDialog(imagePath);
    button("m_btnOpen_MenuBar");
    m_ready = TestSupport::takePendingAnswer() && !od->imagePath.isEmpty();
}

WindowFixture::~WindowFixture()
{
    delete window;
}

QPoint WindowFixture::at(const QPointF &scenePoint) const
{
    return view->mapFromScene(scenePoint);
}

void WindowFixture::drag(const QPointF &a, const QPointF &b)
{
    TestSupport::drag(view->viewport(), at(a), at(b), 4);
}

void WindowFixture::click(const QPointF &p)
{
    TestSupport::click(view->viewport(), at(p));
}

void WindowFixture::doubleClick(const QPointF &p)
{
    TestSupport::doubleClick(view->viewport(), at(p));
}

void WindowFixture::button(const char *name)
{
    QTest::mouseClick(window->findChild<QPushButton *>(name), Qt::LeftButton);
}

void WindowFixture::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : window, key, modifiers);
}

LineItem *WindowFixture::drawLine(const QPointF &a, const QPointF &b)
{
    button("m_btnLine_MenuBar");
    drag(a, b);
    return od->lines.last();
}

ScaleLineItem *WindowFixture::drawScaleLine(const QPointF &a, const QPointF &b)
{
    button("m_btnScaleLine_MenuBar");
    drag(a, b);
    return od->scaleLines.last();
}

AngleItem *WindowFixture::drawAngle(const QPointF &p)
{
    button("m_btnAngle_MenuBar");
    click(p);
    return static_cast<AngleItem *>(od->elements.last());
}

LineItem *WindowFixture::drawCirclePointLine(const QPointF &a, const QPointF &b)
{
    button("m_btnCircleLine_MenuBar");
    click(a);
    doubleClick(a);
    click(b);
    doubleClick(b);
    return od->lines.last();
}

QStringList WindowFixture::rowTexts() const
{
    QStringList texts;
    for (HistoryItem *row : history->d_func()->rows)
        texts << row->name();
    return texts;
}

QList<bool> WindowFixture::rowChecks() const
{
    QList<bool> checks;
    for (HistoryItem *row : history->d_func()->rows)
        checks << row->isChecked();
    return checks;
}

int WindowFixture::highlightedRow() const
{
    const auto &rows = history->d_func()->rows;
    int found = -1;
    for (int i = 0; i < rows.size(); ++i) {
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
