#ifndef X11SESSION_H
#define X11SESSION_H

#include <QImage>
#include <QPoint>
#include <functional>
#include <QProcess>
#include <QString>
#include <QStringList>

// A private X server (Xvfb) with a light window manager, the real program in
// it, and the X tools that drive it as a user would.
class X11Session
{
public:
    X11Session();
    ~X11Session();

    // Starts Xvfb and openbox; false (with the reason in error()) when that fails.
    bool start(int width = 1920, int height = 1080);
    // Starts the program and waits until its window with this name is shown.
    bool launch(const QString &program, const QString &windowName, const QStringList &args = {});
    void stopProgram();

    // Runs an X tool (xdotool, ...) on this display; returns its output.
    QString run(const QString &tool, const QStringList &args, int timeoutMs = 20000);
    QImage screenshot();
    // Takes screenshots until `ready` holds for one (or the time is up).
    QImage waitForScreen(const std::function<bool(const QImage &)> &ready, int timeoutMs = 20000);

    // Real X input through xdotool.
    void moveTo(const QPoint &p);
    void click(const QPoint &p, int button = 1);
    void drag(const QPoint &from, const QPoint &to, int steps = 8);
    void typeText(const QString &text);
    void key(const QString &keys);
    // Answers the program's file dialog (titled `title`) as a user does: waits
    // until it has the focus, types the path and presses Return, again if
    // the keys were lost. True once the dialog has gone.
    bool answerFileDialog(const QString &title, const QString &path);
    // The program's shown top-level windows other than the main one.
    QStringList otherWindows();
    // Waits until a window with this name is shown; its id, or empty.
    QString waitForWindow(const QString &name, int timeoutMs = 20000);
    // The window's position and size as the X server reports them.
    QRect windowGeometry();

    QString error() const { return m_error; }
    QString display() const { return m_display; }
    QString windowId() const { return m_window; }
    QProcess &program() { return m_program; }

private:
    QProcessEnvironment environment() const;

    QString m_display;
    QString m_error;
    QString m_window;
    QProcess m_xvfb;
    QProcess m_wm;
    QProcess m_program;
};

#endif // X11SESSION_H
