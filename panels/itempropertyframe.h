#ifndef ITEMPROPERTYFRAME_H
#define ITEMPROPERTYFRAME_H

#include <QFrame>

#include "canvas/iitemqgraphics.h"

class ItemPropertyFramePrivate;
class Ui_ItemPropertyFrame;

// The properties of the current element: line width, angle and equal sides,
// the crossing ratio, and the delete button.
class ItemPropertyFrame : public QFrame
{
    Q_OBJECT
public:
    explicit ItemPropertyFrame(QWidget *parent = nullptr);
    ~ItemPropertyFrame() override;

    ItemPropertyFramePrivate *d_func() const { return d; }

Q_SIGNALS:
    void signal_OnDeleteItem(IItemQGraphics *graphic);
    void signal_OnLineWidthChanged(IItemQGraphics *graphic, int width);
    void signal_OnScaleValueChanged(IItemQGraphics *graphic, double scale, int fixedPoint);

public Q_SLOTS:
    void slot_OnClearData(bool);
    void slot_OnElementSelected(IItemQGraphics *graphic);
    void slot_OnAddElementCompleted(IItemQGraphics *graphic);
    void slot_OnLinesScaleChanged(IItemQGraphics *graphic, double scale);
    void slot_OnLineCrossingChanged(IItemQGraphics *graphic, bool crosses, double scale, bool adjustable);

private Q_SLOTS:
    void slot_OnAngleSpinboxValueChanged(double value);

private:
    friend class ItemPropertyFramePrivate;
    Ui_ItemPropertyFrame *ui;
    ItemPropertyFramePrivate *d;
};

#endif // ITEMPROPERTYFRAME_H
