#ifndef X11SESSION_H
#define X11SESSION_H

#include <QImage>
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
