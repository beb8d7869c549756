/*
 * Builds the crossing-ratio editor's widgets on a two-column grid, captions left and controls
 * right, and sets their starting state. ScalePropertyItem calls build() once in its constructor,
 * before it touches a member, and then reads and changes the widgets through the public pointers.
 * The editor owns them as their parent.
 */
#include "panels/scalepropertyitemform.h"

#include "chrome/formhelpers.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

using FormHelpers::captionLabel;
using FormHelpers::create;

void ScalePropertyItemForm::build(QWidget *editor)
{
    FormHelpers::setUpForm(editor, "ScalePropertyItem", 400, 74, QStringLiteral("Form"));

    auto *grid = FormHelpers::spacedLayout<QGridLayout>(editor, "gridLayout", 12, { 12, 12, 0, 12 });
    m_qlName_ScaleProperty = captionLabel(editor, "m_qlName_ScaleProperty", QStringLiteral("交点占比:"));
    grid->addWidget(m_qlName_ScaleProperty, 0, 0);
    // Zero is the minimum that setScaleValue() restores after setNoCrossing() has lowered it to
    // -1, so the two must stay equal.
    m_qsScale_ScaleProperty = FormHelpers::decimalBox(editor, "m_qsScale_ScaleProperty", 0.0, 100.0, 2);
    m_qsScale_ScaleProperty->setSuffix(QStringLiteral("%"));
    grid->addWidget(m_qsScale_ScaleProperty, 0, 1);
    m_qlPoint_ScaleProperty = captionLabel(editor, "m_qlPoint_ScaleProperty", QStringLiteral("不动点:"));
    grid->addWidget(m_qlPoint_ScaleProperty, 1, 0);
    grid->addWidget(buildFixedEndChoice(editor), 1, 1);
    m_qlLocked_ScaleProperty = FormHelpers::label(editor, "m_qlLocked_ScaleProperty", QString());
    m_qlLocked_ScaleProperty->setWordWrap(true);
    m_qlLocked_ScaleProperty->setStyleSheet(QStringLiteral("color: #9A9A9A;"));
    m_qlLocked_ScaleProperty->hide();
    // Spans both columns below the choice; while hidden, the hint takes up no height.
    grid->addWidget(m_qlLocked_ScaleProperty, 2, 0, 1, 2);
}

QFrame *ScalePropertyItemForm::buildFixedEndChoice(QWidget *editor)
{
    m_qfUnmoving_ScaleProperty = FormHelpers::styledFrame(editor, "m_qfUnmoving_ScaleProperty");
    auto *layout = FormHelpers::spacedLayout<QHBoxLayout>(m_qfUnmoving_ScaleProperty, "horizontalLayout", 12, {});
    m_qrStart_ScaleProperty = create<QRadioButton>(m_qfUnmoving_ScaleProperty, "m_qrStart_ScaleProperty");
    m_qrStart_ScaleProperty->setText(QStringLiteral("起点"));
    // One end is chosen from the start, so fixedPoint() begins at 0. Radio buttons with the same
    // parent exclude each other, which is why both belong to this frame.
    m_qrStart_ScaleProperty->setChecked(true);
    layout->addWidget(m_qrStart_ScaleProperty);
    m_qrStop_ScaleProperty = create<QRadioButton>(m_qfUnmoving_ScaleProperty, "m_qrStop_ScaleProperty");
    m_qrStop_ScaleProperty->setText(QStringLiteral("终点"));
    layout->addWidget(m_qrStop_ScaleProperty);
    return m_qfUnmoving_ScaleProperty;
}
