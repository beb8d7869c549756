/*
 * Takes a snapshot of the plan's elements as formatted text and renders it as tab-separated lines
 * or HTML. of() does the reading and rounding; the renderers use only the stored rows and
 * summaries, so a later change to the plan does not show in a table already made. Both formats
 * share header() and cells(), and put the summaries of those kinds that have one after the main
 * table.
 */
#include "report/measurementtable.h"

#include <QCoreApplication>
#include <cmath>

#include "canvas/iitemqgraphics.h"
#include "plan/calibration.h"
#include "plan/elementkinds.h"
#include "plan/measurements.h"
#include "plan/plan.h"
#include "plan/readings.h"

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("MeasurementTable", text);
}
} // namespace

MeasurementTable::MeasurementTable(bool millimetres, const QString &scaleSource)
    : m_millimetres(millimetres)
    , m_scaleSource(scaleSource)
{
}

MeasurementTable MeasurementTable::of(const Plan &plan)
{
    const Calibration *calibration = plan.calibration();
    const bool millimetres = calibration->isSet();
    // Without a calibration the factor of 1.0 leaves lengths in pixels: 350 pixels read 350.0, but
    // 70.0 at 0.2 mm per pixel.
    const double factor = millimetres ? calibration->millimetresPerPixel() : 1.0;
    MeasurementTable table(millimetres, calibration->sourceText());
    int number = 0;
    for (const IItemQGraphics *e : plan.elements()) {
        Row row;
        row.number = ++number;
        const ElementKind *kind = ElementKinds::of(e);
        row.kind = ElementKinds::name(e);
        row.name = e->name();
        row.shown = e->isVisible();
        const IItemQGraphics::Features features = e->features();
        if (features & IItemQGraphics::Measured)
            row.length = QString::number(Measurements::length(plan, e) * factor, 'f', 1);
        // An angle's degrees; what an element built on others reads: the
        // angle between two lines, an osteotomy's correction and its
        // wedge's opening.
        if (std::isfinite(e->shownAngle()))
            row.angle = QString::number(e->shownAngle(), 'f', 1);
        // Runs after the Measured case on purpose: a finite shown length replaces the measured
        // one. A value that is not finite means there is nothing to show, and the cell keeps what
        // it had.
        if (std::isfinite(e->shownLength()))
            row.length = QString::number(e->shownLength() * factor, 'f', 1);
        // Only a circle-point line's crossing is set as a ratio.
        double ratio = 0.0;
        // The ratio is a fraction and the column a percentage, so 0.4567 is written as 45.67.
        if (Readings::settableRatio(plan, e, &ratio))
            row.ratio = QString::number(ratio * 100.0, 'f', 2);
        table.append(row);
        // A missing scale is passed as 0.0, not as the 1.0 used for the rows, so that it differs
        // from a real scale of 1 mm per pixel.
        if (kind && kind->summary)
            table.appendPlan(summaryOf(*e, *kind, row.number, millimetres ? factor : 0.0, calibration->sourceText()));
    }
    return table;
}

MeasurementTable::PlanSummary MeasurementTable::summaryOf(const IItemQGraphics &element, const ElementKind &kind,
                                                          int number, double mmPerPixel, const QString &scaleSource)
{
    PlanSummary s;
    const QString name = ElementKinds::name(&element);
    // The two-text arg() fills both places in one pass, so a "%1" inside either text is kept as
    // typed.
    s.title = element.name().isEmpty() ? tr("%1 %2").arg(number).arg(name)
                                       : tr("%1 %2：%3").arg(number).arg(name, element.name());
    s.lines = kind.summary(element, mmPerPixel, scaleSource);
    return s;
}

QStringList MeasurementTable::header() const
{
    // The scale's source is named only beside millimetres; a length in pixels does not depend on
    // it.
    const QString length = !m_millimetres ? tr("长度（像素）")
        : m_scaleSource.isEmpty()          ? tr("长度（毫米）")
                                           : tr("长度（毫米，%1）").arg(m_scaleSource);
    return { tr("序号"), tr("类型"), tr("名称"), length, tr("角度（°）"),
             tr("交点占比（%）"), tr("显示") };
}

QList<QStringList> MeasurementTable::cells() const
{
    QList<QStringList> cells;
    // The order must match header(), since both renderers pair titles and cells by position alone.
    for (const Row &row : m_rows)
        cells << QStringList{ QString::number(row.number), row.kind, row.name, row.length, row.angle, row.ratio,
                              row.shown ? tr("是") : tr("否") };
    return cells;
}

QString MeasurementTable::toText() const
{
    // Tab-separated with CR LF line ends, as spreadsheets exchange tables.
    QStringList lines{ header().join(QLatin1Char('\t')) };
    for (const QStringList &row : cells())
        lines << row.join(QLatin1Char('\t'));
    // Each plan beneath, after an empty line: its title, then label and value.
    for (const PlanSummary &plan : m_plans) {
        lines << QString() << plan.title;
        for (const auto &line : plan.lines)
            lines << line.first + QLatin1Char('\t') + line.second;
    }
    // join() puts breaks only between lines, so the last line gets its own here.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString MeasurementTable::toHtml() const
{
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">");
    // Only the HTML carries the caption; toText() leaves it out.
    if (!m_caption.isEmpty())
        html += QStringLiteral("<caption>%1</caption>").arg(m_caption.toHtmlEscaped());
    html += QStringLiteral("<tr>");
    for (const QString &title : header())
        html += QStringLiteral("<th>%1</th>").arg(title.toHtmlEscaped());
    html += QStringLiteral("</tr>");
    for (const QStringList &row : cells()) {
        html += QStringLiteral("<tr>");
        // Names can hold characters such as "<" or "&", which unescaped would be read as markup.
        for (const QString &cell : row)
            html += QStringLiteral("<td>%1</td>").arg(cell.toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    for (const PlanSummary &plan : m_plans) {
        html += QStringLiteral("<p><b>%1</b></p><table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">")
                    .arg(plan.title.toHtmlEscaped());
        // Label and value go into one arg() call, so a "%2" in a label is not filled with the
        // value.
        for (const auto &line : plan.lines)
            html += QStringLiteral("<tr><th align=\"left\">%1</th><td>%2</td></tr>")
                        .arg(line.first.toHtmlEscaped(), line.second.toHtmlEscaped());
        html += QStringLiteral("</table>");
    }
    return html;
}
