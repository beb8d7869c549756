/*
 * Shows one message in a frame: a single label, inset by the layout's margins, is the only store
 * of the text, which the setter writes and the getter reads back.
 */
#include "app/tipframe.h"
#include "app/tipframe_p.h"

#include <QVariant>
#include <QHBoxLayout>
#include <QLabel>

TipFramePrivate::TipFramePrivate(TipFrame *frame)
    : q(frame)
    , tipLabel(new QLabel(frame))
    , layout(new QHBoxLayout(frame))
{
    tipLabel->setProperty("IsTipFrameLable", true);
    layout->setSpacing(0);
    layout->setContentsMargins(50, 20, 50, 30);
    layout->addWidget(tipLabel);
}

TipFramePrivate::~TipFramePrivate()
{
    // Runs before QFrame's own destructor; a deleted child leaves its parent, so neither is
    // deleted twice.
    delete tipLabel;
    delete layout;
}

TipFrame::TipFrame(QWidget *parent)
    : QFrame(parent)
    , d(new TipFramePrivate(this))
{
    setProperty("IsTipFrame", true);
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
