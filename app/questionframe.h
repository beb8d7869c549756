#ifndef QUESTIONFRAME_H
#define QUESTIONFRAME_H

#include <QFrame>
#include <QStringList>

class QPushButton;

// A question in the program's dark pop-up: one line of text and a button
// for each answer, the first one marked as the one meant.
class QuestionFrame : public QFrame
{
    Q_OBJECT
public:
    QuestionFrame(const QString &text, const QStringList &answers, QWidget *parent = nullptr);

    QString text() const;
    QList<QPushButton *> buttons() const { return m_buttons; }

    // Asks over `anchor`'s window and waits for the answer: its index, or
    // -1 when the pop-up was closed or Esc was pressed.
    static int ask(QWidget *anchor, const QString &title, const QString &text, const QStringList &answers);

Q_SIGNALS:
    void answered(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_text;
    QList<QPushButton *> m_buttons;
};

#endif // QUESTIONFRAME_H
