/*
 * Connects the canvas, the drawing tools, the plan and its file, and guards what keys and panels
 * may do to them. Mouse signals from the view go to d->tools, after which the landmark ring and
 * the guide panel are brought up to date. Slots given an element check it against the plan, since
 * a panel may still hold a pointer to one that is gone; edits then pass through d->edits, which
 * feeds the undo history, and results go out as signals. A half-made tool, a held mouse button and
 * a held width slider each block some actions, so a new entry point needs the same checks.
 */
#include "operation/opertaionframe.h"
#include "operation/opertaionframe_p.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QUndoStack>

#include "canvas/backimageqgraphics.h"
#include "canvas/elementsgraphicsview.h"
#include "canvas/labellayout.h"
#include "items/osteotomyitem.h"
#include "operation/drawingtool.h"
#include "operation/leganalysistool.h"
#include "operation/legguidefigure.h"
#include "plan/calibration.h"
#include "plan/measurements.h"
#include "plan/plan.h"

OpertaionFrame::OpertaionFrame(QWidget *parent)
    : QFrame(parent)
    , d(new OpertaionFramePrivate(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->view);
    d->view->setScene(d->scene);
    // A file dropped on the canvas is for the main window to open, not for
    // the scene, which has nothing that takes drops.
    d->view->setAcceptDrops(false);
    d->view->viewport()->setAcceptDrops(false);

    // d is the context object of these connections, so Qt drops them when d is deleted and no
    // lambda runs on a dead d.
    connect(d->view, &ElementsGraphicsView::singal_OnMousePressed, d, [this](QPointF pos) { d->tools.press(pos); });
    connect(d->view, &ElementsGraphicsView::singal_OnMouseMoved, d, [this](QPointF pos) {
        d->tools.move(pos);
        d->showLandmarkUnder(pos);
    });
    // The tools handle the release first; the ring and the guide panel are then drawn for whatever
    // tool and step it left.
    connect(d->view, &ElementsGraphicsView::singal_OnMouseReleased, d, [this](QPointF pos) {
        d->tools.release();
        d->showLandmarkUnder(pos);
        d->showGuide();
    });
    // The guided analysis says what to click next in its own small panel,
    // over the canvas's upper left corner.
    d->guided = qobject_cast<LegAnalysisTool *>(d->tools.tool(ToolId::LegAnalysis));
    // The panel is a child of the frame but not in the layout, so it floats over the view instead
    // of taking room from it.
    d->guide = new LegGuideFigure(d->guided, this);
    d->guide->move(10, 10);
    connect(d->guided, &LegAnalysisTool::guideChanged, d, &OpertaionFramePrivate::showGuide);
    connect(d->guide, &LegGuideFigure::legChosen, d, [this](Leg leg) {
        d->guided->chooseLeg(leg);
        takeKeyboard();
    });
    connect(d->view, &ElementsGraphicsView::signal_OnMouseGestureEnded, d, &OpertaionFramePrivate::onGestureEnded);
    // A chosen tool owns its gesture: nothing finished under it moves.
    d->view->setPressTakenByTool([this] { return d->tools.chosen() != nullptr; });
    d->view->setToolPressTarget(
        [this]() -> QGraphicsItem * { return d->tools.chosen() ? d->tools.chosen()->pressTarget() : nullptr; });
    d->view->setLabelArranger([this] { LabelLayout::arrange(d->m_plan->items()); });
    // With an image and no tool at work, the right button sets brightness
    // and contrast; otherwise it keeps its meaning.
    d->view->setWindowDragAllowed([this] { return d->canvas.item() && !d->tools.chosen() && !d->tools.isHalfMade(); });
    // The drag is given the window in force when it starts, together with the image's first
    // window; the moves that follow go straight to windowDrag.
    connect(d->view, &ElementsGraphicsView::singal_OnWindowDragStarted, d,
            [this] { d->windowDrag.start(d->canvas.openImage().window(), d->canvas.openImage().firstWindow()); });
    connect(d->view, &ElementsGraphicsView::singal_OnWindowDragged, &d->windowDrag, &WindowDrag::moveTo);
    connect(d->view, &ElementsGraphicsView::singal_OnWindowReset, this, &OpertaionFrame::resetWindow);
    // Saved or not: the title says so.
    connect(d->m_plan->history(), &QUndoStack::cleanChanged, this, &OpertaionFrame::signal_OnPlanStateChanged);
    connect(&d->files, &PlanFiles::stateChanged, this, &OpertaionFrame::signal_OnPlanStateChanged);
    connect(&d->canvas, &CanvasImage::tip, this, &OpertaionFrame::signal_OnTipChanged);
    connect(&d->files, &PlanFiles::tip, this, &OpertaionFrame::signal_OnTipChanged);
    connect(&d->report, &PlanReport::tip, this, &OpertaionFrame::signal_OnTipChanged);
    connect(&d->canvas, &CanvasImage::importantInfo, this, &OpertaionFrame::signal_OnShowImportantInfo);
    // The tool is let go before the ring and the guide panel are updated, so neither is drawn for
    // a tool that is no longer chosen.
    connect(&d->canvas, &CanvasImage::taken, d, [this] {
        d->tools.choose(ToolId::None);
        d->hideLandmarkRing();
        d->showGuide();
        d->repaint();
    });
    // An element's place in the list is its row in the record: three elements are announced as
    // rows 0, 1 and 2, and the third is then selected. The rows come first, so that the selected
    // element already has one.
    connect(&d->canvas, &CanvasImage::drawnFromFile, d, [this](const QList<IItemQGraphics *> &drawn) {
        for (int row = 0; row < drawn.size(); ++row)
            Q_EMIT signal_OnElementRestored(drawn.at(row), row);
        d->m_plan->tell(drawn, Plan::Whole);
        // The last element is the current one, on the canvas, in the record
        // and in the property panel alike, as after it was drawn.
        if (!drawn.isEmpty())
            d->selectElement(drawn.last());
    });
    // The file dialogs, unless other questions are handed in.
    d->files.setSaveDialog([this](const QString &offered) {
        return QFileDialog::getSaveFileName(this, tr("保存方案"), offered, tr("Calivern 方案 (*.calivern)"));
    });
    // The dialog starts in the folder of the plan file. Like the save dialog, it returns an empty
    // string when the user cancels.
    d->files.setImageLocator([this](const QString &missing, const QString &planPath) {
        return QFileDialog::getOpenFileName(this, tr("方案的影像未找到，请选择影像：%1").arg(missing),
                                            QFileInfo(planPath).absolutePath(),
                                            tr("医学影像 (*.jpg *.jpeg *.png *.dcm *.dicom);;所有文件 (*)"));
    });
}

OpertaionFrame::~OpertaionFrame()
{
    // The history first: it deletes what it holds outside the scene. The
    // scene then takes its items with it; the view is told it is gone.
    d->m_plan->history()->clear();
    delete d->scene;
    delete d;
}

Plan *OpertaionFrame::plan() const
{
    return d->m_plan;
}

ElementsGraphicsView *OpertaionFrame::view() const
{
    return d->view;
}

ToolId OpertaionFrame::activeTool() const
{
    return d->tools.chosenType();
}

PlanFiles *OpertaionFrame::planFiles() const
{
    return &d->files;
}

PlanReport *OpertaionFrame::report() const
{
    return &d->report;
}

bool OpertaionFrame::hasImage() const
{
    return d->canvas.item();
}

QString OpertaionFrame::imagePath() const
{
    return d->canvas.openImage().path();
}

QImage OpertaionFrame::shownImage() const
{
    return d->canvas.item() ? d->canvas.item()->image() : QImage();
}

DisplayWindow OpertaionFrame::displayWindow() const
{
    return d->canvas.openImage().window();
}

DisplayWindow OpertaionFrame::firstDisplayWindow() const
{
    return d->canvas.openImage().firstWindow();
}

void OpertaionFrame::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    if (d)
        d->canvas.centreEmptyTip(size());
}

void OpertaionFrame::slot_OnOpenImage(bool)
{
    // Asked before the dialog opens, so that the user does not pick a file only to have it
    // refused.
    if (d->canvas.refuseWhileLoaded())
        return;
    const QString path = QFileDialog::getOpenFileName(
        this, tr("选择医学影像"), QStringLiteral("."),
        tr("医学影像 (*.jpg *.jpeg *.png *.dcm *.dicom);;影像文件 files(*.jpg);;影像文件 files(*.png);;"
           "Calivern 方案 (*.calivern);;所有文件 (*)"));
    if (path.isEmpty())
        return;
    openImageFile(path);
}

void OpertaionFrame::openImageFile(const QString &path)
{
    d->files.openFile(path);
}

void OpertaionFrame::fitImage()
{
    if (d->canvas.item())
        d->view->fitInView(d->scene->sceneRect());
}

void OpertaionFrame::showActualSize()
{
    d->view->showActualSize();
}

void OpertaionFrame::zoomStep(bool in)
{
    if (d->canvas.item())
        d->view->stepAboutCentre(in);
}

void OpertaionFrame::setSpaceHeld(bool held)
{
    d->view->setSpaceHeld(held);
}

void OpertaionFrame::resetWindow()
{
    d->canvas.showWindow(d->canvas.openImage().firstWindow());
}

Calibration *OpertaionFrame::calibration() const
{
    return d->m_plan->calibration();
}

void OpertaionFrame::slot_OnCalibrate(IItemQGraphics *graphic, double millimetres)
{
    // holds() must stand first: for a pointer the plan does not hold, the condition ends there and
    // features() is never called on it.
    if (!d->m_plan->holds(graphic) || !(graphic->features() & IItemQGraphics::Measured))
        return;
    // calibrateOn() answers with the reason for a refusal, which is shown as it stands; an empty
    // string means the calibration was made.
    const QString refused = d->edits.calibrateOn(Measurements::length(*d->m_plan, graphic), millimetres);
    if (!refused.isEmpty()) {
        Q_EMIT signal_OnTipChanged(TipLevel::Warning, refused);
        return;
    }
    // Four significant digits, not four decimals: 0.123456 is shown as 0.1235.
    Q_EMIT signal_OnTipChanged(TipLevel::Done, tr("标定完成：1 像素 = %1 毫米")
                                      .arg(QString::number(calibration()->millimetresPerPixel(), 'g', 4)));
}

void OpertaionFrame::slot_OnReverseRuler(IItemQGraphics *graphic)
{
    if (d->m_plan->holds(graphic) && d->edits.reverseRuler(graphic, tr("反向")))
        Q_EMIT signal_OnTipChanged(TipLevel::Done, tr("比例尺已反向，比例从标有 0 的一端算起！"));
}

void OpertaionFrame::slot_OnClearData(bool)
{
    if (!d->canvas.openImage().isOpen())
        return;
    // Kept whole in the history: undo brings the image and the plan back.
    d->clearAll();
    Q_EMIT signal_OnTipChanged(TipLevel::Done, tr("清空数据操作完成！"));
}

void OpertaionFrame::slot_OnAddItem(ToolId tool)
{
    if (!d->canvas.openImage().isOpen()) {
        Q_EMIT signal_OnTipChanged(TipLevel::Warning, tr("请载入医学影像后再做操作！"));
        return;
    }
    if (DrawingTool *chosen = d->tools.tool(tool))
        Q_EMIT signal_OnTipChanged(TipLevel::Done, chosen->chosenTip());
    // The tool's own prompt has already been sent, so on a refusal this warning is the last tip
    // sent. The tool chosen before stays chosen.
    if (!d->tools.mayChoose(tool)) {
        Q_EMIT signal_OnTipChanged(TipLevel::Warning, tr("请添加直线完成后再进行其他操作！"));
        return;
    }
    d->tools.choose(tool);
    // Shown again by the next move, if the new tool snaps at all.
    d->hideLandmarkRing();
    d->showGuide();
}

void OpertaionFrame::slot_OnDeleteItem(IItemQGraphics *graphic)
{
    // A stale or foreign pointer is never dereferenced.
    if (!d->m_plan->holds(graphic))
        return;
    d->deleteElement(graphic);
}

void OpertaionFrame::slot_OnOperateTools(HistoryStep step)
{
    if (step == HistoryStep::Undo)
        undo();
    else
        redo();
}

QUndoStack *OpertaionFrame::undoStack() const
{
    return d->m_plan->history();
}

bool OpertaionFrame::isBusy() const
{
    return d->isBusy();
}

bool OpertaionFrame::mayChooseTool(ToolId tool) const
{
    // A half-made line does not rule out every tool, so that question is left to
    // tools.mayChoose(); a held mouse button or width slider rules out all of them.
    return d->canvas.openImage().isOpen() && d->tools.mayChoose(tool) && !d->view->isButtonHeld() && !d->widthSliderHeld;
}

bool OpertaionFrame::refuseWhileLineHalfMade()
{
    // False does not mean the canvas is free: it is also returned, without a tip, while a press, a
    // mouse button or the width slider is held. Callers that need a free canvas must ask isBusy()
    // or mayChooseTool() as well.
    if (!d->tools.isHalfMade() || d->tools.isPressed() || d->view->isButtonHeld() || d->widthSliderHeld)
        return false;
    Q_EMIT signal_OnTipChanged(TipLevel::Warning, tr("请添加直线完成后再进行其他操作！"));
    return true;
}

void OpertaionFrame::undo()
{
    stepHistory(false);
}

void OpertaionFrame::redo()
{
    stepHistory(true);
}

void OpertaionFrame::stepHistory(bool forward)
{
    if (d->isBusy())
        return;
    QString said;
    // step() fills in the text whether or not it moved, so a step that could not be made is also
    // explained, as a warning.
    const bool stepped = d->edits.step(forward, &said);
    Q_EMIT signal_OnTipChanged(stepped ? TipLevel::Done : TipLevel::Warning, said);
}

void OpertaionFrame::cancelCurrent()
{
    // A gesture under way is left to finish: cancelling in the middle would take the tool's state
    // away before its release arrives.
    if (d->tools.isPressed() || d->view->isButtonHeld())
        return;
    d->tools.cancel();
    d->hideLandmarkRing();
    d->showGuide();
    Q_EMIT signal_OnTipChanged(TipLevel::Done, tr("已取消当前操作！"));
}

// The return value says whether the key is used up. It is true while a button is held, although
// nothing happens, so that the caller does not go on to cancel the run. It is false for any other
// tool, or when the guided tool has nothing to take back, and Esc then leaves the tool as usual.
bool OpertaionFrame::stepBack()
{
    DrawingTool *tool = d->tools.chosen();
    if (!tool || tool != d->guided)
        return false;
    // Nothing steps while a button is held on the canvas.
    if (d->tools.isPressed() || d->view->isButtonHeld())
        return true;
    if (!tool->back())
        return false;
    d->showGuide();
    return true;
}

// Answers as stepBack() does: true uses up the key, even when a held button keeps anything from
// happening. After a skip the tool stays chosen as long as it is half made.
bool OpertaionFrame::skipStep()
{
    DrawingTool *tool = d->tools.chosen();
    if (!tool || tool != d->guided)
        return false;
    if (d->tools.isPressed() || d->view->isButtonHeld())
        return true;
    if (!tool->skip())
        return false;
    // Finished by the key rather than by a click: no press lets it go.
    if (!tool->isHalfMade())
        d->tools.choose(ToolId::None);
    d->showGuide();
    return true;
}

void OpertaionFrame::slot_OnLineWidthSliderHeld(bool held)
{
    // While this is set, slot_OnLineWidthChanged() changes the width without closing the edit. A
    // slider dragged from 2 through 3 and 4 to 5 thus makes one undo step, committed on release.
    // The flag also keeps tools from being chosen meanwhile.
    d->widthSliderHeld = held;
    if (!held)
        d->edits.commit(tr("线条宽度"));
}

void OpertaionFrame::slot_OnAngleEdited(IItemQGraphics *graphic)
{
    // The keystrokes of one typed number are one edit; a committed value
    // closes it.
    if (d->m_plan->holds(graphic))
        d->edits.commitTyping(graphic, tr("修改角度"));
}

void OpertaionFrame::slot_OnEditCommitted()
{
    d->edits.closeTyping();
}

void OpertaionFrame::slot_OnEditAbandoned()
{
    d->edits.abandonTyping(tr("修改角度"));
}

void OpertaionFrame::takeKeyboard()
{
    d->view->setFocus(Qt::OtherFocusReason);
}

void OpertaionFrame::slot_OnOsteotomyTargetEdited(IItemQGraphics *graphic)
{
    if (!d->m_plan->holds(graphic))
        return;
    d->m_plan->tell({ graphic }, Plan::Looks);
    // The keystrokes of one typed target are one edit, as an angle's are.
    d->edits.commitTyping(graphic, tr("修改目标比例"));
}

void OpertaionFrame::slot_OnOsteotomyLegEdited(IItemQGraphics *graphic)
{
    if (!d->m_plan->holds(graphic))
        return;
    // Its numbers first; the crossings (its line's lock) once it is a step.
    d->m_plan->tell({ graphic }, Plan::Looks);
    d->edits.commit(tr("选择左右腿"));
    d->m_plan->tell({ graphic }, Plan::Counting);
    // Sent last, once the plan has been told of both changes, so that a panel reading the element
    // gets the settled values.
    Q_EMIT signal_OnElementReadingChanged(graphic);
}

void OpertaionFrame::slot_OnReversePlanPlateau(IItemQGraphics *graphic)
{
    const OsteotomyItem *plan = OsteotomyItem::from(graphic);
    if (!plan || !d->m_plan->holds(graphic))
        return;
    // The osteotomy element refers to its ruler by a key, not a pointer; when the plan finds no
    // finished element for it, nothing is reversed and nothing is said.
    IItemQGraphics *ruler = d->m_plan->finishedElement(plan->plateauRuler());
    if (!ruler)
        return;
    slot_OnReverseRuler(ruler);
    // The plan stays the one shown, now with its reading.
    Q_EMIT signal_OnElementReadingChanged(graphic);
}

void OpertaionFrame::slot_OnDetachLine(IItemQGraphics *graphic)
{
    if (!d->m_plan->holds(graphic))
        return;
    if (d->edits.detach(graphic, tr("取消附着")))
        Q_EMIT signal_OnTipChanged(TipLevel::Done, tr("直线已不再附着于标志点"));
}

void OpertaionFrame::slot_OnEqualSidedEdited(IItemQGraphics *graphic)
{
    // The property panel has already changed the element; this only closes the change as one undo
    // step.
    if (d->m_plan->holds(graphic))
        d->edits.commit(tr("等边"));
}

void OpertaionFrame::slot_OnNameEdited(IItemQGraphics *graphic, const QString &name)
{
    // Only a finished element can be named, and the name it already has is ignored, so that
    // leaving the box unchanged adds no empty undo step.
    if (!d->m_plan->isFinished(graphic) || graphic->name() == name)
        return;
    d->edits.rename(graphic, name, tr("命名"));
    Q_EMIT signal_OnElementRenamed(graphic);
}

void OpertaionFrame::slot_OnElementSelected(IItemQGraphics *graphic)
{
    if (!d->m_plan->holds(graphic))
        return;
    d->selectElement(graphic);
}

void OpertaionFrame::slot_OnElementVisibleChanged(IItemQGraphics *graphic, bool b)
{
    if (!d->m_plan->holds(graphic))
        return;
    d->edits.setShown(graphic, b, tr("显示/隐藏"));
}

void OpertaionFrame::slot_OnScaleValueChanged(IItemQGraphics *graphic, double scale, int type)
{
    // An element that does not cross rulers has no crossing to set, so a value sent for one is
    // dropped.
    if (!d->m_plan->holds(graphic) || !(graphic->features() & IItemQGraphics::CrossesRulers))
        return;
    d->applyScaleValue(graphic, scale, type);
}

void OpertaionFrame::slot_OnLineWidthChanged(IItemQGraphics *graphic, int width)
{
    if (!d->m_plan->holds(graphic))
        return;
    // The third argument is true when the slider is not held: a single change is then its own undo
    // step, while a drag waits for slot_OnLineWidthSliderHeld(false).
    d->edits.setLineWidth(graphic, width, !d->widthSliderHeld, tr("线条宽度"));
}
