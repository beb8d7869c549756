#include "e2e/x11session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QThread>

#ifndef CALIVERN_SCREENGRAB
#define CALIVERN_SCREENGRAB "calivern_screengrab"
#endif

X11Session::X11Session() = default;

X11Session::~X11Session()
{
    stopProgram();
    for (QProcess *p : { &m_wm, &m_xvfb }) {
        if (p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(3000))
                p->kill();
            p->waitForFinished(3000);
        }
    }
}

QProcessEnvironment X11Session::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", m_display);
    env.remove("QT_QPA_PLATFORM");
    env.remove("WAYLAND_DISPLAY");
    return env;
}

bool X11Session::start(int width, int height)
{
    // -displayfd lets the server pick a free display and tell us which.
    m_xvfb.setProcessChannelMode(QProcess::SeparateChannels);
    m_xvfb.start("Xvfb", { "-displayfd", "1", "-screen", "0", QString("%1x%2x24").arg(width).arg(height),
                           "-dpi", "96", "-nolisten", "tcp", "-noreset" });
    if (!m_xvfb.waitForStarted(10000)) {
        m_error = "Xvfb did not start: " + m_xvfb.errorString();
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    QByteArray number;
    while (timer.elapsed() < 20000 && !number.contains('\n')) {
        m_xvfb.waitForReadyRead(200);
        number += m_xvfb.readAllStandardOutput();
    }
    if (!number.contains('\n')) {
        m_error = "Xvfb did not report its display";
        return false;
    }
    m_display = ":" + QString::fromLatin1(number.trimmed());

    m_wm.setProcessEnvironment(environment());
    m_wm.start("openbox", QStringList());
    if (!m_wm.waitForStarted(10000)) {
        m_error = "openbox did not start";
        return false;
    }
    // openbox is ready once it owns the window manager selection.
    timer.restart();
    while (timer.elapsed() < 20000) {
        const QString out = run("xprop", { "-root", "_NET_SUPPORTING_WM_CHECK" }, 5000);
        if (out.contains("window id"))
            return true;
        QThread::msleep(50);
    }
    m_error = "openbox did not take the screen";
    return false;
}

bool X11Session::launch(const QString &program, const QString &windowName, const QStringList &args)
{
    m_program.setProcessEnvironment(environment());
    m_program.setProcessChannelMode(QProcess::ForwardedChannels);
    m_program.start(program, args);
    if (!m_program.waitForStarted(10000)) {
        m_error = "program did not start: " + m_program.errorString();
        return false;
    }
    // xdotool waits (--sync) until a visible window of that name exists.
    const QString ids = run("xdotool", { "search", "--sync", "--onlyvisible", "--name", windowName }, 60000);
    m_window = ids.split('\n', Qt::SkipEmptyParts).value(0).trimmed();
    if (m_window.isEmpty()) {
        m_error = "the window never appeared";
        return false;
    }
    return true;
}

void X11Session::stopProgram()
{
    if (m_program.state() == QProcess::NotRunning)
        return;
    m_program.terminate();
    if (!m_program.waitForFinished(10000))
        m_program.kill();
    m_program.waitForFinished(5000);
}

QString X11Session::run(const QString &tool, const QStringList &args, int timeoutMs)
{
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(tool, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

QImage X11Session::screenshot()
{
    QTemporaryFile file(QDir::tempPath() + "/calivern-shot-XXXXXX.png");
    if (!file.open())
        return QImage();
    const QString path = file.fileName();
    file.close();
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(CALIVERN_SCREENGRAB, { path });
    p.waitForFinished(30000);
    return QImage(path);
}

QRect X11Session::windowGeometry()
{
    // "X=0\nY=0\nWIDTH=1920\nHEIGHT=1080" from --shell output.
    const QString out = run("xdotool", { "getwindowgeometry", "--shell", m_window });
    QRect r;
    const QRegularExpression re("(X|Y|WIDTH|HEIGHT)=(-?\\d+)");
    auto it = re.globalMatch(out);
    while (it.hasNext()) {
        const auto m = it.next();
        const int v = m.captured(2).toInt();
        if (m.captured(1) == "X")
            r.moveLeft(v);
        else if (m.captured(1) == "Y")
            r.moveTop(v);
        else if (m.captured(1) == "WIDTH")
            r.setWidth(v);
        else
            r.setHeight(v);
    }
    return r;
}

QImage X11Session::waitForScreen(const std::function<bool(const QImage &)> &ready, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    QImage shot;
    do {
        shot = screenshot();
        if (!shot.isNull() && ready(shot))
            return shot;
        QThread::msleep(100);
    } while (timer.elapsed() < timeoutMs);
    // Keep what the screen showed when asked: CALIVERN_E2E_SHOTS=folder.
    if (qEnvironmentVariableIsSet("CALIVERN_E2E_SHOTS")) {
        static int failures = 0;
        shot.save(QString("%1/timeout-%2.png").arg(qEnvironmentVariable("CALIVERN_E2E_SHOTS")).arg(++failures));
    }
    return QImage();
}

void X11Session::moveTo(const QPoint &p)
{
    run("xdotool", { "mousemove", "--sync", QString::number(p.x()), QString::number(p.y()) });
}

void X11Session::click(const QPoint &p, int button)
{
    moveTo(p);
    run("xdotool", { "click", QString::number(button) });
}

void X11Session::drag(const QPoint &from, const QPoint &to, int steps)
{
    moveTo(from);
    run("xdotool", { "mousedown", "1" });
    for (int i = 1; i <= steps; ++i)
        moveTo(from + (to - from) * i / steps);
    run("xdotool", { "mouseup", "1" });
}

void X11Session::typeText(const QString &text)
{
    run("xdotool", { "type", "--delay", "10", text }, 60000);
}

void X11Session::key(const QString &keys)
{
    run("xdotool", { "key", keys });
}

QString X11Session::waitForWindow(const QString &name, int timeoutMs)
{
    const QString ids = run("xdotool", { "search", "--sync", "--onlyvisible", "--name", name }, timeoutMs);
    return ids.split('\n', Qt::SkipEmptyParts).value(0).trimmed();
}

QStringList X11Session::otherWindows()
{
    const QString ids = run("xdotool", { "search", "--onlyvisible", "--pid",
                                         QString::number(m_program.processId()), "" });
    const QRect main = windowGeometry();
    QStringList others;
    const QRegularExpression size("Geometry: (\\d+)x(\\d+)");
    for (const QString &id : ids.split('\n', Qt::SkipEmptyParts)) {
        const auto m = size.match(run("xdotool", { "getwindowgeometry", id }));
        if (!m.hasMatch())
            continue;
        const QSize s(m.captured(1).toInt(), m.captured(2).toInt());
        // The main window (and the window manager's frames around it) and
        // Qt's tiny helper windows are not pop-ups.
        if (s == main.size() || s.width() <= 10 || s.height() <= 10)
            continue;
        others << id.trimmed();
    }
    return others;
}

bool X11Session::answerFileDialog(const QString &title, const QString &path)
{
    const QString dialog = waitForWindow(title);
    if (dialog.isEmpty())
        return false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        QElapsedTimer timer;
        timer.start();
        while (run("xdotool", { "getactivewindow" }).trimmed() != dialog && timer.elapsed() < 10000) {
            run("xdotool", { "windowactivate", dialog });
            QThread::msleep(100);
        }
        key("ctrl+a");
        typeText(path);
        key("Return");
        timer.restart();
        while (timer.elapsed() < 10000) {
            if (run("xdotool", { "search", "--onlyvisible", "--name", title }).trimmed().isEmpty())
                return true;
            QThread::msleep(100);
        }
    }
    return false;
}
