#ifndef SCALEPROPERTYITEMFORM_H
#define SCALEPROPERTYITEMFORM_H

class QDoubleSpinBox;
class QFrame;
class QLabel;
class QRadioButton;
class QWidget;

// The crossing-ratio editor's widgets: the ratio box on the first row, the
// choice of the end that stays put on the second.
class ScalePropertyItemForm
{
public:
    void build(QWidget *editor);

    QLabel *m_qlName_ScaleProperty = nullptr;
    QDoubleSpinBox *m_qsScale_ScaleProperty = nullptr;
    QLabel *m_qlPoint_ScaleProperty = nullptr;
    QFrame *m_qfUnmoving_ScaleProperty = nullptr;
    QRadioButton *m_qrStart_ScaleProperty = nullptr;
    QRadioButton *m_qrStop_ScaleProperty = nullptr;
    // Why the ratio cannot be typed, when something else decides it.
    QLabel *m_qlLocked_ScaleProperty = nullptr;

private:
    QFrame *buildFixedEndChoice(QWidget *editor);
};

#endif // SCALEPROPERTYITEMFORM_H
