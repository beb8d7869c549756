#ifndef QUESTIONFRAME_H
#define QUESTIONFRAME_H

#include <QFrame>
#include <QStringList>

class QPushButton;

// A question in the program's dark pop-up: its text and a button for each
// answer, the `preferred` one marked and holding the keyboard, so that
// Enter (or Space) gives it. A choice that discards work is never the one
// preferred.
class QuestionFrame : public QFrame
{
    Q_OBJECT
public:
    QuestionFrame(const QString &text, const QStringList &answers, QWidget *parent = nullptr, int preferred = 0);

    QString text() const;
    QList<QPushButton *> buttons() const { return m_buttons; }
    int preferred() const { return m_preferred; }

    // Asks over `anchor`'s window and waits for the answer: its index, or
    // -1 when the pop-up was closed or Esc was pressed.
    static int ask(QWidget *anchor, const QString &title, const QString &text, const QStringList &answers,
                   int preferred = 0);

Q_SIGNALS:
    void answered(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_text;
    QList<QPushButton *> m_buttons;
    int m_preferred = 0;
};

#endif // QUESTIONFRAME_H
