#ifndef WHEELGUARD_H
#define WHEELGUARD_H

#include <QObject>

class QWidget;

// Keeps a value control from changing under a wheel that only meant to
// scroll past it: the control takes wheel events only while it has the
// keyboard focus, and a wheel no longer gives it that focus.
class WheelGuard : public QObject
{
    Q_OBJECT
public:
    static void install(QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WheelGuard(QObject *parent);
};

#endif // WHEELGUARD_H
