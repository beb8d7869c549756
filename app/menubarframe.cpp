/*
 * Runs the strip of command and tool buttons and turns clicks into signals for its owner; About
 * and Help are handled here instead. The constructor builds the widgets, finds each tool's button
 * by name and fills toolButtons and toolCodes, which the tips, style properties and connections
 * are then made from, so that order must stay. A tool click, or chooseTool() standing in for one,
 * highlights the button and then announces the tool. The highlight stays until another tool is
 * chosen, dropHighlight() is called or an element is finished.
 */
#include "app/menubarframe.h"
#include "app/menubarframe_p.h"
#include "app/menubarframeform.h"

#include <QVariant>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QUrl>

#include "app/aboutframe.h"
#include "chrome/framelesswindow.h"
#include "operation/toolkinds.h"

MenuBarFramePrivate::MenuBarFramePrivate(MenuBarFrame *frame)
    : QObject(nullptr)
    , q(frame)
{
}

MenuBarFramePrivate::~MenuBarFramePrivate() = default;

void MenuBarFramePrivate::highlightTool(QPushButton *chosen)
{
    // toolButtons holds no null pointer, so a null `chosen` equals none of them and clears every
    // highlight.
    for (QPushButton *button : qAsConst(toolButtons)) {
        button->setProperty("IsSelected", button == chosen);
        // Property selectors are evaluated at polish time only.
        button->setStyle(button->style());
    }
}

void MenuBarFramePrivate::onAboutClicked()
{
    aboutWindow->showOver(q);
}

QString MenuBarFramePrivate::manualPath()
{
    const QString name = MenuBarFrame::tr("用户使用说明书.pdf");
    const QDir programDir(QCoreApplication::applicationDirPath());
    // Next to the program (a build folder, the Windows installation), or in
    // the documentation folder of an installed package (`bin/../share/doc`).
    const QString beside = programDir.filePath(name);
    // cleanPath folds the `..`: a program in /usr/bin looks in /usr/share/doc/calivern/.
    const QString documentation = QDir::cleanPath(programDir.filePath(QStringLiteral("../share/doc/calivern/") + name));
    // The copy beside the program wins when both exist.
    if (!QFileInfo::exists(beside) && QFileInfo::exists(documentation))
        return documentation;
    return beside;
}

void MenuBarFramePrivate::onHelpClicked()
{
    // A local-file URL, so spaces and Chinese characters in the path survive.
    QDesktopServices::openUrl(QUrl::fromLocalFile(manualPath()));
}

void MenuBarFramePrivate::onAboutWindowClosed(bool)
{
    // Hidden, not deleted: the next click on About shows the same window again. It hides before
    // the signal, so that a receiver can take the keyboard once the pop-up is gone.
    aboutWindow->hide();
    Q_EMIT q->signal_OnPopupClosed();
}

MenuBarFrame::MenuBarFrame(QWidget *parent)
    : QFrame(parent)
    , ui(new MenuBarFrameForm)
    , d(new MenuBarFramePrivate(this))
{
    ui->build(this);
    // Each tool's button by the name its descriptor gives it.
    for (const ToolKind &kind : ToolKinds::all()) {
        // Needs build() to have run. The search goes down into nested frames, where the tool
        // buttons are.
        auto *button = findChild<QPushButton *>(QLatin1String(kind.button));
        Q_ASSERT(button);
        // In a release build the assertion is gone; a tool without a button is then skipped and
        // chooseTool() does nothing for it.
        if (!button)
            continue;
        d->toolButtons << button;
        // The hash has no order of its own, hence the separate list.
        d->toolCodes.insert(button, kind.id);
    }

    describeButtons();
    d->aboutFrame = new AboutFrame(nullptr);
    d->aboutWindow = FramelessWindow::popup(tr("关于"), d->aboutFrame);
    connect(d->aboutWindow, &FramelessWindow::signal_windowCloseEvent, d,
            &MenuBarFramePrivate::onAboutWindowClosed);

    // The previous / next pair stays out of sight with its divider: undo and
    // redo have their keys.
    ui->m_qfOperate_MenuBar->hide();
    // The step buttons are still made and connected, so showing their frame and this divider again
    // is enough to bring them back.
    ui->m_qlDevideLine_MenuBar2->hide();
    markButtonsForStyle();
    connectButtons();
}

// The tips that name each button under the mouse.
void MenuBarFrame::describeButtons()
{
    ui->m_btnOpen_MenuBar->setToolTip(tr("打开"));
    ui->m_btnClear_MenuBar->setToolTip(tr("清除"));
    ui->m_btnSave_MenuBar->setToolTip(tr("保存方案"));
    ui->m_btnAbout_MenuBar->setToolTip(tr("关于"));
    ui->m_btnHelp_MenuBar->setToolTip(tr("帮助"));
    ui->m_btnPrevious_MenuBar->setToolTip(tr("上一步"));
    ui->m_btnSubsequent_MenuBar->setToolTip(tr("下一步"));
    for (QPushButton *button : qAsConst(d->toolButtons))
        button->setToolTip(ToolKinds::buttonTip(*ToolKinds::of(d->toolCodes.value(button))));
}

// The style sheet picks each button's pictures by these properties.
void MenuBarFrame::markButtonsForStyle()
{
    // Set before the bar is first shown and polished, so unlike highlightTool() nothing has to be
    // polished again here.
    ui->m_qlDevideLine_MenuBar->setProperty("IsDivideLine", true);
    ui->m_qlDevideLine_MenuBar2->setProperty("IsDivideLine", true);
    ui->m_qfShowOperate_MenuBar->setProperty("IsNoBorder", true);
    ui->m_qfPlanTools_MenuBar->setProperty("IsNoBorder", true);
    ui->m_btnOpen_MenuBar->setProperty("IsOpenButton", true);
    ui->m_btnClear_MenuBar->setProperty("IsCleareButton", true);
    ui->m_btnSave_MenuBar->setProperty("IsSaveButton", true);
    ui->m_btnAbout_MenuBar->setProperty("IsAboutButton", true);
    ui->m_btnHelp_MenuBar->setProperty("IsHelpButton", true);
    for (QPushButton *button : qAsConst(d->toolButtons))
        button->setProperty(ToolKinds::of(d->toolCodes.value(button))->iconProperty, true);
    for (QPushButton *button : qAsConst(d->toolButtons))
        button->setProperty("IsSelected", false);
    ui->m_btnPrevious_MenuBar->setProperty("IsPreviousButton", true);
    ui->m_btnSubsequent_MenuBar->setProperty("IsSubsequentButton", true);
}

void MenuBarFrame::connectButtons()
{
    connect(ui->m_btnOpen_MenuBar, &QPushButton::clicked, this, &MenuBarFrame::signal_OnOpenButtonClicked);
    connect(ui->m_btnClear_MenuBar, &QPushButton::clicked, this, &MenuBarFrame::signal_OnClearButtonClicked);
    connect(ui->m_btnSave_MenuBar, &QPushButton::clicked, this, &MenuBarFrame::signal_OnSaveButtonClicked);
    connect(ui->m_btnAbout_MenuBar, &QPushButton::clicked, d, &MenuBarFramePrivate::onAboutClicked);
    connect(ui->m_btnHelp_MenuBar, &QPushButton::clicked, d, &MenuBarFramePrivate::onHelpClicked);

    for (auto it = d->toolCodes.cbegin(); it != d->toolCodes.cend(); ++it) {
        QPushButton *button = it.key();
        const ToolId tool = it.value();
        // `button` and `tool` are captured by value because both end with this turn of the loop.
        connect(button, &QPushButton::clicked, this, [this, button, tool] {
            // Highlight first, then announce: a receiver that drops the highlight while handling
            // the signal then has the last word.
            d->highlightTool(button);
            Q_EMIT signal_OnAddItemButtonSelected(tool);
        });
    }
    connect(ui->m_btnPrevious_MenuBar, &QPushButton::clicked, this,
            [this] { Q_EMIT signal_OnOperateButtonSelected(HistoryStep::Undo); });
    connect(ui->m_btnSubsequent_MenuBar, &QPushButton::clicked, this,
            [this] { Q_EMIT signal_OnOperateButtonSelected(HistoryStep::Redo); });
}

MenuBarFrame::~MenuBarFrame()
{
    // The About window has no parent; it goes with the menu bar that made it.
    delete d->aboutWindow;
    // Made without a QObject parent, so it is deleted by hand, and only after aboutWindow has been
    // reached through it.
    delete d;
    delete ui;
}

void MenuBarFrame::chooseTool(ToolId tool)
{
    // Searches the hash by value. click() runs the handler made in connectButtons(), so key and
    // mouse share one path.
    if (QPushButton *button = d->toolCodes.key(tool, nullptr))
        button->click();
}

void MenuBarFrame::dropHighlight()
{
    d->highlightTool(nullptr);
}

void MenuBarFrame::slot_OnAddElementCompeted(IItemQGraphics *)
{
    d->highlightTool(nullptr);
}
