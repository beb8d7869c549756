/*
 * Paints and toggles a two-state switch without child widgets. A press, setChecked() and a resize
 * all bring the knob offset in line with the state and the size, then ask for a repaint;
 * paintEvent() only reads what they stored. A press also emits the change, while setChecked()
 * stays silent, so that a caller can mirror a state without hearing it back.
 */
#include "panels/switchbutton.h"
#include "panels/switchbutton_p.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

SwitchButton::SwitchButton(QWidget *parent)
    : QFrame(parent)
    , d(new SwitchButtonPrivate)
{
    d->offText = tr("关闭");
    d->onText = tr("开启");
    d->q = this;
}

SwitchButton::~SwitchButton()
{
    delete d;
}

void SwitchButton::setOnText(const QString &text)
{
    if (text == d->onText)
        return;
    d->onText = text;
    update();
}

void SwitchButton::setOffText(const QString &text)
{
    if (text == d->offText)
        return;
    d->offText = text;
    update();
}

QString SwitchButton::onText() const
{
    return d->onText;
}

QString SwitchButton::offText() const
{
    return d->offText;
}

bool SwitchButton::isChecked() const
{
    return d->checked;
}

void SwitchButton::setChecked(bool checked)
{
    if (checked == d->checked)
        return;
    d->checked = checked;
    // The knob's travel is the width less the height: 36 for a switch of 60 by 24, and 0 when off.
    d->knobOffset = d->checked ? width() - height() : 0;
    update();
}

int SwitchButton::knobOffset() const
{
    return d->knobOffset;
}

void SwitchButton::mousePressEvent(QMouseEvent *)
{
    d->checked = !d->checked;
    // The state is flipped before the signal, so a slot reads the new one from isChecked(). The
    // offset is worked out afterwards from the state as it then stands, which keeps the two in
    // step even if a slot calls setChecked().
    Q_EMIT signal_OnCheckedChanged(d->checked);
    d->knobOffset = d->checked ? width() - height() : 0;
    update();
}

void SwitchButton::resizeEvent(QResizeEvent *)
{
    // The offset depends on the size, so a state set before the layout gives the final size is
    // placed correctly here.
    d->knobOffset = d->checked ? width() - height() : 0;
    update();
}

void SwitchButton::paintEvent(QPaintEvent *)
{
    const int W = width();
    const int H = height();
    const int side = std::min(W, H);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    painter.save();
    QColor track = d->checked ? d->onTrackColor : d->offTrackColor;
    if (!isEnabled())
        track.setAlpha(60);
    painter.setPen(Qt::NoPen);
    painter.setBrush(track);
    // The three shapes are united and filled once; drawn one by one, a disabled track's
    // translucent colour would be darker where they overlap.
    QPainterPath path;
    path.addRect(side / 2, 0, W - side, H);
    QPainterPath left;
    left.addEllipse(0, 0, side, side);
    QPainterPath right;
    right.addEllipse(W - side, 0, side, side);
    painter.drawPath(path.united(left).united(right));

    // The knob takes g pixels of the width; the caption fills the rest.
    const int g = side - 2 * d->inset - 5;
    if (d->checked) {
        painter.setPen(d->onTextColor);
        painter.drawText(QRect(0, 0, W - g, H), Qt::AlignHCenter | Qt::AlignVCenter, d->onText);
    } else {
        painter.setPen(d->offTextColor);
        painter.drawText(QRect(g, 0, W - g, H), Qt::AlignHCenter | Qt::AlignVCenter, d->offText);
    }
    painter.restore();

    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(d->checked ? d->onKnobColor : d->offKnobColor);
    // At 60 by 24 and switched on, the knob is 20 wide and starts at 38, leaving the inset of 2 at
    // the right end.
    painter.drawEllipse(QRect(d->inset + d->knobOffset, d->inset, side - 2 * d->inset, side - 2 * d->inset));
    painter.restore();
}
