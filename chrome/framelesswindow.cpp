/*
 * Builds a window that draws its own title bar and border, and keeps the look of both in step with
 * the window's state. Construction nests a layout in the window, a frame in that layout, and the
 * title bar above an empty content area that setContent fills later. Title bar actions change the
 * window state, and changeEvent brings state changes made elsewhere back through the same slots. A
 * pop-up is made by popup and then displayed by showOver, which positions it just once.
 */
#include "chrome/framelesswindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "chrome/formhelpers.h"
#include "chrome/mousebuttonsignaler.h"
#include "chrome/windowdragger.h"

namespace {
QFont boldFont()
{
    QFont bold;
    bold.setBold(true);
    bold.setWeight(75);
    return bold;
}

QToolButton *titleButton(QWidget *titlebar, const char *name, bool bold)
{
    auto *button = FormHelpers::create<QToolButton>(titlebar, name);
    if (bold)
        button->setFont(boldFont());
    return button;
}
} // namespace

FramelessWindow::FramelessWindow(QWidget *parent)
    : QWidget(parent)
    , contentLayout(new QHBoxLayout)
    , iconSignaler(new MouseButtonSignaler(this))
{
    setObjectName(QStringLiteral("FramelessWindow"));
    resize(560, 298);
    setAutoFillBackground(false);
    // Has to come before the lines below: restoreButton, icon and closeButton hold no valid
    // pointer until the frame is built.
    buildFrame();

    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
    // setWindowFlags replaces the whole set, so the flags already given are read back and combined
    // with the new one.
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint);
    // The 15 px margin around the frame stays transparent.
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The window starts unmaximized. A child hidden explicitly stays hidden when its parent is
    // shown.
    restoreButton->hide();

    iconSignaler->installOn(icon);
    // The signal carries a pointer to an event that lives only while it is being delivered, so the
    // slot must run at once; a queued call would find it gone.
    connect(iconSignaler, &MouseButtonSignaler::mouseButtonEvent, this, &FramelessWindow::onIconMouseEvent,
            Qt::DirectConnection);
    connect(closeButton, &QToolButton::clicked, this, &FramelessWindow::on_closeButton_clicked);
}

// The rounded frame, 15 px in from the window's edge: the title bar over
// the content.
void FramelessWindow::buildFrame()
{
    // The maximize and restore slots switch these outer margins between 0 and 15; the value here
    // must match the one in on_restoreButton_clicked.
    verticalLayout_2 = FormHelpers::spacedLayout<QVBoxLayout>(this, "verticalLayout_2", 0, { 15, 15, 15, 15 });
    windowFrame = FormHelpers::create<QWidget>(this, "windowFrame");
    windowFrame->setAutoFillBackground(false);
    verticalLayout = FormHelpers::spacedLayout<QVBoxLayout>(windowFrame, "verticalLayout", 0, { 1, 1, 1, 1 });
    buildTitlebar();
    verticalLayout->addWidget(windowTitlebar);

    windowContent = FormHelpers::create<QWidget>(windowFrame, "windowContent");
    windowContent->setAutoFillBackground(false);
    windowContent->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    verticalLayout->addWidget(windowContent);
    verticalLayout_2->addWidget(windowFrame);
}

void FramelessWindow::buildTitlebar()
{
    windowTitlebar = FormHelpers::create<WindowDragger>(windowFrame, "windowTitlebar");
    // Fixed vertically, while windowContent expands, so extra window height goes to the content.
    windowTitlebar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    windowTitlebar->setMinimumSize(0, 0);
    windowTitlebar->setAutoFillBackground(false);
    horizontalLayout = FormHelpers::spacedLayout<QHBoxLayout>(windowTitlebar, "horizontalLayout", 0, {});

    spacer = FormHelpers::create<QLabel>(windowTitlebar, "spacer");
    spacer->setFixedWidth(4);
    icon = FormHelpers::create<QLabel>(windowTitlebar, "icon");
    // The same size as the pixmap setWindowIcon asks for.
    icon->setFixedSize(22, 22);
    icon->setContextMenuPolicy(Qt::NoContextMenu);
    titleText = FormHelpers::create<QLabel>(windowTitlebar, "titleText");
    titleText->setFont(boldFont());
    titleText->setAlignment(Qt::AlignCenter);
    minimizeButton = titleButton(windowTitlebar, "minimizeButton", true);
    restoreButton = titleButton(windowTitlebar, "restoreButton", false);
    maximizeButton = titleButton(windowTitlebar, "maximizeButton", false);
    closeButton = titleButton(windowTitlebar, "close-button", true);

    horizontalLayout->addWidget(spacer);
    horizontalLayout->addWidget(icon);
    // The only stretch in the row: the title takes the spare width and keeps the buttons at the
    // right edge.
    horizontalLayout->addWidget(titleText, 1);
    horizontalLayout->addWidget(minimizeButton);
    horizontalLayout->addWidget(restoreButton);
    horizontalLayout->addWidget(maximizeButton);
    horizontalLayout->addWidget(closeButton);
}

FramelessWindow::~FramelessWindow()
{
    // Installed on windowContent once setContent ran; deleted here otherwise.
    if (!contentLayout->parent())
        delete contentLayout;
}

FramelessWindow *FramelessWindow::popup(const QString &title, QWidget *content)
{
    auto *window = new FramelessWindow(nullptr);
    window->setWindowTitle(title, Qt::AlignCenter);
    // Read before setContent, after which the layout decides the content's size.
    window->resize(content->size());
    window->setMaximizeButtonVisible(false);
    window->setMinimizeButtonVisible(false);
    window->setAttribute(Qt::WA_ShowModal, true);
    window->setContent(content);
    window->hide();
    return window;
}

void FramelessWindow::showOver(QWidget *anchor)
{
    // Without an anchor the window is not moved, yet it still counts as placed, so a later call
    // with an anchor leaves it where it is.
    if (anchor && !placed) {
        // At the size it will be shown at: the layout may widen it for its
        // content's style.
        ensurePolished();
        if (layout())
            layout()->activate();
        // A window asked to show maximized may not be yet (the window
        // manager answers later): over the place it is going to fill.
        const QWidget *owner = anchor->window();
        const bool maximized = (owner->windowState() & Qt::WindowMaximized) && owner->screen();
        const QRect over = maximized ? owner->screen()->availableGeometry() : owner->frameGeometry();
        // For an owner at (0, 0) sized 1000 x 800 the centre is (499, 399); a 560 x 298 window
        // then goes to (219, 250).
        move(over.center() - QPoint(width() / 2, height() / 2));
    }
    placed = true;
    show();
}

// Installing the layout makes windowContent the parent of both the layout and `w`. A further call
// adds its widget beside the earlier one, which is not removed.
void FramelessWindow::setContent(QWidget *w)
{
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(w);
    windowContent->setLayout(contentLayout);
}

void FramelessWindow::setMaximizeButtonVisible(bool visible)
{
    maximizeButton->setVisible(visible);
}

void FramelessWindow::setMinimizeButtonVisible(bool visible)
{
    minimizeButton->setVisible(visible);
}

// Hides QWidget's non-virtual setter of the same name: only the label changes, and a call through
// a QWidget pointer reaches the base version instead.
void FramelessWindow::setWindowTitle(const QString &text, Qt::Alignment align)
{
    titleText->setText(text);
    titleText->setAlignment(align);
}

void FramelessWindow::setWindowIcon(const QIcon &ico)
{
    icon->setPixmap(ico.pixmap(22, 22, QIcon::Normal, QIcon::Off));
}

// Goes through closeEvent, so signal_windowCloseEvent is emitted; slot_HideWindow emits nothing.
void FramelessWindow::slot_OnCloseWindow()
{
    close();
}

void FramelessWindow::slot_HideWindow()
{
    hide();
}

void FramelessWindow::on_minimizeButton_clicked()
{
    setWindowState(Qt::WindowMinimized);
}

// Also runs from changeEvent once the state is already normal; setting an unchanged state does
// nothing, so the two do not call each other endlessly.
void FramelessWindow::on_restoreButton_clicked()
{
    verticalLayout_2->setContentsMargins(15, 15, 15, 15);
    restoreButton->hide();
    maximizeButton->show();
    setWindowState(Qt::WindowNoState);
}

void FramelessWindow::on_maximizeButton_clicked()
{
    // Without the transparent margin the frame reaches the screen's edges.
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    restoreButton->show();
    maximizeButton->hide();
    setWindowState(Qt::WindowMaximized);
}

void FramelessWindow::on_closeButton_clicked(bool)
{
    close();
}

void FramelessWindow::on_windowTitlebar_doubleClicked()
{
    // An exact comparison, so a minimized window matches neither branch.
    if (windowState() == Qt::WindowNoState)
        on_maximizeButton_clicked();
    else if (windowState() & Qt::WindowMaximized)
        on_restoreButton_clicked();
}

void FramelessWindow::closeEvent(QCloseEvent *event)
{
    // Emitted before the base class handles the event, so directly connected slots run while the
    // window is still open.
    Q_EMIT signal_windowCloseEvent(true);
    QWidget::closeEvent(event);
}

void FramelessWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) {
        // Full screen is turned into maximized, since the slot sets that state alone. A change to
        // maximized matches neither branch and is only announced below.
        if (windowState() == Qt::WindowNoState)
            on_restoreButton_clicked();
        else if (windowState() & Qt::WindowFullScreen)
            on_maximizeButton_clicked();
        Q_EMIT signal_windowSizeChanged();
    }
    event->accept();
}

void FramelessWindow::onIconMouseEvent(QWidget *, QMouseEvent *event)
{
    // Qt delivers a double click as press, release, double click, release: a left one emits
    // windowIconLeftClicked first, then windowIconDblClick.
    if (event->type() == QEvent::MouseButtonPress) {
        if (event->button() == Qt::LeftButton)
            Q_EMIT windowIconLeftClicked();
        else if (event->button() == Qt::RightButton)
            Q_EMIT windowIconRightClicked();
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        Q_EMIT windowIconDblClick();
    }
}
