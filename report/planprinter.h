#ifndef PLANPRINTER_H
#define PLANPRINTER_H

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <functional>

class QPrinter;
class MeasurementTable;
class Plan;

// One printed page of a plan: the annotated image scaled to fit, keeping its
// aspect, with an enlarged view of the knee beside it when the plan has an
// osteotomy, the measurement table below them and the date and time of
// printing, in document colours (black on white) whatever the program's own
// palette; the elements in dark ink that reads on white paper.
class PlanPrinter
{
public:
    // Draws the plan picture (`planSize` pixels) with its strokes and texts
    // as a view of the given scale would draw them.
    using Renderer = std::function<QImage(double viewScale)>;
    // Draws the part `region` (plan picture pixels) of it, `size` pixels
    // large, its strokes and texts as a view of the given scale would.
    using RegionRenderer = std::function<QImage(const QRectF &region, const QSize &size, double viewScale)>;
    // The enlarged view beside the whole image: none while `region` is empty.
    struct Inset
    {
        QRectF region;
        RegionRenderer render;
    };

    // The thinnest stroke on paper, in millimetres.
    static constexpr double kThinnestStrokeMm = 0.5;
    // The elements' ink on paper: a dark green, 9.7 : 1 against white (the
    // screen's light green is 2 : 1 and fades on white).
    static const QColor kInk;

    // False when the printer could not be started. `header`, when not
    // empty, heads the page: whose image it is (name, ID, sex, age, study
    // date).
    static bool print(QPrinter *printer, const QSize &planSize, const Renderer &render, const MeasurementTable &table,
                      const QDateTime &when, const QString &header = QString(), const Inset &inset = Inset());
    // The view scale at which the thinnest stroke (1.5 view pixels) is
    // kThinnestStrokeMm wide when one image pixel is `mmPerPixel` on paper.
    static double strokeScale(double mmPerPixel);
    // The knee as the first visible osteotomy plan sees it: a square about
    // its plateau ruler and its cut with a margin around them, in scene
    // coordinates; null when the plan has none.
    static QRectF kneeRegion(const Plan &plan);
};

#endif // PLANPRINTER_H
