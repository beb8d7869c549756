#ifndef SCREENLAYOUT_H
#define SCREENLAYOUT_H

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

// Where things are on a screenshot of the maximized main window, found from
// the fixed layout and from the pixels themselves.
namespace ScreenLayout {

bool near(const QColor &a, const QColor &b, int tolerance = 8);
// Number of pixels inside `area` within `tolerance` of `colour`.
int count(const QImage &shot, const QRect &area, const QColor &colour, int tolerance = 8);

// The fixed parts: title 38, menu 96, status 32; history 220 wide at the
// left, properties 320 wide at the right.
QRect canvas(const QImage &shot);
QRect history(const QImage &shot);
QRect properties(const QImage &shot);
QRect statusLine(const QImage &shot);
QPoint openButton();
QPoint clearButton();
QPoint saveButton();
QPoint helpButton();

// The four tool buttons, found by their white drawings right of the divider:
// 0 line, 1 circle-point line, 2 angle, 3 scale line.
QPoint toolButton(const QImage &shot, int which);

} // namespace ScreenLayout

#endif // SCREENLAYOUT_H
