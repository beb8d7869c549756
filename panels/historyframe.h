#ifndef HISTORYFRAME_H
#define HISTORYFRAME_H

#include <QFrame>

#include "canvas/iitemqgraphics.h"

class HistoryFramePrivate;
class HistoryItem;

// The operation record: one row for every finished element, in order.
// Element pointers serve as keys only; the panel never owns an element.
class HistoryFrame : public QFrame
{
    Q_OBJECT
public:
    explicit HistoryFrame(QWidget *parent = nullptr);
    ~HistoryFrame() override;

    // The record's rows, top to bottom, and what they stand for.
    QList<HistoryItem *> rows() const;
    HistoryItem *rowOf(const IItemQGraphics *element) const;
    IItemQGraphics *elementOf(const HistoryItem *row) const;

Q_SIGNALS:
    void signal_OnElementSelected(IItemQGraphics *graphic);
    void signal_OnElementVisibleChanged(IItemQGraphics *graphic, bool visible);
    // A row was double-clicked: its element is to be named.
    void signal_OnNameRequested(IItemQGraphics *graphic);

public Q_SLOTS:
    void slot_OnClearData(bool);
    void slot_OnDeleteItem(IItemQGraphics *graphic);
    void slot_OnElementSelected(IItemQGraphics *graphic);
    void slot_OnAddElementCompleted(IItemQGraphics *graphic);
    // An element brought back by undo or redo: its row at its former place,
    // the check box as the element is shown.
    void slot_OnElementRestored(IItemQGraphics *graphic, int row);
    // The element was shown or hidden by undo or redo.
    void slot_OnElementShown(IItemQGraphics *graphic, bool visible);
    // The element's name changed: its row says it, or its kind again.
    void slot_OnElementRenamed(IItemQGraphics *graphic);

private:
    friend class HistoryFramePrivate;
    HistoryFramePrivate *const d;
};

#endif // HISTORYFRAME_H
