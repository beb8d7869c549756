/*
 * Presses a SwitchButton with synthetic mouse events and checks its signal, its knob offset and
 * the pixels it paints. Each test gets a new visible button of 80 by 30. The knob offset is 0 when
 * off and width minus height when on, here 50, and the sampled pixel positions rely on that size.
 */
#include <QtTest>

#include "panels/switchbutton.h"
#include "support/testsupport.h"

class tst_SwitchButton : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void startsOff();
    void pressesToggle_data();
    void pressesToggle();
    void workedExamplePixels();
    void resizeWhileOnKeepsKnobRight();
    void sameCaptionCausesNoRepaint();
    void disabledTrackIsFaint();

private:
    SwitchButton *sw = nullptr;
};

// Counts paint events, to tell a repaint from none.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        // Returning false passes the event on, so the button still paints while being counted.
        return false;
    }
};

void tst_SwitchButton::init()
{
    sw = new SwitchButton;
    sw->setOnText("等边");
    sw->setOffText("不等边");
    sw->setFixedSize(80, 30);
    sw->show();
    QVERIFY(QTest::qWaitForWindowExposed(sw));
}

void tst_SwitchButton::cleanup()
{
    delete sw;
}

void tst_SwitchButton::startsOff()
{
    // A second button is needed to see the default captions, since init() has replaced those of
    // sw.
    SwitchButton fresh;
    QVERIFY(!fresh.isChecked());
    QCOMPARE(fresh.offText(), QString("关闭"));
    QCOMPARE(fresh.onText(), QString("开启"));
    QVERIFY(!sw->isChecked());
    QCOMPARE(sw->knobOffset(), 0);
}

void tst_SwitchButton::pressesToggle_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

void tst_SwitchButton::pressesToggle()
{
    QFETCH(int, button);
    QSignalSpy spy(sw, &SwitchButton::signal_OnCheckedChanged);
    // The receivers run before the knob moves.
    int offsetSeen = -1;
    // The lambda refers to a local, so it is valid only while this function runs. The value is
    // checked before the second press overwrites it, and -1 would show that the receiver never
    // ran.
    connect(sw, &SwitchButton::signal_OnCheckedChanged, this, [&] { offsetSeen = sw->knobOffset(); });
    TestSupport::press(sw, QPoint(10, 10), Qt::MouseButton(button));
    TestSupport::release(sw, QPoint(10, 10), Qt::MouseButton(button));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QCOMPARE(offsetSeen, 0);
    QCOMPARE(sw->knobOffset(), 50);
    // x = 70 lies over the knob in its on position, from 50 to 80, as x = 10 did in the off
    // position.
    TestSupport::press(sw, QPoint(70, 10), Qt::MouseButton(button));
    TestSupport::release(sw, QPoint(70, 10), Qt::MouseButton(button));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toBool(), false);
    QCOMPARE(sw->knobOffset(), 0);
}

void tst_SwitchButton::workedExamplePixels()
{
    // Image pixels match widget coordinates only at a device pixel ratio of 1.
    QImage off = sw->grab().toImage();
    // Off: knob (white) in the square (2, 2)-(27, 27), grey track at the right end.
    QCOMPARE(off.pixelColor(14, 14), QColor(Qt::white));
    QCOMPARE(off.pixelColor(76, 15), QColor(111, 122, 126));
    TestSupport::click(sw, QPoint(40, 15));
    QImage on = sw->grab().toImage();
    // On: knob in (52, 2)-(77, 27), blue track at the left end.
    QCOMPARE(on.pixelColor(64, 14), QColor(Qt::white));
    QCOMPARE(on.pixelColor(4, 15), QColor(12, 102, 241));
}

void tst_SwitchButton::resizeWhileOnKeepsKnobRight()
{
    TestSupport::click(sw, QPoint(10, 10));
    sw->setFixedSize(120, 30);
    // 120 - 30 = 90. An offset kept from before the resize would still be 50 and leave the knob
    // short of the right end.
    QCOMPARE(sw->knobOffset(), 90);
    QCOMPARE(sw->grab().toImage().pixelColor(104, 14), QColor(Qt::white));
    QVERIFY(sw->isChecked());
}

void tst_SwitchButton::sameCaptionCausesNoRepaint()
{
    PaintCounter counter;
    sw->installEventFilter(&counter);
    // Delivers paints still pending from show(), so that they are not counted below.
    QApplication::processEvents();
    counter.paints = 0;
    sw->setOnText("等边");
    sw->setOffText("不等边");
    // Repaint requests are posted as events. Without this call the count would be 0 even if a
    // repaint had been asked for.
    QApplication::processEvents();
    QCOMPARE(counter.paints, 0);
    sw->setOffText("关");
    QTRY_VERIFY(counter.paints > 0);
    QCOMPARE(sw->offText(), QString("关"));
}

void tst_SwitchButton::disabledTrackIsFaint()
{
    sw->setEnabled(false);
    const QImage image = sw->grab().toImage();
    const QColor track = image.pixelColor(76, 15);
    // Alpha 60 over the background: far from the full track colour.
    QVERIFY(track != QColor(111, 122, 126));
    // On white, alpha 60 of 255 turns red 111 into about 221, a difference of 110 in that channel
    // alone, so 30 leaves room for other backgrounds.
    QVERIFY(std::abs(track.red() - 111) + std::abs(track.green() - 122) + std::abs(track.blue() - 126) > 30);
    // The knob keeps its full colour.
    QCOMPARE(image.pixelColor(14, 14), QColor(Qt::white));
}

QTEST_MAIN(tst_SwitchButton)
#include "tst_switchbutton.moc"
