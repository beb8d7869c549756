/*
 * Creates the menu bar's widgets and lays them out, leaving tips, style properties and connections
 * to MenuBarFrame. build() adds the command buttons to one horizontal row and calls a helper for
 * each group of small buttons; each helper makes a frame with its own grid and returns it for that
 * row. The pointers kept in the members are how MenuBarFrame reaches the widgets afterwards, so
 * build() has to run before any of them is used.
 */
#include "app/menubarframeform.h"

#include "chrome/formhelpers.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using FormHelpers::create;

namespace {
// MenuBarFrame looks up the tool buttons by object name, so a tool button renamed here must be
// renamed in its descriptor too.
QPushButton *squareButton(QWidget *parent, const char *name, int side)
{
    auto *button = create<QPushButton>(parent, name);
    button->setFixedSize(side, side);
    return button;
}

QLabel *divider(QWidget *parent, const char *name)
{
    auto *label = create<QLabel>(parent, name);
    label->setFixedWidth(1);
    return label;
}

QPushButton *stepButton(QWidget *parent, const char *name)
{
    auto *button = create<QPushButton>(parent, name);
    // Minimum and maximum width are both 30, which fixes the width; the height has only a minimum
    // and may grow.
    button->setMinimumSize(30, 30);
    button->setMaximumWidth(30);
    return button;
}
} // namespace

void MenuBarFrameForm::build(QWidget *bar)
{
    FormHelpers::setUpForm(bar, "MenuBarFrame", 839, 92, QStringLiteral("Form"));

    auto *layout = FormHelpers::spacedLayout<QHBoxLayout>(bar, "horizontalLayout", 20, { 12, 0, 12, 0 });
    // The order of the addWidget() calls is the order on screen, left to right.
    m_btnOpen_MenuBar = squareButton(bar, "m_btnOpen_MenuBar", 64);
    layout->addWidget(m_btnOpen_MenuBar);
    m_btnClear_MenuBar = squareButton(bar, "m_btnClear_MenuBar", 64);
    layout->addWidget(m_btnClear_MenuBar);
    m_btnSave_MenuBar = squareButton(bar, "m_btnSave_MenuBar", 64);
    layout->addWidget(m_btnSave_MenuBar);
    m_btnAbout_MenuBar = squareButton(bar, "m_btnAbout_MenuBar", 64);
    layout->addWidget(m_btnAbout_MenuBar);
    m_btnHelp_MenuBar = squareButton(bar, "m_btnHelp_MenuBar", 64);
    layout->addWidget(m_btnHelp_MenuBar);
    m_qlDevideLine_MenuBar = divider(bar, "m_qlDevideLine_MenuBar");
    layout->addWidget(m_qlDevideLine_MenuBar);
    // This group stands between the two dividers. MenuBarFrame hides it together with the second
    // one, which leaves a single line between Help and the tools; a box layout gives hidden
    // widgets no room.
    layout->addWidget(buildStepButtons(bar));
    m_qlDevideLine_MenuBar2 = divider(bar, "m_qlDevideLine_MenuBar2");
    layout->addWidget(m_qlDevideLine_MenuBar2);
    layout->addWidget(buildTools(bar));
    layout->addWidget(buildPlanTools(bar));
}

QFrame *MenuBarFrameForm::buildStepButtons(QWidget *bar)
{
    m_qfOperate_MenuBar = create<QFrame>(bar, "m_qfOperate_MenuBar");
    auto *grid = create<QGridLayout>(m_qfOperate_MenuBar, "gridLayout_2");
    // The frame, not the bar, is the parent, so hiding the frame hides both buttons at once.
    m_btnPrevious_MenuBar = stepButton(m_qfOperate_MenuBar, "m_btnPrevious_MenuBar");
    grid->addWidget(m_btnPrevious_MenuBar, 0, 0);
    m_btnSubsequent_MenuBar = stepButton(m_qfOperate_MenuBar, "m_btnSubsequent_MenuBar");
    grid->addWidget(m_btnSubsequent_MenuBar, 0, 1);
    // Returned as well as kept in the member, so that build() can add the group in one call.
    return m_qfOperate_MenuBar;
}

// The four tools in two rows; they take the grid's columns 0 and 2.
QFrame *MenuBarFrameForm::buildTools(QWidget *bar)
{
    m_qfShowOperate_MenuBar = FormHelpers::styledFrame(bar, "m_qfShowOperate_MenuBar");
    auto *grid = create<QGridLayout>(m_qfShowOperate_MenuBar, "gridLayout");
    m_btnLine_MenuBar = squareButton(m_qfShowOperate_MenuBar, "m_btnLine_MenuBar", 30);
    // Row first, then column: this is the top left button, and 1, 2 below is the bottom right one.
    grid->addWidget(m_btnLine_MenuBar, 0, 0);
    m_btnCircleLine_MenuBar = squareButton(m_qfShowOperate_MenuBar, "m_btnCircleLine_MenuBar", 30);
    grid->addWidget(m_btnCircleLine_MenuBar, 0, 2);
    m_btnAngle_MenuBar = squareButton(m_qfShowOperate_MenuBar, "m_btnAngle_MenuBar", 30);
    grid->addWidget(m_btnAngle_MenuBar, 1, 0);
    m_btnScaleLine_MenuBar = squareButton(m_qfShowOperate_MenuBar, "m_btnScaleLine_MenuBar", 30);
    grid->addWidget(m_btnScaleLine_MenuBar, 1, 2);
    return m_qfShowOperate_MenuBar;
}

// The planning tools, laid out as the four above.
QFrame *MenuBarFrameForm::buildPlanTools(QWidget *bar)
{
    // A frame of its own lets this group be styled and placed apart from the drawing tools.
    m_qfPlanTools_MenuBar = FormHelpers::styledFrame(bar, "m_qfPlanTools_MenuBar");
    auto *grid = create<QGridLayout>(m_qfPlanTools_MenuBar, "gridLayout_3");
    m_btnThreePoint_MenuBar = squareButton(m_qfPlanTools_MenuBar, "m_btnThreePoint_MenuBar", 30);
    grid->addWidget(m_btnThreePoint_MenuBar, 0, 0);
    m_btnMidpoint_MenuBar = squareButton(m_qfPlanTools_MenuBar, "m_btnMidpoint_MenuBar", 30);
    grid->addWidget(m_btnMidpoint_MenuBar, 0, 2);
    m_btnLinesAngle_MenuBar = squareButton(m_qfPlanTools_MenuBar, "m_btnLinesAngle_MenuBar", 30);
    grid->addWidget(m_btnLinesAngle_MenuBar, 1, 0);
    m_btnOsteotomy_MenuBar = squareButton(m_qfPlanTools_MenuBar, "m_btnOsteotomy_MenuBar", 30);
    grid->addWidget(m_btnOsteotomy_MenuBar, 1, 2);
    // Beside the osteotomy, in a column of its own: the others stay where they were.
    m_btnLegAnalysis_MenuBar = squareButton(m_qfPlanTools_MenuBar, "m_btnLegAnalysis_MenuBar", 30);
    // Keeps the step of two between used columns: 0, 2, 4. Row 0 of this column stays empty.
    grid->addWidget(m_btnLegAnalysis_MenuBar, 1, 4);
    return m_qfPlanTools_MenuBar;
}
