/*
 * Builds the main window's fixed skeleton in one pass. build() stacks four strips with no gaps,
 * and each strip's builder creates its frame, stores the widgets in the public members for the
 * window to use, and returns the frame for the stack. The menu frame and the three column frames
 * are left empty, without a layout, for panels that are put in afterwards. The members are null
 * until build() has run, so it must come before any use of them.
 */
#include "app/mainguideform.h"

#include "chrome/formhelpers.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using FormHelpers::spacedLayout;
using FormHelpers::create;
using FormHelpers::styledFrame;

namespace {
// Only the height is fixed, 36 inside a bar of 38; the width is left to the button's size hint and
// the style.
QPushButton *titleButton(QWidget *parent, const char *name)
{
    auto *button = create<QPushButton>(parent, name);
    button->setFixedHeight(36);
    return button;
}
} // namespace

void MainGuideForm::build(QWidget *window)
{
    FormHelpers::setUpForm(window, "MainGuide", 1019, 654, QStringLiteral("MainGuide"));

    // With no spacing and no margins, the fixed strips use 38 + 96 + 32 = 166. In a window 654
    // high the work area, the one strip without a fixed height, gets the remaining 488.
    auto *layout = spacedLayout<QVBoxLayout>(window, "verticalLayout", 0, {});
    layout->addWidget(buildTitleBar(window));
    layout->addWidget(buildMenuFrame(window));
    layout->addWidget(buildWorkArea(window));
    layout->addWidget(buildStatusBar(window));
}

QFrame *MainGuideForm::buildTitleBar(QWidget *window)
{
    m_qfTittle_MainGuide = styledFrame(window, "m_qfTittle_MainGuide");
    m_qfTittle_MainGuide->setFixedHeight(38);
    auto *layout = spacedLayout<QHBoxLayout>(m_qfTittle_MainGuide, "horizontalLayout_2", 0, { 6, 0, 0, 0 });
    m_qlTittleIcon_MainGuide = create<QLabel>(m_qfTittle_MainGuide, "m_qlTittleIcon_MainGuide");
    m_qlTittleIcon_MainGuide->setFixedSize(32, 32);
    layout->addWidget(m_qlTittleIcon_MainGuide);
    m_qlTittle_MainGuide = FormHelpers::label(m_qfTittle_MainGuide, "m_qlTittle_MainGuide",
                                              QStringLiteral("Trellisan"));
    layout->addWidget(m_qlTittle_MainGuide);
    // The expanding spacer takes the spare width and so keeps the three window buttons at the
    // right edge. 742 is only its preferred width; it shrinks when the window does.
    layout->addItem(new QSpacerItem(742, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnMin_MainGuide = titleButton(m_qfTittle_MainGuide, "m_btnMin_MainGuide");
    layout->addWidget(m_btnMin_MainGuide);
    m_btnMax_MainGuide = titleButton(m_qfTittle_MainGuide, "m_btnMax_MainGuide");
    layout->addWidget(m_btnMax_MainGuide);
    m_btnClose_MainGuide = titleButton(m_qfTittle_MainGuide, "m_btnClose_MainGuide");
    layout->addWidget(m_btnClose_MainGuide);
    return m_qfTittle_MainGuide;
}

QFrame *MainGuideForm::buildMenuFrame(QWidget *window)
{
    m_qfMenu_MainGuide = styledFrame(window, "m_qfMenu_MainGuide");
    // No layout is set here: a widget holds one layout at a time, and the hosted panel brings this
    // frame its own.
    m_qfMenu_MainGuide->setFixedHeight(96);
    return m_qfMenu_MainGuide;
}

QFrame *MainGuideForm::buildWorkArea(QWidget *window)
{
    m_qfOperate_MainGuide = styledFrame(window, "m_qfOperate_MainGuide");
    auto *layout = spacedLayout<QHBoxLayout>(m_qfOperate_MainGuide, "horizontalLayout_3", 0, {});
    m_qfHistory_MainGuide = styledFrame(m_qfOperate_MainGuide, "m_qfHistory_MainGuide");
    // The side columns have fixed widths and the middle one takes the rest: at a window width of
    // 1019 that is 1019 - 220 - 320 = 479.
    m_qfHistory_MainGuide->setFixedWidth(220);
    layout->addWidget(m_qfHistory_MainGuide);
    m_qfOperation_MainGuide = styledFrame(m_qfOperate_MainGuide, "m_qfOperation_MainGuide");
    layout->addWidget(m_qfOperation_MainGuide);
    m_qfProperty_MainGuide = styledFrame(m_qfOperate_MainGuide, "m_qfProperty_MainGuide");
    m_qfProperty_MainGuide->setFixedWidth(320);
    layout->addWidget(m_qfProperty_MainGuide);
    return m_qfOperate_MainGuide;
}

QFrame *MainGuideForm::buildStatusBar(QWidget *window)
{
    m_qfStatus_MainGuide = styledFrame(window, "m_qfStatus_MainGuide");
    m_qfStatus_MainGuide->setFixedHeight(32);
    auto *layout = spacedLayout<QHBoxLayout>(m_qfStatus_MainGuide, "horizontalLayout", 6, { 12, 0, 12, 0 });
    m_qlStatus_MainGuide = FormHelpers::label(m_qfStatus_MainGuide, "m_qlStatus_MainGuide", QStringLiteral("Ready"));
    m_qlStatus_MainGuide->setFixedHeight(30);
    layout->addWidget(m_qlStatus_MainGuide);
    // Pushes the position label to the right edge, so a longer status text on the left uses up
    // spare room before the label has to move.
    layout->addItem(new QSpacerItem(954, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_qlCurPosInfo_MainGuide = create<QLabel>(m_qfStatus_MainGuide, "m_qlCurPosInfo_MainGuide");
    layout->addWidget(m_qlCurPosInfo_MainGuide);
    return m_qfStatus_MainGuide;
}
