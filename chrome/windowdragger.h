/*
 * Declares a widget that drags the window two levels above it and reports double clicks by signal,
 * leaving the response to its owner.
 */
#ifndef WINDOWDRAGGER_H
#define WINDOWDRAGGER_H

#include <QPoint>
#include <QWidget>

// A title bar that moves its window (its grandparent) while dragged.
class WindowDragger : public QWidget
{
    Q_OBJECT
public:
    explicit WindowDragger(QWidget *parent = nullptr);

Q_SIGNALS:
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

protected:
    // Cursor and window positions at the last press, in global coordinates for the cursor; they
    // stay fixed during a drag.
    QPoint mousePos;
    QPoint wndPos;
    bool mousePressed = false;

private:
    QWidget *draggedWindow() const;
};

#endif // WINDOWDRAGGER_H
