#ifndef OPERTAIONFRAME_H
#define OPERTAIONFRAME_H

#include <QFrame>
#include <QImage>

#include "canvas/iitemqgraphics.h"
#include "operation/historystep.h"
#include "operation/toolid.h"
#include "plan/tiplevel.h"

class QUndoStack;
class Calibration;
class DisplayWindow;
class ElementsGraphicsView;
class OpertaionFramePrivate;
class Plan;
class PlanFiles;
class PlanReport;

// The controller of the measuring work: owns the scene, the view, the
// background image and the plan drawn on it, sends the mouse to the chosen
// tool, and reports to the panels through its signals.
class OpertaionFrame : public QFrame
{
    Q_OBJECT
public:
    explicit OpertaionFrame(QWidget *parent = nullptr);
    ~OpertaionFrame() override;

    // The plan drawn on the open image, and the view that shows it.
    Plan *plan() const;
    ElementsGraphicsView *view() const;
    // The tool the next press goes to.
    ToolId activeTool() const;
    // The open image: where it came from, the picture shown now through its
    // display window, and the window it was first shown with.
    bool hasImage() const;
    QString imagePath() const;
    QImage shownImage() const;
    DisplayWindow displayWindow() const;
    DisplayWindow firstDisplayWindow() const;

    // Opens this file as if it had been chosen in the file dialog: dropped
    // on the window or named on the command line. Refused the same ways. A
    // plan file opens as a plan, with its image.
    void openImageFile(const QString &path);
    // The plan's file (saving, opening, the recovery copy), and the plan for
    // the patient's record (the clipboard, the printer).
    PlanFiles *planFiles() const;
    PlanReport *report() const;

    // The view keys: the whole image in the canvas (may go below the wheel's
    // smallest zoom), one image pixel to one screen pixel, one wheel step
    // about the middle of the canvas; and Space held for panning.
    void fitImage();
    void showActualSize();
    void zoomStep(bool in);
    void setSpaceHeld(bool held);
    // Brightness and contrast back to the image's first window (key R).
    void resetWindow();
    // The open image's scale in millimetres; dropped with the image.
    Calibration *calibration() const;

    // The undo history of the open image's edits. Undo and redo say what they
    // did in the status line; neither acts while a button is held on the
    // canvas or a circle-point line is half made (isBusy).
    QUndoStack *undoStack() const;
    bool isBusy() const;
    // A circle-point line is half made and nothing else holds the canvas:
    // says so in the status line, as a tool button does, and returns true.
    // A tool may be chosen now (the key for it acts): nothing is half made,
    // or a circle-point line is and the tool places its next circle.
    bool mayChooseTool(ToolId tool) const;
    bool refuseWhileLineHalfMade();
    void undo();
    void redo();
    // The keyboard back to the canvas, so that the next key acts on the plan.
    void takeKeyboard();

    // Esc: the pending circles of a half-made circle-point line go, and no
    // tool stays chosen.
    void cancelCurrent();
    // Esc while the guided analysis has placed something: one step back
    // instead, and true. False when Esc is to leave the tool as it leaves any.
    bool stepBack();
    // Enter while the guided analysis is under way: its optional step is
    // skipped (a required one says it cannot be), and true; false otherwise.
    bool skipStep();

Q_SIGNALS:
    void signal_OnTipChanged(TipLevel level, QString text);
    void signal_OnShowImportantInfo(QString text);
    void signal_OnElementSelected(IItemQGraphics *graphic);
    void signal_OnAddElementCompleted(IItemQGraphics *graphic);
    void signal_OnLinesScaleChanged(IItemQGraphics *graphic, double scale);
    // Where a line crosses the visible scale lines now, sent whenever that may
    // have changed: `crosses` is false when it crosses none, `scale` is then
    // 0; `adjustable` is false for a line without vertex circles, whose
    // crossing can be read but not set, and for one a plan is built on,
    // which `locked` then names (empty otherwise).
    void signal_OnLineCrossingChanged(IItemQGraphics *graphic, bool crosses, double scale, bool adjustable,
                                      const QString &locked);
    // A line's or a scale line's length in image pixels, whenever it is laid
    // out or shown: between its circles' centres, or its ends as drawn.
    void signal_OnElementLengthChanged(IItemQGraphics *graphic, double pixels);
    // Undo and redo: an element left the scene (its row goes, no panel shows
    // it), came back at this row of the record, or was shown or hidden.
    void signal_OnElementRemoved(IItemQGraphics *graphic);
    void signal_OnElementRestored(IItemQGraphics *graphic, int row);
    void signal_OnElementShown(IItemQGraphics *graphic, bool visible);
    // The plan's file, or whether it has unsaved changes, changed.
    void signal_OnPlanStateChanged();
    // The element was named anew (typed, undone or redone).
    void signal_OnElementRenamed(IItemQGraphics *graphic);
    // What an element built on others reads changed (an input moved, went
    // or came back).
    void signal_OnElementReadingChanged(IItemQGraphics *graphic);

public Q_SLOTS:
    void slot_OnOpenImage(bool);
    void slot_OnClearData(bool);
    void slot_OnAddItem(ToolId tool);
    void slot_OnDeleteItem(IItemQGraphics *graphic);
    void slot_OnOperateTools(HistoryStep step);
    void slot_OnElementSelected(IItemQGraphics *graphic);
    void slot_OnElementVisibleChanged(IItemQGraphics *graphic, bool b);
    void slot_OnScaleValueChanged(IItemQGraphics *graphic, double scale, int type);
    void slot_OnLineWidthChanged(IItemQGraphics *graphic, int width);
    // Calibrates the image on this line or scale line, `millimetres` long.
    void slot_OnCalibrate(IItemQGraphics *graphic, double millimetres);
    // The ruler's crossing ratios count from its other end from now on.
    void slot_OnReverseRuler(IItemQGraphics *graphic);
    // What the property panel changed on an element by itself, for the
    // history: a held width slider gathers its steps into one edit.
    void slot_OnLineWidthSliderHeld(bool held);
    void slot_OnAngleEdited(IItemQGraphics *graphic);
    // The value being typed in the property panel was committed (Enter,
    // leaving the box, a step): what is typed next is another undo step.
    void slot_OnEditCommitted();
    // Esc in a box: the element typed into is exactly as before the typing,
    // and the history keeps no step of it.
    void slot_OnEditAbandoned();
    void slot_OnEqualSidedEdited(IItemQGraphics *graphic);
    // The property panel set an osteotomy plan's target on it.
    void slot_OnOsteotomyTargetEdited(IItemQGraphics *graphic);
    // The user said which leg a plan is for: one undoable edit.
    void slot_OnOsteotomyLegEdited(IItemQGraphics *graphic);
    // A plan's plateau ruler turned round, as its own "反向" does.
    void slot_OnReversePlanPlateau(IItemQGraphics *graphic);
    // The user named a finished element: one undoable edit.
    void slot_OnNameEdited(IItemQGraphics *graphic, const QString &name);
    // "附着于标志点" unticked: the line is freed of its landmarks, one edit.
    void slot_OnDetachLine(IItemQGraphics *graphic);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // One step back (undo) or forward (redo), said in the status line.
    void stepHistory(bool forward);

    friend class OpertaionFramePrivate;
    OpertaionFramePrivate *const d;
};

#endif // OPERTAIONFRAME_H
