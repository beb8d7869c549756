#include "e2e/screenlayout.h"

#include <cstdlib>

namespace ScreenLayout {

bool near(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

int count(const QImage &shot, const QRect &area, const QColor &colour, int tolerance)
{
    int n = 0;
    const QRect r = area.intersected(shot.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += near(shot.pixelColor(x, y), colour, tolerance) ? 1 : 0;
    return n;
}

QRect canvas(const QImage &shot)
{
    return QRect(221, 135, shot.width() - 221 - 321, shot.height() - 135 - 33);
}

QRect history(const QImage &shot)
{
    return QRect(0, 135, 220, shot.height() - 135 - 33);
}

QRect properties(const QImage &shot)
{
    return QRect(shot.width() - 320, 135, 320, shot.height() - 135 - 33);
}

QRect statusLine(const QImage &shot)
{
    return QRect(0, shot.height() - 31, 400, 31);
}

// Menu bar: contents margins 12, buttons 64 wide with 20 between them,
// inside a host with 6 px above; the 84 px high bar centres them.
QPoint openButton()
{
    return QPoint(12 + 32, 38 + 6 + 42);
}

QPoint clearButton()
{
    return QPoint(12 + 64 + 20 + 32, 38 + 6 + 42);
}

QPoint saveButton()
{
    return QPoint(12 + 2 * (64 + 20) + 32, 38 + 6 + 42);
}

// Open, clear, save, about, help: 64 wide, 20 apart.
QPoint helpButton()
{
    return QPoint(12 + 4 * (64 + 20) + 32, 38 + 6 + 42);
}

QPoint toolButton(const QImage &shot, int which)
{
    // Right of open, clear, save, about, help and the dividers.
    QRect area(349 + 84 + 4, 38, 400, 96);
    // The four measuring tools only: the planning tools' group stands right
    // of them, past a gap with no drawing in it.
    int first = -1, gap = 0;
    for (int x = area.left(); x <= area.right(); ++x) {
        bool bright = false;
        for (int y = area.top(); y <= area.bottom() && !bright; ++y)
            bright = qGray(shot.pixel(x, y)) > 200;
        if (bright && first < 0)
            first = x;
        gap = bright ? 0 : gap + 1;
        if (first >= 0 && gap >= 24) {
            area.setRight(x);
            break;
        }
    }
    int left = area.right(), right = area.left(), top = area.bottom(), bottom = area.top();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(shot.pixel(x, y)) > 200) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < left)
        return QPoint();
    const int cw = (right - left) / 4, ch = (bottom - top) / 4;
    const int col = which % 2, row = which / 2;
    return QPoint(col == 0 ? left + cw : right - cw, row == 0 ? top + ch : bottom - ch);
}

} // namespace ScreenLayout
