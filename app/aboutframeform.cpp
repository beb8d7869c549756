#include "app/aboutframeform.h"

#include "chrome/formhelpers.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
QLabel *value(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QHBoxLayout *row(const char *name, QLabel *left, QLabel *right)
{
    auto *layout = new QHBoxLayout;
    layout->setObjectName(QString::fromLatin1(name));
    layout->setSpacing(12);
    layout->addWidget(left);
    layout->addWidget(right);
    return layout;
}
} // namespace

void Ui_AboutFrame::setupUi(QWidget *AboutFrame)
{
    if (AboutFrame->objectName().isEmpty())
        AboutFrame->setObjectName(QStringLiteral("AboutFrame"));
    AboutFrame->resize(428, 306);

    verticalLayout_3 = new QVBoxLayout(AboutFrame);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setSpacing(10);
    verticalLayout_3->setContentsMargins(50, 50, 50, 30);

    verticalLayout = new QVBoxLayout;
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_qlTittleCp_About = FormHelpers::captionLabel(AboutFrame, "m_qlTittleCp_About");
    m_qlCp_About = value(AboutFrame, "m_qlCp_About");
    horizontalLayout = row("horizontalLayout", m_qlTittleCp_About, m_qlCp_About);
    verticalLayout->addLayout(horizontalLayout);
    m_qlTittleName_About = FormHelpers::captionLabel(AboutFrame, "m_qlTittleName_About");
    m_qlName_About = value(AboutFrame, "m_qlName_About");
    horizontalLayout_2 = row("horizontalLayout_2", m_qlTittleName_About, m_qlName_About);
    verticalLayout->addLayout(horizontalLayout_2);
    m_qlTittleContent_About = FormHelpers::captionLabel(AboutFrame, "m_qlTittleContent_About");
    m_qlContent_About = value(AboutFrame, "m_qlContent_About");
    horizontalLayout_3 = row("horizontalLayout_3", m_qlTittleContent_About, m_qlContent_About);
    verticalLayout->addLayout(horizontalLayout_3);
    verticalLayout_3->addLayout(verticalLayout);

    verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout_3->addItem(verticalSpacer);

    verticalLayout_2 = new QVBoxLayout;
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    {
        int left = 0, top = 0, right = 0, bottom = 0;
        verticalLayout_2->getContentsMargins(&left, &top, &right, &bottom);
        verticalLayout_2->setContentsMargins(left, 30, right, 10);
    }
    m_qlTittleAbout_About = value(AboutFrame, "m_qlTittleAbout_About");
    m_qlTittleAbout_About->setAlignment(Qt::AlignCenter);
    verticalLayout_2->addWidget(m_qlTittleAbout_About);
    m_qlTittleCopyright_About = value(AboutFrame, "m_qlTittleCopyright_About");
    m_qlTittleCopyright_About->setAlignment(Qt::AlignCenter);
    verticalLayout_2->addWidget(m_qlTittleCopyright_About);
    verticalLayout_3->addLayout(verticalLayout_2);

    retranslateUi(AboutFrame);
}

void Ui_AboutFrame::retranslateUi(QWidget *AboutFrame)
{
    AboutFrame->setWindowTitle(QCoreApplication::translate("AboutFrame", "Form"));
    m_qlTittleCp_About->setText(QCoreApplication::translate("AboutFrame", "软件版本"));
    m_qlCp_About->setText(QCoreApplication::translate("AboutFrame", "V1.0.0"));
    m_qlTittleName_About->setText(QCoreApplication::translate("AboutFrame", "软件名称"));
    m_qlName_About->setText(QCoreApplication::translate("AboutFrame", "TextLabel"));
    m_qlTittleContent_About->setText(QCoreApplication::translate("AboutFrame", "软件简介"));
    m_qlContent_About->setText(QCoreApplication::translate("AboutFrame", "TextLabel"));
    m_qlTittleAbout_About->setText(QCoreApplication::translate("AboutFrame", "产品由Morvessa提供技术支持"));
    m_qlTittleCopyright_About->setText(
        QCoreApplication::translate("AboutFrame", "Copyright © 2025-2026 Morvessa. 保留所有权利。"));
}
