/*
 * Watches widgets through an event filter and turns their button presses, releases and double
 * clicks into one signal.
 */
#include "chrome/mousebuttonsignaler.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

MouseButtonSignaler::MouseButtonSignaler(QObject *parent)
    : QObject(parent)
{
}

void MouseButtonSignaler::installOn(QWidget *widget)
{
    widget->installEventFilter(this);
}

bool MouseButtonSignaler::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched->isWidgetType()
        && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
            || type == QEvent::MouseButtonDblClick))
        Q_EMIT mouseButtonEvent(static_cast<QWidget *>(watched), static_cast<QMouseEvent *>(event));
    // Returning false lets the widget handle the event as usual, after the signal's directly
    // connected slots have run.
    return false;
}
