#include "panels/historyframe.h"
#include "panels/historyframe_p.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QEvent>
#include <QVBoxLayout>
#include <QVariant>

#include "panels/historyitem.h"
#include "plan/elementkinds.h"

HistoryFramePrivate::HistoryFramePrivate(HistoryFrame *frame)
    : QObject(nullptr)
    , q(frame)
{
}

HistoryFramePrivate::~HistoryFramePrivate() = default;

void HistoryFramePrivate::highlight(HistoryItem *row)
{
    if (pressed && pressed != row)
        pressed->setPressed(false);
    if (row)
        row->setPressed(true);
    pressed = row;
}

void HistoryFramePrivate::onRowSelected(HistoryItem *row)
{
    highlight(row);
    const auto it = rowToElement.constFind(row);
    if (it != rowToElement.constEnd())
        Q_EMIT q->signal_OnElementSelected(it.value());
}

void HistoryFramePrivate::onRowVisibility(HistoryItem *row, bool visible)
{
    // Only the element's visibility: the current element stays the current one.
    const auto it = rowToElement.constFind(row);
    if (it != rowToElement.constEnd())
        Q_EMIT q->signal_OnElementVisibleChanged(it.value(), visible);
}

void HistoryFramePrivate::renumber(int from)
{
    // The table numbers the elements in record order, from 1.
    for (int i = qMax(0, from); i < rows.size(); ++i)
        rows.at(i)->setNumber(i + 1);
}

QFrame *HistoryFramePrivate::blockFor(int index, int *place)
{
    int first = 0;
    for (int i = 0; i < blocks.size(); ++i) {
        const int count = blocks.at(i)->layout()->count();
        // A row between others goes into the block it falls in; one at the
        // end into the last block while it has room.
        if (index < first + count || (index == first + count && i == blocks.size() - 1 && count < kBlockRows)) {
            *place = index - first;
            return blocks.at(i);
        }
        first += count;
    }
    auto *block = new QFrame(listFrame);
    auto *layout = new QVBoxLayout(block);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    blocks << block;
    listLayout->insertWidget(blocks.size() - 1, block);
    listLayout->setEnabled(false);
    block->show();
    listLayout->setEnabled(true);
    *place = 0;
    return block;
}

void HistoryFramePrivate::reveal(HistoryItem *row)
{
    // The row's place is known only once the list has its new height: a new
    // row would be shown by the event loop, the layout would run later, and
    // the scroll area sizes the list again as soon as its size changes.
    row->makeWhole();
    row->show();
    if (QWidget *block = row->parentWidget())
        block->layout()->activate();
    listLayout->activate();
    listFrame->adjustSize();
    listScroll->ensureWidgetVisible(row, 0, 0);
}

void HistoryFramePrivate::makeWholeInView()
{
    if (wholeHeight <= 0 || rows.size() <= kWholeRows)
        return;
    const int top = listScroll->verticalScrollBar()->value();
    const int height = listScroll->viewport()->height();
    const int first = qMax(0, (top - height) / wholeHeight);
    const int last = qMin(rows.size() - 1, (top + 2 * height) / wholeHeight);
    for (int i = first; i <= last; ++i)
        rows.at(i)->makeWhole();
}

bool HistoryFramePrivate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == listScroll->viewport() && event->type() == QEvent::Resize)
        makeWholeInView();
    return QObject::eventFilter(watched, event);
}

HistoryFrame::HistoryFrame(QWidget *parent)
    : QFrame(parent)
    , d(new HistoryFramePrivate(this))
{
    d->mainLayout = new QVBoxLayout(this);
    d->mainLayout->setSpacing(0);
    d->mainLayout->setContentsMargins(1, 0, 1, 0);

    d->titleFrame = new QFrame(this);
    d->titleFrame->setFixedHeight(36);
    d->titleLabel = new QLabel(tr("操作记录"), d->titleFrame);
    auto *titleLayout = new QHBoxLayout(d->titleFrame);
    titleLayout->setSpacing(0);
    titleLayout->setContentsMargins(6, 0, 0, 0);
    titleLayout->addWidget(d->titleLabel);
    titleLayout->addStretch();

    d->listFrame = new QFrame(this);
    d->listLayout = new QVBoxLayout(d->listFrame);
    d->listLayout->setSpacing(0);
    d->listLayout->setContentsMargins(0, 0, 0, 0);
    d->listLayout->addStretch();

    d->listScroll = new QScrollArea(this);
    d->listScroll->setFrameShape(QFrame::NoFrame);
    d->listScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->listScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    d->listScroll->setWidgetResizable(true);
    d->listScroll->setWidget(d->listFrame);
    // The panel's own background shows through, as it did without scrolling.
    d->listScroll->viewport()->setAutoFillBackground(false);
    d->listFrame->setAutoFillBackground(false);
    connect(d->listScroll->verticalScrollBar(), &QScrollBar::valueChanged, d, &HistoryFramePrivate::makeWholeInView);
    d->listScroll->viewport()->installEventFilter(d);

    d->mainLayout->addWidget(d->titleFrame, 0);
    d->mainLayout->addWidget(d->listScroll, 0);

    setProperty("IsHistoryFrame", true);
    d->titleFrame->setProperty("IsPropertyTittle", true);
    d->listFrame->setProperty("IsNoBorder", true);
}

HistoryFrame::~HistoryFrame()
{
    delete d;
}

HistoryItem *HistoryFramePrivate::insertRow(IItemQGraphics *graphic, int index)
{
    const QString kind = ElementKinds::name(graphic);
    if (kind.isEmpty())
        return nullptr;

    const int at = qBound(0, index, rows.size());
    int place = 0;
    QFrame *block = blockFor(at, &place);
    auto *layout = static_cast<QVBoxLayout *>(block->layout());
    // Stand-ins are as high as a whole row not highlighted (the highlight's
    // border makes a row a pixel higher).
    if (rows.size() >= kWholeRows && wholeHeight <= 0) {
        HistoryItem *plain = rows.first() != pressed ? rows.first() : rows.last();
        if (plain->isWhole() && plain != pressed)
            wholeHeight = plain->sizeHint().height();
    }
    const bool whole = rows.size() < kWholeRows || wholeHeight <= 0;
    auto *row = new HistoryItem(graphic->name().isEmpty() ? kind : graphic->name(), block, whole, wholeHeight);
    rows.insert(at, row);
    connect(row, &HistoryItem::signal_OnItemSelected, this, &HistoryFramePrivate::onRowSelected);
    connect(row, &HistoryItem::signal_OnGraphicItemVisible, this, &HistoryFramePrivate::onRowVisibility);
    connect(row, &HistoryItem::signal_OnItemDoubleClicked, this, [this](HistoryItem *clicked) {
        if (IItemQGraphics *element = rowToElement.value(clicked, nullptr))
            Q_EMIT q->signal_OnNameRequested(element);
    });
    rowToElement.insert(row, graphic);
    elementToRow.insert(graphic, row);
    highlight(row);
    // The rows stand in record order.
    layout->insertWidget(place, row);
    // Shown with the layouts held: a row shown lays out its block and the
    // list at once, and a plan of thousands comes back row by row. They are
    // laid out together when the event loop next runs, or at a reveal.
    layout->setEnabled(false);
    listLayout->setEnabled(false);
    if (row->isWhole())
        row->show();
    layout->setEnabled(true);
    listLayout->setEnabled(true);
    renumber(at);
    return row;
}

void HistoryFrame::slot_OnAddElementCompleted(IItemQGraphics *graphic)
{
    if (!graphic)
        return;
    if (HistoryItem *row = d->insertRow(graphic, d->rows.size()))
        d->reveal(row);
}

void HistoryFrame::slot_OnElementRestored(IItemQGraphics *graphic, int row)
{
    if (!graphic || d->elementToRow.contains(graphic))
        return;
    HistoryItem *item = d->insertRow(graphic, row);
    if (!item)
        return;
    item->setChecked(graphic->isVisible());
    // A whole plan may come back at once: the record is scrolled once, to
    // the last row restored, when the event loop next runs.
    const bool scheduled = d->revealPending != nullptr;
    d->revealPending = item;
    if (!scheduled)
        QMetaObject::invokeMethod(d, &HistoryFramePrivate::revealRestored, Qt::QueuedConnection);
}

void HistoryFrame::slot_OnElementShown(IItemQGraphics *graphic, bool visible)
{
    if (HistoryItem *row = d->elementToRow.value(graphic, nullptr))
        row->setChecked(visible);
}

void HistoryFrame::slot_OnElementRenamed(IItemQGraphics *graphic)
{
    if (HistoryItem *row = d->elementToRow.value(graphic, nullptr))
        row->setName(graphic->name().isEmpty() ? ElementKinds::name(graphic) : graphic->name());
}

void HistoryFrame::slot_OnElementSelected(IItemQGraphics *graphic)
{
    const auto it = d->elementToRow.constFind(graphic);
    if (it == d->elementToRow.constEnd())
        return;
    d->highlight(it.value());
    d->reveal(it.value());
}

void HistoryFramePrivate::revealRestored()
{
    HistoryItem *row = revealPending;
    revealPending = nullptr;
    if (rows.contains(row))
        reveal(row);
}

void HistoryFrame::slot_OnDeleteItem(IItemQGraphics *graphic)
{
    // The element is already gone: its pointer is only a key here.
    HistoryItem *row = d->elementToRow.take(graphic);
    d->rowToElement.remove(row);
    if (!row)
        return;
    const int at = d->rows.indexOf(row);
    d->rows.removeAt(at);
    QWidget *block = row->parentWidget();
    delete row;
    // An empty block goes with its last row.
    if (block && block->layout()->count() == 0) {
        d->blocks.removeOne(static_cast<QFrame *>(block));
        delete block;
    }
    d->renumber(at);
}

QList<HistoryItem *> HistoryFrame::rows() const
{
    return d->rows;
}

HistoryItem *HistoryFrame::rowOf(const IItemQGraphics *element) const
{
    return d->elementToRow.value(const_cast<IItemQGraphics *>(element), nullptr);
}

IItemQGraphics *HistoryFrame::elementOf(const HistoryItem *row) const
{
    return d->rowToElement.value(const_cast<HistoryItem *>(row), nullptr);
}

void HistoryFrame::slot_OnClearData(bool)
{
    // The rows go with their blocks, each block hidden first so that its
    // rows leave without being laid out again one by one.
    for (QFrame *block : qAsConst(d->blocks)) {
        block->hide();
        delete block;
    }
    d->blocks.clear();
    d->rows.clear();
    d->rowToElement.clear();
    d->elementToRow.clear();
}
