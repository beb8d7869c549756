/*
 * Turns the current plan into output: a picture or a measurement table on the clipboard, or a
 * printed page. Picture and print work from the canvas background and the plan's finished items
 * and leave the drawing to PlanImage and PlanPrinter, while MeasurementTable supplies the numbers.
 * The patient and side header built here captions the copied table and heads the page. The three
 * user commands first refuse when no image is loaded, and report their outcome through the tip
 * signal. Copying the picture runs the event loop while it works, so it guards against being
 * started again and against this object being destroyed midway.
 */
#include "report/planreport.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMimeData>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QRegularExpression>

#include "canvas/backimageqgraphics.h"
#include "imaging/dicomimage.h"
#include "items/osteotomyitem.h"
#include "plan/plan.h"
#include "report/measurementtable.h"
#include "report/planimage.h"
#include "report/planprinter.h"

PlanReport::PlanReport(const Plan *plan, const QGraphicsView *view, const Canvas &canvas, QWidget *window)
    : QObject(window)
    , m_plan(plan)
    , m_view(view)
    , m_canvas(canvas)
    , m_window(window)
{
}

// True means refused, with the warning already given, so callers only return.
bool PlanReport::refuseWithoutImage()
{
    if (m_canvas.background())
        return false;
    Q_EMIT tip(TipLevel::Warning, tr("请载入医学影像后再做操作！"));
    return true;
}

QImage PlanReport::planImage() const
{
    return renderPlan(1.0, m_canvas.normal);
}

// The ink and the scale vary by use: the canvas's normal colour at scale 1 for a picture,
// PlanPrinter's dark ink and a scale worked out from the paper size for print.
QImage PlanReport::renderPlan(double viewScale, const QColor &ink) const
{
    const BackImageQGraphics *background = m_canvas.background();
    if (!background)
        return QImage();
    // What is finished, with the circles of circle-point lines: nothing half
    // made goes into the record.
    return PlanImage::render(background->image(), m_view->scene()->sceneRect(), m_plan->finishedItems(), ink,
                             m_view->renderHints(), viewScale);
}

MeasurementTable PlanReport::measurementTable() const
{
    MeasurementTable table = MeasurementTable::of(*m_plan);
    table.setCaption(reportHeader());
    return table;
}

QString PlanReport::reportHeader() const
{
    QStringList sides;
    // A side shared by several osteotomy plans is named once, in the order first met.
    for (const IItemQGraphics *e : m_plan->elements()) {
        const OsteotomyItem *plan = OsteotomyItem::from(e);
        if (plan && !plan->sideText().isEmpty() && !sides.contains(plan->sideText()))
            sides << plan->sideText();
    }
    QString header = patientHeader();
    if (!sides.isEmpty())
        header += (header.isEmpty() ? QString() : QStringLiteral("　")) + tr("侧别：%1").arg(sides.join(QStringLiteral("、")));
    return header;
}

QString PlanReport::patientHeader() const
{
    return patientHeader(m_canvas.patient());
}

// Empty fields are left out before joining, so no stray separators appear; with nothing known the
// result is empty, which reportHeader() tests before adding its own separator.
QString PlanReport::patientHeader(const DicomPatient &p)
{
    QStringList parts;
    if (!p.name.isEmpty())
        parts << p.name;
    if (!p.id.isEmpty())
        parts << tr("ID：%1").arg(p.id);
    const QString sex = p.sex.trimmed().toUpper();
    if (sex == QLatin1String("M"))
        parts << tr("性别：男");
    else if (sex == QLatin1String("F"))
        parts << tr("性别：女");
    else if (!sex.isEmpty())
        parts << tr("性别：%1").arg(sex == QLatin1String("O") ? tr("其他") : p.sex.trimmed());
    // An age string is three digits and a unit: "054Y" reads "54岁".
    static const QRegularExpression age(QStringLiteral("^(\\d{1,3})\\s*([DWMY])$"));
    // Upper-cased first, so "010m" matches too and gives 10 months; toInt() drops the leading
    // zeros. Text of any other form is shown as it stands, trimmed.
    const QRegularExpressionMatch m = age.match(p.age.trimmed().toUpper());
    if (m.hasMatch()) {
        const QString unit = m.captured(2);
        const QString n = QString::number(m.captured(1).toInt());
        parts << (unit == QLatin1String("Y")   ? tr("年龄：%1岁").arg(n)
                      : unit == QLatin1String("M") ? tr("年龄：%1个月").arg(n)
                      : unit == QLatin1String("W") ? tr("年龄：%1周").arg(n)
                                                   : tr("年龄：%1天").arg(n));
    } else if (!p.age.trimmed().isEmpty()) {
        parts << tr("年龄：%1").arg(p.age.trimmed());
    }
    if (!p.studyDate.isEmpty())
        parts << tr("检查日期：%1").arg(p.studyDate);
    return parts.join(QStringLiteral("　"));
}

void PlanReport::copyPlanImage()
{
    if (m_copying || refuseWithoutImage())
        return;
    const QImage shown = m_canvas.background()->image();
    // The product is taken in 64 bits so that it cannot overflow an int. 16384 x 16384 is exactly
    // the limit of 2^28 and passes; one more row is refused.
    if (shown.isNull() || qint64(shown.width()) * shown.height() > PlanImage::kMaxPixels) {
        Q_EMIT tip(TipLevel::Warning, tr("影像尺寸过大，无法复制！"));
        return;
    }
    // A large picture takes seconds: made in bands, events handled between
    // them, so that the window repaints and a long copy can be cancelled.
    // Until the pop-up shows, the user's input waits: nothing may change
    // the plan under the copy.
    m_copying = true;
    // This object is a child of the window, so events handled during the copy may destroy it; the
    // guarded pointer then turns null.
    QPointer<PlanReport> self(this);
    QElapsedTimer clock;
    clock.start();
    qint64 lastEvents = 0;
    QPointer<QProgressDialog> progress;
    bool cancelled = false;
    // An image 3000 wide and 4000 high is made in bands of 4194304 / 3000 = 1398 rows, so the
    // callback sees 1398, 2796 and 4000 rows done.
    const QImage plan = PlanImage::renderInBands(
        shown, m_view->scene()->sceneRect(), m_plan->finishedItems(), m_canvas.normal, m_view->renderHints(),
        [&](int done, int rows) {
            // No pop-up is opened after the last band, when only the elements are left to draw.
            if (!progress && done < rows && clock.elapsed() >= m_progressDelay) {
                progress = new QProgressDialog(tr("正在复制影像及测量……"), tr("取消"), 0, rows, m_window);
                progress->setWindowTitle(tr("复制"));
                progress->setWindowModality(Qt::WindowModal);
                progress->setMinimumDuration(0);
                // Without these two the dialog would reset and hide on reaching its maximum, while
                // the elements are still being drawn.
                progress->setAutoClose(false);
                progress->setAutoReset(false);
                progress->show();
            }
            if (progress) {
                progress->setValue(done);
                // User input is let through here so that the cancel button works; the window-modal
                // dialog keeps it from the window beneath.
                QCoreApplication::processEvents();
            } else if (clock.elapsed() - lastEvents >= 100) {
                // A repaint now and then until the pop-up is due; a short
                // copy is not slowed by events every band.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                // Read again after the events, so the time they took does not count towards the
                // next 100 ms.
                lastEvents = clock.elapsed();
            }
            // The window gone with the events (closed) ends the copy too.
            cancelled = !self || (progress && progress->wasCanceled());
            return !cancelled;
        });
    // Must come before any member is touched, m_copying included.
    if (!self)
        return;
    delete progress;
    m_copying = false;
    // Tested before the null picture, since a cancelled copy returns null as well.
    if (cancelled) {
        Q_EMIT tip(TipLevel::Done, tr("复制已取消，剪贴板未改变！"));
        return;
    }
    if (plan.isNull()) {
        Q_EMIT tip(TipLevel::Warning, tr("影像尺寸过大，无法复制！"));
        return;
    }
    QApplication::clipboard()->setImage(plan);
    Q_EMIT tip(TipLevel::Done, tr("影像及测量已复制到剪贴板！"));
}

void PlanReport::setCopyProgressDelay(int milliseconds)
{
    // With 0 the pop-up shows after the first band, if more are to come.
    m_progressDelay = qMax(0, milliseconds);
}

void PlanReport::copyMeasurements()
{
    if (refuseWithoutImage())
        return;
    const MeasurementTable table = measurementTable();
    // The clipboard takes ownership of the data. Both forms are offered, and the program pasted
    // into picks one; only the HTML carries the caption.
    auto *mime = new QMimeData;
    mime->setText(table.toText());
    mime->setHtml(table.toHtml());
    QApplication::clipboard()->setMimeData(mime);
    Q_EMIT tip(TipLevel::Done, tr("测量数据已复制到剪贴板！"));
}

void PlanReport::printPlan()
{
    if (refuseWithoutImage())
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, m_window);
    // Closing the dialog without accepting ends quietly, with no tip.
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (printPlanTo(&printer))
        Q_EMIT tip(TipLevel::Done, tr("影像及测量已打印！"));
    else
        Q_EMIT tip(TipLevel::Warning, tr("打印失败，请检查打印机！"));
}

bool PlanReport::printPlanTo(QPrinter *printer)
{
    if (!m_canvas.background())
        return false;
    // The knee enlarged beside the whole leg, when the plan has an
    // osteotomy; its region in the picture's pixels.
    const QRectF sceneRect = m_view->scene()->sceneRect();
    PlanPrinter::Inset inset;
    const QRectF knee = PlanPrinter::kneeRegion(*m_plan);
    if (!knee.isEmpty()) {
        // Only the origin is shifted, which takes one scene unit as one image pixel: with the
        // scene starting at (-100, -50), a knee at (300, 400) lies at (400, 450) in the picture.
        // The renderer below shifts it back.
        inset.region = knee.translated(-sceneRect.topLeft());
        inset.render = [this, sceneRect](const QRectF &region, const QSize &size, double viewScale) {
            return PlanImage::renderRegion(m_canvas.background()->image(), sceneRect,
                                           region.translated(sceneRect.topLeft()), size, m_plan->finishedItems(),
                                           PlanPrinter::kInk, m_view->renderHints(), viewScale);
        };
    }
    // The table is taken without the caption measurementTable() would set, as the header is drawn
    // at the top of the page already.
    return PlanPrinter::print(
        printer, m_canvas.background()->image().size(),
        [this](double viewScale) { return renderPlan(viewScale, PlanPrinter::kInk); },
        MeasurementTable::of(*m_plan), QDateTime::currentDateTime(), reportHeader(), inset);
}
