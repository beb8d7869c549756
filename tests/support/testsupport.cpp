/*
 * Drives the program's widgets as a user would and reads back what they show. The answerNext
 * functions only start a polling timer and return, so they are called before the action that opens
 * the question or dialog, and they act once an event loop runs. Mouse helpers go through windowOf
 * to the top-level window, with drag and click built from press, move and release. The rest
 * handles files, test images and pixel checks.
 */
#include "support/testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImageWriter>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QPointer>
#include <QTimer>
#include <QTest>
#include <QWindow>
#include <QWidget>
#include <cstdlib>

#include "app/questionframe.h"
#include "plan/recoveryfile.h"

namespace TestSupport {

namespace {
// The file dialog answer still waiting; it turns null by itself when the timer is deleted.
QPointer<QTimer> g_pendingAnswer;
}

// True when no file dialog answer is left waiting. One that is left gets cancelled, so it cannot
// answer a later dialog; the state is read first because deleting the timer clears the pointer.
bool takePendingAnswer()
{
    const bool answered = g_pendingAnswer.isNull();
    delete g_pendingAnswer.data();
    return answered;
}

// Looks every 20 ms for a visible top-level widget holding a question. A negative `index` presses
// Escape, any other must be a valid button position. `asked` is written when the question is
// found, so it must live until then.
void answerNextQuestion(int index, QString *asked)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, index, asked] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *question = w->findChild<QuestionFrame *>();
            if (!question || !w->isVisible())
                continue;
            // Stopped before the click, which may run an event loop of its own where the timer
            // would fire again.
            timer->stop();
            timer->deleteLater();
            if (asked)
                *asked = question->text();
            if (index < 0)
                QTest::keyClick(question, Qt::Key_Escape);
            else
                question->buttons().at(index)->click();
            return;
        }
    });
    timer->start();
}

void clearRecoveryCopies()
{
    QDir dir(RecoveryFile::folder());
    for (const QString &name : dir.entryList({ QStringLiteral("recovery*") }, QDir::Files))
        dir.remove(name);
}

// Full paths sorted by name, matched more narrowly than in clearRecoveryCopies, which removes any
// file starting with "recovery".
QStringList recoveryCopies()
{
    QStringList copies;
    const QDir dir(RecoveryFile::folder());
    for (const QString &name : dir.entryList({ QStringLiteral("recovery-*.calivern") }, QDir::Files, QDir::Name))
        copies << dir.filePath(name);
    return copies;
}

// Replaces an earlier answer that is still waiting, so one at most is pending. An empty `path`
// cancels the dialog.
void answerNextFileDialog(const QString &path)
{
    delete g_pendingAnswer.data();
    auto *timer = new QTimer;
    g_pendingAnswer = timer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, path] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            timer->stop();
            timer->deleteLater();
            // Cleared by hand because deleteLater leaves the timer alive until control is back in
            // the event loop, and takePendingAnswer would still count it as waiting.
            g_pendingAnswer.clear();
            if (path.isEmpty()) {
                dialog->reject();
                return;
            }
            // Type the path into the file name box, as a user would.
            if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                edit->setText(path);
            else
                dialog->selectFile(path);
            // Called by name because accept() is protected in QFileDialog.
            QMetaObject::invokeMethod(dialog, "accept");
            return;
        }
    });
    timer->start();
}

namespace {
// Gives the top-level window and `pos` in its coordinates. The handle is null until the native
// window exists, so the widget has to be shown first.
QWindow *windowOf(QWidget *widget, const QPoint &pos, QPoint *windowPos)
{
    QWidget *top = widget->window();
    *windowPos = widget->mapTo(top, pos);
    return top->windowHandle();
}
} // namespace

void press(QWidget *widget, const QPoint &pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    QPoint at;
    QWindow *w = windowOf(widget, pos, &at);
    QTest::mousePress(w, button, modifiers, at);
}

void move(QWidget *widget, const QPoint &pos)
{
    QPoint at;
    QWindow *w = windowOf(widget, pos, &at);
    QTest::mouseMove(w, at);
}

void release(QWidget *widget, const QPoint &pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    QPoint at;
    QWindow *w = windowOf(widget, pos, &at);
    QTest::mouseRelease(w, button, modifiers, at);
}

void click(QWidget *widget, const QPoint &pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    press(widget, pos, button, modifiers);
    release(widget, pos, button, modifiers);
}

void doubleClick(QWidget *widget, const QPoint &pos)
{
    QPoint at;
    QWindow *w = windowOf(widget, pos, &at);
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, at);
}

// The last move lands exactly on `to` before the release. Steps are rounded to whole pixels: 0 to
// 10 in 4 steps visits 3, 5, 8 and 10.
void drag(QWidget *widget, const QPoint &from, const QPoint &to, int steps)
{
    press(widget, from);
    for (int i = 1; i <= steps; ++i)
        move(widget, from + (to - from) * i / steps);
    release(widget, to);
}

// An empty result means either an empty file or one that could not be opened.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool writeImage(const QString &path, int width, int height, int quality)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    // A repeating pattern of greys from 40 to 167: at x 20, y 0, 140 & 0x7f is 12, giving 52.
    for (int y = 0; y < height; ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < width; ++x)
            line[x] = uchar((x * 7 + y * 3) & 0x7f) + 40;
    }
    QImageWriter writer(path);
    writer.setQuality(quality);
    return writer.write(image);
}

QColor pixelOf(QWidget *widget, const QPoint &pos)
{
    return widget->grab().toImage().pixelColor(pos);
}

// True at the first pixel whose red, green and blue each differ by no more than `tolerance`; alpha
// is ignored.
bool widgetShows(QWidget *widget, const QColor &color, int tolerance)
{
    const QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) <= tolerance && std::abs(c.green() - color.green()) <= tolerance
                && std::abs(c.blue() - color.blue()) <= tolerance)
                return true;
        }
    return false;
}

} // namespace TestSupport
