/*
 * Shows a question with one button for each answer and reports the choice as an index. Clicks and
 * keys both end in answered(), where -1 stands for no choice. ask() wraps the frame in a pop-up
 * and waits in a local event loop, so its caller gets the answer as a plain return value while
 * other events go on being handled.
 */
#include "app/questionframe.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "chrome/framelesswindow.h"

QuestionFrame::QuestionFrame(const QString &text, const QStringList &answers, QWidget *parent, int preferred)
    : QFrame(parent)
    , m_text(text)
    , m_preferred(preferred >= 0 && preferred < answers.size() ? preferred : 0)
{
    setProperty("IsTipFrame", true);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(24);
    layout->setContentsMargins(40, 20, 40, 24);
    auto *label = new QLabel(text, this);
    label->setProperty("IsTipFrameLable", true);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    row->addStretch(1);
    for (int i = 0; i < answers.size(); ++i) {
        auto *button = new QPushButton(answers.at(i), this);
        button->setMinimumSize(88, 34);
        button->setProperty("IsActive", i == m_preferred);
        connect(button, &QPushButton::clicked, this, [this, i] { Q_EMIT answered(i); });
        row->addWidget(button);
        m_buttons << button;
    }
    row->addStretch(1);
    layout->addLayout(row);
    adjustSize();
}

QString QuestionFrame::text() const
{
    return m_text;
}

void QuestionFrame::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT answered(-1);
        return;
    }
    // Enter gives the answer whose button has the keyboard (outside a
    // dialog a button does not take Enter itself).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Without a focused answer button the cast or the search fails, indexOf gives -1 and the
        // preferred answer is taken.
        const int focused = m_buttons.indexOf(qobject_cast<QPushButton *>(focusWidget()));
        Q_EMIT answered(focused >= 0 ? focused : m_preferred);
        return;
    }
    QFrame::keyPressEvent(event);
}

int QuestionFrame::ask(QWidget *anchor, const QString &title, const QString &text, const QStringList &answers,
                       int preferred)
{
    auto *question = new QuestionFrame(text, answers, nullptr, preferred);
    FramelessWindow *window = FramelessWindow::popup(title, question);
    // A question stands for itself in the window system's lists (and can be
    // found there), unlike the information pop-ups, which keep their native
    // title as it is.
    window->QWidget::setWindowTitle(title);
    // Stays -1 when the window is closed, since that handler only ends the loop.
    int answer = -1;
    QEventLoop loop;
    // The handlers refer to locals of this call. With `loop` as their context they are
    // disconnected when it returns, although the window lives on until its deferred deletion.
    connect(question, &QuestionFrame::answered, &loop, [&](int index) {
        answer = index;
        loop.quit();
    });
    connect(window, &FramelessWindow::signal_windowCloseEvent, &loop, [&] { loop.quit(); });
    window->showOver(anchor);
    window->activateWindow();
    if (!question->buttons().isEmpty())
        question->buttons().at(question->preferred())->setFocus();
    loop.exec();
    window->hide();
    window->deleteLater();
    return answer;
}
