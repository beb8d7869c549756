#ifndef PLANPRINTER_H
#define PLANPRINTER_H

#include <QDateTime>
#include <QImage>

class QPrinter;
class MeasurementTable;

// One printed page of a plan: the annotated image scaled to fit, keeping its
// aspect, the measurement table below it and the date and time of printing.
class PlanPrinter
{
public:
    // False when the printer could not be started.
    static bool print(QPrinter *printer, const QImage &plan, const MeasurementTable &table, const QDateTime &when);
};

#endif // PLANPRINTER_H
