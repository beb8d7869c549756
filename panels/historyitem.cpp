#include "panels/historyitem.h"
#include "panels/historyitem_p.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QVariant>

HistoryItemPrivate::HistoryItemPrivate(HistoryItem *item)
    : QObject(nullptr)
    , q(item)
{
}

HistoryItemPrivate::~HistoryItemPrivate()
{
    // Each child leaves its parent's list as it is deleted, so QFrame's destructor does not delete
    // it again.
    delete nameLabel;
    delete visibleCheck;
    delete layout;
}

void HistoryItemPrivate::onCheckClicked(bool shown)
{
    Q_EMIT q->signal_OnGraphicItemVisible(q, shown);
}

HistoryItem::HistoryItem(const QString &name, QWidget *parent)
    : HistoryItem(name, parent, true, 0)
{
}

HistoryItem::HistoryItem(const QString &name, QWidget *parent, bool whole, int standIn)
    : QFrame(parent)
    , d(new HistoryItemPrivate(this))
{
    d->standIn = standIn;

    setObjectName(QStringLiteral("HistoryItem"));
    setProperty("IsPressed", false);
    d->name = name;
    if (whole) {
        makeWhole();
    } else {
        // Hidden, its place kept: a row not shown is not styled, which is
        // most of what a row costs before its label and check box.
        QSizePolicy policy = sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        setSizePolicy(policy);
        hide();
    }
}

bool HistoryItem::isWhole() const
{
    return d->nameLabel != nullptr;
}

void HistoryItem::makeWhole()
{
    if (d->nameLabel)
        return;
    d->layout = new QHBoxLayout(this);
    d->layout->setSpacing(0);
    d->layout->setContentsMargins(12, 6, 10, 6);
    d->nameLabel = new QLabel(this);
    d->visibleCheck = new QCheckBox(this);
    d->visibleCheck->setChecked(d->checked);
    // Clicked, it keeps no keyboard focus: Space is for panning the canvas.
    d->visibleCheck->setFocusPolicy(Qt::TabFocus);
    d->layout->addWidget(d->visibleCheck);
    d->layout->addWidget(d->nameLabel);
    d->layout->addStretch();
    // A name longer than the label is wide is cut short with "…".
    d->nameLabel->installEventFilter(d);
    d->nameLabel->setProperty("IsHistoryItemName", true);
    connect(d->visibleCheck, &QCheckBox::clicked, d, &HistoryItemPrivate::onCheckClicked);
    d->showText();
    if (d->polishOwed) {
        d->polishOwed = false;
        QEvent polish(QEvent::Polish);
        QCoreApplication::sendEvent(this, &polish);
    }
    if (isHidden() && sizePolicy().retainSizeWhenHidden()) {
        // A stand-in shown now, styled as its state says.
        QSizePolicy policy = sizePolicy();
        policy.setRetainSizeWhenHidden(false);
        setSizePolicy(policy);
        show();
    }
    if (isVisible()) {
        // In view at once, laid out in the row it already has.
        d->nameLabel->show();
        d->visibleCheck->show();
        d->layout->activate();
    }
}

bool HistoryItem::event(QEvent *event)
{
    // A block shown polishes all its rows, stand-ins too: styled, a row
    // keeps its own palette, font and style rules, which is most of what a
    // stand-in would cost. It is polished when it is made whole.
    if (event->type() == QEvent::Polish && !d->nameLabel) {
        d->polishOwed = true;
        return true;
    }
    return QFrame::event(event);
}

QSize HistoryItem::sizeHint() const
{
    return d->nameLabel ? QFrame::sizeHint() : QSize(QFrame::sizeHint().width(), d->standIn);
}

QSize HistoryItem::minimumSizeHint() const
{
    return d->nameLabel ? QFrame::minimumSizeHint() : QSize(QFrame::minimumSizeHint().width(), d->standIn);
}

void HistoryItemPrivate::showText()
{
    // Elided to the label's width as it is now, again whenever it changes;
    // a name cut short is shown whole as a tooltip.
    // Whole until the label has been laid out: its width before that is no
    // width the row gives it.
    if (!nameLabel)
        return;
    const QString full = q->text();
    const QString shown = nameLabel->testAttribute(Qt::WA_Resized)
        ? nameLabel->fontMetrics().elidedText(full, Qt::ElideRight, nameLabel->contentsRect().width())
        : full;
    nameLabel->setText(shown);
    nameLabel->setToolTip(shown == full ? QString() : name);
}

bool HistoryItemPrivate::eventFilter(QObject *watched, QEvent *event)
{
    // A new width, or the style sheet's font arriving with the polish.
    if (watched == nameLabel && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        showText();
    return QObject::eventFilter(watched, event);
}

void HistoryItem::setNumber(int number)
{
    if (number == d->number)
        return;
    d->number = number;
    d->showText();
}

void HistoryItem::setName(const QString &name)
{
    if (name == d->name)
        return;
    d->name = name;
    d->showText();
}

void HistoryItem::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT signal_OnItemDoubleClicked(this);
    // The base handler calls mousePressEvent(), so the row is also selected, after the
    // double-click signal.
    QFrame::mouseDoubleClickEvent(event);
}

int HistoryItem::number() const
{
    return d->number;
}

QString HistoryItem::text() const
{
    // The name goes in last, so a "%1" within it stays as typed. Without a positive number the
    // name stands alone.
    return d->number > 0 ? QStringLiteral("%1 %2").arg(d->number).arg(d->name) : d->name;
}

HistoryItem::~HistoryItem()
{
    delete d;
}

void HistoryItem::setPressed(bool pressed)
{
    // Polishing again costs: a record of a thousand rows is highlighted
    // row by row as a plan comes back, and only two rows change.
    if (property("IsPressed").toBool() == pressed)
        return;
    setProperty("IsPressed", pressed);
    // A stand-in is styled when it is shown.
    if (d->nameLabel)
        setStyle(style());
}

QString HistoryItem::name() const
{
    return d->name;
}

void HistoryItem::setChecked(bool checked)
{
    d->checked = checked;
    if (d->visibleCheck)
        d->visibleCheck->setChecked(checked);
}

bool HistoryItem::isChecked() const
{
    return d->visibleCheck ? d->visibleCheck->isChecked() : d->checked;
}

void HistoryItem::mousePressEvent(QMouseEvent *)
{
    Q_EMIT signal_OnItemSelected(this);
}
