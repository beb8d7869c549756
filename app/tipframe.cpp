/*
 * Builds the content of the message window and reports its dismissal: the button's click and the
 * closing keys all emit acknowledged(), and closing the window is left to whoever receives it.
 */
#include "app/tipframe.h"
#include "app/tipframe_p.h"

#include <QVariant>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TipFramePrivate::TipFramePrivate(TipFrame *frame)
    : q(frame)
    , tipLabel(new QLabel(frame))
    , okButton(new QPushButton(TipFrame::tr("确定"), frame))
    , layout(new QVBoxLayout(frame))
{
    tipLabel->setProperty("IsTipFrameLable", true);
    okButton->setObjectName(QStringLiteral("m_btnOk_TipFrame"));
    okButton->setMinimumSize(88, 34);
    okButton->setProperty("IsActive", true);
    layout->setSpacing(24);
    layout->setContentsMargins(50, 20, 50, 30);
    // The stretch gives spare height to the message, so the button row stays at the bottom.
    layout->addWidget(tipLabel, 1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(okButton);
    row->addStretch(1);
    layout->addLayout(row);
}

TipFramePrivate::~TipFramePrivate()
{
    // These are children of the frame, too. Deleting them here, before the frame's own destructor,
    // takes them off its child list, so they are not deleted twice; the button row goes with
    // `layout`.
    delete tipLabel;
    delete okButton;
    delete layout;
}

TipFrame::TipFrame(QWidget *parent)
    : QFrame(parent)
    , d(new TipFramePrivate(this))
{
    setProperty("IsTipFrame", true);
    connect(d->okButton, &QPushButton::clicked, this, &TipFrame::acknowledged);
}

TipFrame::~TipFrame()
{
    delete d;
}

void TipFrame::setTipText(const QString &text)
{
    d->tipLabel->setText(text);
}

QString TipFrame::tipText() const
{
    return d->tipLabel->text();
}

QPushButton *TipFrame::okButton() const
{
    return d->okButton;
}

void TipFrame::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
        Q_EMIT acknowledged();
        return;
    }
    QFrame::keyPressEvent(event);
}
