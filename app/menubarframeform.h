#ifndef MENUBARFRAMEFORM_H
#define MENUBARFRAMEFORM_H

class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// The menu bar's form, built in code the way a designer form would be.
class Ui_MenuBarFrame
{
public:
    QHBoxLayout *horizontalLayout;
    QPushButton *m_btnOpen_MenuBar;
    QPushButton *m_btnClear_MenuBar;
    QPushButton *m_btnAbout_MenuBar;
    QPushButton *m_btnHelp_MenuBar;
    QLabel *m_qlDevideLine_MenuBar;
    QFrame *m_qfOperate_MenuBar;
    QGridLayout *gridLayout_2;
    QPushButton *m_btnPrevious_MenuBar;
    QPushButton *m_btnSubsequent_MenuBar;
    QLabel *m_qlDevideLine_MenuBar2;
    QFrame *m_qfShowOperate_MenuBar;
    QGridLayout *gridLayout;
    QPushButton *m_btnLine_MenuBar;
    QPushButton *m_btnCircleLine_MenuBar;
    QPushButton *m_btnAngle_MenuBar;
    QPushButton *m_btnScaleLine_MenuBar;

    void setupUi(QWidget *MenuBarFrame);
    void retranslateUi(QWidget *MenuBarFrame);
};

#endif // MENUBARFRAMEFORM_H
