#include "panels/scalepropertyitemform.h"

#include "chrome/formhelpers.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QRadioButton>

void Ui_ScalePropertyItem::setupUi(QWidget *ScalePropertyItem)
{
    if (ScalePropertyItem->objectName().isEmpty())
        ScalePropertyItem->setObjectName(QStringLiteral("ScalePropertyItem"));
    ScalePropertyItem->resize(400, 74);

    gridLayout = new QGridLayout(ScalePropertyItem);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(12);
    gridLayout->setContentsMargins(12, 12, 0, 12);

    m_qlName_ScaleProperty = FormHelpers::captionLabel(ScalePropertyItem, "m_qlName_ScaleProperty");
    gridLayout->addWidget(m_qlName_ScaleProperty, 0, 0);
    m_qsScale_ScaleProperty = new QDoubleSpinBox(ScalePropertyItem);
    m_qsScale_ScaleProperty->setObjectName(QStringLiteral("m_qsScale_ScaleProperty"));
    m_qsScale_ScaleProperty->setDecimals(2);
    m_qsScale_ScaleProperty->setRange(0.1, 100.0);
    m_qsScale_ScaleProperty->setSingleStep(0.1);
    gridLayout->addWidget(m_qsScale_ScaleProperty, 0, 1);

    m_qlPoint_ScaleProperty = FormHelpers::captionLabel(ScalePropertyItem, "m_qlPoint_ScaleProperty");
    gridLayout->addWidget(m_qlPoint_ScaleProperty, 1, 0);
    m_qfUnmoving_ScaleProperty = new QFrame(ScalePropertyItem);
    m_qfUnmoving_ScaleProperty->setObjectName(QStringLiteral("m_qfUnmoving_ScaleProperty"));
    m_qfUnmoving_ScaleProperty->setFrameShape(QFrame::StyledPanel);
    m_qfUnmoving_ScaleProperty->setFrameShadow(QFrame::Raised);
    horizontalLayout = new QHBoxLayout(m_qfUnmoving_ScaleProperty);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(12);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    m_qrStart_ScaleProperty = new QRadioButton(m_qfUnmoving_ScaleProperty);
    m_qrStart_ScaleProperty->setObjectName(QStringLiteral("m_qrStart_ScaleProperty"));
    m_qrStart_ScaleProperty->setChecked(true);
    horizontalLayout->addWidget(m_qrStart_ScaleProperty);
    m_qrStop_ScaleProperty = new QRadioButton(m_qfUnmoving_ScaleProperty);
    m_qrStop_ScaleProperty->setObjectName(QStringLiteral("m_qrStop_ScaleProperty"));
    horizontalLayout->addWidget(m_qrStop_ScaleProperty);
    gridLayout->addWidget(m_qfUnmoving_ScaleProperty, 1, 1);

    retranslateUi(ScalePropertyItem);
}

void Ui_ScalePropertyItem::retranslateUi(QWidget *ScalePropertyItem)
{
    ScalePropertyItem->setWindowTitle(QCoreApplication::translate("ScalePropertyItem", "Form"));
    m_qlName_ScaleProperty->setText(QCoreApplication::translate("ScalePropertyItem", "交点占比:"));
    m_qsScale_ScaleProperty->setSuffix(QCoreApplication::translate("ScalePropertyItem", "%"));
    m_qlPoint_ScaleProperty->setText(QCoreApplication::translate("ScalePropertyItem", "不动点:"));
    m_qrStart_ScaleProperty->setText(QCoreApplication::translate("ScalePropertyItem", "起点"));
    m_qrStop_ScaleProperty->setText(QCoreApplication::translate("ScalePropertyItem", "终点"));
}
