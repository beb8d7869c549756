#include "panels/editorkeys.h"

#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>

EditorKeys::EditorKeys(QAbstractSpinBox *box)
    : QObject(box)
    , m_box(box)
{
}

EditorKeys *EditorKeys::install(QAbstractSpinBox *box)
{
    auto *keys = new EditorKeys(box);
    box->installEventFilter(keys);
    return keys;
}

void EditorKeys::endEdit()
{
    if (m_typing || m_stepped)
        Q_EMIT committed();
    m_typing = false;
    m_stepped = false;
}

bool EditorKeys::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_box->interpretText();
            endEdit();
            Q_EMIT left();
            return true;
        case Qt::Key_Escape:
            if (m_typing) {
                // Through the box, so that whoever follows its value (an
                // angle typed live) is put back too.
                if (auto *edit = m_box->findChild<QLineEdit *>())
                    edit->setText(m_startText);
                m_box->interpretText();
                Q_EMIT abandoned();
            }
            endEdit();
            Q_EMIT left();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // A step is a value of its own, apart from what was typed before.
            endEdit();
            m_stepped = true;
            return false;
        default:
            if (m_stepped)
                endEdit();
            if (!m_typing && !key->text().isEmpty()) {
                m_startText = m_box->text();
                m_typing = true;
            }
            return false;
        }
    }
    case QEvent::Wheel:
    case QEvent::MouseButtonPress:
        // The wheel (taken only while the box has the keyboard) and the step
        // buttons step; a button held down makes one value with its repeats.
        endEdit();
        m_stepped = true;
        return false;
    case QEvent::FocusOut:
        // Leaving the box takes what was typed, as one value of its own.
        if (m_typing)
            m_box->interpretText();
        endEdit();
        return false;
    default:
        return false;
    }
}
