#include "app/menubarframeform.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>

namespace {
QPushButton *fixedButton(QWidget *parent, const char *name, int side)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(side, side);
    return button;
}

QLabel *divider(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setMinimumSize(QSize(1, 0));
    label->setMaximumSize(QSize(1, QWIDGETSIZE_MAX));
    return label;
}
} // namespace

void Ui_MenuBarFrame::setupUi(QWidget *MenuBarFrame)
{
    if (MenuBarFrame->objectName().isEmpty())
        MenuBarFrame->setObjectName(QStringLiteral("MenuBarFrame"));
    MenuBarFrame->resize(839, 92);

    horizontalLayout = new QHBoxLayout(MenuBarFrame);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(20);
    horizontalLayout->setContentsMargins(12, 0, 12, 0);

    m_btnOpen_MenuBar = fixedButton(MenuBarFrame, "m_btnOpen_MenuBar", 64);
    horizontalLayout->addWidget(m_btnOpen_MenuBar);
    m_btnClear_MenuBar = fixedButton(MenuBarFrame, "m_btnClear_MenuBar", 64);
    horizontalLayout->addWidget(m_btnClear_MenuBar);
    m_btnAbout_MenuBar = fixedButton(MenuBarFrame, "m_btnAbout_MenuBar", 64);
    horizontalLayout->addWidget(m_btnAbout_MenuBar);
    m_btnHelp_MenuBar = fixedButton(MenuBarFrame, "m_btnHelp_MenuBar", 64);
    horizontalLayout->addWidget(m_btnHelp_MenuBar);
    m_qlDevideLine_MenuBar = divider(MenuBarFrame, "m_qlDevideLine_MenuBar");
    horizontalLayout->addWidget(m_qlDevideLine_MenuBar);

    m_qfOperate_MenuBar = new QFrame(MenuBarFrame);
    m_qfOperate_MenuBar->setObjectName(QStringLiteral("m_qfOperate_MenuBar"));
    gridLayout_2 = new QGridLayout(m_qfOperate_MenuBar);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    m_btnPrevious_MenuBar = new QPushButton(m_qfOperate_MenuBar);
    m_btnPrevious_MenuBar->setObjectName(QStringLiteral("m_btnPrevious_MenuBar"));
    m_btnPrevious_MenuBar->setMinimumSize(QSize(30, 30));
    m_btnPrevious_MenuBar->setMaximumSize(QSize(30, QWIDGETSIZE_MAX));
    gridLayout_2->addWidget(m_btnPrevious_MenuBar, 0, 0);
    m_btnSubsequent_MenuBar = new QPushButton(m_qfOperate_MenuBar);
    m_btnSubsequent_MenuBar->setObjectName(QStringLiteral("m_btnSubsequent_MenuBar"));
    m_btnSubsequent_MenuBar->setMinimumSize(QSize(30, 30));
    m_btnSubsequent_MenuBar->setMaximumSize(QSize(30, QWIDGETSIZE_MAX));
    gridLayout_2->addWidget(m_btnSubsequent_MenuBar, 0, 1);
    horizontalLayout->addWidget(m_qfOperate_MenuBar);

    m_qlDevideLine_MenuBar2 = divider(MenuBarFrame, "m_qlDevideLine_MenuBar2");
    horizontalLayout->addWidget(m_qlDevideLine_MenuBar2);

    m_qfShowOperate_MenuBar = new QFrame(MenuBarFrame);
    m_qfShowOperate_MenuBar->setObjectName(QStringLiteral("m_qfShowOperate_MenuBar"));
    m_qfShowOperate_MenuBar->setFrameShape(QFrame::StyledPanel);
    m_qfShowOperate_MenuBar->setFrameShadow(QFrame::Raised);
    gridLayout = new QGridLayout(m_qfShowOperate_MenuBar);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_btnLine_MenuBar = fixedButton(m_qfShowOperate_MenuBar, "m_btnLine_MenuBar", 30);
    gridLayout->addWidget(m_btnLine_MenuBar, 0, 0);
    m_btnCircleLine_MenuBar = fixedButton(m_qfShowOperate_MenuBar, "m_btnCircleLine_MenuBar", 30);
    gridLayout->addWidget(m_btnCircleLine_MenuBar, 0, 2);
    m_btnAngle_MenuBar = fixedButton(m_qfShowOperate_MenuBar, "m_btnAngle_MenuBar", 30);
    gridLayout->addWidget(m_btnAngle_MenuBar, 1, 0);
    m_btnScaleLine_MenuBar = fixedButton(m_qfShowOperate_MenuBar, "m_btnScaleLine_MenuBar", 30);
    gridLayout->addWidget(m_btnScaleLine_MenuBar, 1, 2);
    horizontalLayout->addWidget(m_qfShowOperate_MenuBar);

    retranslateUi(MenuBarFrame);
}

void Ui_MenuBarFrame::retranslateUi(QWidget *MenuBarFrame)
{
    MenuBarFrame->setWindowTitle(QCoreApplication::translate("MenuBarFrame", "Form"));
    for (QPushButton *b : { m_btnOpen_MenuBar, m_btnClear_MenuBar, m_btnAbout_MenuBar, m_btnHelp_MenuBar,
                            m_btnPrevious_MenuBar, m_btnSubsequent_MenuBar, m_btnLine_MenuBar,
                            m_btnCircleLine_MenuBar, m_btnAngle_MenuBar, m_btnScaleLine_MenuBar })
        b->setText(QString());
}
