#ifndef SCALEPROPERTYITEMFORM_H
#define SCALEPROPERTYITEMFORM_H

class QDoubleSpinBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QRadioButton;
class QWidget;

// The crossing-ratio editor's form, built in code the way a designer form would be.
class Ui_ScalePropertyItem
{
public:
    QGridLayout *gridLayout;
    QLabel *m_qlName_ScaleProperty;
    QDoubleSpinBox *m_qsScale_ScaleProperty;
    QLabel *m_qlPoint_ScaleProperty;
    QFrame *m_qfUnmoving_ScaleProperty;
    QHBoxLayout *horizontalLayout;
    QRadioButton *m_qrStart_ScaleProperty;
    QRadioButton *m_qrStop_ScaleProperty;

    void setupUi(QWidget *ScalePropertyItem);
    void retranslateUi(QWidget *ScalePropertyItem);
};

#endif // SCALEPROPERTYITEMFORM_H
