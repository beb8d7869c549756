/*
 * Drives a ScalePropertyItem through its child widgets and counts how often
 * signal_OnScaleValueChanged fires. Changes made in the spin box are expected to be reported,
 * while the editor's own setters stay silent. Qt Test calls init() and cleanup() around each test
 * function and each data row, so every run starts from a new, visible editor and no value carries
 * over.
 */
#include <QtTest>
#include <QDoubleSpinBox>
#include <QRadioButton>

#include "panels/scalepropertyitem.h"
#include "support/testsupport.h"

class tst_ScalePropertyItem : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void fresh();
    void fixedPointEmitsNothing();
    void typingEmitsPercentOnceEntered();
    void setScaleValueIsSilent_data();
    void setScaleValueIsSilent();
    void noCrossingShowsNoNumber();
    void readOnlyReportsNothing();

private:
    // Looked up by type and object name at each call. findChild returns null when either differs,
    // so renaming the child breaks every test that uses this.
    QDoubleSpinBox *spin() const { return editor->findChild<QDoubleSpinBox *>("m_qsScale_ScaleProperty"); }

    ScalePropertyItem *editor = nullptr;
};

void tst_ScalePropertyItem::init()
{
    editor = new ScalePropertyItem;
    editor->show();
    // The typing test needs focus in a window that is on screen. A failure here makes Qt Test skip
    // the test function.
    QVERIFY(QTest::qWaitForWindowExposed(editor));
}

void tst_ScalePropertyItem::cleanup()
{
    delete editor;
}

void tst_ScalePropertyItem::fresh()
{
    // text() includes the suffix, so this fixes the percent sign and the two decimals together.
    QCOMPARE(spin()->text(), QString("0.00%"));
    QCOMPARE(spin()->decimals(), 2);
    QCOMPARE(spin()->minimum(), 0.0);
    QCOMPARE(spin()->maximum(), 100.0);
    QVERIFY(editor->findChild<QRadioButton *>("m_qrStart_ScaleProperty")->isChecked());
    QCOMPARE(editor->findChild<QRadioButton *>("m_qrStart_ScaleProperty")->text(), QString("起点"));
    QCOMPARE(editor->findChild<QRadioButton *>("m_qrStop_ScaleProperty")->text(), QString("终点"));
    QCOMPARE(editor->fixedPoint(), 0);
}

void tst_ScalePropertyItem::fixedPointEmitsNothing()
{
    QSignalSpy spy(editor, &ScalePropertyItem::signal_OnScaleValueChanged);
    auto *stop = editor->findChild<QRadioButton *>("m_qrStop_ScaleProperty");
    // Clicks 5 px from the left edge, over the round indicator, because a radio button wider than
    // its contents may not react at its centre.
    QTest::mouseClick(stop, Qt::LeftButton, {}, QPoint(5, stop->height() / 2));
    QVERIFY(stop->isChecked());
    QVERIFY(!editor->findChild<QRadioButton *>("m_qrStart_ScaleProperty")->isChecked());
    QCOMPARE(editor->fixedPoint(), 1);
    QCOMPARE(spy.count(), 0);
}

// A ratio moves a vertex circle, so a half-typed number ("2" on the way to
// "25") must not be sent: only the entered one is.
void tst_ScalePropertyItem::typingEmitsPercentOnceEntered()
{
    QSignalSpy spy(editor, &ScalePropertyItem::signal_OnScaleValueChanged);
    spin()->setFocus();
    // Selects the old number so the typed digits replace it instead of being inserted into it.
    spin()->selectAll();
    QTest::keyClicks(spin(), "25");
    QCOMPARE(spy.count(), 0);
    QTest::keyClick(spin(), Qt::Key_Return);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.last().at(0).toDouble(), 25.0);
    // A step of the arrow keys is entered at once.
    QTest::keyClick(spin(), Qt::Key_Up);
    QCOMPARE(spy.count(), 2);
    // The step is 0.1, from 25.0 to 25.1. QCOMPARE compares doubles with a small relative
    // tolerance, so binary rounding of 25.1 does no harm.
    QCOMPARE(spy.last().at(0).toDouble(), 25.1);
}

void tst_ScalePropertyItem::setScaleValueIsSilent_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("0 is a value") << 0.0 << "0.00%";
    QTest::newRow("below 0 shows the minimum") << -3.0 << "0.00%";
    QTest::newRow("37.5") << 37.5 << "37.50%";
    QTest::newRow("150 shows the maximum") << 150.0 << "100.00%";
    QTest::newRow("rounded to 2 decimals") << 12.3456 << "12.35%";
}

void tst_ScalePropertyItem::setScaleValueIsSilent()
{
    QFETCH(double, value);
    QFETCH(QString, shown);
    QSignalSpy spy(editor, &ScalePropertyItem::signal_OnScaleValueChanged);
    editor->setScaleValue(value);
    QCOMPARE(spin()->text(), shown);
    QCOMPARE(spy.count(), 0);
    // The link is back afterwards.
    spin()->setValue(42);
    QCOMPARE(spy.count(), 1);
}

void tst_ScalePropertyItem::noCrossingShowsNoNumber()
{
    QSignalSpy spy(editor, &ScalePropertyItem::signal_OnScaleValueChanged);
    editor->setScaleValue(37.5);
    // Called after a number was set, so the text has to replace 37.50% and not just an initial
    // state.
    editor->setNoCrossing();
    QCOMPARE(spin()->text(), QString("无交点"));
    QVERIFY(!editor->hasCrossing());
    QCOMPARE(spy.count(), 0);
    // A real crossing at the ruler's counting end is a number, not "no crossing".
    editor->setScaleValue(0.0);
    QCOMPARE(spin()->text(), QString("0.00%"));
    QVERIFY(editor->hasCrossing());
    QCOMPARE(spin()->minimum(), 0.0);
    editor->setNoCrossing();
    // Leaving the no-crossing state must still clamp: 150 becomes 100.
    editor->setScaleValue(150);
    QCOMPARE(spin()->text(), QString("100.00%"));
    QCOMPARE(spy.count(), 0);
}

void tst_ScalePropertyItem::readOnlyReportsNothing()
{
    QSignalSpy spy(editor, &ScalePropertyItem::signal_OnScaleValueChanged);
    editor->setScaleValue(20);
    editor->setEditable(false);
    QVERIFY(!spin()->isEnabled());
    spin()->setValue(30);
    QCOMPARE(spy.count(), 0);
    // Without a crossing nothing is reported either, editable or not.
    editor->setEditable(true);
    // Editing is on again by now, so the silence that follows comes from the missing crossing
    // alone.
    editor->setNoCrossing();
    spin()->setValue(40);
    QCOMPARE(spy.count(), 0);
    editor->setScaleValue(20);
    // With editing on and a crossing present, 20 to 30 is reported. A total of 1 also shows that
    // the earlier changes were dropped, not delayed.
    spin()->setValue(30);
    QCOMPARE(spy.count(), 1);
}

QTEST_MAIN(tst_ScalePropertyItem)
#include "tst_scalepropertyitem.moc"
