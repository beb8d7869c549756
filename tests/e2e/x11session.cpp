#include "e2e/x11session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QThread>
#include <cstdio>

#ifndef CALIVERN_SCREENGRAB
#define CALIVERN_SCREENGRAB "calivern_screengrab"
#endif

namespace {
// Pause between two looks at the screen or the window list.
const int kPollMs = 100;

// The smallest rectangle within `area` holding every pixel in which the two
// pictures differ; empty when they are the same there.
QRect changedArea(const QImage &a, const QImage &b, const QRect &area)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    const QRect r = area.intersected(x.rect()).intersected(y.rect());
    int left = r.right() + 1, right = r.left() - 1, top = r.bottom() + 1, bottom = r.top() - 1;
    for (int row = r.top(); row <= r.bottom(); ++row) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = r.left(); col <= r.right(); ++col) {
            if (p[col] != q[col]) {
                left = std::min(left, col);
                right = std::max(right, col);
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
        }
    }
    return right < left ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// A text cursor blinks by itself: a change no wider than one is no repaint
// still going on.
bool stillButForACursor(const QRect &changed)
{
    return changed.isEmpty() || (changed.width() <= 2 && changed.height() <= 40);
}

QString describe(const QRect &r)
{
    return QString("%1x%2 at (%3, %4)").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// Keeps what the screen showed when a wait ran out: CALIVERN_E2E_SHOTS=folder.
void keepForALook(const QImage &shot)
{
    if (!qEnvironmentVariableIsSet("CALIVERN_E2E_SHOTS") || shot.isNull())
        return;
    static int failures = 0;
    shot.save(QString("%1/timeout-%2.png").arg(qEnvironmentVariable("CALIVERN_E2E_SHOTS")).arg(++failures));
}
} // namespace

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
    // The program's recovery copy goes to the session's own folder, never
    // to the user's: one run's copy is the next run's to find.
    env.insert("XDG_DATA_HOME", m_logs.filePath("data"));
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

void X11Session::killProgram()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished(10000);
    }
    m_launched = false;
}

bool X11Session::launch(const QString &program, const QString &windowName, const QStringList &args, bool keepData)
{
    if (!keepData)
        QDir(dataFolder()).removeRecursively();
    m_window.clear();
    m_error.clear();
    if (!m_logs.isValid()) {
        m_error = "no folder for the program's output";
        return false;
    }
    m_program.setProcessEnvironment(environment());
    // Into a file, not a pipe: nothing would read a pipe while a test waits,
    // and a full one would stall the program.
    m_program.setProcessChannelMode(QProcess::MergedChannels);
    m_program.setStandardOutputFile(m_logs.filePath("program.log"));
    m_program.start(program, args);
    if (!m_program.waitForStarted(10000)) {
        m_error = "program did not start: " + m_program.errorString();
        return false;
    }
    m_launched = true;
    m_endReported = false;
    const QString pid = QString::number(m_program.processId());
    const int timeoutMs = 60000;
    QElapsedTimer timer;
    timer.start();
    do {
        // This program's window (--all: its pid and its name, not either):
        // the window of one launched before may not be gone yet. Any answer
        // naming a window will do; an empty one only means "not yet".
        QStringList ids;
        searchWindows({ "--all", "--onlyvisible", "--pid", pid, "--name", windowName }, &ids);
        if (!ids.isEmpty()) {
            m_window = ids.first();
            return true;
        }
        m_program.waitForFinished(0);
        if (m_program.state() == QProcess::NotRunning) {
            m_endReported = true;
            m_error = QString("the program ended (%1) before its window \"%2\" appeared; its output:\n%3")
                          .arg(howItEnded(), windowName, programOutput());
            return false;
        }
        QThread::msleep(kPollMs);
    } while (timer.elapsed() < timeoutMs);
    m_error = QString("the window \"%1\" did not appear within %2 s although the program runs; its output so far:\n%3")
                  .arg(windowName)
                  .arg(timeoutMs / 1000)
                  .arg(programOutput());
    return false;
}

void X11Session::stopProgram()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.terminate();
        if (!m_program.waitForFinished(10000))
            m_program.kill();
        m_program.waitForFinished(5000);
    }
    // What the program printed is passed on, as if it had written to the
    // test's own output.
    if (m_launched && !m_endReported) {
        const QString out = programOutput();
        if (!out.isEmpty())
            std::fputs(qPrintable("-- the program's output --\n" + out + (out.endsWith('\n') ? "" : "\n")), stderr);
    }
    m_launched = false;
}

QString X11Session::programOutput() const
{
    QFile log(m_logs.filePath("program.log"));
    if (!m_launched || !log.open(QIODevice::ReadOnly))
        return QString();
    // The end tells what happened; a long run's beginning is left out.
    const qint64 keep = 16000;
    QByteArray text = log.readAll();
    if (text.size() > keep)
        text = "[...]\n" + text.right(keep);
    return QString::fromLocal8Bit(text);
}

QString X11Session::howItEnded()
{
    if (m_program.exitStatus() == QProcess::CrashExit)
        return "it crashed: " + m_program.errorString();
    return QString("exit code %1").arg(m_program.exitCode());
}

bool X11Session::programEnded()
{
    if (!m_launched)
        return false;
    m_program.waitForFinished(0);
    if (m_program.state() != QProcess::NotRunning)
        return false;
    if (!m_endReported) {
        m_endReported = true;
        qWarning("the program is no longer running (%s); its output:\n%s", qPrintable(howItEnded()),
                 qPrintable(programOutput()));
    }
    return true;
}

X11Session::ToolRun X11Session::runTool(const QString &tool, const QStringList &args, int timeoutMs)
{
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(tool, args);
    ToolRun r;
    const bool finished = p.waitForFinished(timeoutMs);
    if (!finished) {
        p.kill();
        p.waitForFinished(1000);
    }
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    // ("Defaulting to search window name, ..." on stderr is no failure.)
    r.clean = finished && p.exitStatus() == QProcess::NormalExit
        && !p.readAllStandardError().contains("Error");
    return r;
}

QString X11Session::run(const QString &tool, const QStringList &args, int timeoutMs)
{
    return runTool(tool, args, timeoutMs).out;
}

bool X11Session::searchWindows(const QStringList &criteria, QStringList *ids)
{
    const ToolRun r = runTool("xdotool", QStringList("search") + criteria, 10000);
    ids->clear();
    for (const QString &id : r.out.split('\n', Qt::SkipEmptyParts))
        *ids << id.trimmed();
    return r.clean;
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
    return windowGeometry(m_window);
}

QRect X11Session::windowGeometry(const QString &window)
{
    // "X=0\nY=0\nWIDTH=1920\nHEIGHT=1080" from --shell output; asked again
    // when the answer is not whole.
    const QRegularExpression re("(X|Y|WIDTH|HEIGHT)=(-?\\d+)");
    QElapsedTimer timer;
    timer.start();
    do {
        const QString out = run("xdotool", { "getwindowgeometry", "--shell", window });
        QRect r;
        int found = 0;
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
            ++found;
        }
        if (found == 4)
            return r;
        QThread::msleep(kPollMs);
    } while (timer.elapsed() < 10000);
    return QRect();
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
        if (programEnded())
            break;
        QThread::msleep(kPollMs);
    } while (timer.elapsed() < timeoutMs);
    keepForALook(shot);
    return QImage();
}

QImage X11Session::waitForSettledScreen(const std::function<bool(const QImage &)> &ready, const QRect &area,
                                        int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    QImage previous, shot;
    QRect changed;
    bool settled = false;
    do {
        shot = screenshot();
        if (!shot.isNull() && !previous.isNull()) {
            changed = changedArea(previous, shot, area.isEmpty() ? shot.rect() : area);
            settled = stillButForACursor(changed);
            if (settled && ready(shot))
                return shot;
        }
        previous = shot;
        if (programEnded())
            break;
        QThread::msleep(kPollMs);
    } while (timer.elapsed() < timeoutMs);
    if (settled)
        qWarning("the screen was still but did not show what was awaited within %d ms", timeoutMs);
    else
        qWarning("the screen was still changing (%s) when %d ms were up", qPrintable(describe(changed)), timeoutMs);
    keepForALook(shot);
    return QImage();
}

QImage X11Session::settledScreen(const QRect &area, int timeoutMs)
{
    return waitForSettledScreen([](const QImage &) { return true; }, area, timeoutMs);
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
    QElapsedTimer timer;
    timer.start();
    do {
        QStringList ids;
        searchWindows({ "--onlyvisible", "--name", name }, &ids);
        if (!ids.isEmpty())
            return ids.first();
        if (programEnded())
            break;
        QThread::msleep(kPollMs);
    } while (timer.elapsed() < timeoutMs);
    qWarning("no window \"%s\" was shown within %d ms", qPrintable(name), timeoutMs);
    return QString();
}

bool X11Session::waitForActive(const QString &window, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    do {
        if (run("xdotool", { "getactivewindow" }).trimmed() == window)
            return true;
        run("xdotool", { "windowactivate", window });
        QThread::msleep(kPollMs);
    } while (timer.elapsed() < timeoutMs);
    return false;
}

QStringList X11Session::otherWindows()
{
    // Only a search that went through tells that no other window is shown.
    const QStringList criteria = { "--onlyvisible", "--pid", QString::number(m_program.processId()), "" };
    QStringList ids;
    QElapsedTimer timer;
    timer.start();
    while (!searchWindows(criteria, &ids)) {
        if (timer.elapsed() > 10000) {
            qWarning("the window search kept failing for 10 s");
            break;
        }
        QThread::msleep(kPollMs);
    }
    const QRect main = windowGeometry();
    QStringList others;
    const QRegularExpression size("Geometry: (\\d+)x(\\d+)");
    for (const QString &id : ids) {
        // No answer: the window went away since the search.
        const auto m = size.match(run("xdotool", { "getwindowgeometry", id }));
        if (!m.hasMatch())
            continue;
        const QSize s(m.captured(1).toInt(), m.captured(2).toInt());
        // The main window (and the window manager's frames around it) and
        // Qt's tiny helper windows are not pop-ups.
        if (s == main.size() || s.width() <= 10 || s.height() <= 10)
            continue;
        others << id;
    }
    return others;
}

bool X11Session::answerFileDialog(const QString &title, const QString &path)
{
    const QString dialog = waitForWindow(title);
    if (dialog.isEmpty())
        return false;
    const QStringList criteria = { "--onlyvisible", "--name", title };
    auto gone = [&] {
        QStringList ids;
        return searchWindows(criteria, &ids) && ids.isEmpty();
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Keys go to whichever window has the focus: typed anywhere but into
        // the dialog, the path's letters and digits would be the main
        // window's shortcuts.
        if (!waitForActive(dialog, 20000)) {
            if (gone())
                return true;
            qWarning("the file dialog did not get the focus within 20 s");
            return false;
        }
        key("ctrl+a");
        typeText(path);
        key("Return");
        QElapsedTimer timer;
        timer.start();
        do {
            if (gone())
                return true;
            QThread::msleep(kPollMs);
        } while (timer.elapsed() < 20000);
        // Seen on a slow program: Qt's dialog, still listing a folder named
        // on the way, opens that folder on Return and stays.
        qWarning("the file dialog was still shown 20 s after the path was typed; typing it again");
    }
    qWarning("the file dialog was still shown after the path was typed three times");
    return false;
}
