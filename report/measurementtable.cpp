#include "report/measurementtable.h"

#include <QCoreApplication>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("MeasurementTable", text);
}
} // namespace

MeasurementTable::MeasurementTable(bool millimetres)
    : m_millimetres(millimetres)
{
}

QStringList MeasurementTable::header() const
{
    return { tr("序号"), tr("类型"), m_millimetres ? tr("长度（毫米）") : tr("长度（像素）"), tr("角度（°）"),
             tr("交点占比（%）"), tr("显示") };
}

QList<QStringList> MeasurementTable::cells() const
{
    QList<QStringList> cells;
    for (const Row &row : m_rows)
        cells << QStringList{ QString::number(row.number), row.kind, row.length, row.angle, row.ratio,
                              row.shown ? tr("是") : tr("否") };
    return cells;
}

QString MeasurementTable::toText() const
{
    // Tab-separated with CR LF line ends, as spreadsheets exchange tables.
    QStringList lines{ header().join(QLatin1Char('\t')) };
    for (const QStringList &row : cells())
        lines << row.join(QLatin1Char('\t'));
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString MeasurementTable::toHtml() const
{
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\"><tr>");
    for (const QString &title : header())
        html += QStringLiteral("<th>%1</th>").arg(title.toHtmlEscaped());
    html += QStringLiteral("</tr>");
    for (const QStringList &row : cells()) {
        html += QStringLiteral("<tr>");
        for (const QString &cell : row)
            html += QStringLiteral("<td>%1</td>").arg(cell.toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}
