#ifndef HISTORYFRAME_H
#define HISTORYFRAME_H

#include <QFrame>

#include "canvas/iitemqgraphics.h"

class HistoryFramePrivate;

// The operation record: one row for every finished element, in order.
// Element pointers serve as keys only; the panel never owns an element.
class HistoryFrame : public QFrame
{
    Q_OBJECT
public:
    explicit HistoryFrame(QWidget *parent = nullptr);
    ~HistoryFrame() override;

    HistoryFramePrivate *d_func() const { return d; }

Q_SIGNALS:
    void signal_OnElementSelected(IItemQGraphics *graphic);
    void signal_OnElementVisibleChanged(IItemQGraphics *graphic, bool visible);

public Q_SLOTS:
    void slot_OnClearData(bool);
    void slot_OnDeleteItem(IItemQGraphics *graphic);
    void slot_OnElementSelected(IItemQGraphics *graphic);
    void slot_OnAddElementCompleted(IItemQGraphics *graphic);

private:
    friend class HistoryFramePrivate;
    HistoryFramePrivate *d;
};

#endif // HISTORYFRAME_H
