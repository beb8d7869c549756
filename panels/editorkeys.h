#ifndef EDITORKEYS_H
#define EDITORKEYS_H

#include <QObject>

class QAbstractSpinBox;

// How the keyboard leaves a number box of the property panel: Enter takes
// the typed value, Esc puts back the value the edit began with; both give
// the keyboard back (left()), so that the next key acts on the plan. It also
// tells where one committed value ends (committed()): Enter, leaving the box,
// and each step of the arrows, the step buttons or the wheel, so that the
// keystrokes of one typed number make one undo step and nothing more.
class EditorKeys : public QObject
{
    Q_OBJECT
public:
    // Watches `box`, which it belongs to from now on.
    static EditorKeys *install(QAbstractSpinBox *box);

Q_SIGNALS:
    void committed();
    // Esc put back what was typed: nothing of it may stay, not even in the
    // undo history.
    void abandoned();
    void left();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit EditorKeys(QAbstractSpinBox *box);
    // Ends the value being typed, if any.
    void endEdit();

    QAbstractSpinBox *const m_box;
    // The text shown when the user began typing, for Esc.
    QString m_startText;
    bool m_typing = false;
    // A step was taken: whatever comes next is a value of its own.
    bool m_stepped = false;
};

#endif // EDITORKEYS_H
