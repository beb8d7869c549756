#include "chrome/framelesswindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "chrome/mousebuttonsignaler.h"
#include "chrome/windowdragger.h"

FramelessWindow::FramelessWindow(QWidget *parent)
    : QWidget(parent)
    , contentLayout(new QHBoxLayout)
    , iconSignaler(new MouseButtonSignaler(this))
{
    setObjectName(QStringLiteral("FramelessWindow"));
    resize(560, 298);
    setAutoFillBackground(false);

    verticalLayout_2 = new QVBoxLayout(this);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(15, 15, 15, 15);

    windowFrame = new QWidget(this);
    windowFrame->setObjectName(QStringLiteral("windowFrame"));
    windowFrame->setAutoFillBackground(false);
    verticalLayout = new QVBoxLayout(windowFrame);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(1, 1, 1, 1);

    windowTitlebar = new WindowDragger(windowFrame);
    windowTitlebar->setObjectName(QStringLiteral("windowTitlebar"));
    windowTitlebar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    windowTitlebar->setMinimumSize(QSize(0, 0));
    windowTitlebar->setAutoFillBackground(false);
    horizontalLayout = new QHBoxLayout(windowTitlebar);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);

    QFont bold;
    bold.setBold(true);
    bold.setWeight(75);

    spacer = new QLabel(windowTitlebar);
    spacer->setObjectName(QStringLiteral("spacer"));
    spacer->setMinimumSize(QSize(4, 0));
    spacer->setMaximumSize(QSize(4, QWIDGETSIZE_MAX));
    icon = new QLabel(windowTitlebar);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setFixedSize(22, 22);
    icon->setContextMenuPolicy(Qt::NoContextMenu);
    titleText = new QLabel(windowTitlebar);
    titleText->setObjectName(QStringLiteral("titleText"));
    titleText->setFont(bold);
    titleText->setAlignment(Qt::AlignCenter);
    minimizeButton = new QToolButton(windowTitlebar);
    minimizeButton->setObjectName(QStringLiteral("minimizeButton"));
    minimizeButton->setFont(bold);
    restoreButton = new QToolButton(windowTitlebar);
    restoreButton->setObjectName(QStringLiteral("restoreButton"));
    maximizeButton = new QToolButton(windowTitlebar);
    maximizeButton->setObjectName(QStringLiteral("maximizeButton"));
    closeButton = new QToolButton(windowTitlebar);
    closeButton->setObjectName(QStringLiteral("close-button"));
    closeButton->setFont(bold);
    horizontalLayout->addWidget(spacer);
    horizontalLayout->addWidget(icon);
    horizontalLayout->addWidget(titleText, 1);
    horizontalLayout->addWidget(minimizeButton);
    horizontalLayout->addWidget(restoreButton);
    horizontalLayout->addWidget(maximizeButton);
    horizontalLayout->addWidget(closeButton);
    verticalLayout->addWidget(windowTitlebar);

    windowContent = new QWidget(windowFrame);
    windowContent->setObjectName(QStringLiteral("windowContent"));
    windowContent->setAutoFillBackground(false);
    windowContent->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    verticalLayout->addWidget(windowContent);
    verticalLayout_2->addWidget(windowFrame);

    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint);
    // The 15 px margin around the frame stays transparent.
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    restoreButton->hide();

    iconSignaler->installOn(icon);
    connect(iconSignaler, &MouseButtonSignaler::mouseButtonEvent, this, &FramelessWindow::onIconMouseEvent,
            Qt::DirectConnection);
    connect(closeButton, &QToolButton::clicked, this, &FramelessWindow::on_closeButton_clicked);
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
    window->resize(content->size());
    window->setMaximizeButtonVisible(false);
    window->setMinimizeButtonVisible(false);
    window->setAttribute(Qt::WA_ShowModal, true);
    window->setContent(content);
    window->hide();
    return window;
}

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

void FramelessWindow::setWindowTitle(const QString &text, Qt::Alignment align)
{
    titleText->setText(text);
    titleText->setAlignment(align);
}

void FramelessWindow::setWindowIcon(const QIcon &ico)
{
    icon->setPixmap(ico.pixmap(22, 22, QIcon::Normal, QIcon::Off));
}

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

void FramelessWindow::on_restoreButton_clicked()
{
    verticalLayout_2->setContentsMargins(15, 15, 15, 15);
    restoreButton->hide();
    maximizeButton->show();
    setWindowState(Qt::WindowNoState);
}

void FramelessWindow::on_maximizeButton_clicked()
{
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
    if (windowState() == Qt::WindowNoState)
        on_maximizeButton_clicked();
    else if (windowState() & Qt::WindowMaximized)
        on_restoreButton_clicked();
}

void FramelessWindow::closeEvent(QCloseEvent *event)
{
    Q_EMIT signal_windowCloseEvent(true);
    QWidget::closeEvent(event);
}

void FramelessWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) {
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
    if (event->type() == QEvent::MouseButtonPress) {
        if (event->button() == Qt::LeftButton)
            Q_EMIT windowIconLeftClicked();
        else if (event->button() == Qt::RightButton)
            Q_EMIT windowIconRightClicked();
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        Q_EMIT windowIconDblClick();
    }
}
