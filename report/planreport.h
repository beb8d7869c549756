#ifndef PLANREPORT_H
#define PLANREPORT_H

#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>
#include <functional>

#include "plan/tiplevel.h"

class QGraphicsView;
class QPrinter;
class QWidget;
class BackImageQGraphics;
class MeasurementTable;
class Plan;
struct DicomPatient;

// The plan for the patient's record, as the canvas shows it: the annotated
// picture and the measurement table, to the clipboard or to the printer,
// headed by whose image it is and the leg the plans are for. The program
// writes no file of it.
class PlanReport : public QObject
{
    Q_OBJECT
public:
    // The canvas it is made from: the item that shows the open image (null
    // for none), whose image it is (empty for a picture that is no DICOM
    // file) and the colour of a finished element at rest. `window` owns the
    // pop-ups.
    struct Canvas
    {
        std::function<const BackImageQGraphics *()> background;
        std::function<DicomPatient()> patient;
        QColor normal;
    };
    PlanReport(const Plan *plan, const QGraphicsView *view, const Canvas &canvas, QWidget *window);

    // The image as shown with every visible finished element over it, one
    // image pixel a pixel (null without an image), and its numbers in the
    // order of the record, the header as its caption.
    QImage planImage() const;
    MeasurementTable measurementTable() const;
    // Whose image it is, for the page's head and the table's caption: the
    // name, ID, sex, age and study date ("054Y" reads "年龄：54岁").
    static QString patientHeader(const DicomPatient &patient);
    QString patientHeader() const;
    // What heads the copied table and the page: the patient, and the leg
    // the plans are for ("侧别：左").
    QString reportHeader() const;
    // Ctrl+C, Ctrl+Shift+C and Ctrl+P. Ctrl+C's picture is made in bands:
    // once it has taken longer than the progress delay (a second unless
    // set), a pop-up shows how far it is, and its "取消" stops it with the
    // clipboard left as it was.
    void copyPlanImage();
    void setCopyProgressDelay(int milliseconds);
    void copyMeasurements();
    void printPlan();
    // One page of the plan on `printer`; false when it could not print.
    bool printPlanTo(QPrinter *printer);

Q_SIGNALS:
    // What the status line says of it, as the canvas's own tips.
    void tip(TipLevel level, const QString &text);

private:
    // The tip for an action that needs an image, when there is none.
    bool refuseWithoutImage();
    // The plan picture with strokes and texts drawn as a view of this scale
    // would (1 for the clipboard, finer for paper), the elements in `ink`.
    QImage renderPlan(double viewScale, const QColor &ink) const;

    const Plan *const m_plan;
    const QGraphicsView *const m_view;
    const Canvas m_canvas;
    QWidget *const m_window;
    // Ctrl+C's picture being made (another Ctrl+C meanwhile does nothing),
    // and how long it runs before its progress shows.
    bool m_copying = false;
    int m_progressDelay = 1000;
};

#endif // PLANREPORT_H
