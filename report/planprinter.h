#ifndef PLANPRINTER_H
#define PLANPRINTER_H

#include <QDateTime>
#include <QImage>
#include <QSize>
#include <functional>

class QPrinter;
class MeasurementTable;

// One printed page of a plan: the annotated image scaled to fit, keeping its
// aspect, the measurement table below it and the date and time of printing,
// in document colours (black on white) whatever the program's own palette.
class PlanPrinter
{
public:
    // Draws the plan picture (`planSize` pixels) with its strokes and texts
    // as a view of the given scale would draw them.
    using Renderer = std::function<QImage(double viewScale)>;

    // The thinnest stroke on paper, in millimetres.
    static constexpr double kThinnestStrokeMm = 0.5;

    // False when the printer could not be started. `header`, when not
    // empty, heads the page: whose image it is (name, ID, study date).
    static bool print(QPrinter *printer, const QSize &planSize, const Renderer &render, const MeasurementTable &table,
                      const QDateTime &when, const QString &header = QString());
    // The view scale at which the thinnest stroke (1.5 view pixels) is
    // kThinnestStrokeMm wide when one image pixel is `mmPerPixel` on paper.
    static double strokeScale(double mmPerPixel);
};

#endif // PLANPRINTER_H
