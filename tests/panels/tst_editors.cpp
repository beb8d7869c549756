#include <QtTest>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUndoStack>

#include "app/darkstyle.h"
#include "app/mainguide.h"
#include "canvas/elementsgraphicsview.h"
#include "chrome/framelesswindow.h"
#include "items/angleitem.h"
#include "items/lineitem.h"
#include "items/scalelineitem.h"
#include "operation/opertaionframe.h"
#include "panels/historyframe.h"
#include "panels/historyitem.h"
#include "panels/itempropertyframe.h"
#include "support/testsupport.h"
#include "support/windowfixture.h"

// The number boxes of the property panel as the keyboard leaves them: Enter
// takes the value, Esc puts it back, both hand the keyboard to the canvas;
// every committed value is one step of the undo history.
class tst_Editors : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void enterGivesKeyboardBack_data();
    void enterGivesKeyboardBack();
    void escapePutsValueBack_data();
    void escapePutsValueBack();
    void popupGivesKeyboardBack_data();
    void popupGivesKeyboardBack();
    void committedValuesAreUndoSteps_data();
    void committedValuesAreUndoSteps();
    void keysWhileLineHalfMade_data();
    void keysWhileLineHalfMade();

private:
    // A ruler from (-100, 0) to (100, 0), a circle-point line across it a
    // quarter of the way along, and an angle; `editor` names the box whose
    // element is then shown.
    void drawPlanFor(const QString &editor);
    QDoubleSpinBox *box(const QString &name) const { return fx->property->findChild<QDoubleSpinBox *>(name); }
    // Clicks into the box and types `text` over what it shows.
    void typeInto(QDoubleSpinBox *spin, const QString &text);
    // What the user reads for the box's element now.
    double reading(const QString &editor) const;
    QWidget *focus() const { return QApplication::focusWidget(); }

    QTemporaryDir dir;
    WindowFixture *fx = nullptr;
    ScaleLineItem *ruler = nullptr;
    LineItem *cpLine = nullptr;
    AngleItem *angle = nullptr;
};

void tst_Editors::initTestCase()
{
    QApplication::setStyle(new DarkStyle);
    QVERIFY(TestSupport::writeImage(dir.filePath("image.png"), 700, 500));
}

void tst_Editors::init()
{
    fx = new WindowFixture(dir.filePath("image.png"));
    QVERIFY(fx->ready());
    // The file dialog took the activation; the window has it back, as it
    // does on a desktop.
    QApplication::setActiveWindow(fx->window);
}

void tst_Editors::cleanup()
{
    delete fx;
    fx = nullptr;
}

void tst_Editors::drawPlanFor(const QString &editor)
{
    ruler = fx->drawScaleLine({ -100, 0 }, { 100, 0 });
    angle = fx->drawAngle({ 200, -150 });
    cpLine = fx->drawCirclePointLine({ -50, -100 }, { -50, 100 });
    // The circle-point line is shown last; the others by a click on their row.
    if (editor == "m_qsAngle_ItemProperty")
        TestSupport::click(fx->history->findChildren<HistoryItem *>().at(1)->findChild<QLabel *>(), QPoint(5, 5));
    QVERIFY(box(editor)->isVisible());
    QVERIFY(box(editor)->isEnabled());
}

void tst_Editors::typeInto(QDoubleSpinBox *spin, const QString &text)
{
    auto *edit = spin->findChild<QLineEdit *>();
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    QCOMPARE(focus(), static_cast<QWidget *>(spin));
    QTest::keyClick(focus(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focus(), text);
}

double tst_Editors::reading(const QString &editor) const
{
    if (editor == "m_qsAngle_ItemProperty")
        return angle->angle();
    // The ratio as the panel shows it, which follows the canvas.
    return box(editor)->value();
}

void tst_Editors::enterGivesKeyboardBack_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::newRow("angle") << "m_qsAngle_ItemProperty" << "10" << 10.0;
    QTest::newRow("crossing ratio") << "m_qsScale_ScaleProperty" << "40" << 40.0;
    QTest::newRow("real length") << "m_qsRealLength_ItemProperty" << "30" << 30.0;
}

void tst_Editors::enterGivesKeyboardBack()
{
    QFETCH(QString, editor);
    QFETCH(QString, typed);
    QFETCH(double, value);
    drawPlanFor(editor);
    typeInto(box(editor), typed);
    QTest::keyClick(focus(), Qt::Key_Return);
    QCOMPARE(focus(), static_cast<QWidget *>(fx->view));
    QCOMPARE(reading(editor), value);
    // The next key acts on the plan: "1" chooses the auxiliary-line tool and
    // the value stays.
    fx->key(Qt::Key_1);
    QCOMPARE(fx->status(), QString("单击拖拽添加辅助线！"));
    QCOMPARE(reading(editor), value);
    QCOMPARE(box(editor)->value(), value);
}

void tst_Editors::escapePutsValueBack_data()
{
    QTest::addColumn<QString>("editor");
    QTest::newRow("angle") << "m_qsAngle_ItemProperty";
    QTest::newRow("crossing ratio") << "m_qsScale_ScaleProperty";
    QTest::newRow("real length") << "m_qsRealLength_ItemProperty";
}

void tst_Editors::escapePutsValueBack()
{
    QFETCH(QString, editor);
    drawPlanFor(editor);
    const double before = reading(editor);
    const QString shown = box(editor)->text();
    const int steps = fx->operation->undoStack()->count();
    typeInto(box(editor), "12");
    QTest::keyClick(focus(), Qt::Key_Escape);
    QCOMPARE(focus(), static_cast<QWidget *>(fx->view));
    QCOMPARE(reading(editor), before);
    QCOMPARE(box(editor)->text(), shown);
    // Nothing was made of the abandoned number, not even a step that changes
    // nothing.
    QCOMPARE(fx->operation->undoStack()->count(), steps);
    fx->key(Qt::Key_4);
    QCOMPARE(fx->status(), QString("单击后添加角度！"));
}

void tst_Editors::popupGivesKeyboardBack_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("title");
    QTest::newRow("about") << "m_btnAbout_MenuBar" << "关于";
    // With an image loaded, the open button's refusal.
    QTest::newRow("information") << "m_btnOpen_MenuBar" << "信息";
}

void tst_Editors::popupGivesKeyboardBack()
{
    QFETCH(QString, opener);
    QFETCH(QString, title);
    drawPlanFor("m_qsAngle_ItemProperty");
    typeInto(box("m_qsAngle_ItemProperty"), "20");
    QTest::mouseClick(fx->window->findChild<QPushButton *>(opener), Qt::LeftButton);
    FramelessWindow *popup = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<FramelessWindow *>(w))
            if (f->titleText->text() == title && f->isVisible())
                popup = f;
    QVERIFY(popup);
    // Opened centred over the main window, not in the screen's corner.
    QVERIFY2((popup->frameGeometry().center() - fx->window->frameGeometry().center()).manhattanLength() <= 2,
             qPrintable(QString("popup at %1,%2 %3x%4, window centre %5,%6")
                            .arg(popup->x()).arg(popup->y()).arg(popup->width()).arg(popup->height())
                            .arg(fx->window->frameGeometry().center().x()).arg(fx->window->frameGeometry().center().y())));
    QTest::mouseClick(popup->closeButton, Qt::LeftButton);
    QVERIFY(!popup->isVisible());
    QApplication::setActiveWindow(fx->window);
    QTRY_COMPARE(focus(), static_cast<QWidget *>(fx->view));
    fx->key(Qt::Key_3);
    QCOMPARE(fx->status(), QString("单击拖拽添加比例尺！"));
    QCOMPARE(angle->angle(), 20.0);
}

void tst_Editors::committedValuesAreUndoSteps_data()
{
    QTest::addColumn<QString>("editor");
    // Each value is typed and entered in turn ("+" and "-" are one step of
    // the arrow keys); the reading after each.
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QList<double>>("readings");
    QTest::newRow("angle") << "m_qsAngle_ItemProperty" << QStringList{ "10", "10.1", "1" }
                           << QList<double>{ 10.0, 10.1, 1.0 };
    QTest::newRow("angle, arrow steps") << "m_qsAngle_ItemProperty" << QStringList{ "10", "+", "+" }
                                        << QList<double>{ 10.0, 10.1, 10.2 };
    QTest::newRow("crossing ratio") << "m_qsScale_ScaleProperty" << QStringList{ "30", "30.5", "40" }
                                    << QList<double>{ 30.0, 30.5, 40.0 };
    QTest::newRow("crossing ratio, arrow step") << "m_qsScale_ScaleProperty" << QStringList{ "30", "-", "40" }
                                                << QList<double>{ 30.0, 29.9, 40.0 };
    // The length is taken by "标定": each calibration is one step.
    QTest::newRow("calibration length") << "m_qsRealLength_ItemProperty" << QStringList{ "10", "10.1", "1" }
                                        << QList<double>{ 10.0, 10.1, 1.0 };
}

void tst_Editors::committedValuesAreUndoSteps()
{
    QFETCH(QString, editor);
    QFETCH(QStringList, values);
    QFETCH(QList<double>, readings);
    drawPlanFor(editor);
    const bool calibrating = editor == "m_qsRealLength_ItemProperty";
    auto *lengthLabel = fx->property->findChild<QLabel *>("m_qlLengthValue_ItemProperty");
    // The circle-point line is 200 pixels long: calibrated on it, it reads
    // what was typed.
    auto read = [&] {
        return calibrating ? lengthLabel->text().section(' ', 0, 0).toDouble() : reading(editor);
    };
    QList<double> seen{ read() };
    for (const QString &value : values) {
        QDoubleSpinBox *spin = box(editor);
        if (value == "+" || value == "-") {
            auto *edit = spin->findChild<QLineEdit *>();
            QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
            QTest::keyClick(focus(), value == "+" ? Qt::Key_Up : Qt::Key_Down);
            QTest::keyClick(focus(), Qt::Key_Return);
        } else {
            typeInto(spin, value);
            QTest::keyClick(focus(), Qt::Key_Return);
        }
        if (calibrating)
            QTest::mouseClick(fx->property->findChild<QPushButton *>("m_btnCalibrate_ItemProperty"), Qt::LeftButton);
        QCOMPARE(focus(), static_cast<QWidget *>(fx->view));
        seen << read();
    }
    for (int i = 0; i < readings.size(); ++i)
        QVERIFY2(std::fabs(seen.at(i + 1) - readings.at(i)) < 1e-9,
                 qPrintable(QString("value %1 reads %2, not %3").arg(i + 1).arg(seen.at(i + 1)).arg(readings.at(i))));
    // Each committed value is reached again, one Ctrl+Z at a time.
    for (int i = values.size() - 1; i >= 0; --i) {
        fx->key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY2(std::fabs(read() - seen.at(i)) < 1e-9,
                 qPrintable(QString("after undo %1: %2, not %3").arg(values.size() - i).arg(read()).arg(seen.at(i))));
    }
}

void tst_Editors::keysWhileLineHalfMade_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+Y") << int(Qt::Key_Y) << int(Qt::ControlModifier);
    QTest::newRow("Delete") << int(Qt::Key_Delete) << 0;
    QTest::newRow("tool key 1") << int(Qt::Key_1) << 0;
    QTest::newRow("tool key 4") << int(Qt::Key_4) << 0;
}

void tst_Editors::keysWhileLineHalfMade()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    fx->drawLine({ -200, -150 }, { -100, -50 });
    fx->button("m_btnCircleLine_MenuBar");
    fx->click({ 0, 0 });
    fx->doubleClick({ 0, 0 });
    const int steps = fx->operation->undoStack()->count();
    const QStringList rows = fx->rowTexts();
    fx->key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The word a tool button gives, and nothing done.
    QCOMPARE(fx->status(), QString("请添加直线完成后再进行其他操作！"));
    QCOMPARE(fx->operation->undoStack()->count(), steps);
    QCOMPARE(fx->rowTexts(), rows);
    // The line can still be finished.
    fx->click({ 100, 0 });
    fx->doubleClick({ 100, 0 });
    QCOMPARE(fx->rowTexts(), rows + QStringList("圆点直线"));
}

QTEST_MAIN(tst_Editors)
#include "tst_editors.moc"
