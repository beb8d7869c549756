#ifndef ABOUTFRAMEFORM_H
#define ABOUTFRAMEFORM_H

class QHBoxLayout;
class QLabel;
class QSpacerItem;
class QVBoxLayout;
class QWidget;

// The About frame's form, built in code the way a designer form would be.
class Ui_AboutFrame
{
public:
    QVBoxLayout *verticalLayout_3;
    QVBoxLayout *verticalLayout;
    QHBoxLayout *horizontalLayout;
    QLabel *m_qlTittleCp_About;
    QLabel *m_qlCp_About;
    QHBoxLayout *horizontalLayout_2;
    QLabel *m_qlTittleName_About;
    QLabel *m_qlName_About;
    QHBoxLayout *horizontalLayout_3;
    QLabel *m_qlTittleContent_About;
    QLabel *m_qlContent_About;
    QSpacerItem *verticalSpacer;
    QVBoxLayout *verticalLayout_2;
    QLabel *m_qlTittleAbout_About;
    QLabel *m_qlTittleCopyright_About;

    void setupUi(QWidget *AboutFrame);
    void retranslateUi(QWidget *AboutFrame);
};

#endif // ABOUTFRAMEFORM_H
