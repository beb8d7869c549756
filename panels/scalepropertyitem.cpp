#include "panels/scalepropertyitem.h"
#include "panels/scalepropertyitem_p.h"
#include "panels/scalepropertyitemform.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QRadioButton>
#include <QVariant>

ScalePropertyItem::ScalePropertyItem(QWidget *parent)
    : QFrame(parent)
    , ui(new Ui_ScalePropertyItem)
    , d(nullptr)
{
    ui->setupUi(this);
    d = new ScalePropertyItemPrivate(this);
    ui->m_qfUnmoving_ScaleProperty->setProperty("IsNoBorder", true);
    ui->m_qsScale_ScaleProperty->setProperty("IsHorizoneButton", true);
    connect(ui->m_qsScale_ScaleProperty, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &ScalePropertyItem::slot_OnSpinboxValueChanged);
}

ScalePropertyItem::~ScalePropertyItem()
{
    delete d;
    delete ui;
}

void ScalePropertyItem::setScaleValue(double value)
{
    QDoubleSpinBox *spin = ui->m_qsScale_ScaleProperty;
    disconnect(spin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
               &ScalePropertyItem::slot_OnSpinboxValueChanged);
    spin->setValue(value);
    connect(spin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &ScalePropertyItem::slot_OnSpinboxValueChanged);
}

double ScalePropertyItem::scaleValue() const
{
    return ui->m_qsScale_ScaleProperty->value();
}

int ScalePropertyItem::fixedPoint() const
{
    return ui->m_qrStart_ScaleProperty->isChecked() ? 0 : 1;
}

void ScalePropertyItem::slot_OnSpinboxValueChanged(double value)
{
    Q_EMIT signal_OnScaleValueChanged(value);
}
