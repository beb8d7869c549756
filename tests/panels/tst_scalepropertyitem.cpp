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
    void typingEmitsPercent();
    void setScaleValueIsSilent_data();
    void setScaleValueIsSilent();

private:
    QDoubleSpinBox *spin() const { return editor->findChild<QDoubleSpinBox *>("m_qsScale_ScaleProperty"); }

    ScalePropertyItem *editor = nullptr;
};

void tst_ScalePropertyItem::init()
{
    editor = new ScalePropertyItem;
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
}

void tst_ScalePropertyItem::cleanup()
{
    delete editor;
}

void tst_ScalePropertyItem::fresh()
{
    QCOMPARE(spin()->text(), QString("0.10%"));
    QCOMPARE(spin()->decimals(), 2);
    QCOMPARE(spin()->minimum(), 0.1);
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
    QTest::mouseClick(stop, Qt::LeftButton, {}, QPoint(5, stop->height() / 2));
    QVERIFY(stop->isChecked());
    QVERIFY(!editor->findChild<QRadioButton *>("m_qrStart_ScaleProperty")->isChecked());
    QCOMPARE(editor->fixedPoint(), 1);
    QCOMPARE(spy.count(), 0);
}

void tst_ScalePropertyItem::typingEmitsPercent()
{
    QSignalSpy spy(editor, &ScalePropertyItem::signal_OnScaleValueChanged);
    spin()->setFocus();
    spin()->selectAll();
    QTest::keyClicks(spin(), "25");
    QVERIFY(!spy.isEmpty());
    QCOMPARE(spy.last().at(0).toDouble(), 25.0);
}

void tst_ScalePropertyItem::setScaleValueIsSilent_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("0 shows the minimum") << 0.0 << "0.10%";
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

QTEST_MAIN(tst_ScalePropertyItem)
#include "tst_scalepropertyitem.moc"
