#ifndef MEASUREMENTTABLE_H
#define MEASUREMENTTABLE_H

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class IItemQGraphics;
struct ElementKind;
class Plan;

// The plan's numbers, one row per element in the order of the operation
// record, ready to paste into a spreadsheet (tab-separated text) or a report
// (an HTML table), or to print.
class MeasurementTable
{
public:
    struct Row
    {
        int number = 0;
        QString kind;
        // What the user named it; empty for none.
        QString name;
        // Empty where the column means nothing for the element.
        QString length;
        QString angle;
        QString ratio;
        bool shown = true;
    };

    // `scaleSource`: where the millimetres come from, named in the length's
    // title ("长度（毫米，用户标定）").
    explicit MeasurementTable(bool millimetres = false, const QString &scaleSource = QString());
    // The table of this plan's finished elements.
    static MeasurementTable of(const Plan &plan);

    // An osteotomy plan spelt out beneath the table: what a surgeon cuts by.
    struct PlanSummary
    {
        QString title;
        // Each line's label and its value.
        QList<QPair<QString, QString>> lines;
    };

    void append(const Row &row) { m_rows.append(row); }
    void appendPlan(const PlanSummary &plan) { m_plans.append(plan); }
    const QList<PlanSummary> &plans() const { return m_plans; }
    // A caption over the HTML table (whose image it is); the tab-separated
    // text stays a clean table.
    void setCaption(const QString &caption) { m_caption = caption; }
    QString caption() const { return m_caption; }
    const QList<Row> &rows() const { return m_rows; }
    // The column titles; the length's says its unit.
    QStringList header() const;
    QList<QStringList> cells() const;
    QString toText() const;
    QString toHtml() const;

private:
    // The lines beneath the table its kind adds for the element numbered
    // `number` in the rows, under a title of that number, kind and name.
    static PlanSummary summaryOf(const IItemQGraphics &element, const ElementKind &kind, int number, double mmPerPixel,
                                 const QString &scaleSource);

    bool m_millimetres;
    QString m_scaleSource;
    QString m_caption;
    QList<Row> m_rows;
    QList<PlanSummary> m_plans;
};

#endif // MEASUREMENTTABLE_H
