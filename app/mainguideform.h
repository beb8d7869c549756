#ifndef MAINGUIDEFORM_H
#define MAINGUIDEFORM_H

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;
class QWidget;

// The main window's form, built in code the way a designer form would be.
class Ui_MainGuide
{
public:
    QVBoxLayout *verticalLayout;
    QFrame *m_qfTittle_MainGuide;
    QHBoxLayout *horizontalLayout_2;
    QLabel *m_qlTittleIcon_MainGuide;
    QLabel *m_qlTittle_MainGuide;
    QSpacerItem *horizontalSpacer;
    QPushButton *m_btnMin_MainGuide;
    QPushButton *m_btnMax_MainGuide;
    QPushButton *m_btnClose_MainGuide;
    QFrame *m_qfMenu_MainGuide;
    QFrame *m_qfOperate_MainGuide;
    QHBoxLayout *horizontalLayout_3;
    QFrame *m_qfHistory_MainGuide;
    QFrame *m_qfOperation_MainGuide;
    QFrame *m_qfProperty_MainGuide;
    QFrame *m_qfStatus_MainGuide;
    QHBoxLayout *horizontalLayout;
    QLabel *m_qlStatus_MainGuide;
    QSpacerItem *horizontalSpacer_2;
    QLabel *m_qlCurPosInfo_MainGuide;

    void setupUi(QWidget *MainGuide);
    void retranslateUi(QWidget *MainGuide);
};

#endif // MAINGUIDEFORM_H
