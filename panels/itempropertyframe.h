#ifndef ITEMPROPERTYFRAME_H
#define ITEMPROPERTYFRAME_H

#include <QFrame>

#include "canvas/iitemqgraphics.h"

class Calibration;
class ItemPropertyFramePrivate;
class ItemPropertyFrameForm;

// The properties of the current element: line width, angle and equal sides,
// the crossing ratio, and the delete button.
class ItemPropertyFrame : public QFrame
{
    Q_OBJECT
public:
    explicit ItemPropertyFrame(QWidget *parent = nullptr);
    ~ItemPropertyFrame() override;

    // The element the panel shows now (none after a delete or a clear).
    IItemQGraphics *shownElement() const;
    // The image's scale, which lengths are shown in once it is set.
    void setCalibration(Calibration *calibration);
    // The Delete key: exactly the delete button.
    void deleteCurrent();
    // The keyboard to the name box, its text selected (a double click on a
    // record row).
    void editName();

Q_SIGNALS:
    void signal_OnDeleteItem(IItemQGraphics *graphic);
    void signal_OnLineWidthChanged(IItemQGraphics *graphic, int width);
    void signal_OnScaleValueChanged(IItemQGraphics *graphic, double scale, int fixedPoint);
    // "标定" pressed: the shown element is this many millimetres long.
    void signal_OnCalibrate(IItemQGraphics *graphic, double millimetres);
    // "反向" pressed: the shown ruler's ratios count from its other end.
    void signal_OnReverseRuler(IItemQGraphics *graphic);
    // The name box was committed (Enter or leaving it) with another name.
    void signal_OnNameEdited(IItemQGraphics *graphic, const QString &name);
    // For the undo history: the line-width slider is held (one gesture
    // gathers its steps), an angle was typed, the equal-sided switch was set.
    void signal_OnLineWidthSliderHeld(bool held);
    void signal_OnAngleEdited(IItemQGraphics *graphic);
    void signal_OnEqualSidedEdited(IItemQGraphics *graphic);
    // An osteotomy plan's target was set on it.
    void signal_OnOsteotomyTargetEdited(IItemQGraphics *graphic);
    // The user said which leg an osteotomy plan or a leg's analysis is for (set on it).
    void signal_OnOsteotomyLegEdited(IItemQGraphics *graphic);
    // "附着于标志点" unticked: the shown line is to be freed of its landmarks.
    void signal_OnDetachLine(IItemQGraphics *graphic);
    // The plan's plateau ruler is to be turned round ("反向").
    void signal_OnReversePlanPlateau(IItemQGraphics *graphic);
    // A value typed in one of the boxes was committed (Enter, leaving the
    // box, a step), and the keyboard was given up by Enter or Esc.
    void signal_OnEditCommitted();
    void signal_OnEditAbandoned();
    void signal_OnEditorLeft();

public Q_SLOTS:
    void slot_OnClearData(bool);
    void slot_OnElementSelected(IItemQGraphics *graphic);
    void slot_OnAddElementCompleted(IItemQGraphics *graphic);
    void slot_OnLinesScaleChanged(IItemQGraphics *graphic, double scale);
    void slot_OnLineCrossingChanged(IItemQGraphics *graphic, bool crosses, double scale, bool adjustable,
                                    const QString &locked);
    // A line's or a scale line's length, in image pixels, as it is now.
    void slot_OnElementLengthChanged(IItemQGraphics *graphic, double pixels);
    // The element left the scene by undo or redo: shown no longer.
    void slot_OnElementRemoved(IItemQGraphics *graphic);
    // The element's name changed (typed, undone or redone).
    void slot_OnElementRenamed(IItemQGraphics *graphic);
    // What an element built on others reads changed.
    void slot_OnElementReadingChanged(IItemQGraphics *graphic);

private Q_SLOTS:
    void slot_OnAngleSpinboxValueChanged(double value);

private:
    friend class ItemPropertyFramePrivate;
    ItemPropertyFrameForm *ui;
    ItemPropertyFramePrivate *const d;
};

#endif // ITEMPROPERTYFRAME_H
