#include "report/measurementtable.h"

#include <QCoreApplication>
#include <cmath>

#include "items/angleitem.h"
#include "items/osteotomyitem.h"
#include "plan/calibration.h"
#include "plan/measurements.h"
#include "plan/plan.h"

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
    const double factor = millimetres ? calibration->millimetresPerPixel() : 1.0;
    MeasurementTable table(millimetres, calibration->sourceText());
    int number = 0;
    for (const IItemQGraphics *e : plan.elements()) {
        Row row;
        row.number = ++number;
        row.kind = e->kindName();
        row.name = e->name();
        row.shown = e->isVisible();
        const IItemQGraphics::Features features = e->features();
        if (features & IItemQGraphics::Measured)
            row.length = QString::number(Measurements::length(plan, e) * factor, 'f', 1);
        if (const auto *angle = dynamic_cast<const AngleItem *>(e))
            row.angle = QString::number(angle->angle(), 'f', 1);
        // What an element built on others reads: the angle between two
        // lines, an osteotomy's correction and its wedge's opening.
        if (std::isfinite(e->shownAngle()))
            row.angle = QString::number(e->shownAngle(), 'f', 1);
        if (std::isfinite(e->shownLength()))
            row.length = QString::number(e->shownLength() * factor, 'f', 1);
        // Only a circle-point line's crossing is set as a ratio.
        double ratio = 0.0;
        if ((features & IItemQGraphics::CrossesRulers) && plan.circlesOf(e).size() == 2
            && Measurements::countingCrossing(plan, e, &ratio))
            row.ratio = QString::number(ratio * 100.0, 'f', 2);
        table.append(row);
        if (const auto *osteotomy = dynamic_cast<const OsteotomyItem *>(e))
            table.appendPlan(summaryOf(*osteotomy, row.number, millimetres ? factor : 0.0, calibration->sourceText()));
    }
    return table;
}

MeasurementTable::PlanSummary MeasurementTable::summaryOf(const OsteotomyItem &plan, int number, double mmPerPixel,
                                                          const QString &scaleSource)
{
    PlanSummary s;
    s.title = plan.name().isEmpty() ? tr("%1 截骨规划").arg(number) : tr("%1 截骨规划：%2").arg(number).arg(plan.name());
    const QString reading = plan.readingText();
    if (!std::isfinite(plan.shownAngle())) {
        s.lines << qMakePair(tr("状态"), reading);
        return s;
    }
    const Planning::OsteotomyResult &r = plan.result();
    const QString unit = mmPerPixel > 0 ? tr("毫米") : tr("像素");
    const double k = mmPerPixel > 0 ? mmPerPixel : 1.0;
    auto length = [&](double pixels) { return QStringLiteral("%1 %2").arg(pixels * k, 0, 'f', 1).arg(unit); };
    s.lines << qMakePair(tr("侧别"), tr("%1腿（%2）").arg(plan.sideText(), plan.legFromFile() ? tr("影像文件") : tr("用户确认")));
    const QString direction = plan.directionText();
    s.lines << qMakePair(tr("矫正方向"), direction.isEmpty() ? tr("无") : direction);
    s.lines << qMakePair(tr("负重线交点"), QStringLiteral("%1 % → %2 %")
                                             .arg(r.present * 100.0, 0, 'f', 1)
                                             .arg(plan.target() * 100.0, 0, 'f', 1));
    s.lines << qMakePair(tr("矫正角 α"), direction.isEmpty() ? QStringLiteral("%1°").arg(std::fabs(r.alpha), 0, 'f', 1)
                                                           : QStringLiteral("%1°（%2）")
                                                                 .arg(std::fabs(r.alpha), 0, 'f', 1)
                                                                 .arg(direction.left(2)));
    s.lines << qMakePair(tr("楔形"), r.closing ? tr("闭合楔形") : tr("张开楔形"));
    s.lines << qMakePair(tr("截骨线长度 L"), length(r.cutLength));
    s.lines << qMakePair(r.closing ? tr("楔形底边") : tr("张开宽度"), length(r.gap));
    s.lines << qMakePair(tr("铰链距平台"), length(plan.hingeDepth()));
    s.lines << qMakePair(tr("比例来源"), mmPerPixel > 0 ? scaleSource : tr("未标定"));
    if (!plan.warningText().isEmpty())
        s.lines << qMakePair(tr("警告"), plan.warningText());
    return s;
}

QStringList MeasurementTable::header() const
{
    const QString length = !m_millimetres ? tr("长度（像素）")
        : m_scaleSource.isEmpty()          ? tr("长度（毫米）")
                                           : tr("长度（毫米，%1）").arg(m_scaleSource);
    return { tr("序号"), tr("类型"), tr("名称"), length, tr("角度（°）"),
             tr("交点占比（%）"), tr("显示") };
}

QList<QStringList> MeasurementTable::cells() const
{
    QList<QStringList> cells;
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
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString MeasurementTable::toHtml() const
{
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">");
    if (!m_caption.isEmpty())
        html += QStringLiteral("<caption>%1</caption>").arg(m_caption.toHtmlEscaped());
    html += QStringLiteral("<tr>");
    for (const QString &title : header())
        html += QStringLiteral("<th>%1</th>").arg(title.toHtmlEscaped());
    html += QStringLiteral("</tr>");
    for (const QStringList &row : cells()) {
        html += QStringLiteral("<tr>");
        for (const QString &cell : row)
            html += QStringLiteral("<td>%1</td>").arg(cell.toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    for (const PlanSummary &plan : m_plans) {
        html += QStringLiteral("<p><b>%1</b></p><table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">")
                    .arg(plan.title.toHtmlEscaped());
        for (const auto &line : plan.lines)
            html += QStringLiteral("<tr><th align=\"left\">%1</th><td>%2</td></tr>")
                        .arg(line.first.toHtmlEscaped(), line.second.toHtmlEscaped());
        html += QStringLiteral("</table>");
    }
    return html;
}
