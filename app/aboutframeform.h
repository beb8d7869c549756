#ifndef ABOUTFRAMEFORM_H
#define ABOUTFRAMEFORM_H

class QLabel;
class QVBoxLayout;
class QWidget;

// The About window's widgets: three caption / value rows, then the support
// and copyright lines centred at the bottom.
class AboutFrameForm
{
public:
    void build(QWidget *frame);

    QLabel *m_qlTittleCp_About = nullptr;
    QLabel *m_qlCp_About = nullptr;
    QLabel *m_qlTittleName_About = nullptr;
    QLabel *m_qlName_About = nullptr;
    QLabel *m_qlTittleContent_About = nullptr;
    QLabel *m_qlContent_About = nullptr;
    QLabel *m_qlTittleAbout_About = nullptr;
    QLabel *m_qlTittleCopyright_About = nullptr;

private:
    QVBoxLayout *buildFacts(QWidget *frame);
    QVBoxLayout *buildCredits(QWidget *frame);
};

#endif // ABOUTFRAMEFORM_H
