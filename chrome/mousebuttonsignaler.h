#ifndef MOUSEBUTTONSIGNALER_H
#define MOUSEBUTTONSIGNALER_H

#include <QObject>

class QMouseEvent;
class QWidget;

// An event filter that reports the mouse button events of any widget as one
// signal, without consuming them.
class MouseButtonSignaler : public QObject
{
    Q_OBJECT
public:
    explicit MouseButtonSignaler(QObject *parent = nullptr);

    void installOn(QWidget *widget);

Q_SIGNALS:
    void mouseButtonEvent(QWidget *widget, QMouseEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

#endif // MOUSEBUTTONSIGNALER_H
