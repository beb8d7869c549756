#ifndef ITEMPROPERTYFRAMEFORM_H
#define ITEMPROPERTYFRAMEFORM_H

class QCheckBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QWidget;

// The property panel's widgets, top to bottom: the title, the element's
// name, the angle section,
// the frame that takes the crossing-ratio editors, the line width, which
// end of a ruler counts as 0 %, the length with its calibration, and the
// delete button.
class ItemPropertyFrameForm
{
public:
    void build(QWidget *panel);

    QFrame *m_qfTittle_ItemProperty = nullptr;
    QLabel *m_qlTittle_ItemProperty = nullptr;
    QFrame *m_qfName_ItemProperty = nullptr;
    QLabel *m_qlName_ItemProperty = nullptr;
    QLineEdit *m_leName_ItemProperty = nullptr;
    QFrame *m_qfProperty_ItemProperty = nullptr;
    // What an element built on others reads; an osteotomy plan's target and wedge.
    QFrame *m_qfReading_ItemProperty = nullptr;
    QLabel *m_qlReading_ItemProperty = nullptr;
    QFrame *m_qfPlan_ItemProperty = nullptr;
    QLabel *m_qlTarget_ItemProperty = nullptr;
    QDoubleSpinBox *m_qsTarget_ItemProperty = nullptr;
    QLabel *m_qlWarning_ItemProperty = nullptr;
    QLabel *m_qlPredicted_ItemProperty = nullptr;
    // A leg's analysis: each value against its norm, where a deviation
    // comes from and the advice.
    QFrame *m_qfAnalysis_ItemProperty = nullptr;
    QLabel *m_qlAnalysisValues_ItemProperty = nullptr;
    QLabel *m_qlAnalysisAdvice_ItemProperty = nullptr;
    QFrame *m_qfAnalysisLeg_ItemProperty = nullptr;
    QPushButton *m_btnAnalysisLeftLeg_ItemProperty = nullptr;
    QPushButton *m_btnAnalysisRightLeg_ItemProperty = nullptr;
    QFrame *m_qfLeg_ItemProperty = nullptr;
    QLabel *m_qlLeg_ItemProperty = nullptr;
    QPushButton *m_btnLeftLeg_ItemProperty = nullptr;
    QPushButton *m_btnRightLeg_ItemProperty = nullptr;
    QLabel *m_qlLegHint_ItemProperty = nullptr;
    QPushButton *m_btnReversePlateau_ItemProperty = nullptr;
    // The corrected leg drawn over the image, for a plan that reads.
    QCheckBox *m_cbSimulate_ItemProperty = nullptr;
    QLabel *m_qlAngle_ItemProperty = nullptr;
    QDoubleSpinBox *m_qsAngle_ItemProperty = nullptr;
    QLabel *m_qlSameLine_ItemProperty = nullptr;
    QFrame *m_qfSameLine_ItemProperty = nullptr;
    QFrame *m_qfScaleProperty_ItemProperty = nullptr;
    QFrame *m_qfViewProperty_ItemProperty = nullptr;
    QLabel *m_qfLineWidth_ItemProperty = nullptr;
    QSlider *m_qsLineWidth_ItemProperty = nullptr;
    QLabel *m_qlLineWidthValue_ItemProperty = nullptr;
    QCheckBox *m_cbAttached_ItemProperty = nullptr;
    QFrame *m_qfRuler_ItemProperty = nullptr;
    QLabel *m_qlRulerZero_ItemProperty = nullptr;
    QPushButton *m_btnReverse_ItemProperty = nullptr;
    QFrame *m_qfLength_ItemProperty = nullptr;
    QLabel *m_qlLength_ItemProperty = nullptr;
    QLabel *m_qlLengthValue_ItemProperty = nullptr;
    QLabel *m_qlLengthSource_ItemProperty = nullptr;
    QLabel *m_qlLengthHint_ItemProperty = nullptr;
    QLabel *m_qlRealLength_ItemProperty = nullptr;
    QDoubleSpinBox *m_qsRealLength_ItemProperty = nullptr;
    QPushButton *m_btnCalibrate_ItemProperty = nullptr;
    QFrame *m_qfOperate_ItemProperty = nullptr;
    QPushButton *m_btnDelete_ItemProperty = nullptr;

private:
    QFrame *buildTitle(QWidget *panel);
    QFrame *buildNameSection(QWidget *panel);
    QFrame *buildAngleSection(QWidget *panel);
    QFrame *buildReadingSection(QWidget *panel);
    QFrame *buildLineWidthSection(QWidget *panel);
    QFrame *buildRulerSection(QWidget *panel);
    QFrame *buildLengthSection(QWidget *panel);
    QFrame *buildDeleteSection(QWidget *panel);
};

#endif // ITEMPROPERTYFRAMEFORM_H
