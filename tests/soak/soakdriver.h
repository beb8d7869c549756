#ifndef SOAKDRIVER_H
#define SOAKDRIVER_H

#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>
#include <memory>

class IItemQGraphics;
class MainGuide;
class OsteotomyItem;
class RecoveryFile;
class OpertaionFrame;
class OsteotomyItem;

// One user action of the soak, concrete enough to be replayed exactly.
struct SoakAction
{
    enum Kind {
        Tool, Press, Move, Release, Click, DoubleClick, Drag, Wheel, Hover,
        PressItem, DragItem, RowClick, RowCheck, Slider, AngleValue, RatioValue,
        FixedPoint, EqualSides, Delete, Clear, OpenGood, OpenBad, StrokeClick, EmptyClick, Drop, Fit, ActualSize, Pan, WindowDrag, WindowReset, Calibrate,
        Undo, Redo, DeleteKey, Escape, ToolKey, RoundTrip, CopyImage, CopyTable, Reverse, ZoomKey,
        SaveReopen, Name, Recovery, PlanTool, PlanTarget, Resize, LargePlan, Landmarks, Simulate, Guided, KindCount
    };
    Kind kind = Press;
    int n = 0;          // tool index, row, item index, value, file, wheel steps
    QPointF a;          // scene points
    QPointF b;
    QString describe() const;
    // The inverse of describe(); false for a line that is not one.
    static bool parse(const QString &text, SoakAction *action);
};

// Drives an assembled main window with random actions and checks that the
// program's state stays consistent after each one.
class SoakDriver
{
public:
    // The first good image is opened at the start; any of them may be opened
    // or dropped later (PNG and DICOM), and the bad ones are refused.
    SoakDriver(const QStringList &goodImages, const QStringList &badImages);
    ~SoakDriver();

    static SoakAction randomAction(quint32 *state);
    void perform(const SoakAction &action);
    // Empty when every invariant holds, else what broke.
    QString check() const;
    // How many times one of the good images other than the first (the
    // DICOM files) was opened and shown.
    int otherImagesOpened() const { return othersOpened; }
    // How many plans were saved and opened again, and recovery copies read.
    int plansReopened() const { return reopened; }
    int recoveriesRead() const { return recoveries; }
    // How many angles between two lines and osteotomy plans were checked
    // while they showed numbers.
    int linesAnglesChecked() const { return anglesChecked; }
    int simulationsJudged() const { return simulationsChecked; }
    int osteotomiesChecked() const { return osteotomiesSeen; }
    // How many plans of a few thousand elements were opened and checked.
    int largePlansChecked() const { return largePlans; }
    // How many lines were drawn hanging on landmarks and carried by a drag.
    int attachmentsDragged() const { return attachedDrags; }
    // How many guided analyses were clicked to their end.
    int guidedRunsFinished() const { return guidedRuns; }

    // Runs `actions` on a fresh window; the index of the first failing action
    // and its message, or -1.
    static int replay(const QVector<SoakAction> &actions, const QStringList &goodImages, const QStringList &badImages,
                      QString *message);

private:
    QPointF nearItem(int index, const QPointF &offset) const;
    void open(const QString &path);
    // Empty when the ratio editor shows the crossing of the shown element as
    // the canvas has it, else what differs.
    QString lengthShown(IItemQGraphics *shown) const;
    // Empty when the property panel's title and sections are those of the
    // element it shows (or of none), else what differs.
    QString panelShown(IItemQGraphics *shown) const;
    QString crossingShown(IItemQGraphics *shown) const;
    // A click on an element's stroke or anywhere on the image, and what it
    // must select, judged from the elements' drawn geometry: the topmost
    // element drawn under the mouse, or nothing. A broken expectation is
    // kept for check().
    void clickStroke(const SoakAction &action);
    void clickEmpty(const SoakAction &action);
    void clickJudged(const QPointF &target);
    // Makes an angle between two lines or an osteotomy plan from elements
    // on the canvas, with the planning tools' clicks.
    void planWithTools(const SoakAction &action);
    // Empty when every element built on others shows the geometry of its
    // inputs (never a number that is not finite), else what differs.
    QString derivedShown() const;
    // A plan on a leg's analysis: made from its points, predicting the geometry.
    QString plannedOnAnalysis(const OsteotomyItem *osteotomy) const;
    // What selecting this element announces: a vertex circle's line.
    IItemQGraphics *announced(IItemQGraphics *element) const;
    // Undoes everything, redoes everything, and says what differs from the
    // plan before (empty when it is the same plan).
    QString roundTrip();
    // Saves the plan into the soak's folder, clears it, opens the file again
    // and says what differs from the plan saved (empty when nothing does).
    QString saveReopen(int n);
    // Now and then (one action in sixteen of its kind): the plan copied over
    // and over into a plan of a few thousand elements, opened, cleared and
    // brought back, each time whole; then the plan as it was opened again.
    // Says what was wrong.
    QString largePlan(int n);
    // Waits for the recovery copy to follow the plan (or to go, with nothing
    // unsaved), and sees that the copy another live window holds is as that
    // window wrote it; says what is wrong.
    QString recoveryFollows();
    // Two landmarks put into the plan through its file (no tool makes one
    // yet), a line drawn from one to the other with the line tool, and the
    // first landmark dragged by hand: says what was wrong.
    QString hangOnLandmarks(const SoakAction &action);
    // The guided analysis chosen with its key and clicked through on points
    // of a leg laid at random over the visible image, now and then stepping
    // back with Esc, skipping the plafond with Enter or leaving the tool:
    // says what was wrong.
    QString guidedRun(const SoakAction &action);
    // Empty when every end of a line or ruler that hangs on a landmark lies on it,
    // and each names a landmark; else what differs.
    QString attachedShown() const;
    QString analysesShown() const;
    // A simulated plan's simulation: there only on the canvas, drawn only
    // for a plan that reads, turning by its correction, nothing NaN.
    QString simulationShown(const OsteotomyItem *plan) const;
    // Counts an element as finished and follows it until it is destroyed.
    void finished(IItemQGraphics *element);
    void pruneCompleted();

    MainGuide *window;
    OpertaionFrame *operation;
    QStringList good;
    QStringList bad;
    int othersOpened = 0;
    int reopened = 0;
    int recoveries = 0;
    mutable int anglesChecked = 0;
    mutable int simulationsChecked = 0;
    mutable int osteotomiesSeen = 0;
    int inputsDrawn = 0;
    int largePlans = 0;
    int attachedDrags = 0;
    int guidedRuns = 0;
    QSet<IItemQGraphics *> completed;
    // The finished elements whose destruction is watched, each once.
    QSet<IItemQGraphics *> followed;
    int selections = 0;
    IItemQGraphics *lastSelected = nullptr;
    QString hitProblem;
    // A canvas button held down: a user lets go before reaching any panel.
    Qt::MouseButton held = Qt::NoButton;
    QPoint heldAt;
    QTemporaryDir plans;
    // Another window's copy, held as a live window holds it: nothing done
    // in this window may touch it.
    std::unique_ptr<RecoveryFile> otherWindow;
    QByteArray otherWindowBytes;
};

#endif // SOAKDRIVER_H
