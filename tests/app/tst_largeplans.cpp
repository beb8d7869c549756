#include <QtTest>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cmath>

#include "app/darkstyle.h"
#include "app/mainguide.h"
#include "canvas/elementsgraphicsview.h"
#include "items/osteotomyitem.h"
#include "operation/opertaionframe.h"
#include "plan/planfiles.h"
#include "report/planreport.h"
#include "panels/historyframe.h"
#include "panels/historyitem.h"
#include "plan/plan.h"
#include "plan/planfile.h"
#include "report/measurementtable.h"
#include "support/plantiles.h"
#include "support/testsupport.h"
#include "support/windowfixture.h"
#include "plan/elementkinds.h"

// Plans as large as the plan reader allows open through the window whole:
// every element on the canvas, a row for each in the record, the numbers
// of each copy those of the element it copies; "清除" and its undo take
// away and bring back all of it.
class tst_LargePlans : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void wholePlanOpensAndComesBack_data();
    void wholePlanOpensAndComesBack();

private:
    // One element of every kind the file names, drawn with the tools: a
    // circle-point line, a ruler across it, an osteotomy plan on both, an
    // angle between the line and the ruler, a line and an angle.
    bool drawBlock();
    QStringList rowTexts(const QList<int> &rows) const;

    QTemporaryDir dir;
    WindowFixture *fx = nullptr;
};

void tst_LargePlans::initTestCase()
{
    QApplication::setStyle(new DarkStyle);
    QVERIFY(TestSupport::writeImage(dir.filePath("image.png"), 1200, 900));
}

void tst_LargePlans::init()
{
    fx = new WindowFixture(dir.filePath("image.png"));
    QVERIFY(fx->ready());
}

void tst_LargePlans::cleanup()
{
    delete fx;
    fx = nullptr;
}

bool tst_LargePlans::drawBlock()
{
    fx->drawCirclePointLine({ -20, -230 }, { 20, 230 });
    fx->drawScaleLine({ -60, 60 }, { 60, 60 });
    fx->key(Qt::Key_8);
    fx->click({ -10, -100 });
    fx->click({ -40, 60 });
    fx->click({ 55, 90 });
    fx->click({ -55, 100 });
    fx->window->findChild<QPushButton *>("m_btnLeftLeg_ItemProperty")->click();
    fx->key(Qt::Key_7);
    fx->click({ -5, -40 });
    fx->click({ 45, 60 });
    fx->drawLine({ 120, -200 }, { 220, -120 });
    fx->drawAngle({ -200, -150 });
    const QList<IItemQGraphics *> drawn = fx->plan->elements();
    if (drawn.size() != 6)
        return false;
    // Both planning elements made and showing a number.
    return std::isfinite(drawn.at(2)->shownAngle()) && std::isfinite(drawn.at(3)->shownAngle());
}

QStringList tst_LargePlans::rowTexts(const QList<int> &rows) const
{
    QStringList texts;
    for (int i : rows)
        texts << fx->history->rows().at(i)->text();
    return texts;
}

void tst_LargePlans::wholePlanOpensAndComesBack_data()
{
    QTest::addColumn<int>("count");
    // Below, across and at the reader's limit: the record makes its later
    // rows whole only near the view.
    QTest::newRow("150 elements") << 150;
    QTest::newRow("333 elements") << 333;
    QTest::newRow("10 000 elements") << PlanFile::kMaxElements;
}

void tst_LargePlans::wholePlanOpensAndComesBack()
{
    QFETCH(int, count);
    QVERIFY(drawBlock());
    const QString path = dir.filePath("large.calivern");
    PlanDocument block;
    QCOMPARE(PlanFile::read(fx->operation->planFiles()->planFileBytes(path), &block), PlanFile::Read);
    const QList<QStringList> blockCells = fx->operation->report()->measurementTable().cells();
    const int size = block.elements.size();
    QCOMPARE(blockCells.size(), size);

    // The block again and again, each copy moved by whole pixels and built
    // on its own copy's elements.
    const PlanDocument plan = PlanTiles::tiled(block, count, 9, 10.0);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(PlanFile::write(plan));
    }

    fx->button("m_btnClear_MenuBar");
    fx->window->openImageFile(path);
    QCOMPARE(fx->status(), QString("方案已打开！"));
    QApplication::processEvents();

    // Some rows from the start, about the threshold, the middle and the end.
    QList<int> sample{ 0, 1, 2, 3, 4, 5, 199, 200, 201, count / 2, count - 7, count - 1 };
    std::sort(sample.begin(), sample.end());
    sample.erase(std::unique(sample.begin(), sample.end()), sample.end());
    sample.erase(std::remove_if(sample.begin(), sample.end(), [&](int i) { return i < 0 || i >= count; }),
                 sample.end());
    auto checkWhole = [&] {
        const QList<IItemQGraphics *> elements = fx->plan->elements();
        QCOMPARE(elements.size(), count);
        QCOMPARE(fx->history->rows().size(), count);
        int onCanvas = 0;
        for (IItemQGraphics *e : elements)
            onCanvas += e->scene() == fx->view->scene() ? 1 : 0;
        QCOMPARE(onCanvas, count);
        const QList<QStringList> cells = fx->operation->report()->measurementTable().cells();
        QCOMPARE(cells.size(), count);
        for (int i : sample) {
            const QString kind = ElementKinds::name(elements.at(i));
            QCOMPARE(fx->history->rows().at(i)->text(), QString("%1 %2").arg(i + 1).arg(kind));
            QCOMPARE(fx->history->elementOf(fx->history->rows().at(i)), elements.at(i));
            QCOMPARE(ElementKinds::key(elements.at(i)), block.elements.at(i % size).kind);
            // A copy reads what the element it copies reads: its number is
            // its own, the rest is the same.
            QCOMPARE(cells.at(i).value(0), QString::number(i + 1));
            QCOMPARE(cells.at(i).mid(1), blockCells.at(i % size).mid(1));
        }
    };
    checkWhole();
    if (QTest::currentTestFailed())
        return;
    // The last row is the current one and in view, whole.
    HistoryItem *last = fx->history->rows().last();
    QVERIFY(last->isWhole());
    auto *scroll = fx->history->findChild<QScrollArea *>();
    QTRY_VERIFY(scroll->viewport()->rect().contains(QRect(last->mapTo(scroll->viewport(), QPoint()), last->size())));
    const QStringList texts = rowTexts(sample);

    fx->button("m_btnClear_MenuBar");
    QVERIFY(fx->plan->elements().isEmpty());
    QVERIFY(fx->history->rows().isEmpty());
    QCOMPARE(fx->history->findChildren<HistoryItem *>().size(), 0);

    fx->key(Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    checkWhole();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(rowTexts(sample), texts);

    // Scrolled to the middle, the rows there are whole and numbered, as
    // rows in view always are.
    const int middle = count / 2;
    HistoryItem *row = fx->history->rows().at(middle);
    scroll->ensureWidgetVisible(row, 0, 0);
    for (int i = qMax(0, middle - 3); i <= qMin(count - 1, middle + 3); ++i) {
        HistoryItem *near = fx->history->rows().at(i);
        QVERIFY2(near->isWhole(), qPrintable(QString("row %1").arg(i + 1)));
        // Its number, whatever the label's width leaves of the kind.
        QVERIFY2(near->findChild<QLabel *>()->text().startsWith(QString::number(i + 1) + " "),
                 qPrintable(near->findChild<QLabel *>()->text()));
    }
    QVERIFY(scroll->viewport()->rect().contains(QRect(row->mapTo(scroll->viewport(), QPoint()), row->size())));
    // Made whole late, it is styled as a row whole from the start: the same
    // colours, font and height, its label and check box too.
    HistoryItem *early = fx->history->rows().at(1);
    QVERIFY(early->isWhole());
    QCOMPARE(row->height(), early->height());
    const QList<QPair<QWidget *, QWidget *>> pairs = {
        { row, early },
        { row->findChild<QLabel *>(), early->findChild<QLabel *>() },
        { row->findChild<QCheckBox *>(), early->findChild<QCheckBox *>() },
    };
    for (const auto &pair : pairs) {
        QVERIFY(pair.first && pair.second);
        for (QPalette::ColorRole role : { QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text })
            QCOMPARE(pair.first->palette().color(role), pair.second->palette().color(role));
        QCOMPARE(pair.first->font(), pair.second->font());
        QCOMPARE(pair.first->sizeHint(), pair.second->sizeHint());
    }
}

QTEST_MAIN(tst_LargePlans)
#include "tst_largeplans.moc"

