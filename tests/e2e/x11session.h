#ifndef X11SESSION_H
#define X11SESSION_H

#include <QImage>
#include <QPoint>
#include <functional>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A private X server (Xvfb) with a light window manager, the real program in
// it, and the X tools that drive it as a user would.
//
// Every wait polls for its condition until a deadline: on a busy machine any
// step may take seconds, and a single look can catch the screen half painted
// or a window search crossing a window that is going away.
class X11Session
{
public:
    X11Session();
    ~X11Session();

    // Starts Xvfb and openbox; false (with the reason in error()) when that fails.
    bool start(int width = 1920, int height = 1080);
    // Starts the program and waits until its window with this name is shown;
    // false, with the reason and the program's output in error(), when the
    // program ends first or the window does not come in time.
    // What the program wrote in its data folder (the recovery copy) is gone
    // first unless `keepData`: a run finds only what the runs before it in
    // this test left.
    bool launch(const QString &program, const QString &windowName, const QStringList &args = {},
                bool keepData = false);
    void stopProgram();
    // SIGKILL, as a crash or the task manager ends it: no chance to clean up.
    void killProgram();
    // The program's data folder (XDG_DATA_HOME) in this session.
    QString dataFolder() const { return m_logs.filePath("data"); }
    // What the program has printed (stdout and stderr) since its launch.
    QString programOutput() const;

    // Runs an X tool (xdotool, ...) on this display; returns its output.
    QString run(const QString &tool, const QStringList &args, int timeoutMs = 20000);
    QImage screenshot();
    // Takes screenshots until `ready` holds for one (or the time is up).
    QImage waitForScreen(const std::function<bool(const QImage &)> &ready, int timeoutMs = 20000);
    // Takes screenshots until `ready` holds for one that is the same as the
    // one before it within `area` (the whole screen when empty), but for a
    // blinking text cursor: a picture of a screen that has finished
    // repainting. Null when the time is up.
    QImage waitForSettledScreen(const std::function<bool(const QImage &)> &ready, const QRect &area = QRect(),
                                int timeoutMs = 20000);
    QImage settledScreen(const QRect &area = QRect(), int timeoutMs = 20000);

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
    // Waits until `window` has the keyboard focus, asking the window manager
    // for it meanwhile; false if it does not get it in time.
    bool waitForActive(const QString &window, int timeoutMs = 20000);
    // The window's position and size as the X server reports them.
    QRect windowGeometry();
    QRect windowGeometry(const QString &window);

    QString error() const { return m_error; }
    QString display() const { return m_display; }
    QString windowId() const { return m_window; }
    QProcess &program() { return m_program; }

private:
    struct ToolRun
    {
        bool clean = false; // finished, with no error on stderr
        QString out;
    };
    ToolRun runTool(const QString &tool, const QStringList &args, int timeoutMs);
    // One window search. xdotool gives up with an X error, and prints
    // nothing, when a window it looks at vanishes meanwhile; false then, so
    // that "no window" is only ever taken from a search that went through.
    bool searchWindows(const QStringList &criteria, QStringList *ids);
    // True, with the program's output logged once, when it is no longer running.
    bool programEnded();
    QString howItEnded();
    QProcessEnvironment environment() const;

    QString m_display;
    QString m_error;
    QString m_window;
    QProcess m_xvfb;
    QProcess m_wm;
    QProcess m_program;
    QTemporaryDir m_logs;
    bool m_launched = false;
    bool m_endReported = false;
};

#endif // X11SESSION_H
