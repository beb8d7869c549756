#include "app/mainguide.h"
#include "app/mainguide_p.h"
#include "app/mainguideform.h"

#include <QVariant>
#include <QDragEnterEvent>
#include <QAbstractButton>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QUndoStack>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QHBoxLayout>
#include <QMimeData>
#include <QUrl>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "app/darkstyle.h"
#include "app/logoprefetch.h"
#include "app/menubarframe.h"
#include "imaging/filetext.h"
#include "app/productinfo.h"
#include "app/questionframe.h"
#include "plan/recoveryfile.h"
#include "app/tipframe.h"
#include "canvas/iitemqgraphics.h"
#include "chrome/formhelpers.h"
#include "chrome/framelesswindow.h"
#include "operation/opertaionframe.h"
#include "operation/toolkinds.h"
#include "panels/historyframe.h"
#include "panels/itempropertyframe.h"
#include "plan/planfiles.h"
#include "report/planreport.h"

// Has no QObject parent, so the window deletes it by hand. The form pointer and the panels are
// filled in later by the window's constructor; until then no other method here may run.
MainGuidePrivate::MainGuidePrivate(MainGuide *window)
    : QObject(nullptr)
    , q(window)
{
}

MainGuidePrivate::~MainGuidePrivate() = default;

void MainGuidePrivate::hostPanel(QFrame *host, QWidget *panel)
{
    FormHelpers::bareLayout(host)->addWidget(panel, 0);
}

void MainGuidePrivate::onTipChanged(TipLevel level, const QString &text)
{
    QLabel *status = ui->m_qlStatus_MainGuide;
    status->setText(text);
    status->setProperty("IsCorrect", level != TipLevel::Warning);
    // Re-polish so that the colour follows the property at once.
    status->setStyle(status->style());
}

void MainGuidePrivate::onShowImportantInfo(const QString &text)
{
    tipFrame->setTipText(text);
    tipWindow->showOver(q);
    // Its button has the keyboard: Enter or Esc closes it at once.
    tipWindow->activateWindow();
    tipFrame->okButton()->setFocus();
}

// Handles both the press and the release of a key and returns true when the key is used up; on
// false the caller passes it to QFrame. The order of the tests matters: saving comes before the
// check for editors, editing keys before view keys.
bool MainGuidePrivate::viewKey(QKeyEvent *event, bool pressed)
{
    // Saving works from anywhere: a value being typed is committed first
    // (the editor loses the keyboard), then saved with the rest.
    if (pressed && saveKey(event->key(), event->modifiers() & ~Qt::KeypadModifier))
        return true;
    // A key that an editor leaves unused climbs to this window. Without this test it could act as
    // a shortcut there, for instance choose a tool or delete the current element while a value is
    // being typed.
    QWidget *focus = QApplication::focusWidget();
    if (qobject_cast<QAbstractSpinBox *>(focus) || qobject_cast<QLineEdit *>(focus)
        || qobject_cast<QTextEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus))
        return false;
    const int key = event->key();
    // Keys on the number pad carry an extra modifier. With it removed, a 1 typed there equals the
    // 1 of the main row in the comparisons below.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // A press counts only without modifiers, a release with any. If Space goes down, then Ctrl,
    // then Space comes up, the release carries Ctrl; were it skipped, the held state would never
    // end.
    if (key == Qt::Key_Space && (mods == Qt::NoModifier || !pressed)) {
        // A held key sends a stream of repeated presses and releases. They are used up but not
        // passed on, so the held state changes once at the real press and once at the real
        // release.
        if (!event->isAutoRepeat())
            operationFrame->setSpaceHeld(pressed);
        return true;
    }
    if (!pressed)
        return false;
    // Shift is allowed beside Ctrl because many keyboards need it to type a plus, so zooming in
    // may arrive as Ctrl+Shift+Plus.
    const bool ctrl = mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier);
    // Plain digits are used up here as tool keys, while Ctrl+1 and Ctrl+0 are refused by editKey
    // and go on to the view keys below.
    if (editKey(key, mods))
        return true;
    if ((key == Qt::Key_F && mods == Qt::NoModifier) || (key == Qt::Key_0 && mods == Qt::ControlModifier))
        operationFrame->fitImage();
    else if (key == Qt::Key_1 && mods == Qt::ControlModifier)
        operationFrame->showActualSize();
    else if (key == Qt::Key_R && mods == Qt::NoModifier)
        operationFrame->resetWindow();
    else if ((key == Qt::Key_Equal || key == Qt::Key_Plus) && ctrl)
        operationFrame->zoomStep(true);
    else if ((key == Qt::Key_Minus || key == Qt::Key_Underscore) && ctrl)
        operationFrame->zoomStep(false);
    else
        return false;
    return true;
}

// Tells whether shortcuts must hold still. The information window is tested by itself, so it
// counts even when Qt does not list it as modal; the other two tests cover dialogs and open menus.
bool MainGuidePrivate::popupOpen() const
{
    return tipWindow->isVisible() || QApplication::activeModalWidget() || QApplication::activePopupWidget();
}

bool MainGuidePrivate::saveKey(int key, Qt::KeyboardModifiers mods)
{
    const bool save = key == Qt::Key_S && mods == Qt::ControlModifier;
    const bool saveAs = key == Qt::Key_S && mods == (Qt::ControlModifier | Qt::ShiftModifier);
    if (!save && !saveAs)
        return false;
    if (popupOpen())
        return true;
    operationFrame->takeKeyboard();
    if (save)
        operationFrame->planFiles()->savePlan();
    else
        operationFrame->planFiles()->savePlanAs();
    return true;
}

void MainGuidePrivate::onPlanStateChanged()
{
    const PlanFiles *files = operationFrame->planFiles();
    const QString file = FileText::shown(QFileInfo(files->planPath()).fileName());
    QString title = ProductInfo::name();
    if (!file.isEmpty())
        title += QStringLiteral(" - ") + file;
    if (files->isModified())
        title += QStringLiteral(" *");
    ui->m_qlTittle_MainGuide->setText(title);
    q->setWindowTitle(title);
    if (!files->isModified()) {
        recoveryTimer.stop();
        operationFrame->planFiles()->removeRecovery();
    }
}

void MainGuidePrivate::writeRecovery()
{
    operationFrame->planFiles()->writeRecovery(operationFrame->report()->patientHeader());
}

QString MainGuidePrivate::recoveryQuestion(const RecoveryFile &copy)
{
    QStringList lines{ MainGuide::tr("发现未保存的方案，是否恢复？") };
    const QString image = FileText::shown(copy.imageName());
    if (!image.isEmpty())
        lines << MainGuide::tr("影像：%1").arg(image);
    const QString patient = FileText::shown(copy.note().patient);
    if (!patient.isEmpty())
        lines << MainGuide::tr("患者：%1").arg(patient);
    lines << MainGuide::tr("时间：%1").arg(copy.written().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return lines.join(QLatin1Char('\n'));
}

int MainGuidePrivate::askChangedFile()
{
    // Overwriting another program's change is never what Enter does.
    return QuestionFrame::ask(q, MainGuide::tr("保存方案"), MainGuide::tr("方案文件已被其他程序修改：覆盖 / 另存为 / 取消"),
                              { MainGuide::tr("覆盖"), MainGuide::tr("另存为"), MainGuide::tr("取消") }, 2);
}

bool MainGuidePrivate::confirmClose()
{
    if (!operationFrame->planFiles()->isModified())
        return true;
    const int answer = QuestionFrame::ask(q, MainGuide::tr("保存方案"), MainGuide::tr("方案尚未保存，是否保存？"),
                                          { MainGuide::tr("保存"), MainGuide::tr("不保存"), MainGuide::tr("取消") });
    if (answer == 0)
        return operationFrame->planFiles()->savePlan();
    return answer == 1;
}

bool MainGuidePrivate::editKey(int key, Qt::KeyboardModifiers mods)
{
    // The plan for the patient's record: copied or printed, also in the
    // middle of a gesture; never while a pop-up is open.
    const bool copyImage = key == Qt::Key_C && mods == Qt::ControlModifier;
    const bool copyTable = key == Qt::Key_C && mods == (Qt::ControlModifier | Qt::ShiftModifier);
    const bool print = key == Qt::Key_P && mods == Qt::ControlModifier;
    if (copyImage || copyTable || print) {
        if (popupOpen())
            return true;
        if (copyImage)
            operationFrame->report()->copyPlanImage();
        else if (copyTable)
            operationFrame->report()->copyMeasurements();
        else
            operationFrame->report()->printPlan();
        return true;
    }
    const bool undoKey = key == Qt::Key_Z && mods == Qt::ControlModifier;
    const bool redoKey = (key == Qt::Key_Y && mods == Qt::ControlModifier)
        || (key == Qt::Key_Z && mods == (Qt::ControlModifier | Qt::ShiftModifier));
    const bool deleteKey = (key == Qt::Key_Delete || key == Qt::Key_Backspace) && mods == Qt::NoModifier;
    const bool escapeKey = key == Qt::Key_Escape && mods == Qt::NoModifier;
    // The guided analysis: Esc goes one step back, Enter skips its optional
    // step; anything else of these keys is as before.
    const bool enterKey = (key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier;
    if (!popupOpen() && ((escapeKey && operationFrame->stepBack()) || (enterKey && operationFrame->skipStep())))
        return true;
    const ToolKind *tool = mods == Qt::NoModifier ? ToolKinds::byKey(key) : nullptr;
    const bool toolKey = tool != nullptr;
    if (!undoKey && !redoKey && !deleteKey && !escapeKey && !toolKey)
        return false;
    // Taken, but nothing happens while a pop-up is open or a gesture is under
    // way; Esc is what ends a half-made circle-point line, so it still acts.
    // A landmark tool may place the next circle of a half-made circle-point line.
    if (toolKey && !popupOpen() && operationFrame->isBusy() && operationFrame->mayChooseTool(tool->id)) {
        menuBar->chooseTool(tool->id);
        return true;
    }
    if (popupOpen() || operationFrame->isBusy()) {
        if (escapeKey && !popupOpen()) {
            operationFrame->cancelCurrent();
            menuBar->dropHighlight();
        } else if (!escapeKey && !popupOpen()) {
            // The same word a tool button gives while the line is half made.
            operationFrame->refuseWhileLineHalfMade();
        }
        return true;
    }
    if (undoKey)
        operationFrame->undo();
    else if (redoKey)
        operationFrame->redo();
    else if (deleteKey)
        propertyFrame->deleteCurrent();
    else if (escapeKey) {
        operationFrame->cancelCurrent();
        menuBar->dropHighlight();
    } else
        menuBar->chooseTool(tool->id);
    return true;
}

void MainGuidePrivate::onTipWindowClosed(bool)
{
    // Hidden, not deleted: the same window is shown again for the next message and is freed in the
    // window's destructor.
    tipWindow->hide();
    // Not to whatever box had it before the window opened.
    operationFrame->takeKeyboard();
}

// The panels in their hosts, and the information window.
void MainGuidePrivate::createPanels()
{
    // Panels, in their fixed order.
    menuBar = new MenuBarFrame(ui->m_qfMenu_MainGuide);
    {
        auto *layout = new QHBoxLayout(ui->m_qfMenu_MainGuide);
        layout->setSpacing(0);
        layout->setContentsMargins(0, 6, 0, 6);
        layout->addWidget(menuBar, 0);
        layout->addStretch();
    }
    operationFrame = new OpertaionFrame(ui->m_qfOperation_MainGuide);
    hostPanel(ui->m_qfOperation_MainGuide, operationFrame);
    historyFrame = new HistoryFrame(ui->m_qfHistory_MainGuide);
    hostPanel(ui->m_qfHistory_MainGuide, historyFrame);
    propertyFrame = new ItemPropertyFrame(ui->m_qfProperty_MainGuide);
    hostPanel(ui->m_qfProperty_MainGuide, propertyFrame);

    tipFrame = new TipFrame(nullptr);
    tipWindow = FramelessWindow::popup(MainGuide::tr("信息"), tipFrame);
    connect(tipWindow, &FramelessWindow::signal_windowCloseEvent, this, &MainGuidePrivate::onTipWindowClosed);
    connect(tipFrame, &TipFrame::acknowledged, this, [this] { onTipWindowClosed(true); });

    ui->m_qfHistory_MainGuide->setProperty("IsNoBorder", true);
    ui->m_qfOperation_MainGuide->setProperty("IsNoBorder", true);
    ui->m_qfProperty_MainGuide->setProperty("IsNoBorder", true);
    ui->m_qfMenu_MainGuide->setProperty("Is1stMenu", true);
    ui->m_btnClose_MainGuide->setProperty("IsCloseButton", true);
    ui->m_btnMax_MainGuide->setProperty("IsMaxButton", true);
    ui->m_btnMin_MainGuide->setProperty("IsMinButton", true);
}

// The main window's own buttons, the status line, the information
// window and the menu bar.
void MainGuidePrivate::connectWindow()
{
    // The main window's own connections.
    connect(ui->m_btnClose_MainGuide, &QPushButton::clicked, q, [this] { q->close(); });
    connect(ui->m_btnMax_MainGuide, &QPushButton::clicked, q, [this] { q->showMaximized(); });
    connect(ui->m_btnMin_MainGuide, &QPushButton::clicked, q, [this] { q->showMinimized(); });
    connect(operationFrame, &OpertaionFrame::signal_OnTipChanged, this, &MainGuidePrivate::onTipChanged);

    // The information window's.
    connect(operationFrame, &OpertaionFrame::signal_OnShowImportantInfo, this,
            &MainGuidePrivate::onShowImportantInfo);

    // The menu bar's.
    connect(menuBar, &MenuBarFrame::signal_OnOpenButtonClicked, operationFrame,
            &OpertaionFrame::slot_OnOpenImage);
    connect(menuBar, &MenuBarFrame::signal_OnAddItemButtonSelected, operationFrame,
            &OpertaionFrame::slot_OnAddItem);
    connect(menuBar, &MenuBarFrame::signal_OnOperateButtonSelected, operationFrame,
            &OpertaionFrame::slot_OnOperateTools);
    connect(menuBar, &MenuBarFrame::signal_OnSaveButtonClicked, operationFrame, [this] {
        operationFrame->planFiles()->savePlan();
        operationFrame->takeKeyboard();
    });
    connect(operationFrame, &OpertaionFrame::signal_OnPlanStateChanged, this, &MainGuidePrivate::onPlanStateChanged);
    recoveryTimer.setSingleShot(true);
    recoveryTimer.setInterval(1000);
    connect(&recoveryTimer, &QTimer::timeout, this, &MainGuidePrivate::writeRecovery);
    // Every finished edit (and every undo or redo) is kept within a second.
    connect(operationFrame->undoStack(), &QUndoStack::indexChanged, this, [this] {
        if (!recoveryTimer.isActive())
            recoveryTimer.start();
    });
    connect(menuBar, &MenuBarFrame::signal_OnClearButtonClicked, operationFrame,
            &OpertaionFrame::slot_OnClearData);
    connect(operationFrame, &OpertaionFrame::signal_OnAddElementCompleted, menuBar,
            &MenuBarFrame::slot_OnAddElementCompeted);
    connect(menuBar, &MenuBarFrame::signal_OnPopupClosed, operationFrame, &OpertaionFrame::takeKeyboard);
}

// Qt calls the slots of one signal in the order in which they were connected. Since connectWindow
// runs before this method and connectProperties after it, a clear reaches the operation frame
// first, then the history panel, then the property panel. Changing the order of the calls in the
// constructor changes that order too.
void MainGuidePrivate::connectRecord()
{
    // The history panel's.
    connect(menuBar, &MenuBarFrame::signal_OnClearButtonClicked, historyFrame,
            &HistoryFrame::slot_OnClearData);
    connect(operationFrame, &OpertaionFrame::signal_OnAddElementCompleted, historyFrame,
            &HistoryFrame::slot_OnAddElementCompleted);
    connect(operationFrame, &OpertaionFrame::signal_OnElementSelected, historyFrame,
            &HistoryFrame::slot_OnElementSelected);
    // Selection travels both ways between the history panel and the operation frame. Neither slot
    // may answer with its own signal every time, or the two would call each other without end.
    connect(historyFrame, &HistoryFrame::signal_OnElementSelected, operationFrame,
            &OpertaionFrame::slot_OnElementSelected);
    connect(historyFrame, &HistoryFrame::signal_OnElementVisibleChanged, operationFrame,
            &OpertaionFrame::slot_OnElementVisibleChanged);
}

void MainGuidePrivate::connectProperties()
{
    // The property panel's, last: the operation frame deletes an element
    // before the history panel drops its row.
    connect(menuBar, &MenuBarFrame::signal_OnClearButtonClicked, propertyFrame,
            &ItemPropertyFrame::slot_OnClearData);
    connect(operationFrame, &OpertaionFrame::signal_OnAddElementCompleted, propertyFrame,
            &ItemPropertyFrame::slot_OnAddElementCompleted);
    connect(operationFrame, &OpertaionFrame::signal_OnElementSelected, propertyFrame,
            &ItemPropertyFrame::slot_OnElementSelected);
    connect(operationFrame, &OpertaionFrame::signal_OnLinesScaleChanged, propertyFrame,
            &ItemPropertyFrame::slot_OnLinesScaleChanged);
    connect(operationFrame, &OpertaionFrame::signal_OnLineCrossingChanged, propertyFrame,
            &ItemPropertyFrame::slot_OnLineCrossingChanged);
    connect(propertyFrame, &ItemPropertyFrame::signal_OnScaleValueChanged, operationFrame,
            &OpertaionFrame::slot_OnScaleValueChanged);
    connect(propertyFrame, &ItemPropertyFrame::signal_OnLineWidthChanged, operationFrame,
            &OpertaionFrame::slot_OnLineWidthChanged);
    // A deletion asked for in the property panel goes to two receivers, and the order of these two
    // connections is what the note at the top of this method relies on. Swapping them would drop
    // the row before the element is deleted.
    connect(propertyFrame, &ItemPropertyFrame::signal_OnDeleteItem, operationFrame,
            &OpertaionFrame::slot_OnDeleteItem);
    connect(propertyFrame, &ItemPropertyFrame::signal_OnDeleteItem, historyFrame,
            &HistoryFrame::slot_OnDeleteItem);
    // Lengths and the calibration they are shown in.
    propertyFrame->setCalibration(operationFrame->calibration());
    connect(operationFrame, &OpertaionFrame::signal_OnElementLengthChanged, propertyFrame,
            &ItemPropertyFrame::slot_OnElementLengthChanged);
    connect(propertyFrame, &ItemPropertyFrame::signal_OnCalibrate, operationFrame,
            &OpertaionFrame::slot_OnCalibrate);
    connect(propertyFrame, &ItemPropertyFrame::signal_OnReverseRuler, operationFrame,
            &OpertaionFrame::slot_OnReverseRuler);
}

void MainGuidePrivate::connectUndo()
{
    // Undo and redo: the panels follow what the history puts back or takes.
    connect(propertyFrame, &ItemPropertyFrame::signal_OnLineWidthSliderHeld, operationFrame,
            &OpertaionFrame::slot_OnLineWidthSliderHeld);
    connect(propertyFrame, &ItemPropertyFrame::signal_OnAngleEdited, operationFrame,
            &OpertaionFrame::slot_OnAngleEdited);
    connect(propertyFrame, &ItemPropertyFrame::signal_OnOsteotomyTargetEdited, operationFrame,
            &OpertaionFrame::slot_OnOsteotomyTargetEdited);
    connect(propertyFrame, &ItemPropertyFrame::signal_OnOsteotomyLegEdited, operationFrame,
            &OpertaionFrame::slot_OnOsteotomyLegEdited);
    connect(propertyFrame, &ItemPropertyFrame::signal_OnReversePlanPlateau, operationFrame,
            &OpertaionFrame::slot_OnReversePlanPlateau);
    connect(propertyFrame, &ItemPropertyFrame::signal_OnDetachLine, operationFrame, &OpertaionFrame::slot_OnDetachLine);
    connect(operationFrame, &OpertaionFrame::signal_OnElementReadingChanged, propertyFrame,
            &ItemPropertyFrame::slot_OnElementReadingChanged);
    connect(propertyFrame, &ItemPropertyFrame::signal_OnEqualSidedEdited, operationFrame,
            &OpertaionFrame::slot_OnEqualSidedEdited);
    connect(propertyFrame, &ItemPropertyFrame::signal_OnEditCommitted, operationFrame,
            &OpertaionFrame::slot_OnEditCommitted);
    connect(propertyFrame, &ItemPropertyFrame::signal_OnEditAbandoned, operationFrame,
            &OpertaionFrame::slot_OnEditAbandoned);
    connect(propertyFrame, &ItemPropertyFrame::signal_OnEditorLeft, operationFrame, &OpertaionFrame::takeKeyboard);
    connect(operationFrame, &OpertaionFrame::signal_OnElementRestored, historyFrame,
            &HistoryFrame::slot_OnElementRestored);
    connect(propertyFrame, &ItemPropertyFrame::signal_OnNameEdited, operationFrame,
            &OpertaionFrame::slot_OnNameEdited);
    connect(operationFrame, &OpertaionFrame::signal_OnElementRenamed, historyFrame,
            &HistoryFrame::slot_OnElementRenamed);
    connect(operationFrame, &OpertaionFrame::signal_OnElementRenamed, propertyFrame,
            &ItemPropertyFrame::slot_OnElementRenamed);
    // A double-clicked row: the element is chosen (the click before did
    // that) and its name box takes the keyboard.
    connect(historyFrame, &HistoryFrame::signal_OnNameRequested, propertyFrame, &ItemPropertyFrame::editName);
    connect(operationFrame, &OpertaionFrame::signal_OnElementShown, historyFrame,
            &HistoryFrame::slot_OnElementShown);
    connect(operationFrame, &OpertaionFrame::signal_OnElementRemoved, historyFrame,
            &HistoryFrame::slot_OnDeleteItem);
    connect(operationFrame, &OpertaionFrame::signal_OnElementRemoved, propertyFrame,
            &ItemPropertyFrame::slot_OnElementRemoved);
}

MainGuide::MainGuide(QWidget *parent)
    : QFrame(parent)
    , ui(new MainGuideForm)
    , d(new MainGuidePrivate(this))
{
    DarkStyle::initResources();
    ui->build(this);
    d->ui = ui;

    ui->m_qlTittle_MainGuide->setText(ProductInfo::name());

    d->createPanels();
    d->connectWindow();
    d->connectRecord();
    d->connectProperties();
    d->connectUndo();
    d->operationFrame->planFiles()->keepRecoveryIn(std::make_unique<RecoveryFile>());
    d->operationFrame->planFiles()->setChangedFileQuestion([this] { return d->askChangedFile(); });

    ui->m_qlStatus_MainGuide->setText(tr("就绪..."));
    ui->m_qlStatus_MainGuide->setProperty("IsCorrect", true);
    ui->m_qlStatus_MainGuide->setStyle(ui->m_qlStatus_MainGuide->style());

    // The logo last, so that a prefetch has the whole construction to finish
    // in; decoded once, it serves the title icon and the window icon.
    const QPixmap logo = QPixmap::fromImage(LogoPrefetch::take());
    if (!logo.isNull())
        ui->m_qlTittleIcon_MainGuide->setPixmap(
            logo.scaled(ui->m_qlTittleIcon_MainGuide->size(), Qt::KeepAspectRatio, Qt::FastTransformation));

    setWindowTitle(ProductInfo::name());
    setWindowIcon(QIcon(logo));
    // A clicked button keeps no keyboard focus, as in a toolbar: Space, held
    // to pan the canvas, must not press the button last clicked ("清除"
    // would wipe the plan). Tab still reaches every button.
    for (QAbstractButton *button : findChildren<QAbstractButton *>())
        button->setFocusPolicy(Qt::TabFocus);
    setAcceptDrops(true);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint);
}

// Common entry for a path from the command line and for a dropped file. An empty path is a valid
// argument: dropEvent uses it to have the drop refused.
void MainGuide::openImageFile(const QString &path)
{
    d->operationFrame->openImageFile(path);
}

void MainGuide::keyPressEvent(QKeyEvent *event)
{
    if (d->viewKey(event, true))
        event->accept();
    else
        QFrame::keyPressEvent(event);
}

// The one release that viewKey uses is that of Space, which ends the held state; other releases go
// on to QFrame.
void MainGuide::keyReleaseEvent(QKeyEvent *event)
{
    if (d->viewKey(event, false))
        event->accept();
    else
        QFrame::keyReleaseEvent(event);
}

// A drag that is not accepted here never gets as far as dropEvent.
void MainGuide::dragEnterEvent(QDragEnterEvent *event)
{
    // Files only; what they are is judged on the drop, with the dialog's tips.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainGuide::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    // One local file opens; several, or anything that is not a local file,
    // is refused like an unreadable file (after the refusal for a loaded image).
    const bool one = urls.size() == 1 && urls.first().isLocalFile();
    // Two files at once, or a single web address, both become an empty path; one local file is
    // passed on as a plain file path.
    openImageFile(one ? urls.first().toLocalFile() : QString());
}

void MainGuide::offerRecovery()
{
    // Each claimed while it is offered; those not taken are let go below,
    // for the next start.
    std::vector<std::unique_ptr<RecoveryFile>> orphans = RecoveryFile::claimOrphans();
    for (std::unique_ptr<RecoveryFile> &copy : orphans) {
        const int answer = QuestionFrame::ask(this, tr("恢复方案"), MainGuidePrivate::recoveryQuestion(*copy),
                                              { tr("恢复"), tr("不恢复") });
        if (answer == 1) {
            copy->remove();
            continue;
        }
        if (answer != 0)
            return;
        // Refused (its image gone, say), the copy stays for another try.
        if (d->operationFrame->planFiles()->recover(copy))
            return;
    }
}

QString MainGuide::recoveryPath() const
{
    return d->operationFrame->planFiles()->recoveryPath();
}

void MainGuide::closeEvent(QCloseEvent *event)
{
    if (!d->confirmClose()) {
        event->ignore();
        return;
    }
    // A clean close leaves nothing to recover.
    d->recoveryTimer.stop();
    d->operationFrame->planFiles()->removeRecovery();
    QFrame::closeEvent(event);
}

MainGuide::~MainGuide()
{
    // The information window has no parent; it goes with its owner.
    delete d->tipWindow;
    // The private object goes before the form it points to. The panels are children of the window
    // and are destroyed later by the base class; by then the connections that end in the private
    // object are gone, so no late signal can reach it.
    delete d;
    delete ui;
}
