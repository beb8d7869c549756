#ifndef TESTSUPPORT_H
#define TESTSUPPORT_H

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <Qt>

class QWidget;

namespace TestSupport {

// Answers the next file dialog that opens, as a user would: types `path` into
// it and accepts, or cancels it when `path` is empty.
void answerNextFileDialog(const QString &path);
// True when the last answer was used by a dialog; an unused one is dropped.
bool takePendingAnswer();
// Answers the next question pop-up with the button at `index` (-1: Esc);
// `asked` receives its text.
void answerNextQuestion(int index, QString *asked = nullptr);
// Every recovery copy and lock in the data folder gone, as before a first
// run; only while no window is alive.
void clearRecoveryCopies();
// The recovery copies in the data folder now (their lock files aside).
QStringList recoveryCopies();

// Mouse input through the window, as the window system delivers it: the
// widget under the pointer (or the one holding the grab) receives it, and
// moves carry the buttons still held.
void press(QWidget *widget, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void move(QWidget *widget, const QPoint &pos);
void release(QWidget *widget, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void click(QWidget *widget, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void doubleClick(QWidget *widget, const QPoint &pos);
// A press, moves in small steps, and a release.
void drag(QWidget *widget, const QPoint &from, const QPoint &to, int steps = 5);

// A file's bytes (empty when it cannot be read), and bytes written whole.
QByteArray readFile(const QString &path);
bool writeFile(const QString &path, const QByteArray &bytes);

// Writes a grey test image of the given size; the format follows the suffix.
bool writeImage(const QString &path, int width, int height, int quality = 90);

// The colour of one pixel of a widget as it is painted now.
QColor pixelOf(QWidget *widget, const QPoint &pos);
// Whether any pixel of the widget within `rect` is close to `color`.
bool widgetShows(QWidget *widget, const QColor &color, int tolerance = 8);

} // namespace TestSupport

#endif // TESTSUPPORT_H
