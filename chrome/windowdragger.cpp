/*
 * Moves the grandparent widget with the mouse: a press records the cursor and window positions,
 * and each move adds the cursor's whole offset since then.
 */
#include "chrome/windowdragger.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

WindowDragger::WindowDragger(QWidget *parent)
    : QWidget(parent)
{
}

QWidget *WindowDragger::draggedWindow() const
{
    QWidget *frame = parentWidget();
    return frame ? frame->parentWidget() : nullptr;
}

void WindowDragger::mousePressEvent(QMouseEvent *event)
{
    mousePressed = true;
    mousePos = event->globalPos();
    if (QWidget *window = draggedWindow())
        wndPos = window->pos();
}

void WindowDragger::mouseMoveEvent(QMouseEvent *event)
{
    QWidget *window = draggedWindow();
    // Global coordinates are needed, since local ones shift with the window. A window at (100,
    // 100), pressed at (150, 110) and dragged to (170, 140), goes to (120, 130).
    if (window && mousePressed)
        window->move(wndPos + (event->globalPos() - mousePos));
}

void WindowDragger::mouseReleaseEvent(QMouseEvent *)
{
    mousePressed = false;
}

void WindowDragger::mouseDoubleClickEvent(QMouseEvent *)
{
    Q_EMIT doubleClicked();
}

void WindowDragger::paintEvent(QPaintEvent *)
{
    // Let the style sheet's background and rounded corners show.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
