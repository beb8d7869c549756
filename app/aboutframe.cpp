/*
 * Lets the form build the widgets, then puts the version and name from ProductInfo over the
 * placeholder texts and marks two labels with dynamic properties. The form has no parent to free
 * it, so the destructor does.
 */
#include "app/aboutframe.h"
#include "app/aboutframeform.h"

#include <QLabel>
#include <QVariant>

#include "app/productinfo.h"

AboutFrame::AboutFrame(QWidget *parent)
    : QFrame(parent)
    , ui(new AboutFrameForm)
{
    ui->build(this);
    ui->m_qlCp_About->setText(QLatin1Char('V') + ProductInfo::version());
    ui->m_qlName_About->setText(QString(ProductInfo::name()).remove(QLatin1Char(' ')));
    ui->m_qlContent_About->setText(tr("该产品主要解决在医学影像上进行的测量操作，\n提高手术前设计准确性，可靠性。"));
    setProperty("IsAboutFrame", true);
    ui->m_qlTittleAbout_About->setProperty("IsAboutFrameLabel", true);
    ui->m_qlTittleCopyright_About->setProperty("IsAboutFrameLabel", true);
}

AboutFrame::~AboutFrame()
{
    delete ui;
}
