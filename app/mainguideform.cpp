#include "app/mainguideform.h"

#include "chrome/formhelpers.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
QPushButton *titleButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(QSize(0, 36));
    button->setMaximumSize(QSize(QWIDGETSIZE_MAX, 36));
    return button;
}
} // namespace

void Ui_MainGuide::setupUi(QWidget *MainGuide)
{
    if (MainGuide->objectName().isEmpty())
        MainGuide->setObjectName(QStringLiteral("MainGuide"));
    MainGuide->resize(1019, 654);

    verticalLayout = new QVBoxLayout(MainGuide);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    m_qfTittle_MainGuide = FormHelpers::styledFrame(MainGuide, "m_qfTittle_MainGuide");
    m_qfTittle_MainGuide->setMinimumSize(QSize(0, 38));
    m_qfTittle_MainGuide->setMaximumSize(QSize(QWIDGETSIZE_MAX, 38));
    horizontalLayout_2 = new QHBoxLayout(m_qfTittle_MainGuide);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(0);
    horizontalLayout_2->setContentsMargins(6, 0, 0, 0);
    m_qlTittleIcon_MainGuide = new QLabel(m_qfTittle_MainGuide);
    m_qlTittleIcon_MainGuide->setObjectName(QStringLiteral("m_qlTittleIcon_MainGuide"));
    m_qlTittleIcon_MainGuide->setFixedSize(QSize(32, 32));
    horizontalLayout_2->addWidget(m_qlTittleIcon_MainGuide);
    m_qlTittle_MainGuide = new QLabel(m_qfTittle_MainGuide);
    m_qlTittle_MainGuide->setObjectName(QStringLiteral("m_qlTittle_MainGuide"));
    horizontalLayout_2->addWidget(m_qlTittle_MainGuide);
    horizontalSpacer = new QSpacerItem(742, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout_2->addItem(horizontalSpacer);
    m_btnMin_MainGuide = titleButton(m_qfTittle_MainGuide, "m_btnMin_MainGuide");
    horizontalLayout_2->addWidget(m_btnMin_MainGuide);
    m_btnMax_MainGuide = titleButton(m_qfTittle_MainGuide, "m_btnMax_MainGuide");
    horizontalLayout_2->addWidget(m_btnMax_MainGuide);
    m_btnClose_MainGuide = titleButton(m_qfTittle_MainGuide, "m_btnClose_MainGuide");
    horizontalLayout_2->addWidget(m_btnClose_MainGuide);
    verticalLayout->addWidget(m_qfTittle_MainGuide);

    m_qfMenu_MainGuide = FormHelpers::styledFrame(MainGuide, "m_qfMenu_MainGuide");
    m_qfMenu_MainGuide->setMinimumSize(QSize(0, 96));
    m_qfMenu_MainGuide->setMaximumSize(QSize(QWIDGETSIZE_MAX, 96));
    verticalLayout->addWidget(m_qfMenu_MainGuide);

    m_qfOperate_MainGuide = FormHelpers::styledFrame(MainGuide, "m_qfOperate_MainGuide");
    horizontalLayout_3 = new QHBoxLayout(m_qfOperate_MainGuide);
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setSpacing(0);
    horizontalLayout_3->setContentsMargins(0, 0, 0, 0);
    m_qfHistory_MainGuide = FormHelpers::styledFrame(m_qfOperate_MainGuide, "m_qfHistory_MainGuide");
    m_qfHistory_MainGuide->setMinimumSize(QSize(220, 0));
    m_qfHistory_MainGuide->setMaximumSize(QSize(220, QWIDGETSIZE_MAX));
    horizontalLayout_3->addWidget(m_qfHistory_MainGuide);
    m_qfOperation_MainGuide = FormHelpers::styledFrame(m_qfOperate_MainGuide, "m_qfOperation_MainGuide");
    horizontalLayout_3->addWidget(m_qfOperation_MainGuide);
    m_qfProperty_MainGuide = FormHelpers::styledFrame(m_qfOperate_MainGuide, "m_qfProperty_MainGuide");
    m_qfProperty_MainGuide->setMinimumSize(QSize(320, 0));
    m_qfProperty_MainGuide->setMaximumSize(QSize(320, QWIDGETSIZE_MAX));
    horizontalLayout_3->addWidget(m_qfProperty_MainGuide);
    verticalLayout->addWidget(m_qfOperate_MainGuide);

    m_qfStatus_MainGuide = FormHelpers::styledFrame(MainGuide, "m_qfStatus_MainGuide");
    m_qfStatus_MainGuide->setMinimumSize(QSize(0, 32));
    m_qfStatus_MainGuide->setMaximumSize(QSize(QWIDGETSIZE_MAX, 32));
    horizontalLayout = new QHBoxLayout(m_qfStatus_MainGuide);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(6);
    horizontalLayout->setContentsMargins(12, 0, 12, 0);
    m_qlStatus_MainGuide = new QLabel(m_qfStatus_MainGuide);
    m_qlStatus_MainGuide->setObjectName(QStringLiteral("m_qlStatus_MainGuide"));
    m_qlStatus_MainGuide->setMinimumSize(QSize(0, 30));
    m_qlStatus_MainGuide->setMaximumSize(QSize(QWIDGETSIZE_MAX, 30));
    horizontalLayout->addWidget(m_qlStatus_MainGuide);
    horizontalSpacer_2 = new QSpacerItem(954, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer_2);
    m_qlCurPosInfo_MainGuide = new QLabel(m_qfStatus_MainGuide);
    m_qlCurPosInfo_MainGuide->setObjectName(QStringLiteral("m_qlCurPosInfo_MainGuide"));
    horizontalLayout->addWidget(m_qlCurPosInfo_MainGuide);
    verticalLayout->addWidget(m_qfStatus_MainGuide);

    retranslateUi(MainGuide);
}

void Ui_MainGuide::retranslateUi(QWidget *MainGuide)
{
    MainGuide->setWindowTitle(QCoreApplication::translate("MainGuide", "MainGuide"));
    m_qlTittleIcon_MainGuide->setText(QString());
    m_qlTittle_MainGuide->setText(QCoreApplication::translate("MainGuide", "Trellisan"));
    m_btnMin_MainGuide->setText(QString());
    m_btnMax_MainGuide->setText(QString());
    m_btnClose_MainGuide->setText(QString());
    m_qlStatus_MainGuide->setText(QCoreApplication::translate("MainGuide", "Ready"));
    m_qlCurPosInfo_MainGuide->setText(QString());
}
