#ifndef WINDOWDRAG_H
#define WINDOWDRAG_H

#include <QObject>
#include <QPoint>

#include "imaging/displaywindow.h"

// Brightness and contrast by a right drag on the canvas: right widens the
// display window (less contrast), down raises its centre (darker), each
// screen pixel by 1/256 of the first window's width. Moves come faster than
// a large image is re-windowed: they are gathered, so that at most one
// re-windowing waits for the event loop.
class WindowDrag : public QObject
{
    Q_OBJECT
public:
    // The drag begins with the image shown through `now`.
    void start(const DisplayWindow &now, const DisplayWindow &first);
    // The mouse is `offset` screen pixels from where the drag began.
    void moveTo(QPoint offset);

Q_SIGNALS:
    void windowChanged(const DisplayWindow &window);

private:
    void apply();

    DisplayWindow m_start;
    double m_step = 1.0;
    DisplayWindow m_pending;
    bool m_scheduled = false;
};

#endif // WINDOWDRAG_H
