#include "panels/itempropertyframeform.h"

#include "chrome/formhelpers.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
QHBoxLayout *row(const char *name)
{
    auto *layout = new QHBoxLayout;
    layout->setObjectName(QString::fromLatin1(name));
    return layout;
}
} // namespace

void Ui_ItemPropertyFrame::setupUi(QWidget *ItemPropertyFrame)
{
    if (ItemPropertyFrame->objectName().isEmpty())
        ItemPropertyFrame->setObjectName(QStringLiteral("ItemPropertyFrame"));
    ItemPropertyFrame->resize(310, 684);

    verticalLayout = new QVBoxLayout(ItemPropertyFrame);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    m_qfTittle_ItemProperty = FormHelpers::styledFrame(ItemPropertyFrame, "m_qfTittle_ItemProperty");
    m_qfTittle_ItemProperty->setMinimumSize(QSize(0, 36));
    m_qfTittle_ItemProperty->setMaximumSize(QSize(QWIDGETSIZE_MAX, 36));
    horizontalLayout = new QHBoxLayout(m_qfTittle_ItemProperty);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(6, 0, 0, 0);
    m_qlTittle_ItemProperty = new QLabel(m_qfTittle_ItemProperty);
    m_qlTittle_ItemProperty->setObjectName(QStringLiteral("m_qlTittle_ItemProperty"));
    horizontalLayout->addWidget(m_qlTittle_ItemProperty);
    verticalLayout->addWidget(m_qfTittle_ItemProperty);

    m_qfProperty_ItemProperty = FormHelpers::styledFrame(ItemPropertyFrame, "m_qfProperty_ItemProperty");
    verticalLayout_2 = new QVBoxLayout(m_qfProperty_ItemProperty);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(12);
    verticalLayout_2->setContentsMargins(12, 12, 3, 12);
    horizontalLayout_2 = row("horizontalLayout_2");
    m_qlAngle_ItemProperty = FormHelpers::captionLabel(m_qfProperty_ItemProperty, "m_qlAngle_ItemProperty");
    horizontalLayout_2->addWidget(m_qlAngle_ItemProperty);
    m_qsAngle_ItemProperty = new QDoubleSpinBox(m_qfProperty_ItemProperty);
    m_qsAngle_ItemProperty->setObjectName(QStringLiteral("m_qsAngle_ItemProperty"));
    m_qsAngle_ItemProperty->setDecimals(1);
    m_qsAngle_ItemProperty->setRange(0.0, 360.0);
    m_qsAngle_ItemProperty->setSingleStep(0.1);
    horizontalLayout_2->addWidget(m_qsAngle_ItemProperty);
    verticalLayout_2->addLayout(horizontalLayout_2);
    horizontalLayout_3 = row("horizontalLayout_3");
    m_qlSameLine_ItemProperty = FormHelpers::captionLabel(m_qfProperty_ItemProperty, "m_qlSameLine_ItemProperty");
    horizontalLayout_3->addWidget(m_qlSameLine_ItemProperty);
    m_qfSameLine_ItemProperty = FormHelpers::styledFrame(m_qfProperty_ItemProperty, "m_qfSameLine_ItemProperty");
    horizontalLayout_3->addWidget(m_qfSameLine_ItemProperty);
    verticalLayout_2->addLayout(horizontalLayout_3);
    verticalLayout->addWidget(m_qfProperty_ItemProperty);

    m_qfScaleProperty_ItemProperty = FormHelpers::styledFrame(ItemPropertyFrame, "m_qfScaleProperty_ItemProperty");
    verticalLayout->addWidget(m_qfScaleProperty_ItemProperty);

    m_qfViewProperty_ItemProperty = FormHelpers::styledFrame(ItemPropertyFrame, "m_qfViewProperty_ItemProperty");
    m_qfViewProperty_ItemProperty->setMinimumSize(QSize(0, 0));
    verticalLayout_4 = new QVBoxLayout(m_qfViewProperty_ItemProperty);
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    verticalLayout_4->setSpacing(12);
    verticalLayout_4->setContentsMargins(12, 12, 3, 12);
    horizontalLayout_4 = row("horizontalLayout_4");
    m_qfLineWidth_ItemProperty = FormHelpers::captionLabel(m_qfViewProperty_ItemProperty, "m_qfLineWidth_ItemProperty");
    horizontalLayout_4->addWidget(m_qfLineWidth_ItemProperty);
    m_qsLineWidth_ItemProperty = new QSlider(m_qfViewProperty_ItemProperty);
    m_qsLineWidth_ItemProperty->setObjectName(QStringLiteral("m_qsLineWidth_ItemProperty"));
    m_qsLineWidth_ItemProperty->setOrientation(Qt::Horizontal);
    m_qsLineWidth_ItemProperty->setRange(1, 6);
    m_qsLineWidth_ItemProperty->setPageStep(1);
    m_qsLineWidth_ItemProperty->setValue(3);
    horizontalLayout_4->addWidget(m_qsLineWidth_ItemProperty);
    m_qlLineWidthValue_ItemProperty = new QLabel(m_qfViewProperty_ItemProperty);
    m_qlLineWidthValue_ItemProperty->setObjectName(QStringLiteral("m_qlLineWidthValue_ItemProperty"));
    horizontalLayout_4->addWidget(m_qlLineWidthValue_ItemProperty);
    verticalLayout_4->addLayout(horizontalLayout_4);
    verticalLayout->addWidget(m_qfViewProperty_ItemProperty);

    // The length of a line or a scale line, and the calibration on it.
    m_qfLength_ItemProperty = FormHelpers::styledFrame(ItemPropertyFrame, "m_qfLength_ItemProperty");
    verticalLayout_5 = new QVBoxLayout(m_qfLength_ItemProperty);
    verticalLayout_5->setObjectName(QStringLiteral("verticalLayout_5"));
    verticalLayout_5->setSpacing(12);
    verticalLayout_5->setContentsMargins(12, 12, 3, 12);
    horizontalLayout_5 = row("horizontalLayout_5");
    m_qlLength_ItemProperty = FormHelpers::captionLabel(m_qfLength_ItemProperty, "m_qlLength_ItemProperty");
    horizontalLayout_5->addWidget(m_qlLength_ItemProperty);
    m_qlLengthValue_ItemProperty = new QLabel(m_qfLength_ItemProperty);
    m_qlLengthValue_ItemProperty->setObjectName(QStringLiteral("m_qlLengthValue_ItemProperty"));
    horizontalLayout_5->addWidget(m_qlLengthValue_ItemProperty);
    verticalLayout_5->addLayout(horizontalLayout_5);
    horizontalLayout_6 = row("horizontalLayout_6");
    m_qlRealLength_ItemProperty = FormHelpers::captionLabel(m_qfLength_ItemProperty, "m_qlRealLength_ItemProperty");
    horizontalLayout_6->addWidget(m_qlRealLength_ItemProperty);
    m_qsRealLength_ItemProperty = new QDoubleSpinBox(m_qfLength_ItemProperty);
    m_qsRealLength_ItemProperty->setObjectName(QStringLiteral("m_qsRealLength_ItemProperty"));
    m_qsRealLength_ItemProperty->setDecimals(1);
    m_qsRealLength_ItemProperty->setRange(0.1, 2000.0);
    m_qsRealLength_ItemProperty->setSingleStep(0.1);
    m_qsRealLength_ItemProperty->setValue(25.0);
    horizontalLayout_6->addWidget(m_qsRealLength_ItemProperty, 1);
    verticalLayout_5->addLayout(horizontalLayout_6);
    // The button gets a row of its own: beside the caption and the box it
    // would squeeze the millimetres out of sight in the narrow panel.
    horizontalLayout_7 = row("horizontalLayout_7");
    horizontalLayout_7->addStretch(1);
    m_btnCalibrate_ItemProperty = new QPushButton(m_qfLength_ItemProperty);
    m_btnCalibrate_ItemProperty->setObjectName(QStringLiteral("m_btnCalibrate_ItemProperty"));
    m_btnCalibrate_ItemProperty->setMinimumSize(QSize(56, 30));
    horizontalLayout_7->addWidget(m_btnCalibrate_ItemProperty);
    verticalLayout_5->addLayout(horizontalLayout_7);
    verticalLayout->addWidget(m_qfLength_ItemProperty);

    m_qfOperate_ItemProperty = FormHelpers::styledFrame(ItemPropertyFrame, "m_qfOperate_ItemProperty");
    verticalLayout_3 = new QVBoxLayout(m_qfOperate_ItemProperty);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setSpacing(12);
    verticalLayout_3->setContentsMargins(12, 12, 0, 12);
    m_btnDelete_ItemProperty = new QPushButton(m_qfOperate_ItemProperty);
    m_btnDelete_ItemProperty->setObjectName(QStringLiteral("m_btnDelete_ItemProperty"));
    m_btnDelete_ItemProperty->setMinimumSize(QSize(0, 36));
    m_btnDelete_ItemProperty->setMaximumSize(QSize(QWIDGETSIZE_MAX, 36));
    verticalLayout_3->addWidget(m_btnDelete_ItemProperty);
    verticalLayout->addWidget(m_qfOperate_ItemProperty);

    verticalSpacer = new QSpacerItem(20, 579, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout->addItem(verticalSpacer);

    retranslateUi(ItemPropertyFrame);
}

void Ui_ItemPropertyFrame::retranslateUi(QWidget *ItemPropertyFrame)
{
    ItemPropertyFrame->setWindowTitle(QCoreApplication::translate("ItemPropertyFrame", "Form"));
    m_qlTittle_ItemProperty->setText(QCoreApplication::translate("ItemPropertyFrame", "属性"));
    m_qlAngle_ItemProperty->setText(QCoreApplication::translate("ItemPropertyFrame", "角度:"));
    m_qsAngle_ItemProperty->setSuffix(QCoreApplication::translate("ItemPropertyFrame", "°"));
    m_qlSameLine_ItemProperty->setText(QCoreApplication::translate("ItemPropertyFrame", "等边:"));
    m_qfLineWidth_ItemProperty->setText(QCoreApplication::translate("ItemPropertyFrame", "线条宽度:"));
    m_qlLineWidthValue_ItemProperty->setText(QCoreApplication::translate("ItemPropertyFrame", "3像素"));
    m_btnDelete_ItemProperty->setText(QCoreApplication::translate("ItemPropertyFrame", "删   除"));
    m_qlLength_ItemProperty->setText(QCoreApplication::translate("ItemPropertyFrame", "长度："));
    m_qlRealLength_ItemProperty->setText(QCoreApplication::translate("ItemPropertyFrame", "实际长度"));
    m_qsRealLength_ItemProperty->setSuffix(QCoreApplication::translate("ItemPropertyFrame", " 毫米"));
    m_btnCalibrate_ItemProperty->setText(QCoreApplication::translate("ItemPropertyFrame", "标定"));
}
