/*
 * Checks what a user gets when a measured plan leaves the program: a picture on the clipboard, a
 * table as text and HTML, and a printed page, together with the refused and cancelled cases. Qt
 * Test wraps the test functions between init() and cleanup(), which build and delete a window
 * fixture holding a synthetic image, so elements drawn in one test don't reach the next. Tests
 * draw through the fixture, trigger the export by shortcut or direct call, then read back the
 * clipboard or a PDF. Several take a text snapshot of the canvas beforehand and compare it
 * afterwards, because exporting must not disturb what is on screen. The PDF tests need the command
 * line tools pdfinfo, pdftotext and pdftoppm.
 */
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
#include "items/scalelineitem.h"
#include "items/selectcircleitem.h"
#include "report/measurementtable.h"
#include "operation/opertaionframe.h"
#include "imaging/displaywindow.h"
#include "plan/plan.h"
#include "report/planimage.h"
#include "panels/historyframe.h"
#include "panels/historyitem.h"
#include "panels/itempropertyframe.h"
#include "support/testsupport.h"
#include "support/windowfixture.h"
#include "support/screencolours.h"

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
    void measurementTable();
    void emptyTable();
    void printsOnePage();
    void printedPageReads();
    void refusedWithoutImage();
    void cancelledPrintDialog();
    void osteotomyCopiedAndPrinted();

private:
    // The line, calibrated scale line, angle and circle-point line whose
    // numbers are known.
    void drawPlan();
    // Everything on the canvas that a copy must leave alone.
    QString canvasState() const;
    // Takes image coordinates, not view or scene ones. The conversion to RGB32 matches the one
    // applied to the copies, so that the two QRgb values can be compared directly.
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
    // The size matters to the whole file. With the scene's origin at the image's centre, 700 by
    // 500 gives the offset (350, 250) used to turn scene points into image pixels. A failure here
    // makes Qt Test skip the tests.
    QVERIFY(TestSupport::writeImage(dir.filePath("image.png"), 700, 500));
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

// Flattens the state into one string, so that two snapshots can be compared with QCOMPARE and a
// mismatch shows both. Each temporary QDebug appends to the same string.
QString tst_PlanExport::canvasState() const
{
    QString s;
    // Zoom, scroll position and undo count come first: an export that refits the view or pushes a
    // command would change them.
    QDebug(&s) << fx->view->transform() << fx->view->horizontalScrollBar()->value()
               << fx->view->verticalScrollBar()->value() << fx->operation->undoStack()->count();
    for (IItemQGraphics *e : plan->items()) {
        const ElementState st = e->state();
        // The element's address is written too, so replacing an item by an equal one also counts
        // as a change.
        QDebug(&s) << e << st.pos << st.size << st.visible << st.width << st.body << st.vertex << st.first
                   << st.second << e->viewScale();
        // Colours are read by concrete type. They matter because a copy shows elements in their
        // normal colour, and a selected one must be in its selection colour again afterwards.
        if (e->elementType() == ElementType::Line)
            QDebug(&s) << static_cast<LineItem *>(e)->lineColor();
        else if (e->elementType() == ElementType::ScaleLine)
            QDebug(&s) << static_cast<ScaleLineItem *>(e)->scaleLineColor();
        else if (e->elementType() == ElementType::Angle)
            QDebug(&s) << static_cast<AngleItem *>(e)->angleColor();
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
    // Row 1 belongs to the second line drawn; clicking its check box hides that line.
    fx->history->rows().at(1)->findChild<QCheckBox *>()->click();
    QVERIFY(!hidden->isVisible());
    AngleItem *a = fx->drawAngle({ 250, -200 });
    // The angle is the current element, drawn red on the canvas.
    QCOMPARE(a->angleColor(), kSelected);
    if (zoom < 0)
        fx->operation->fitImage();
    for (int i = 0; i < zoom; ++i)
        fx->operation->zoomStep(true);
    const QString before = canvasState();

    // Emptied first, so an image left by an earlier test or data row can't pass for this copy.
    QApplication::clipboard()->clear();
    fx->key(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(fx->status(), QString("影像及测量已复制到剪贴板！"));
    const QImage copy = QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    // The copy has the size of the image file, whatever the zoom of the view.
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
    // Rounding and smoothed edges may shift the stroke slightly, so one pure normal pixel among
    // five is enough, while the selection colour may appear in none of them.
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
    // Polls instead of checking once, as the new display window may only take effect after events
    // have been processed.
    QTRY_VERIFY(!(fx->operation->displayWindow() == fx->operation->firstDisplayWindow()));
    fx->operation->copyPlanImage();
    const QImage copy = QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    const QImage shown = fx->operation->shownImage().convertToFormat(QImage::Format_RGB32);
    // Nothing has been drawn in this test, so the copy must equal the shown image in all its
    // pixels.
    QCOMPARE(copy, shown);
    // ... which is no longer the picture the file holds.
    QVERIFY(copy != QImage(dir.filePath("image.png")).convertToFormat(QImage::Format_RGB32));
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
    // Tabs separate the fields and CR LF ends the rows. A value that doesn't apply leaves an empty
    // field but keeps its tab, so the columns stay aligned: the angle has no length, the lines
    // have no angle.
    const QString expected = QStringLiteral("序号\t类型\t名称\t长度（毫米，用户标定）\t角度（°）\t交点占比（%）\t显示\r\n"
                                            "1\t辅助线\t\t42.5\t\t\t是\r\n"
                                            "2\t比例尺\t\t50.0\t\t\t是\r\n"
                                            "3\t夹角\t\t\t60.0\t\t否\r\n"
                                            "4\t圆点直线\t负重线\t50.0\t\t25.00\t是\r\n");
    QCOMPARE(data->text(), expected);
    QVERIFY(data->hasHtml());
    const QString html = data->html();
    QVERIFY(html.startsWith("<table"));
    // One header row plus the four elements.
    QCOMPARE(html.count("<tr>"), 5);
    QVERIFY(html.contains("<th>交点占比（%）</th>"));
    QVERIFY(html.contains("<td>25.00</td>"));
    QVERIFY(html.contains("<td>负重线</td>"));
    // Before calibration the lengths are in pixels.
    fx->operation->calibration()->clear();
    // Column 3 is the length. Clearing the calibration changes both the unit in the header and the
    // values, so the first line goes from 42.5 back to its 170 pixels.
    QCOMPARE(fx->operation->measurementTable().header().at(3), QString("长度（像素）"));
    QCOMPARE(fx->operation->measurementTable().cells().at(0).at(3), QString("170.0"));
}

void tst_PlanExport::emptyTable()
{
    // Without elements the copy still succeeds and carries the header row alone, already with
    // lengths in pixels since nothing is calibrated.
    fx->operation->copyMeasurements();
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
    // Printing to a PDF file goes through printPlanTo() directly, so no dialog opens.
    QVERIFY(fx->operation->printPlanTo(&printer));
    QCOMPARE(canvasState(), before);
    QVERIFY(QFileInfo(pdf).size() > 1000);
    // The newline in the pattern ends the number, so a count such as 10 or 12 pages doesn't match.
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
    QVERIFY(fx->operation->printPlanTo(&printer));

    // Resolution of the rendered page in dots per inch. It also converts PDF points to pixels and
    // stroke pixels to millimetres below, so these must use the same constant.
    constexpr int kDpi = 150;
    run("pdftoppm", { "-r", QString::number(kDpi), "-png", "-singlefile", pdf, dir.filePath("page") });
    const QImage page = QImage(dir.filePath("page.png")).convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!page.isNull(), "pdftoppm made no picture of the page");

    // Where the PDF puts each word, in points.
    const QString boxes = run("pdftotext", { "-bbox", pdf, "-" });
    const QRegularExpression wordRe(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>");
    QStringList words;
    // Starts at the bottom of the page and moves up to the highest word found; the picture is
    // later looked for above it.
    double textTop = page.height();
    auto it = wordRe.globalMatch(boxes);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // A point is 1/72 inch, so the factor is 150 / 72, about 2.08: a word 72 points from the
        // left starts at pixel 150.
        const double k = kDpi / 72.0;
        // Rounded outwards to take in the whole word, then clipped to the page so that the pixel
        // reads below stay in range.
        const QRect box = QRectF(QPointF(m.captured(1).toDouble() * k, m.captured(2).toDouble() * k),
                                 QPointF(m.captured(3).toDouble() * k, m.captured(4).toDouble() * k))
                              .toAlignedRect()
                              .intersected(page.rect());
        const QString word = m.captured(5);
        words << word;
        textTop = qMin<double>(textTop, box.top());
        // Text that is present in the PDF but drawn pale or hidden would still be found by
        // pdftotext; counting dark pixels in its box shows that it can be read.
        int dark = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                dark += qGray(page.pixel(x, y)) < 80;
        QVERIFY2(dark >= 4, qPrintable(QString("\"%1\" is not drawn in dark ink (%2 dark pixels)").arg(word).arg(dark)));
    }
    QVERIFY(words.contains(QString("打印时间：%1").arg(QDate::currentDate().toString("yyyy-MM-dd"))));
    const MeasurementTable table = fx->operation->measurementTable();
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
    // Grows a bounding box around pixels darker than near-white, which finds the picture's edges
    // on the white paper.
    for (int y = 0; y < int(textTop); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 200)
                image |= QRect(x, y, 1, 1);
    QVERIFY(image.width() > 100);
    // Compares width to height in whole percent: 700 by 500 gives 140, so the picture may be
    // scaled but not stretched.
    QCOMPARE(qRound(double(image.width()) / image.height() * 100), qRound(700.0 / 500.0 * 100));
    // Across the circle-point line (image x 300), below the ruler: its stroke
    // in the normal colour, at least half a millimetre wide on paper.
    const double k = double(image.width()) / 700.0;
    // Image row 300 is scene y = 50, between the ruler at 0 and the line's lower end at 100, so no
    // other stroke crosses here.
    const int row = image.top() + qRound(300 * k);
    const int centre = image.left() + qRound(300 * k);
    int green = 0;
    for (int x = centre - 40; x <= centre + 40; ++x) {
        const QColor c = page.pixelColor(x, row);
        // Counts a pixel as stroke when green clearly leads red and blue; the grey picture has
        // about equal channels and is left out.
        green += c.green() > c.red() + 60 && c.green() > c.blue() + 60;
    }
    // At 150 dots per inch a pixel is about 0.17 mm, so three green pixels (0.51 mm) pass and two
    // (0.34 mm) fail.
    const double mm = green * 25.4 / kDpi;
    QVERIFY2(mm >= 0.5, qPrintable(QString("the line is %1 mm wide on paper").arg(mm)));
}

void tst_PlanExport::refusedWithoutImage()
{
    drawPlan();
    fx->button("m_btnClear_MenuBar");
    // A known text on the clipboard reveals a refused copy that clears or overwrites it. The
    // snapshot is taken after the clear button, so it describes the canvas without an image.
    QApplication::clipboard()->setText("kept");
    const QString before = canvasState();
    // The three shortcuts for picture, table and printing must all be turned away with the same
    // message.
    for (const auto &keys : { QPair<Qt::Key, Qt::KeyboardModifiers>(Qt::Key_C, Qt::ControlModifier),
                              QPair<Qt::Key, Qt::KeyboardModifiers>(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier),
                              QPair<Qt::Key, Qt::KeyboardModifiers>(Qt::Key_P, Qt::ControlModifier) }) {
        fx->key(keys.first, keys.second);
        QCOMPARE(fx->status(), QString("请载入医学影像后再做操作！"));
        QCOMPARE(QApplication::clipboard()->text(), QString("kept"));
        QCOMPARE(canvasState(), before);
    }
    QVERIFY(fx->operation->planImage().isNull());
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

// The moc output is included here because the Q_OBJECT class is declared in a .cpp file. The last
// test can still be defined below, as the class declaration above already names it.
QTEST_MAIN(tst_PlanExport)
#include "tst_planexport.moc"

// An osteotomy plan as a reader of the copy and of the page sees it: the
// shaded wedge and the cut in the copied picture, its correction and
// opening in the table on paper.
void tst_PlanExport::osteotomyCopiedAndPrinted()
{
    fx->drawCirclePointLine({ -20, -230 }, { 20, 230 });
    fx->drawScaleLine({ -60, 60 }, { 60, 60 });
    // Key 8 starts the osteotomy tool, and the four clicks that follow supply its points. The
    // circle-point line and scale line must exist first; they take indexes 0 and 1, the plan index
    // 2.
    fx->key(Qt::Key_8);
    fx->click({ -10, -100 });
    fx->click({ -40, 60 });
    fx->click({ 55, 90 });
    fx->click({ -55, 100 });
    // value() gives null when the index is missing, so a plan that wasn't created fails the next
    // check instead of reading past the list.
    auto *osteotomy = dynamic_cast<OsteotomyItem *>(fx->plan->elements().value(2));
    QVERIFY(osteotomy);
    QVERIFY(osteotomy->result().ok());

    fx->key(Qt::Key_C, Qt::ControlModifier);
    const QImage copy = QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(copy.size(), QSize(700, 500));
    // Image pixel (x, y) is scene point (x - 350, y - 250). The wedge's
    // middle is shaded in the plan's normal colour over the image; the cut
    // itself is drawn in that colour.
    const QPointF turned = Planning::turned(osteotomy->cutStart(), osteotomy->hinge(), osteotomy->result().alpha);
    // A weighted mean of the corners lies inside the triangle, and the double weights pull it
    // towards the wide, open side. With corners (0, 0), (10, 0) and (10, 5) it would be (8, 2).
    const QPoint inWedge = ((osteotomy->hinge() + osteotomy->cutStart() * 2 + turned * 2) / 5 + QPointF(350, 250)).toPoint();
    const QColor shaded(copy.pixel(inWedge));
    const QColor under(shownPixel(inWedge.x(), inWedge.y()));
    // The shading lets the image show through, so the test asks for a clear gain in green over the
    // bare image and not for an exact colour.
    QVERIFY2(shaded.green() > under.green() + 20 && shaded.green() > shaded.red(),
             qPrintable(QString("wedge %1 over %2").arg(shaded.name(), under.name())));
    const QPoint onCut = ((osteotomy->hinge() + osteotomy->cutStart()) / 2 + QPointF(350, 250)).toPoint();
    QCOMPARE(QColor(copy.pixel(onCut)), kNormal);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath("osteotomy.pdf");
    printer.setOutputFileName(pdf);
    QVERIFY(fx->operation->printPlanTo(&printer));
    const QString text = run("pdftotext", { pdf, "-" });
    const QStringList row = fx->operation->measurementTable().cells().at(2);
    QCOMPARE(row.at(1), QString("截骨规划"));
    for (const QString &cell : { row.at(1), row.at(3), row.at(4) })
        QVERIFY2(text.contains(cell), qPrintable(cell + " missing from: " + text));
    // The angle's sign is dropped in the table, and both figures have one decimal. No calibration
    // is set in this test, so the gap is compared as it stands.
    QCOMPARE(row.at(4), QString::number(std::fabs(osteotomy->result().alpha), 'f', 1));
    QCOMPARE(row.at(3), QString::number(osteotomy->result().gap, 'f', 1));
}
