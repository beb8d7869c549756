#include <QtTest>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "app/darkstyle.h"
#include "app/mainguide.h"
#include "canvas/elementsgraphicsview.h"
#include "items/lineitem.h"
#include "items/scalelineitem.h"
#include "report/measurementtable.h"
#include "operation/opertaionframe.h"
#include "report/planreport.h"
#include "panels/historyframe.h"
#include "panels/historyitem.h"
#include "panels/itempropertyframe.h"
#include "support/screencolours.h"
#include "support/testsupport.h"
#include "support/windowfixture.h"

using namespace ScreenColours;

namespace {
// Distance of p from the infinite line through a and b.
double distanceToLine(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF d = b - a;
    return std::fabs(d.x() * (p.y() - a.y()) - d.y() * (p.x() - a.x())) / std::hypot(d.x(), d.y());
}
} // namespace

// The ends of a ruler: a crossing exactly at either end is a crossing, the
// ratio counts from the end marked "0", and "反向" moves that mark.
class tst_RulerEnds : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void ratioAtTheEnds_data();
    void ratioAtTheEnds();
    void reverseCountsFromTheOtherEnd_data();
    void reverseCountsFromTheOtherEnd();

private:
    QDoubleSpinBox *ratioBox() const { return fx->property->findChild<QDoubleSpinBox *>("m_qsScale_ScaleProperty"); }
    void showRow(int i)
    {
        TestSupport::click(fx->history->findChildren<HistoryItem *>().at(i)->findChild<QLabel *>(), QPoint(5, 5));
    }
    // How many pixels of the ruler's colours lie in a box 8 to 24 screen
    // pixels beyond `end`, away from `other`: where the "0" is drawn.
    int markPixelsBeyond(const QPointF &end, const QPointF &other) const;
    // The circle-point line's circle centres, from the record's scale.
    QLineF circleCentres() const;

    QTemporaryDir dir;
    WindowFixture *fx = nullptr;
};

void tst_RulerEnds::initTestCase()
{
    QApplication::setStyle(new DarkStyle);
    QVERIFY(TestSupport::writeImage(dir.filePath("image.png"), 700, 500));
}

void tst_RulerEnds::init()
{
    fx = new WindowFixture(dir.filePath("image.png"));
    QVERIFY(fx->ready());
    QApplication::setActiveWindow(fx->window);
}

void tst_RulerEnds::cleanup()
{
    delete fx;
    fx = nullptr;
}

int tst_RulerEnds::markPixelsBeyond(const QPointF &end, const QPointF &other) const
{
    const QImage shot = fx->view->viewport()->grab().toImage();
    const QPointF e = fx->at(end);
    const QPointF o = fx->at(other);
    const QPointF away = (e - o) / QLineF(o, e).length();
    int found = 0;
    for (double t = 8; t <= 24; t += 1)
        for (double s = -8; s <= 8; s += 1) {
            const QPointF p = e + away * t + QPointF(-away.y(), away.x()) * s;
            const QColor c = shot.pixelColor(p.toPoint());
            for (const QColor &ink : { kNormal, kSelected })
                found += std::abs(c.red() - ink.red()) < 40 && std::abs(c.green() - ink.green()) < 40
                    && std::abs(c.blue() - ink.blue()) < 40;
        }
    return found;
}

void tst_RulerEnds::ratioAtTheEnds_data()
{
    QTest::addColumn<double>("percent");
    QTest::addColumn<int>("fixedEnd");
    QTest::addColumn<bool>("drawnRightToLeft");
    QTest::addColumn<bool>("reversed");
    for (double percent : { 0.0, 100.0 })
        for (int fixed : { 0, 1 })
            for (bool rtl : { false, true })
                for (bool reversed : { false, true })
                    QTest::addRow("%g%% %s fixed, drawn %s%s", percent, fixed ? "end" : "start",
                                  rtl ? "right to left" : "left to right", reversed ? ", reversed" : "")
                        << percent << fixed << rtl << reversed;
}

void tst_RulerEnds::ratioAtTheEnds()
{
    QFETCH(double, percent);
    QFETCH(int, fixedEnd);
    QFETCH(bool, drawnRightToLeft);
    QFETCH(bool, reversed);
    const QPointF left(-100, 0), right(100, 0);
    ScaleLineItem *ruler = drawnRightToLeft ? fx->drawScaleLine(right, left) : fx->drawScaleLine(left, right);
    if (reversed)
        fx->property->findChild<QPushButton *>("m_btnReverse_ItemProperty")->click();
    LineItem *line = fx->drawCirclePointLine({ -50, -100 }, { -50, 100 });
    Q_UNUSED(line)
    // The ratio counts from the left end, or the right one once reversed.
    const QPointF zero = reversed ? right : left;
    const QPointF hundred = reversed ? left : right;
    const QPointF target = zero + percent / 100.0 * (hundred - zero);

    const QLineF before = circleCentres();
    if (fixedEnd == 1)
        QTest::mouseClick(fx->property->findChild<QRadioButton *>("m_qrStop_ScaleProperty"), Qt::LeftButton);
    QDoubleSpinBox *box = ratioBox();
    QVERIFY(box->isEnabled());
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QString::number(percent));
    QTest::keyClick(box, Qt::Key_Return);

    const QLineF after = circleCentres();
    // The fixed circle stayed; the line runs through the ruler's end.
    QCOMPARE(fixedEnd == 0 ? after.p1() : after.p2(), fixedEnd == 0 ? before.p1() : before.p2());
    QVERIFY2(distanceToLine(target, after.p1(), after.p2()) < 1e-6,
             qPrintable(QString("the line misses (%1, %2) by %3")
                            .arg(target.x()).arg(target.y()).arg(distanceToLine(target, after.p1(), after.p2()))));
    // Read as a crossing everywhere: the panel, the table.
    QVERIFY(box->isEnabled());
    QCOMPARE(box->text(), QString("%1%").arg(percent, 0, 'f', 2));
    QCOMPARE(fx->operation->report()->measurementTable().cells().at(1).at(5), QString::number(percent, 'f', 2));
    QCOMPARE(ruler->isReversed(), reversed);
}

QLineF tst_RulerEnds::circleCentres() const
{
    // The line's length and position follow its circles: read them from the
    // circles themselves, the two vertex circles the line was drawn between.
    QList<QPointF> centres;
    for (QGraphicsItem *item : fx->view->scene()->items(Qt::AscendingOrder))
        if (auto *e = dynamic_cast<IItemQGraphics *>(item))
            if (e->elementType() == ElementType::Circle)
                centres << e->pos();
    return centres.size() == 2 ? QLineF(centres.at(0), centres.at(1)) : QLineF();
}

void tst_RulerEnds::reverseCountsFromTheOtherEnd_data()
{
    QTest::addColumn<bool>("drawnRightToLeft");
    QTest::newRow("drawn left to right") << false;
    QTest::newRow("drawn right to left") << true;
}

void tst_RulerEnds::reverseCountsFromTheOtherEnd()
{
    QFETCH(bool, drawnRightToLeft);
    const QPointF left(-100, 0), right(100, 0);
    ScaleLineItem *ruler = drawnRightToLeft ? fx->drawScaleLine(right, left) : fx->drawScaleLine(left, right);
    // Crosses a quarter of the way from the left end.
    fx->drawCirclePointLine({ -50, -100 }, { -50, 100 });
    QCOMPARE(ratioBox()->value(), 25.0);
    QVERIFY(markPixelsBeyond(left, right) > 10);
    QCOMPARE(markPixelsBeyond(right, left), 0);

    showRow(0);
    QPushButton *reverse = fx->property->findChild<QPushButton *>("m_btnReverse_ItemProperty");
    QVERIFY(reverse->isVisible());
    QCOMPARE(reverse->text(), QString("反向"));
    reverse->click();
    QVERIFY(ruler->isReversed());
    // The "0" moved to the right end, and the line reads from there.
    QCOMPARE(markPixelsBeyond(left, right), 0);
    QVERIFY(markPixelsBeyond(right, left) > 10);
    showRow(1);
    QCOMPARE(ratioBox()->value(), 75.0);
    QCOMPARE(fx->operation->report()->measurementTable().cells().at(1).at(5), QString("75.00"));
    // A typed ratio counts from there too.
    ratioBox()->setValue(40);
    QVERIFY(distanceToLine(QPointF(20, 0), circleCentres().p1(), circleCentres().p2()) < 1e-6);

    // Undone one step at a time: the ratio, then the reversal.
    fx->key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(fx->status(), QString("已撤销：设置比例"));
    fx->key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(fx->status(), QString("已撤销：反向"));
    QVERIFY(!ruler->isReversed());
    showRow(1);
    QCOMPARE(ratioBox()->value(), 25.0);
    QVERIFY(markPixelsBeyond(left, right) > 10);
}

QTEST_MAIN(tst_RulerEnds)
#include "tst_rulerends.moc"
