/*
 * Creates the property panel's widgets, lays them out and sets their texts, ranges and first
 * values; no signal is connected here. build() is meant to run once, on a panel that has no layout
 * yet, and until then the member pointers are null. It stacks the frames that the section builders
 * return, while each builder leaves its widgets in the public members, through which they can be
 * filled, shown and hidden later. The widgets are children of the panel or of its frames, so Qt
 * deletes them with it; the form frees nothing, and its pointers must not be used once the panel
 * is gone.
 */
#include "panels/itempropertyframeform.h"

#include "chrome/formhelpers.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

using FormHelpers::spacedLayout;
using FormHelpers::captionLabel;
using FormHelpers::captionRow;
using FormHelpers::create;
using FormHelpers::nested;
using FormHelpers::styledFrame;

namespace {
// The sections share one inner layout: rows 12 px apart, 12 px in from
// every side, so that values and buttons keep clear of the panel's edge.
QVBoxLayout *sectionLayout(QFrame *section, const char *name)
{
    return spacedLayout<QVBoxLayout>(section, name, 12, { 12, 12, 12, 12 });
}
} // namespace

// The order of the calls is the order on screen. The outer layout adds no spacing, because
// sections made with sectionLayout() bring their own: between the contents of two such neighbours
// lie 12 px from the upper one and 12 px from the lower one, 24 px together. A hidden section
// therefore leaves no gap behind.
void ItemPropertyFrameForm::build(QWidget *panel)
{
    FormHelpers::setUpForm(panel, "ItemPropertyFrame", 310, 684, QStringLiteral("Form"));

    auto *layout = spacedLayout<QVBoxLayout>(panel, "verticalLayout", 0, {});
    layout->addWidget(buildTitle(panel));
    layout->addWidget(buildNameSection(panel));
    layout->addWidget(buildAngleSection(panel));
    layout->addWidget(buildReadingSection(panel));
    // Nothing is put into this frame here; it only keeps the place between the reading and the
    // line width for the ratio editors.
    m_qfScaleProperty_ItemProperty = styledFrame(panel, "m_qfScaleProperty_ItemProperty");
    layout->addWidget(m_qfScaleProperty_ItemProperty);
    layout->addWidget(buildLineWidthSection(panel));
    layout->addWidget(buildRulerSection(panel));
    layout->addWidget(buildLengthSection(panel));
    layout->addWidget(buildDeleteSection(panel));
    // Takes up whatever height the sections leave, so that they stay together at the top when some
    // are hidden. Its policy lets it shrink as well as grow, so the 579 is a preferred height and
    // does not force the panel to be that tall.
    layout->addItem(new QSpacerItem(20, 579, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// The title strip keeps its 36 px however tall the panel gets; only the left side has a margin, so
// the text does not touch the edge.
QFrame *ItemPropertyFrameForm::buildTitle(QWidget *panel)
{
    m_qfTittle_ItemProperty = styledFrame(panel, "m_qfTittle_ItemProperty");
    m_qfTittle_ItemProperty->setFixedHeight(36);
    auto *layout = spacedLayout<QHBoxLayout>(m_qfTittle_ItemProperty, "horizontalLayout", -1, { 6, 0, 0, 0 });
    m_qlTittle_ItemProperty = FormHelpers::label(m_qfTittle_ItemProperty, "m_qlTittle_ItemProperty",
                                                 QStringLiteral("属性"));
    layout->addWidget(m_qlTittle_ItemProperty);
    return m_qfTittle_ItemProperty;
}

// What the user calls the element: shown in the record, beside it on the
// canvas, in the table and the print.
QFrame *ItemPropertyFrameForm::buildNameSection(QWidget *panel)
{
    QFrame *section = m_qfName_ItemProperty = styledFrame(panel, "m_qfName_ItemProperty");
    auto *layout = sectionLayout(section, "verticalLayout_7");
    m_qlName_ItemProperty = captionLabel(section, "m_qlName_ItemProperty", QStringLiteral("名称"));
    m_leName_ItemProperty = create<QLineEdit>(section, "m_leName_ItemProperty");
    // The limit holds for text set from code as well as for typing: QLineEdit cuts a longer name
    // to its first 64 characters.
    m_leName_ItemProperty->setMaxLength(64);
    // A dynamic property that a style sheet can select on. It is set before the box is first
    // shown; changed later, it would need the style to be applied again.
    m_leName_ItemProperty->setProperty("IsNameEdit", true);
    layout->addLayout(captionRow("horizontalLayout_9", m_qlName_ItemProperty, m_leName_ItemProperty, 1));
    return section;
}

// Two rows: the angle box, and a place for the equal-sides switch.
QFrame *ItemPropertyFrameForm::buildAngleSection(QWidget *panel)
{
    QFrame *section = m_qfProperty_ItemProperty = styledFrame(panel, "m_qfProperty_ItemProperty");
    auto *layout = sectionLayout(section, "verticalLayout_2");

    m_qlAngle_ItemProperty = captionLabel(section, "m_qlAngle_ItemProperty", QStringLiteral("角度:"));
    // The box clamps and does not wrap a value set from code: -30 shows as 0.0 and 400 as 360.0,
    // so an angle has to be brought into 0 to 360 first. It also rounds to one decimal, so value()
    // may differ slightly from what was set.
    m_qsAngle_ItemProperty = FormHelpers::decimalBox(section, "m_qsAngle_ItemProperty", 0.0, 360.0, 1);
    m_qsAngle_ItemProperty->setSuffix(QStringLiteral("°"));
    layout->addLayout(captionRow("horizontalLayout_2", m_qlAngle_ItemProperty, m_qsAngle_ItemProperty));

    m_qlSameLine_ItemProperty = captionLabel(section, "m_qlSameLine_ItemProperty", QStringLiteral("等边:"));
    // The form makes no control for equal sides, only this empty frame beside the caption, into
    // which the switch has to be put.
    m_qfSameLine_ItemProperty = styledFrame(section, "m_qfSameLine_ItemProperty");
    layout->addLayout(captionRow("horizontalLayout_3", m_qlSameLine_ItemProperty, m_qfSameLine_ItemProperty));
    return section;
}

// What an element built on others reads, and an osteotomy plan's choices.
QFrame *ItemPropertyFrameForm::buildReadingSection(QWidget *panel)
{
    // From top to bottom: the plan's choices, the plain reading, the prediction, the warning and a
    // leg's analysis. The plan and the analysis have frames of their own, so that one call shows
    // or hides the whole block. The plan's frame and the reading start out not hidden and appear
    // with the section unless they are hidden first.
    QFrame *section = m_qfReading_ItemProperty = styledFrame(panel, "m_qfReading_ItemProperty");
    auto *layout = sectionLayout(section, "verticalLayout_8");
    m_qfPlan_ItemProperty = styledFrame(section, "m_qfPlan_ItemProperty");
    // No margins here: the frame lies inside a section that is already 12 px in from the edge, and
    // margins of its own would indent the plan's rows further than the reading below them.
    auto *plan = spacedLayout<QVBoxLayout>(m_qfPlan_ItemProperty, "verticalLayout_9", 12, {});
    m_qlTarget_ItemProperty = captionLabel(m_qfPlan_ItemProperty, "m_qlTarget_ItemProperty", QStringLiteral("目标比例:"));
    m_qsTarget_ItemProperty = FormHelpers::decimalBox(m_qfPlan_ItemProperty, "m_qsTarget_ItemProperty", 0.0, 100.0, 1);
    m_qsTarget_ItemProperty->setSuffix(QStringLiteral(" %"));
    plan->addLayout(captionRow("horizontalLayout_10", m_qlTarget_ItemProperty, m_qsTarget_ItemProperty));
    // Which leg, when the image's file does not say: asked once, here.
    m_qfLeg_ItemProperty = styledFrame(m_qfPlan_ItemProperty, "m_qfLeg_ItemProperty");
    // The caption and both buttons share this frame, so the question can disappear as a whole
    // while the target above it stays.
    auto *legs = spacedLayout<QHBoxLayout>(m_qfLeg_ItemProperty, "horizontalLayout_11", 12, {});
    m_qlLeg_ItemProperty = captionLabel(m_qfLeg_ItemProperty, "m_qlLeg_ItemProperty", QStringLiteral("哪条腿:"));
    legs->addWidget(m_qlLeg_ItemProperty);
    m_btnLeftLeg_ItemProperty = create<QPushButton>(m_qfLeg_ItemProperty, "m_btnLeftLeg_ItemProperty");
    m_btnLeftLeg_ItemProperty->setText(QStringLiteral("左腿"));
    // Neither button starts out checked, which leaves the question unanswered. No button group
    // ties the two together, so Qt does not release one when the other is pressed: code that
    // handles a click or shows an answer has to set both.
    m_btnLeftLeg_ItemProperty->setCheckable(true);
    m_btnLeftLeg_ItemProperty->setMinimumSize(56, 30);
    legs->addWidget(m_btnLeftLeg_ItemProperty);
    m_btnRightLeg_ItemProperty = create<QPushButton>(m_qfLeg_ItemProperty, "m_btnRightLeg_ItemProperty");
    m_btnRightLeg_ItemProperty->setText(QStringLiteral("右腿"));
    m_btnRightLeg_ItemProperty->setCheckable(true);
    m_btnRightLeg_ItemProperty->setMinimumSize(56, 30);
    legs->addWidget(m_btnRightLeg_ItemProperty);
    plan->addWidget(m_qfLeg_ItemProperty);
    // The image's sides as the answer takes them.
    m_qlLegHint_ItemProperty = FormHelpers::label(m_qfPlan_ItemProperty, "m_qlLegHint_ItemProperty", QString());
    // Without wrapping, a label asks for the width of its longest line, and a long hint would push
    // the narrow panel wider.
    m_qlLegHint_ItemProperty->setWordWrap(true);
    plan->addWidget(m_qlLegHint_ItemProperty);
    // A plateau ruler counting from its lateral end, turned round in one click.
    m_btnReversePlateau_ItemProperty = create<QPushButton>(m_qfPlan_ItemProperty, "m_btnReversePlateau_ItemProperty");
    m_btnReversePlateau_ItemProperty->setText(QStringLiteral("反向"));
    m_btnReversePlateau_ItemProperty->setMinimumSize(56, 30);
    plan->addWidget(m_btnReversePlateau_ItemProperty);
    // Last in the plan's section: the corrected leg, simulated.
    m_cbSimulate_ItemProperty = create<QCheckBox>(m_qfPlan_ItemProperty, "m_cbSimulate_ItemProperty");
    m_cbSimulate_ItemProperty->setText(QStringLiteral("模拟矫正"));
    // A child hidden explicitly stays hidden when its parent is shown: showing the plan's frame
    // does not bring this box out, it needs its own show(). The same goes for the other widgets
    // hidden while the form is built.
    m_cbSimulate_ItemProperty->hide();
    plan->addWidget(m_cbSimulate_ItemProperty);
    layout->addWidget(m_qfPlan_ItemProperty);
    m_qlReading_ItemProperty = FormHelpers::label(section, "m_qlReading_ItemProperty", QString());
    m_qlReading_ItemProperty->setWordWrap(true);
    m_qlReading_ItemProperty->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_qlReading_ItemProperty);
    // What a plan on a leg's analysis predicts, each value in its norm's
    // colour; hidden for every other plan and kind.
    m_qlPredicted_ItemProperty = FormHelpers::label(section, "m_qlPredicted_ItemProperty", QString());
    m_qlPredicted_ItemProperty->setWordWrap(true);
    // Rich text is fixed instead of left to QLabel's guess, so the colour markup is always
    // interpreted. Text put in here must follow the markup's rules: a literal "<" or "&" has to be
    // escaped, and a plain newline does not break the line.
    m_qlPredicted_ItemProperty->setTextFormat(Qt::RichText);
    m_qlPredicted_ItemProperty->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_qlPredicted_ItemProperty->hide();
    layout->addWidget(m_qlPredicted_ItemProperty);
    // What the plan warns of, in the status line's warning colour.
    m_qlWarning_ItemProperty = FormHelpers::label(section, "m_qlWarning_ItemProperty", QString());
    m_qlWarning_ItemProperty->setWordWrap(true);
    m_qlWarning_ItemProperty->setStyleSheet(QStringLiteral("color: #FF4600;"));
    m_qlWarning_ItemProperty->hide();
    layout->addWidget(m_qlWarning_ItemProperty);
    // A leg's analysis, below what every derived element reads; hidden for
    // every other kind, so their panels stay as they were.
    m_qfAnalysis_ItemProperty = styledFrame(section, "m_qfAnalysis_ItemProperty");
    // The values and the advice stand 8 px apart, closer than the 12 px between rows elsewhere, so
    // that they read as one block.
    auto *analysis = spacedLayout<QVBoxLayout>(m_qfAnalysis_ItemProperty, "verticalLayout_12", 8, {});
    // Which leg, when the image's file does not say: as an osteotomy plan asks.
    m_qfAnalysisLeg_ItemProperty = styledFrame(m_qfAnalysis_ItemProperty, "m_qfAnalysisLeg_ItemProperty");
    // A second pair of buttons, since a widget can have only one parent: the plan's pair lives in
    // the plan's frame and vanishes with it. Here too nothing makes the two exclusive, so both
    // have to be set together.
    auto *analysisLegs = spacedLayout<QHBoxLayout>(m_qfAnalysisLeg_ItemProperty, "horizontalLayout_13", 12, {});
    // This caption is kept in no member because its text stays fixed; its frame owns it.
    analysisLegs->addWidget(captionLabel(m_qfAnalysisLeg_ItemProperty, "m_qlAnalysisLeg_ItemProperty", QStringLiteral("哪条腿:")));
    m_btnAnalysisLeftLeg_ItemProperty = create<QPushButton>(m_qfAnalysisLeg_ItemProperty, "m_btnAnalysisLeftLeg_ItemProperty");
    m_btnAnalysisLeftLeg_ItemProperty->setText(QStringLiteral("左腿"));
    m_btnAnalysisLeftLeg_ItemProperty->setCheckable(true);
    m_btnAnalysisLeftLeg_ItemProperty->setMinimumSize(56, 30);
    analysisLegs->addWidget(m_btnAnalysisLeftLeg_ItemProperty);
    m_btnAnalysisRightLeg_ItemProperty = create<QPushButton>(m_qfAnalysisLeg_ItemProperty, "m_btnAnalysisRightLeg_ItemProperty");
    m_btnAnalysisRightLeg_ItemProperty->setText(QStringLiteral("右腿"));
    m_btnAnalysisRightLeg_ItemProperty->setCheckable(true);
    m_btnAnalysisRightLeg_ItemProperty->setMinimumSize(56, 30);
    analysisLegs->addWidget(m_btnAnalysisRightLeg_ItemProperty);
    analysis->addWidget(m_qfAnalysisLeg_ItemProperty);
    m_qlAnalysisValues_ItemProperty = FormHelpers::label(m_qfAnalysis_ItemProperty, "m_qlAnalysisValues_ItemProperty", QString());
    m_qlAnalysisValues_ItemProperty->setWordWrap(true);
    m_qlAnalysisValues_ItemProperty->setTextFormat(Qt::RichText);
    m_qlAnalysisValues_ItemProperty->setTextInteractionFlags(Qt::TextSelectableByMouse);
    analysis->addWidget(m_qlAnalysisValues_ItemProperty);
    m_qlAnalysisAdvice_ItemProperty = FormHelpers::label(m_qfAnalysis_ItemProperty, "m_qlAnalysisAdvice_ItemProperty", QString());
    m_qlAnalysisAdvice_ItemProperty->setWordWrap(true);
    m_qlAnalysisAdvice_ItemProperty->setTextInteractionFlags(Qt::TextSelectableByMouse);
    analysis->addWidget(m_qlAnalysisAdvice_ItemProperty);
    // Only the frame is hidden, not the labels inside, so showing the frame brings out the values
    // and the advice together.
    m_qfAnalysis_ItemProperty->hide();
    layout->addWidget(m_qfAnalysis_ItemProperty);
    return section;
}

// The slider with its value in words, and below it the attachment box.
QFrame *ItemPropertyFrameForm::buildLineWidthSection(QWidget *panel)
{
    QFrame *section = m_qfViewProperty_ItemProperty = styledFrame(panel, "m_qfViewProperty_ItemProperty");
    // Zero means no explicit minimum, so the section can get as small as its layout allows.
    section->setMinimumSize(0, 0);
    auto *layout = sectionLayout(section, "verticalLayout_4");

    m_qfLineWidth_ItemProperty = captionLabel(section, "m_qfLineWidth_ItemProperty", QStringLiteral("线条宽度:"));
    m_qsLineWidth_ItemProperty = create<QSlider>(section, "m_qsLineWidth_ItemProperty");
    m_qsLineWidth_ItemProperty->setOrientation(Qt::Horizontal);
    m_qsLineWidth_ItemProperty->setRange(1, 6);
    // With QSlider's default page step of 10, a click on the track or Page Up would jump from 3
    // straight to 6; with 1 it goes to 4.
    m_qsLineWidth_ItemProperty->setPageStep(1);
    // Must agree with the "3像素" given to the label below: nothing here links the two, so a new
    // first width has to be changed in both places.
    m_qsLineWidth_ItemProperty->setValue(3);
    auto *widthRow = captionRow("horizontalLayout_4", m_qfLineWidth_ItemProperty, m_qsLineWidth_ItemProperty);
    m_qlLineWidthValue_ItemProperty = FormHelpers::label(section, "m_qlLineWidthValue_ItemProperty",
                                                         QStringLiteral("3像素"));
    // Added to the row that captionRow() returned, so the number stands to the right of the
    // slider.
    widthRow->addWidget(m_qlLineWidthValue_ItemProperty);
    layout->addLayout(widthRow);
    // A line whose ends hang on landmarks: unticked, it is free of them.
    // Shown only for such a line, so that every other panel stays as it was.
    m_cbAttached_ItemProperty = create<QCheckBox>(section, "m_cbAttached_ItemProperty");
    m_cbAttached_ItemProperty->setText(QStringLiteral("附着于标志点"));
    m_cbAttached_ItemProperty->hide();
    layout->addWidget(m_cbAttached_ItemProperty);
    return section;
}

// A ruler's crossing ratios count from the end marked "0"; the button
// moves the mark to the other end.
QFrame *ItemPropertyFrameForm::buildRulerSection(QWidget *panel)
{
    QFrame *section = m_qfRuler_ItemProperty = styledFrame(panel, "m_qfRuler_ItemProperty");
    auto *layout = sectionLayout(section, "verticalLayout_6");
    m_qlRulerZero_ItemProperty = captionLabel(section, "m_qlRulerZero_ItemProperty", QStringLiteral("比例起点:"));
    m_btnReverse_ItemProperty = create<QPushButton>(section, "m_btnReverse_ItemProperty");
    m_btnReverse_ItemProperty->setText(QStringLiteral("反向"));
    m_btnReverse_ItemProperty->setMinimumSize(56, 30);
    auto *row = captionRow("horizontalLayout_8", m_qlRulerZero_ItemProperty, m_btnReverse_ItemProperty);
    // The stretch comes last and takes the spare width, which keeps the button at its own size
    // next to the caption.
    row->addStretch(1);
    layout->addLayout(row);
    return section;
}

// The length of a line or a scale line, and the calibration on it.
QFrame *ItemPropertyFrameForm::buildLengthSection(QWidget *panel)
{
    QFrame *section = m_qfLength_ItemProperty = styledFrame(panel, "m_qfLength_ItemProperty");
    auto *layout = sectionLayout(section, "verticalLayout_5");

    m_qlLength_ItemProperty = captionLabel(section, "m_qlLength_ItemProperty", QStringLiteral("长度："));
    // Stays empty until a length is written into it.
    m_qlLengthValue_ItemProperty = create<QLabel>(section, "m_qlLengthValue_ItemProperty");
    layout->addLayout(captionRow("horizontalLayout_5", m_qlLength_ItemProperty, m_qlLengthValue_ItemProperty));
    // Where the millimetres come from, under the number.
    m_qlLengthSource_ItemProperty = create<QLabel>(section, "m_qlLengthSource_ItemProperty");
    m_qlLengthSource_ItemProperty->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_qlLengthSource_ItemProperty->setWordWrap(true);
    layout->addWidget(m_qlLengthSource_ItemProperty);
    // A projection's magnification that nothing corrected, in amber.
    m_qlLengthHint_ItemProperty = create<QLabel>(section, "m_qlLengthHint_ItemProperty");
    m_qlLengthHint_ItemProperty->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_qlLengthHint_ItemProperty->setWordWrap(true);
    m_qlLengthHint_ItemProperty->hide();
    layout->addWidget(m_qlLengthHint_ItemProperty);

    m_qlRealLength_ItemProperty = captionLabel(section, "m_qlRealLength_ItemProperty", QStringLiteral("实际长度"));
    // The range begins above zero, so a calibration cannot be given a length of 0 mm: setting 0
    // from code yields 0.1.
    m_qsRealLength_ItemProperty = FormHelpers::decimalBox(section, "m_qsRealLength_ItemProperty", 0.1, 2000.0, 1);
    // Just a first suggestion: the box always holds a number, so calibrating without typing
    // anything uses 25.0 mm.
    m_qsRealLength_ItemProperty->setValue(25.0);
    m_qsRealLength_ItemProperty->setSuffix(QStringLiteral(" 毫米"));
    layout->addLayout(
        captionRow("horizontalLayout_6", m_qlRealLength_ItemProperty, m_qsRealLength_ItemProperty, 1));

    // The button gets a row of its own: beside the caption and the box it
    // would squeeze the millimetres out of sight in the narrow panel.
    auto *buttonRow = nested<QHBoxLayout>("horizontalLayout_7");
    // Placed before the button, the stretch pushes it to the right edge; in the ruler's row it
    // comes after and does the opposite.
    buttonRow->addStretch(1);
    m_btnCalibrate_ItemProperty = create<QPushButton>(section, "m_btnCalibrate_ItemProperty");
    m_btnCalibrate_ItemProperty->setText(QStringLiteral("标定"));
    m_btnCalibrate_ItemProperty->setMinimumSize(56, 30);
    buttonRow->addWidget(m_btnCalibrate_ItemProperty);
    layout->addLayout(buttonRow);
    return section;
}

// The last section, directly above the stretch that fills the rest of the panel.
QFrame *ItemPropertyFrameForm::buildDeleteSection(QWidget *panel)
{
    m_qfOperate_ItemProperty = styledFrame(panel, "m_qfOperate_ItemProperty");
    // The same spacing and margins as sectionLayout() gives, written out here, so a change to the
    // one has to be repeated in the other.
    auto *layout = spacedLayout<QVBoxLayout>(m_qfOperate_ItemProperty, "verticalLayout_3", 12, { 12, 12, 12, 12 });
    m_btnDelete_ItemProperty = create<QPushButton>(m_qfOperate_ItemProperty, "m_btnDelete_ItemProperty");
    m_btnDelete_ItemProperty->setText(QStringLiteral("删   除"));
    m_btnDelete_ItemProperty->setFixedHeight(36);
    layout->addWidget(m_btnDelete_ItemProperty);
    return m_qfOperate_ItemProperty;
}
