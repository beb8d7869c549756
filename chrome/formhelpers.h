#ifndef FORMHELPERS_H
#define FORMHELPERS_H

#include <QLatin1String>
#include <QMargins>

class QDoubleSpinBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QString;
class QWidget;

// Small builders for the hand-written forms. Every widget and layout of a
// form carries an object name: the style sheet and the tests find them by it.
namespace FormHelpers {

// A widget or a layout of type T on `parent`, named `objectName`.
template <class T, class Parent>
T *create(Parent *parent, const char *objectName)
{
    auto *object = new T(parent);
    object->setObjectName(QLatin1String(objectName));
    return object;
}

// A layout of type T without a host, to be nested in another layout.
template <class Layout>
Layout *nested(const char *objectName)
{
    auto *layout = new Layout;
    layout->setObjectName(QLatin1String(objectName));
    return layout;
}

// A layout on `host` with the given spacing and contents margins; a spacing
// below zero keeps the style's default.
template <class Layout>
Layout *spacedLayout(QWidget *host, const char *objectName, int spacing, const QMargins &margins)
{
    auto *layout = create<Layout>(host, objectName);
    if (spacing >= 0)
        layout->setSpacing(spacing);
    layout->setContentsMargins(margins);
    return layout;
}

// A form's own settings: its object name unless its owner gave it one, its
// designed size (the owner's layout decides the real one) and its title.
void setUpForm(QWidget *form, const char *objectName, int width, int height, const QString &title);
// A spin box for decimals, stepping by 0.1.
QDoubleSpinBox *decimalBox(QWidget *parent, const char *objectName, double minimum, double maximum, int decimals);
// A frame with the forms' usual styled-panel shape and raised shadow.
QFrame *styledFrame(QWidget *parent, const char *objectName);
// A label showing `text`.
QLabel *label(QWidget *parent, const char *objectName, const QString &text);
// A caption 120 px wide, right-aligned and vertically centred.
QLabel *captionLabel(QWidget *parent, const char *objectName, const QString &text);
// A row to nest in a form's layout: a caption, then the field it names,
// which takes the row's spare width with a stretch above zero.
QHBoxLayout *captionRow(const char *rowName, QLabel *caption, QWidget *field, int fieldStretch = 0);
// A horizontal layout on `host` with no margins and no spacing, for a
// frame that holds one panel or control edge to edge.
QHBoxLayout *bareLayout(QWidget *host);

} // namespace FormHelpers

#endif // FORMHELPERS_H
