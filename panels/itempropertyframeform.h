#ifndef ITEMPROPERTYFRAMEFORM_H
#define ITEMPROPERTYFRAMEFORM_H

class QDoubleSpinBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSlider;
class QSpacerItem;
class QVBoxLayout;
class QWidget;

// The property panel's form, built in code the way a designer form would be.
class Ui_ItemPropertyFrame
{
public:
    QVBoxLayout *verticalLayout;
    QFrame *m_qfTittle_ItemProperty;
    QHBoxLayout *horizontalLayout;
    QLabel *m_qlTittle_ItemProperty;
    QFrame *m_qfProperty_ItemProperty;
    QVBoxLayout *verticalLayout_2;
    QHBoxLayout *horizontalLayout_2;
    QLabel *m_qlAngle_ItemProperty;
    QDoubleSpinBox *m_qsAngle_ItemProperty;
    QHBoxLayout *horizontalLayout_3;
    QLabel *m_qlSameLine_ItemProperty;
    QFrame *m_qfSameLine_ItemProperty;
    QFrame *m_qfScaleProperty_ItemProperty;
    QFrame *m_qfViewProperty_ItemProperty;
    QVBoxLayout *verticalLayout_4;
    QHBoxLayout *horizontalLayout_4;
    QLabel *m_qfLineWidth_ItemProperty;
    QSlider *m_qsLineWidth_ItemProperty;
    QLabel *m_qlLineWidthValue_ItemProperty;
    QFrame *m_qfLength_ItemProperty;
    QVBoxLayout *verticalLayout_5;
    QHBoxLayout *horizontalLayout_5;
    QLabel *m_qlLength_ItemProperty;
    QLabel *m_qlLengthValue_ItemProperty;
    QHBoxLayout *horizontalLayout_6;
    QHBoxLayout *horizontalLayout_7;
    QLabel *m_qlRealLength_ItemProperty;
    QDoubleSpinBox *m_qsRealLength_ItemProperty;
    QPushButton *m_btnCalibrate_ItemProperty;
    QFrame *m_qfOperate_ItemProperty;
    QVBoxLayout *verticalLayout_3;
    QPushButton *m_btnDelete_ItemProperty;
    QSpacerItem *verticalSpacer;

    void setupUi(QWidget *ItemPropertyFrame);
    void retranslateUi(QWidget *ItemPropertyFrame);
};

#endif // ITEMPROPERTYFRAMEFORM_H
