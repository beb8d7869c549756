/*
 * Builds named widgets and layouts with common settings, mostly through the create and nested
 * templates. Widgets belong to the parent passed in, while captionRow returns a layout without an
 * owner, which the caller must nest in another.
 */
#include "chrome/formhelpers.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

namespace FormHelpers {

void setUpForm(QWidget *form, const char *objectName, int width, int height, const QString &title)
{
    // A name given earlier by the owner wins, so style rules that use it keep matching.
    if (form->objectName().isEmpty())
        form->setObjectName(QLatin1String(objectName));
    form->resize(width, height);
    form->setWindowTitle(title);
}

QDoubleSpinBox *decimalBox(QWidget *parent, const char *objectName, double minimum, double maximum, int decimals)
{
    auto *box = create<QDoubleSpinBox>(parent, objectName);
    box->setDecimals(decimals);
    // Limits are rounded to the box's decimals: with two, 0.127 becomes 0.13. The starting value 0
    // is moved into the range, so 1 to 5 starts at 1.
    box->setRange(minimum, maximum);
    box->setSingleStep(0.1);
    return box;
}

QFrame *styledFrame(QWidget *parent, const char *objectName)
{
    auto *frame = create<QFrame>(parent, objectName);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    return frame;
}

QLabel *label(QWidget *parent, const char *objectName, const QString &text)
{
    auto *label = create<QLabel>(parent, objectName);
    label->setText(text);
    return label;
}

QLabel *captionLabel(QWidget *parent, const char *objectName, const QString &text)
{
    auto *caption = label(parent, objectName, text);
    caption->setFixedWidth(120);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return caption;
}

QHBoxLayout *captionRow(const char *rowName, QLabel *caption, QWidget *field, int fieldStretch)
{
    auto *row = nested<QHBoxLayout>(rowName);
    row->addWidget(caption);
    row->addWidget(field, fieldStretch);
    return row;
}

QHBoxLayout *bareLayout(QWidget *host)
{
    // Constructing the layout on the host installs it, so the host must not have a layout yet.
    auto *layout = new QHBoxLayout(host);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace FormHelpers
