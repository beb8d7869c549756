#ifndef MAINGUIDEFORM_H
#define MAINGUIDEFORM_H

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

// The main window's widgets, top to bottom: the title bar, the frame that
// takes the menu bar, the record / canvas / property frames side by side and
// the status bar. The window fills the empty frames with its panels.
class MainGuideForm
{
public:
    void build(QWidget *window);

    QFrame *m_qfTittle_MainGuide = nullptr;
    QLabel *m_qlTittleIcon_MainGuide = nullptr;
    QLabel *m_qlTittle_MainGuide = nullptr;
    QPushButton *m_btnMin_MainGuide = nullptr;
    QPushButton *m_btnMax_MainGuide = nullptr;
    QPushButton *m_btnClose_MainGuide = nullptr;
    QFrame *m_qfMenu_MainGuide = nullptr;
    QFrame *m_qfOperate_MainGuide = nullptr;
    QFrame *m_qfHistory_MainGuide = nullptr;
    QFrame *m_qfOperation_MainGuide = nullptr;
    QFrame *m_qfProperty_MainGuide = nullptr;
    QFrame *m_qfStatus_MainGuide = nullptr;
    QLabel *m_qlStatus_MainGuide = nullptr;
    QLabel *m_qlCurPosInfo_MainGuide = nullptr;

private:
    QFrame *buildTitleBar(QWidget *window);
    QFrame *buildMenuFrame(QWidget *window);
    QFrame *buildWorkArea(QWidget *window);
    QFrame *buildStatusBar(QWidget *window);
};

#endif // MAINGUIDEFORM_H
