#include "panels/scalepropertyitem.h"
#include "panels/scalepropertyitem_p.h"
#include "panels/scalepropertyitemform.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVariant>

#include "panels/wheelguard.h"

namespace {
// A crossing at either end of the ruler is a crossing: 0 % and 100 % are
// values like any other.
constexpr double kMinimum = 0.0;
// Below every real percentage: the box shows "无交点" there.
constexpr double kNoCrossing = -1.0;
}

ScalePropertyItem::ScalePropertyItem(QWidget *parent)
    : QFrame(parent)
    , ui(new ScalePropertyItemForm)
    , d(new ScalePropertyItemPrivate(this))
{
    ui->build(this);
    ui->m_qfUnmoving_ScaleProperty->setProperty("IsNoBorder", true);
    ui->m_qsScale_ScaleProperty->setProperty("IsHorizoneButton", true);
    // A ratio moves a vertex circle: it is sent once it is entered (Enter,
    // leaving the box, a step), not for every half-typed number, and never by
    // a wheel that passes over the box.
    ui->m_qsScale_ScaleProperty->setKeyboardTracking(false);
    WheelGuard::install(ui->m_qsScale_ScaleProperty);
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
    const QSignalBlocker quiet(spin);
    if (!spin->specialValueText().isEmpty()) {
        spin->setSpecialValueText(QString());
        spin->setMinimum(kMinimum);
    }
    spin->setValue(value);
}

void ScalePropertyItem::setNoCrossing()
{
    QDoubleSpinBox *spin = ui->m_qsScale_ScaleProperty;
    const QSignalBlocker quiet(spin);
    // The special text shows at the minimum only, which lies below every
    // real percentage, so that no crossing can be mistaken for it.
    spin->setSpecialValueText(tr("无交点"));
    spin->setMinimum(kNoCrossing);
    spin->setValue(kNoCrossing);
}

bool ScalePropertyItem::hasCrossing() const
{
    return ui->m_qsScale_ScaleProperty->specialValueText().isEmpty();
}

void ScalePropertyItem::setEditable(bool editable)
{
    ui->m_qsScale_ScaleProperty->setEnabled(editable);
}

bool ScalePropertyItem::isEditable() const
{
    return ui->m_qsScale_ScaleProperty->isEnabled();
}

void ScalePropertyItem::setLockedHint(const QString &hint)
{
    ui->m_qlLocked_ScaleProperty->setText(hint);
    ui->m_qlLocked_ScaleProperty->setVisible(!hint.isEmpty());
    ui->m_qsScale_ScaleProperty->setToolTip(hint);
}

QString ScalePropertyItem::lockedHint() const
{
    return ui->m_qlLocked_ScaleProperty->text();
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
    // Only a number the user could have entered is reported.
    if (!hasCrossing() || !isEditable())
        return;
    Q_EMIT signal_OnScaleValueChanged(value);
}
