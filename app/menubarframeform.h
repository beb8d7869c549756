#ifndef MENUBARFRAMEFORM_H
#define MENUBARFRAMEFORM_H

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

// The menu bar's widgets, left to right: open, clear, save, about and help, a
// divider, the (hidden) previous / next pair, a divider and the four
// drawing tools in a two-by-two grid.
class MenuBarFrameForm
{
public:
    void build(QWidget *bar);

    QPushButton *m_btnOpen_MenuBar = nullptr;
    QPushButton *m_btnClear_MenuBar = nullptr;
    QPushButton *m_btnSave_MenuBar = nullptr;
    QPushButton *m_btnAbout_MenuBar = nullptr;
    QPushButton *m_btnHelp_MenuBar = nullptr;
    QLabel *m_qlDevideLine_MenuBar = nullptr;
    QFrame *m_qfOperate_MenuBar = nullptr;
    QPushButton *m_btnPrevious_MenuBar = nullptr;
    QPushButton *m_btnSubsequent_MenuBar = nullptr;
    QLabel *m_qlDevideLine_MenuBar2 = nullptr;
    QFrame *m_qfShowOperate_MenuBar = nullptr;
    QPushButton *m_btnLine_MenuBar = nullptr;
    QPushButton *m_btnCircleLine_MenuBar = nullptr;
    QPushButton *m_btnAngle_MenuBar = nullptr;
    QPushButton *m_btnScaleLine_MenuBar = nullptr;
    // The planning tools, a second group beside the first.
    QFrame *m_qfPlanTools_MenuBar = nullptr;
    QPushButton *m_btnThreePoint_MenuBar = nullptr;
    QPushButton *m_btnMidpoint_MenuBar = nullptr;
    QPushButton *m_btnLinesAngle_MenuBar = nullptr;
    QPushButton *m_btnOsteotomy_MenuBar = nullptr;
    QPushButton *m_btnLegAnalysis_MenuBar = nullptr;

private:
    QFrame *buildStepButtons(QWidget *bar);
    QFrame *buildTools(QWidget *bar);
    QFrame *buildPlanTools(QWidget *bar);
};

#endif // MENUBARFRAMEFORM_H
