#ifndef LAYOUTTWIN_H
#define LAYOUTTWIN_H

#include <QRect>
#include <QScopedPointer>

class AngleItem;
class Calibration;
class LineItem;
class OsteotomyItem;
class MainGuide;
class ScaleLineItem;

// An off-screen copy of the main window, laid out at the size of the real
// one on the X screen, so that tests know where each named control of the
// real window is. It is put into the same panel states as the real one.
class LayoutTwin
{
public:
    explicit LayoutTwin(const QSize &screen);
    ~LayoutTwin();

    // Screen rectangle of the widget with this object name.
    QRect rectOf(const char *objectName) const;
    // The record's row i (and its check box) with `rows` rows present.
    QRect rowRect(int i, int rows) const;
    QRect rowCheckRect(int i, int rows) const;
    // The property panel as it shows a line, a scale line or an angle.
    void showLine();
    void showScaleLine();
    void showAngle();
    // An osteotomy plan on an image that does not say which leg: the panel
    // asks.
    void showOsteotomy();
    // A line on an image calibrated from a DICOM file's pixel spacing: the
    // length section with the line naming the millimetres' source.
    void showLineFromFile();

private:
    void settle() const;
    QRect rowPart(int i, int rows, bool checkBox) const;

    MainGuide *window;
    QScopedPointer<LineItem> line;
    QScopedPointer<ScaleLineItem> scale;
    QScopedPointer<AngleItem> angle;
    QScopedPointer<OsteotomyItem> plan;
    QScopedPointer<Calibration> fileScale;
};

#endif // LAYOUTTWIN_H
