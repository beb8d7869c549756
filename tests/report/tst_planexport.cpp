#include <QtTest>
#include <cmath>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QProcess>
#include <QScrollBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>

#include "app/darkstyle.h"
#include "app/mainguide.h"
#include "canvas/backimageqgraphics.h"
#include "canvas/elementsgraphicsview.h"
#include "items/angleitem.h"
#include "items/osteotomyitem.h"
#include "items/planning.h"
#include "plan/calibration.h"
#include "items/lineitem.h"
#include "items/linesangleitem.h"
#include "items/scalelineitem.h"
#include "items/selectcircleitem.h"
#include "report/measurementtable.h"
#include "operation/opertaionframe.h"
#include "report/planreport.h"
#include "imaging/displaywindow.h"
#include "plan/plan.h"
#include "report/planimage.h"
#include "report/planprinter.h"
#include "panels/historyframe.h"
#include "panels/historyitem.h"
#include "panels/itempropertyframe.h"
#include "support/dicomfile.h"
#include "support/testsupport.h"
#include "support/windowfixture.h"
#include "support/screencolours.h"
#include "plan/elementkinds.h"

using namespace ScreenColours;

namespace {


// Returns the tool's standard output only; the exit code is not looked at. A tool that can't be
// started gives an empty string, so callers notice it when the text they search for is absent.
QString run(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(tool, args);
    // Blocks for at most 60 seconds, so a hanging tool can't stall the test run for good.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class tst_PlanExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void copiedImage_data();
    void copiedImage();
    void copyFollowsTheDisplayWindow();
    void longCopyShowsProgress_data();
    void longCopyShowsProgress();
    void measurementTable();
    void emptyTable();
    void printsOnePage();
    void printedPageReads();
    void refusedWithoutImage();
    void cancelledPrintDialog();
    void osteotomyCopiedAndPrinted();
    void labelsApartOnCanvas_data();
    void labelsApartOnCanvas();
    void labelsApartInCopy();
    void printedPageOfACrowdedKnee();
    void headerSaysSexAndAge();

private:
    // The line, calibrated scale line, angle and circle-point line whose
    // numbers are known.
    void drawPlan();
    // A knee where texts crowd: an osteotomy plan about a named
    // weight-bearing line and a named plateau ruler, named itself, and two
    // named angles with their vertices beside the hinge, and a named angle
    // between the line and the ruler.
    OsteotomyItem *drawCrowdedKnee();
    // Every text on the canvas where it is drawn now (scene boxes), with
    // what it is, from the elements' own account of them.
    QVector<QPair<QString, QRectF>> shownTextBoxes() const;
    // Everything on the canvas that a copy must leave alone.
    QString canvasState() const;
    QRgb shownPixel(int x, int y) const
    {
        return fx->operation->shownImage().convertToFormat(QImage::Format_RGB32).pixel(x, y);
    }

    // Lives as long as the test object, so the image written once by initTestCase() serves all
    // tests, and the PDFs go with it at the end.
    QTemporaryDir dir;
    // Owned by this class: created in init(), deleted in cleanup(). The plan and element pointers
    // below are only borrowed and are meaningful just for the test that set them.
    WindowFixture *fx = nullptr;
    Plan *plan = nullptr;
    LineItem *line = nullptr;
    ScaleLineItem *ruler = nullptr;
    AngleItem *angle = nullptr;
    LineItem *cpLine = nullptr;
};

void tst_PlanExport::initTestCase()
{
    QApplication::setStyle(new DarkStyle);
    QVERIFY(TestSupport::writeImage(dir.filePath("image.png"), 700, 500));
    QVERIFY(TestSupport::writeImage(dir.filePath("tall.png"), 2048, 6000));
}

void tst_PlanExport::init()
{
    fx = new WindowFixture(dir.filePath("image.png"));
    QVERIFY(fx->ready());
    plan = fx->plan;
}

void tst_PlanExport::cleanup()
{
    delete fx;
    fx = nullptr;
}

// Drawing order fixes the indexes that other tests use for history rows and plan elements: 0 line,
// 1 ruler, 2 angle, 3 circle-point line. Inserting an element earlier would shift them all.
void tst_PlanExport::drawPlan()
{
    // 150 across and 80 down gives a length of 170 pixels, which becomes 42.5 mm at 0.25 mm a
    // pixel.
    line = fx->drawLine({ -300, -200 }, { -150, -120 });
    ruler = fx->drawScaleLine({ -100, 0 }, { 100, 0 });
    // The ruler, 200 pixels long, is 50 mm: 0.25 mm a pixel.
    TestSupport::click(fx->history->rows().at(1)->findChild<QLabel *>(), QPoint(5, 5));
    // The ruler's history row has to be clicked first, so that the property panel shows the ruler
    // when its real length is entered and applied.
    fx->property->findChild<QDoubleSpinBox *>("m_qsRealLength_ItemProperty")->setValue(50);
    fx->property->findChild<QPushButton *>("m_btnCalibrate_ItemProperty")->click();
    QCOMPARE(fx->operation->calibration()->millimetresPerPixel(), 0.25);
    angle = fx->drawAngle({ 200, -200 });
    // Crosses the ruler a quarter of the way from its left end.
    cpLine = fx->drawCirclePointLine({ -50, -100 }, { -50, 100 });
}

QString tst_PlanExport::canvasState() const
{
    QString s;
    QDebug(&s) << fx->view->transform() << fx->view->horizontalScrollBar()->value()
               << fx->view->verticalScrollBar()->value() << fx->operation->undoStack()->count();
    for (IItemQGraphics *e : plan->items()) {
        const ElementState st = e->state();
        QDebug(&s) << e << st.pos << st.size << st.visible << st.width << st.body << st.vertex << st.first
                   << st.second << e->viewScale();
        if (e->elementType() == ElementType::Line)
            QDebug(&s) << static_cast<LineItem *>(e)->elementColor();
        else if (e->elementType() == ElementType::ScaleLine)
            QDebug(&s) << static_cast<ScaleLineItem *>(e)->elementColor();
        else if (e->elementType() == ElementType::Angle)
            QDebug(&s) << static_cast<AngleItem *>(e)->elementColor();
    }
    return s;
}

void tst_PlanExport::copiedImage_data()
{
    // The number is a code for copiedImage(): 0 leaves the view alone, a negative value fits the
    // image, and a positive one is the count of zoom-in steps. The copy must come out the same
    // size in all three cases.
    QTest::addColumn<int>("zoom");
    QTest::newRow("1:1") << 0;
    QTest::newRow("fitted") << -1;
    QTest::newRow("zoomed in") << 3;
}

void tst_PlanExport::copiedImage()
{
    QFETCH(int, zoom);
    LineItem *shown = fx->drawLine({ -200, -100 }, { 200, -100 });
    LineItem *hidden = fx->drawLine({ -200, 150 }, { 200, 150 });
    fx->history->rows().at(1)->findChild<QCheckBox *>()->click();
    QVERIFY(!hidden->isVisible());
    AngleItem *a = fx->drawAngle({ 250, -200 });
    // The angle is the current element, drawn red on the canvas.
    QCOMPARE(a->elementColor(), kSelected);
    if (zoom < 0)
        fx->operation->fitImage();
    for (int i = 0; i < zoom; ++i)
        fx->operation->zoomStep(true);
    const QString before = canvasState();

    QApplication::clipboard()->clear();
    fx->key(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(fx->status(), QString("影像及测量已复制到剪贴板！"));
    const QImage copy = QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(copy.size(), QSize(700, 500));
    QCOMPARE(canvasState(), before);

    // Image pixel (x, y) is scene point (x - 350, y - 250).
    // Away from every element: the image as shown.
    for (const QPoint &p : { QPoint(10, 10), QPoint(690, 490), QPoint(350, 250), QPoint(100, 300) })
        QCOMPARE(copy.pixel(p), shownPixel(p.x(), p.y()));
    // Along the shown line: its normal colour.
    for (int x = 170; x <= 530; x += 40) {
        QCOMPARE(QColor(copy.pixel(x, 150)), kNormal);
        QCOMPARE(QColor(copy.pixel(x, 149)), kNormal);
    }
    // Where the hidden line lies: nothing but the image.
    for (int y = 395; y <= 405; ++y)
        for (int x = 150; x <= 550; x += 10)
            QCOMPARE(copy.pixel(x, y), shownPixel(x, y));
    // The angle in its normal colour, not the selected one.
    const QPointF v = a->mapToScene(a->vertex());
    const QPointF p1 = a->mapToScene(a->firstEnd());
    const QPoint arm = ((v + p1) / 2 + QPointF(350, 250)).toPoint();
    bool normalSeen = false;
    for (int dx = -2; dx <= 2; ++dx) {
        const QColor c(copy.pixel(arm.x() + dx, arm.y()));
        QVERIFY2(c != kSelected, "the copy shows the selection colour");
        normalSeen = normalSeen || c == kNormal;
    }
    QVERIFY(normalSeen);
    Q_UNUSED(shown);
}

void tst_PlanExport::copyFollowsTheDisplayWindow()
{
    // A right drag with no tool at work narrows the display window.
    QWidget *vp = fx->view->viewport();
    TestSupport::press(vp, QPoint(300, 300), Qt::RightButton);
    TestSupport::move(vp, QPoint(200, 320));
    TestSupport::release(vp, QPoint(200, 320), Qt::RightButton);
    QTRY_VERIFY(!(fx->operation->displayWindow() == fx->operation->firstDisplayWindow()));
    fx->operation->report()->copyPlanImage();
    const QImage copy = QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    const QImage shown = fx->operation->shownImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(copy, shown);
    // ... which is no longer the picture the file holds.
    QVERIFY(copy != QImage(dir.filePath("image.png")).convertToFormat(QImage::Format_RGB32));
}


void tst_PlanExport::longCopyShowsProgress_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("to the end") << false;
    QTest::newRow("cancelled") << true;
}

// A copy that runs past its delay (none here: every copy is long) shows a
// pop-up with its progress, band by band; the picture it makes in bands is
// the one made whole, and "取消" stops it with the clipboard as it was.
void tst_PlanExport::longCopyShowsProgress()
{
    QFETCH(bool, cancel);
    // Large enough for three bands of the copy (some four million pixels each).
    delete fx;
    fx = new WindowFixture(dir.filePath("tall.png"));
    QVERIFY(fx->ready());
    // Elements across the bands' seams: a long line down the picture.
    QVERIFY(fx->drawLine({ -400, -1400 }, { 450, 1400 }));
    QVERIFY(fx->drawAngle({ 0, -100 }));
    QVERIFY(fx->drawScaleLine({ -300, 900 }, { 200, 1200 }));
    fx->operation->report()->setCopyProgressDelay(0);
    QApplication::clipboard()->setText("before");
    const QImage whole = fx->operation->report()->planImage();
    QVERIFY(!whole.isNull());

    // Watches the pop-up from the events the copy handles between bands.
    QList<int> seen;
    int maximum = 0;
    QString label;
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *progress = qobject_cast<QProgressDialog *>(w);
            if (!progress || !progress->isVisible())
                continue;
            if (seen.isEmpty() || seen.last() != progress->value())
                seen << progress->value();
            maximum = progress->maximum();
            label = progress->labelText();
            if (cancel && !progress->wasCanceled()) {
                auto *button = progress->findChild<QPushButton *>();
                QVERIFY(button);
                QCOMPARE(button->text(), QString("取消"));
                button->click();
            }
        }
    });
    watcher.start();
    fx->key(Qt::Key_C, Qt::ControlModifier);
    watcher.stop();

    QCOMPARE(label, QString("正在复制影像及测量……"));
    QCOMPARE(maximum, 6000);
    QVERIFY(!seen.isEmpty());
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!qobject_cast<QProgressDialog *>(w), "the progress pop-up stays");
    if (cancel) {
        // Stopped at the first band it showed, long before the end.
        QVERIFY(seen.last() < 6000);
        QCOMPARE(fx->status(), QString("复制已取消，剪贴板未改变！"));
        QCOMPARE(QApplication::clipboard()->text(), QString("before"));
        QVERIFY(QApplication::clipboard()->image().isNull());
    } else {
        // Band after band, rising to the end.
        QVERIFY(seen.size() >= 3);
        QCOMPARE(seen.last(), 6000);
        for (int i = 1; i < seen.size(); ++i)
            QVERIFY(seen.at(i) > seen.at(i - 1));
        QCOMPARE(fx->status(), QString("影像及测量已复制到剪贴板！"));
        QCOMPARE(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
                 whole.convertToFormat(QImage::Format_RGB32));
    }
}

void tst_PlanExport::measurementTable()
{
    drawPlan();
    // The angle hidden: the table says so.
    fx->history->rows().at(2)->findChild<QCheckBox *>()->click();
    // The circle-point line named: its name in its own column.
    fx->operation->slot_OnNameEdited(fx->operation->plan()->elements().at(3), QStringLiteral("负重线"));
    fx->key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(fx->status(), QString("测量数据已复制到剪贴板！"));
    const QMimeData *data = QApplication::clipboard()->mimeData();
    const QString expected = QStringLiteral("序号\t类型\t名称\t长度（毫米，用户标定）\t角度（°）\t交点占比（%）\t显示\r\n"
                                            "1\t辅助线\t\t42.5\t\t\t是\r\n"
                                            "2\t比例尺\t\t50.0\t\t\t是\r\n"
                                            "3\t夹角\t\t\t60.0\t\t否\r\n"
                                            "4\t圆点直线\t负重线\t50.0\t\t25.00\t是\r\n");
    QCOMPARE(data->text(), expected);
    QVERIFY(data->hasHtml());
    const QString html = data->html();
    QVERIFY(html.startsWith("<table"));
    QCOMPARE(html.count("<tr>"), 5);
    QVERIFY(html.contains("<th>交点占比（%）</th>"));
    QVERIFY(html.contains("<td>25.00</td>"));
    QVERIFY(html.contains("<td>负重线</td>"));
    // Before calibration the lengths are in pixels.
    fx->operation->calibration()->clear();
    QCOMPARE(fx->operation->report()->measurementTable().header().at(3), QString("长度（像素）"));
    QCOMPARE(fx->operation->report()->measurementTable().cells().at(0).at(3), QString("170.0"));
}

void tst_PlanExport::emptyTable()
{
    fx->operation->report()->copyMeasurements();
    QCOMPARE(QApplication::clipboard()->mimeData()->text(),
             QStringLiteral("序号\t类型\t名称\t长度（像素）\t角度（°）\t交点占比（%）\t显示\r\n"));
    QCOMPARE(QApplication::clipboard()->mimeData()->html().count("<tr>"), 1);
}

void tst_PlanExport::printsOnePage()
{
    drawPlan();
    const QString before = canvasState();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath("plan.pdf");
    printer.setOutputFileName(pdf);
    QVERIFY(fx->operation->report()->printPlanTo(&printer));
    QCOMPARE(canvasState(), before);
    QVERIFY(QFileInfo(pdf).size() > 1000);
    QVERIFY2(run("pdfinfo", { pdf }).contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(run("pdfinfo", { pdf })));
    const QString text = run("pdftotext", { pdf, "-" });
    for (const QString &word : { QString("打印时间"), QString("交点占比"), QString("比例尺"), QString("42.5"),
                                 QString("25.00"), QString(QDate::currentDate().toString("yyyy-MM-dd")) })
        QVERIFY2(text.contains(word), qPrintable(word + " missing from: " + text));
}

// The page as a reader sees it: every word that the PDF carries is drawn in
// dark ink on the white page, the table's every cell among them, and the
// elements' strokes are wide enough to see on paper.
void tst_PlanExport::printedPageReads()
{
    drawPlan();
    // A name is printed in its cell like every other word.
    fx->operation->slot_OnNameEdited(fx->operation->plan()->elements().at(3), QStringLiteral("负重线"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath("read.pdf");
    printer.setOutputFileName(pdf);
    QVERIFY(fx->operation->report()->printPlanTo(&printer));

    constexpr int kDpi = 150;
    run("pdftoppm", { "-r", QString::number(kDpi), "-png", "-singlefile", pdf, dir.filePath("page") });
    const QImage page = QImage(dir.filePath("page.png")).convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!page.isNull(), "pdftoppm made no picture of the page");

    // Where the PDF puts each word, in points.
    const QString boxes = run("pdftotext", { "-bbox", pdf, "-" });
    const QRegularExpression wordRe(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>");
    QStringList words;
    double textTop = page.height();
    auto it = wordRe.globalMatch(boxes);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const double k = kDpi / 72.0;
        const QRect box = QRectF(QPointF(m.captured(1).toDouble() * k, m.captured(2).toDouble() * k),
                                 QPointF(m.captured(3).toDouble() * k, m.captured(4).toDouble() * k))
                              .toAlignedRect()
                              .intersected(page.rect());
        const QString word = m.captured(5);
        words << word;
        textTop = qMin<double>(textTop, box.top());
        int dark = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                dark += qGray(page.pixel(x, y)) < 80;
        QVERIFY2(dark >= 4, qPrintable(QString("\"%1\" is not drawn in dark ink (%2 dark pixels)").arg(word).arg(dark)));
    }
    QVERIFY(words.contains(QString("打印时间：%1").arg(QDate::currentDate().toString("yyyy-MM-dd"))));
    const MeasurementTable table = fx->operation->report()->measurementTable();
    // Narrow cells may run together into one word of the PDF.
    const QString onPage = words.join(QString());
    QList<QStringList> rows = table.cells();
    rows << table.header();
    for (const QStringList &row : qAsConst(rows))
        for (const QString &cell : row)
            for (const QString &word : cell.split(' ', Qt::SkipEmptyParts))
                QVERIFY2(onPage.contains(word), qPrintable("cell " + word + " is not on the page"));

    // The image: the grey picture above the text.
    QRect image;
    for (int y = 0; y < int(textTop); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 200)
                image |= QRect(x, y, 1, 1);
    QVERIFY(image.width() > 100);
    QCOMPARE(qRound(double(image.width()) / image.height() * 100), qRound(700.0 / 500.0 * 100));
    // Across the circle-point line (image x 300), below the ruler: its stroke
    // in the page's dark green ink, at least half a millimetre wide on paper.
    const double k = double(image.width()) / 700.0;
    const int row = image.top() + qRound(300 * k);
    const int centre = image.left() + qRound(300 * k);
    int green = 0;
    for (int x = centre - 40; x <= centre + 40; ++x) {
        const QColor c = page.pixelColor(x, row);
        green += c.green() > c.red() + 40 && c.green() > c.blue() + 30 && c.green() < 120;
    }
    const double mm = green * 25.4 / kDpi;
    QVERIFY2(mm >= 0.5, qPrintable(QString("the line is %1 mm wide on paper").arg(mm)));
}

void tst_PlanExport::refusedWithoutImage()
{
    drawPlan();
    fx->button("m_btnClear_MenuBar");
    QApplication::clipboard()->setText("kept");
    const QString before = canvasState();
    for (const auto &keys : { QPair<Qt::Key, Qt::KeyboardModifiers>(Qt::Key_C, Qt::ControlModifier),
                              QPair<Qt::Key, Qt::KeyboardModifiers>(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier),
                              QPair<Qt::Key, Qt::KeyboardModifiers>(Qt::Key_P, Qt::ControlModifier) }) {
        fx->key(keys.first, keys.second);
        QCOMPARE(fx->status(), QString("请载入医学影像后再做操作！"));
        QCOMPARE(QApplication::clipboard()->text(), QString("kept"));
        QCOMPARE(canvasState(), before);
    }
    QVERIFY(fx->operation->report()->planImage().isNull());
}

void tst_PlanExport::cancelledPrintDialog()
{
    drawPlan();
    const QString status = fx->status();
    const QString before = canvasState();
    bool seen = false;
    // Answers the dialog from inside the event loop that runs while it is open. It has to be
    // started before the key is sent, because the checks after that call expect the dialog to be
    // closed already.
    QTimer answer;
    answer.setInterval(20);
    connect(&answer, &QTimer::timeout, this, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QPrintDialog *>(w)) {
                if (dialog->isVisible()) {
                    seen = true;
                    answer.stop();
                    dialog->reject();
                }
            }
        }
    });
    answer.start();
    fx->key(Qt::Key_P, Qt::ControlModifier);
    // Guards against an empty pass: if no dialog had appeared, the status and canvas would be
    // unchanged too.
    QVERIFY(seen);
    QCOMPARE(fx->status(), status);
    QCOMPARE(canvasState(), before);
}


// An osteotomy plan as a reader of the copy and of the page sees it: the
// shaded wedge and the cut in the copied picture, its correction and
// opening in the table on paper.
void tst_PlanExport::osteotomyCopiedAndPrinted()
{
    fx->drawCirclePointLine({ -20, -230 }, { 20, 230 });
    fx->drawScaleLine({ -60, 60 }, { 60, 60 });
    fx->key(Qt::Key_8);
    fx->click({ -10, -100 });
    fx->click({ -40, 60 });
    fx->click({ 55, 90 });
    fx->click({ -55, 100 });
    // A PNG says nothing of its sides: the medial end on the image's left
    // makes this a left knee.
    fx->property->findChild<QPushButton *>("m_btnLeftLeg_ItemProperty")->click();
    auto *osteotomy = dynamic_cast<OsteotomyItem *>(fx->plan->elements().value(2));
    QVERIFY(osteotomy);
    QVERIFY(osteotomy->result().ok() && std::isfinite(osteotomy->shownAngle()));

    fx->key(Qt::Key_C, Qt::ControlModifier);
    const QImage copy = QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(copy.size(), QSize(700, 500));
    // Image pixel (x, y) is scene point (x - 350, y - 250). The wedge's
    // middle is shaded in the plan's normal colour over the image; the cut
    // itself is drawn in that colour.
    const QPointF turned = Planning::turned(osteotomy->cutStart(), osteotomy->hinge(), osteotomy->result().alpha);
    const QPoint inWedge = ((osteotomy->hinge() + osteotomy->cutStart() * 2 + turned * 2) / 5 + QPointF(350, 250)).toPoint();
    const QColor shaded(copy.pixel(inWedge));
    const QColor under(shownPixel(inWedge.x(), inWedge.y()));
    QVERIFY2(shaded.green() > under.green() + 20 && shaded.green() > shaded.red(),
             qPrintable(QString("wedge %1 over %2").arg(shaded.name(), under.name())));
    const QPoint onCut = ((osteotomy->hinge() + osteotomy->cutStart()) / 2 + QPointF(350, 250)).toPoint();
    QCOMPARE(QColor(copy.pixel(onCut)), kNormal);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath("osteotomy.pdf");
    printer.setOutputFileName(pdf);
    QVERIFY(fx->operation->report()->printPlanTo(&printer));
    const QString text = run("pdftotext", { pdf, "-" });
    const QStringList row = fx->operation->report()->measurementTable().cells().at(2);
    QCOMPARE(row.at(1), QString("截骨规划"));
    for (const QString &cell : { row.at(1), row.at(3), row.at(4) })
        QVERIFY2(text.contains(cell), qPrintable(cell + " missing from: " + text));
    QCOMPARE(row.at(4), QString::number(std::fabs(osteotomy->result().alpha), 'f', 1));
    QCOMPARE(row.at(3), QString::number(osteotomy->result().gap, 'f', 1));
}

OsteotomyItem *tst_PlanExport::drawCrowdedKnee()
{
    LineItem *weightBearing = fx->drawCirclePointLine({ -20, -230 }, { 20, 230 });
    ScaleLineItem *plateau = fx->drawScaleLine({ -60, 60 }, { 60, 60 });
    fx->key(Qt::Key_8);
    fx->click({ -10, -100 });
    fx->click({ -40, 60 });
    fx->click({ 55, 90 });
    fx->click({ -55, 100 });
    // A PNG says nothing of its sides: the medial end on the image's left
    // makes this a left knee.
    fx->property->findChild<QPushButton *>("m_btnLeftLeg_ItemProperty")->click();
    auto *osteotomy = dynamic_cast<OsteotomyItem *>(fx->plan->elements().value(2));
    if (!osteotomy || !std::isfinite(osteotomy->shownAngle()))
        return nullptr;
    AngleItem *first = fx->drawAngle({ 50, 80 });
    AngleItem *second = fx->drawAngle({ 58, 86 });
    if (!first || !second)
        return nullptr;
    // The angle between the weight-bearing line and the plateau, at their
    // crossing by the ruler's middle.
    fx->key(Qt::Key_7);
    fx->click({ -13, -150 });
    fx->click({ 30, 60 });
    auto *between = dynamic_cast<LinesAngleItem *>(fx->plan->elements().value(5));
    if (!between || !between->angle().valid)
        return nullptr;
    fx->operation->slot_OnNameEdited(between, QStringLiteral("HKA"));
    fx->operation->slot_OnNameEdited(weightBearing, QStringLiteral("负重线"));
    fx->operation->slot_OnNameEdited(plateau, QStringLiteral("胫骨平台"));
    fx->operation->slot_OnNameEdited(osteotomy, QStringLiteral("截骨"));
    fx->operation->slot_OnNameEdited(first, QStringLiteral("mLDFA"));
    fx->operation->slot_OnNameEdited(second, QStringLiteral("MPTA"));
    return osteotomy;
}

QVector<QPair<QString, QRectF>> tst_PlanExport::shownTextBoxes() const
{
    QVector<QPair<QString, QRectF>> boxes;
    for (IItemQGraphics *e : plan->items()) {
        if (!e->isVisible())
            continue;
        const QVector<IItemQGraphics::Label> labels = e->labels();
        for (int i = 0; i < labels.size(); ++i)
            boxes.append({ ElementKinds::name(e) + QString(" text %1").arg(i),
                           labels.at(i).box.translated(e->labelOffset(i) / e->viewScale()) });
        if (!e->name().isEmpty())
            boxes.append({ e->name(), e->nameBox().translated(e->nameOffset() / e->viewScale()) });
    }
    return boxes;
}

namespace {

QString rectText(const QRectF &r)
{
    return QString("(%1, %2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The first two boxes that lie on each other, or nothing.
QString overlap(const QVector<QPair<QString, QRectF>> &boxes)
{
    for (int i = 0; i < boxes.size(); ++i)
        for (int j = i + 1; j < boxes.size(); ++j)
            if (boxes.at(i).second.intersects(boxes.at(j).second))
                return QString("\"%1\" %2 and \"%3\" %4 lie on each other")
                    .arg(boxes.at(i).first)
                    .arg(rectText(boxes.at(i).second))
                    .arg(boxes.at(j).first)
                    .arg(rectText(boxes.at(j).second));
    return QString();
}

// A text's dark outline over the grey test image (whose darkest is 40).
bool isHalo(QRgb c)
{
    return qRed(c) < 30 && qGreen(c) < 30 && qBlue(c) < 30;
}

// How many outline pixels of the picture each box holds; `stray` names the
// first that lies in none.
QVector<int> haloInBoxes(const QImage &picture, const QVector<QRect> &boxes, QString *stray)
{
    QVector<int> inBox(boxes.size());
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            if (!isHalo(picture.pixel(x, y)))
                continue;
            bool found = false;
            for (int i = 0; i < boxes.size(); ++i)
                if (boxes.at(i).contains(x, y)) {
                    ++inBox[i];
                    found = true;
                }
            if (!found && stray->isEmpty())
                *stray = QString("text ink at (%1, %2) outside every box").arg(x).arg(y);
        }
    return inBox;
}

// WCAG's relative luminance, and the contrast of a colour against white.
double luminance(const QColor &c)
{
    const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double contrastOnWhite(const QColor &c)
{
    return 1.05 / (luminance(c) + 0.05);
}

} // namespace

void tst_PlanExport::labelsApartOnCanvas_data()
{
    QTest::addColumn<double>("zoom");
    QTest::newRow("fitted") << -1.0;
    QTest::newRow("zoomed out") << 0.6;
    QTest::newRow("zoomed in") << 2.5;
}

// At every zoom the texts keep their size on screen, so they crowd at the
// knee when zoomed out: each stands clear of every other, and every bit of
// text ink drawn on the canvas lies in the box its element says it covers.
void tst_PlanExport::labelsApartOnCanvas()
{
    QFETCH(double, zoom);
    QVERIFY(drawCrowdedKnee());
    if (zoom < 0)
        fx->operation->fitImage();
    else
        fx->view->setZoomScale(zoom);
    QVERIFY(!qFuzzyCompare(fx->view->zoomScale(), 1.0));
    // Everything in view, then the texts placed for this zoom.
    fx->view->centerOn(QPointF(0, 70));
    QApplication::processEvents();
    const QVector<QPair<QString, QRectF>> boxes = shownTextBoxes();
    // Thirteen texts: the correction, the ruler's "0" and its "内" and "外",
    // three degrees, six names.
    QCOMPARE(boxes.size(), 13);
    QVERIFY2(overlap(boxes).isEmpty(), qPrintable(overlap(boxes)));
    // Before they were placed the two angles' texts stood on each other.
    int moved = 0;
    for (IItemQGraphics *e : plan->items())
        moved += !e->labelOffset(0).isNull() + !e->nameOffset().isNull();
    QVERIFY(moved > 0);

    // The pixels: every dark outline lies in one of the boxes (the grey
    // image is never that dark), and each box holds some.
    const QImage shot = fx->view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVector<QRect> onScreen;
    for (const auto &b : boxes)
        onScreen << fx->view->mapFromScene(b.second).boundingRect().adjusted(-1, -1, 1, 1);
    QString stray;
    const QVector<int> inBox = haloInBoxes(shot, onScreen, &stray);
    QVERIFY2(stray.isEmpty(), qPrintable(stray));
    for (int i = 0; i < boxes.size(); ++i)
        if (shot.rect().contains(onScreen.at(i)))
            QVERIFY2(inBox.at(i) > 0, qPrintable(boxes.at(i).first + " draws nothing in its box"));
}

// The copied picture places its texts for its own scale, one image pixel a
// screen pixel: as the canvas does at 1:1. Its text ink lies in those boxes,
// which are apart; the two angles' names no longer stand on each other.
void tst_PlanExport::labelsApartInCopy()
{
    QVERIFY(drawCrowdedKnee());
    fx->operation->fitImage();
    const QImage copy = fx->operation->report()->planImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(copy.size(), QSize(700, 500));
    // The canvas at 1:1 arranges the same texts the same way.
    fx->view->setZoomScale(1.0);
    const QVector<QPair<QString, QRectF>> boxes = shownTextBoxes();
    QCOMPARE(boxes.size(), 13);
    QVERIFY2(overlap(boxes).isEmpty(), qPrintable(overlap(boxes)));
    // Image pixel (x, y) is scene point (x - 350, y - 250).
    QVector<QRect> inCopy;
    for (const auto &b : boxes)
        inCopy << b.second.translated(350, 250).toAlignedRect().adjusted(-1, -1, 1, 1);
    QString stray;
    const QVector<int> inBox = haloInBoxes(copy, inCopy, &stray);
    QVERIFY2(stray.isEmpty(), qPrintable(stray));
    // The names are outlined at every scale.
    for (int i = 0; i < boxes.size(); ++i)
        if (!boxes.at(i).first.contains(" text "))
            QVERIFY2(inBox.at(i) > 5, qPrintable(boxes.at(i).first + " draws nothing in its box"));
}

// The page: the knee enlarged beside the whole leg, every element in dark
// ink that reads on white, and the texts apart (each text's white outline
// a blob of its own: two texts on each other would make one).
void tst_PlanExport::printedPageOfACrowdedKnee()
{
    OsteotomyItem *osteotomy = drawCrowdedKnee();
    QVERIFY(osteotomy);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath("knee.pdf");
    printer.setOutputFileName(pdf);
    QVERIFY(fx->operation->report()->printPlanTo(&printer));
    constexpr int kDpi = 150;
    run("pdftoppm", { "-r", QString::number(kDpi), "-png", "-singlefile", pdf, dir.filePath("knee") });
    const QImage page = QImage(dir.filePath("knee.png")).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!page.isNull());

    // The pictures: what is not white above the table, in columns. The
    // whole image at the left, the enlarged view right of it.
    const QString boxes = run("pdftotext", { "-bbox", pdf, "-" });
    const QRegularExpression timeRe("<word xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\"[^>]*>打印时间");
    const QRegularExpressionMatch timeWord = timeRe.match(boxes);
    QVERIFY2(timeWord.hasMatch(), qPrintable(boxes.left(2000)));
    const int textTop = int(timeWord.captured(1).toDouble() * kDpi / 72.0);
    // The page's head says which leg: below it the pictures start.
    const QRegularExpression sideRe("<word xMin=\"[\\d.]+\" yMin=\"[\\d.]+\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">侧别：左");
    const QRegularExpressionMatch sideWord = sideRe.match(boxes);
    QVERIFY2(sideWord.hasMatch(), qPrintable(boxes.left(2000)));
    const int picturesTop = int(sideWord.captured(1).toDouble() * kDpi / 72.0) + 2;
    QVector<int> column(page.width());
    for (int y = picturesTop; y < textTop; ++y)
        for (int x = 0; x < page.width(); ++x)
            column[x] += qGray(page.pixel(x, y)) < 200;
    QVector<QPair<int, int>> runs;
    for (int x = 0; x < page.width(); ++x)
        if (column.at(x) > 20) {
            if (runs.isEmpty() || runs.last().second < x - 3)
                runs.append({ x, x });
            else
                runs.last().second = x;
        }
    QCOMPARE(runs.size(), 2);
    QRect whole, inset;
    for (int y = picturesTop; y < textTop; ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 200)
                (x <= runs.at(0).second ? whole : inset) |= QRect(x, y, 1, 1);
    QCOMPARE(qRound(double(whole.width()) / whole.height() * 100), qRound(700.0 / 500.0 * 100));
    // The view enlarges: the knee's square is far wider there than on the
    // whole image.
    const QRectF knee = PlanPrinter::kneeRegion(*plan);
    QVERIFY(!knee.isEmpty());
    const double wholeScale = whole.width() / 700.0;
    QVERIFY2(inset.width() > 1.5 * knee.width() * wholeScale,
             qPrintable(QString("view %1 px for a %2 px square").arg(inset.width()).arg(knee.width() * wholeScale)));
    QVERIFY(qAbs(inset.width() - inset.height()) <= 3);

    // The ink: along the cut on both pictures, the colour that is neither
    // the grey image nor white nor a text's outline reads on white.
    const auto inkAt = [&](const QRect &picture, const QRectF &region, const QPointF &scene) {
        const QPointF p = (scene - region.topLeft()) * (picture.width() / region.width()) + picture.topLeft();
        QColor darkest;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const QColor c = page.pixelColor(qRound(p.x()) + dx, qRound(p.y()) + dy);
                // Coloured, not grey: an element's.
                if (c.green() - qMin(c.red(), c.blue()) < 30)
                    continue;
                if (!darkest.isValid() || luminance(c) < luminance(darkest))
                    darkest = c;
            }
        return darkest;
    };
    const QRectF wholeRegion(-350, -250, 700, 500);
    for (const QPointF &onCut : { (osteotomy->hinge() * 2 + osteotomy->cutStart()) / 3,
                                  (osteotomy->hinge() + osteotomy->cutStart() * 2) / 3 }) {
        for (const auto &picture : { qMakePair(whole, wholeRegion), qMakePair(inset, knee) }) {
            const QColor ink = inkAt(picture.first, picture.second, osteotomy->mapToScene(onCut));
            QVERIFY2(ink.isValid(), "no ink on the cut");
            QVERIFY2(contrastOnWhite(ink) >= 4.5,
                     qPrintable(QString("ink %1: %2 : 1 on white").arg(ink.name()).arg(contrastOnWhite(ink))));
        }
    }
    // The screen's light green nowhere on the page (the wedge's tint over
    // the image is a tint of the dark ink).
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            const int distance = qAbs(c.red() - kNormal.red()) + qAbs(c.green() - kNormal.green())
                + qAbs(c.blue() - kNormal.blue());
            QVERIFY2(distance > 60, qPrintable(QString("screen green %1 at (%2, %3)").arg(c.name()).arg(x).arg(y)));
        }

    // The texts on the whole image, drawn for the page's scale (a view
    // pixel a third of a millimetre): the canvas at that scale arranges the
    // same texts the same way, apart. Every white outline on the image (the
    // grey image is never that light; the ruler's white dots aside) lies in
    // one of those boxes.
    const double mmPerPixel = whole.width() * 25.4 / kDpi / 700.0;
    fx->view->setZoomScale(PlanPrinter::strokeScale(mmPerPixel));
    const QVector<QPair<QString, QRectF>> texts = shownTextBoxes();
    QCOMPARE(texts.size(), 13);
    QVERIFY2(overlap(texts).isEmpty(), qPrintable(overlap(texts)));
    const double k = whole.width() / 700.0;
    const auto toPage = [&](const QPointF &scene) { return (scene + QPointF(350, 250)) * k + QPointF(whole.topLeft()); };
    QVector<QRectF> onPage;
    for (const auto &t : texts)
        onPage << QRectF(toPage(t.second.topLeft()), toPage(t.second.bottomRight())).adjusted(-2, -2, 2, 2);
    auto *plateau = dynamic_cast<ScaleLineItem *>(plan->elements().at(1));
    const QLineF dots(toPage(plateau->countingEnds().p1()), toPage(plateau->countingEnds().p2()));
    QVector<int> inBox(texts.size());
    int outlines = 0;
    for (int y = whole.top() + 3; y < whole.bottom() - 3; ++y)
        for (int x = whole.left() + 3; x < whole.right() - 3; ++x) {
            if (qGray(page.pixel(x, y)) < 225)
                continue;
            const QPointF p(x, y);
            const QPointF along = dots.p2() - dots.p1();
            const double t = qBound(0.0, QPointF::dotProduct(p - dots.p1(), along) / QPointF::dotProduct(along, along), 1.0);
            if (QLineF(p, dots.p1() + along * t).length() < 8)
                continue;
            ++outlines;
            bool found = false;
            for (int i = 0; i < onPage.size(); ++i)
                if (onPage.at(i).contains(p)) {
                    ++inBox[i];
                    found = true;
                }
            QVERIFY2(found, qPrintable(QString("text outline at (%1, %2) outside every box").arg(x).arg(y)));
        }
    QVERIFY(outlines > 100);
    for (int i = 0; i < texts.size(); ++i)
        if (QRectF(whole).contains(onPage.at(i)))
            QVERIFY2(inBox.at(i) > 5, qPrintable(texts.at(i).first + " draws no outline in its box on the page"));
}

// A DICOM image's page and table caption say whose it is: sex and age too.
void tst_PlanExport::headerSaysSexAndAge()
{
    DicomFile file;
    file.setImage(64, 48, 8, 8, false, "MONOCHROME2");
    file.setPixels(QByteArray(64 * 48, char(100)));
    file.setText(0x0010, 0x0010, "PN", "ZHANG^SAN");
    file.setText(0x0010, 0x0020, "LO", "P0042");
    file.setText(0x0010, 0x0040, "CS", "F");
    file.setText(0x0010, 0x1010, "AS", "054Y");
    const QString path = dir.filePath("patient.dcm");
    QVERIFY(file.save(path));
    delete fx;
    fx = new WindowFixture(path);
    QVERIFY(fx->ready());
    const QString header = fx->operation->report()->patientHeader();
    QVERIFY2(header.endsWith(QString("ID：P0042　性别：女　年龄：54岁")), qPrintable(header));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath("patient.pdf");
    printer.setOutputFileName(pdf);
    QVERIFY(fx->operation->report()->printPlanTo(&printer));
    const QString text = run("pdftotext", { pdf, "-" });
    for (const QString &word : { QString("性别：女"), QString("年龄：54岁") })
        QVERIFY2(text.contains(word), qPrintable(word + " missing from: " + text));
}

// The moc output is included here because the Q_OBJECT class is declared in a .cpp file. The last
// test can still be defined below, as the class declaration above already names it.
QTEST_MAIN(tst_PlanExport)
#include "tst_planexport.moc"
