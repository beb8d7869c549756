#ifndef FRAMELESSWINDOW_H
#define FRAMELESSWINDOW_H

#include <QIcon>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QMouseEvent;
class QToolButton;
class QVBoxLayout;
class MouseButtonSignaler;
class WindowDragger;

// A pop-up window without the native frame: its own rounded frame and title
// bar around one content widget.
class FramelessWindow : public QWidget
{
    Q_OBJECT
public:
    explicit FramelessWindow(QWidget *parent = nullptr);
    ~FramelessWindow() override;

    // A modal pop-up without a parent, hidden until shown: `title` centred,
    // no maximize or minimize button, sized to `content`, which it takes.
    static FramelessWindow *popup(const QString &title, QWidget *content);

    // Shows the window: the first time centred over `anchor`'s window (not
    // in the screen's corner), afterwards where the user left it.
    void showOver(QWidget *anchor);

    void setContent(QWidget *w);
    void setMaximizeButtonVisible(bool visible);
    void setMinimizeButtonVisible(bool visible);

Q_SIGNALS:
    void windowIconLeftClicked();
    void windowIconRightClicked();
    void windowIconDblClick();
    void signal_windowCloseEvent(bool);
    void signal_windowSizeChanged();

public Q_SLOTS:
    void setWindowTitle(const QString &text, Qt::Alignment align = Qt::AlignHCenter | Qt::AlignVCenter);
    void setWindowIcon(const QIcon &ico);
    void slot_OnCloseWindow();
    void slot_HideWindow();

private Q_SLOTS:
    void on_minimizeButton_clicked();
    void on_restoreButton_clicked();
    void on_maximizeButton_clicked();
    void on_closeButton_clicked(bool);
    void on_windowTitlebar_doubleClicked();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildFrame();
    void buildTitlebar();
    void onIconMouseEvent(QWidget *widget, QMouseEvent *event);

public:
    // The widget tree, public so that owners and tests can reach it by name.
    QVBoxLayout *verticalLayout_2;
    QWidget *windowFrame;
    QVBoxLayout *verticalLayout;
    WindowDragger *windowTitlebar;
    QHBoxLayout *horizontalLayout;
    QLabel *spacer;
    QLabel *icon;
    QLabel *titleText;
    QToolButton *minimizeButton;
    QToolButton *restoreButton;
    QToolButton *maximizeButton;
    QToolButton *closeButton;
    QWidget *windowContent;

private:
    QHBoxLayout *contentLayout;
    MouseButtonSignaler *iconSignaler;
    bool placed = false;
};

#endif // FRAMELESSWINDOW_H
