#include "chrome/formhelpers.h"

#include <QHBoxLayout>

#include <QFrame>
#include <QLabel>

namespace FormHelpers {

QFrame *styledFrame(QWidget *parent, const char *objectName)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(objectName));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    return frame;
}

QLabel *captionLabel(QWidget *parent, const char *objectName)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setMinimumSize(QSize(120, 0));
    label->setMaximumSize(QSize(120, QWIDGETSIZE_MAX));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QHBoxLayout *bareLayout(QWidget *host)
{
    auto *layout = new QHBoxLayout(host);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace FormHelpers
