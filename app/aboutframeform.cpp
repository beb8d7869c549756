/*
 * Builds the widgets of a window onto a frame supplied by the caller and leaves the labels in
 * public pointers. An outer column takes one nested layout of caption and value rows and another
 * of centred lines, with an expanding spacer between them. The pointers are null until build has
 * run, so a caller must build first and set texts or properties afterwards.
 */
#include "app/aboutframeform.h"

#include "chrome/formhelpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using FormHelpers::captionLabel;
using FormHelpers::label;

namespace {
// The spacing is set on the finished row, so 12 replaces whatever captionRow left there.
QHBoxLayout *factRow(const char *name, QLabel *caption, QLabel *value)
{
    auto *row = FormHelpers::captionRow(name, caption, value);
    row->setSpacing(12);
    return row;
}

// The alignment centres the text inside its label. The label itself is added to the column without
// an alignment and so takes the full width, which is what puts the text in the middle of the
// window.
QLabel *centredLine(QWidget *parent, const char *name, const QString &text)
{
    auto *line = label(parent, name, text);
    line->setAlignment(Qt::AlignCenter);
    return line;
}
} // namespace

void AboutFrameForm::build(QWidget *frame)
{
    FormHelpers::setUpForm(frame, "AboutFrame", 428, 306, QStringLiteral("Form"));

    auto *layout = FormHelpers::spacedLayout<QVBoxLayout>(frame, "verticalLayout_3", 10, { 50, 50, 50, 30 });
    layout->addLayout(buildFacts(frame));
    // The spacer takes up the height left over, so in a taller frame the rows stay at the top and
    // the credits at the bottom. 40 is its preferred height, not a fixed one.
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout->addLayout(buildCredits(frame));
}

// The values stay placeholders here; the window fills them in.
QVBoxLayout *AboutFrameForm::buildFacts(QWidget *frame)
{
    auto *facts = FormHelpers::nested<QVBoxLayout>("verticalLayout");
    m_qlTittleCp_About = captionLabel(frame, "m_qlTittleCp_About", QStringLiteral("软件版本"));
    m_qlCp_About = label(frame, "m_qlCp_About", QStringLiteral("TextLabel"));
    facts->addLayout(factRow("horizontalLayout", m_qlTittleCp_About, m_qlCp_About));
    m_qlTittleName_About = captionLabel(frame, "m_qlTittleName_About", QStringLiteral("软件名称"));
    m_qlName_About = label(frame, "m_qlName_About", QStringLiteral("TextLabel"));
    facts->addLayout(factRow("horizontalLayout_2", m_qlTittleName_About, m_qlName_About));
    m_qlTittleContent_About = captionLabel(frame, "m_qlTittleContent_About", QStringLiteral("软件简介"));
    m_qlContent_About = label(frame, "m_qlContent_About", QStringLiteral("TextLabel"));
    facts->addLayout(factRow("horizontalLayout_3", m_qlTittleContent_About, m_qlContent_About));
    return facts;
}

// Only the top and bottom margins are the form's own; the sides keep the style's.
QVBoxLayout *AboutFrameForm::buildCredits(QWidget *frame)
{
    auto *credits = FormHelpers::nested<QVBoxLayout>("verticalLayout_2");
    QMargins margins = credits->contentsMargins();
    margins.setTop(30);
    margins.setBottom(10);
    credits->setContentsMargins(margins);
    m_qlTittleAbout_About = centredLine(frame, "m_qlTittleAbout_About", QStringLiteral("产品由Morvessa提供技术支持"));
    credits->addWidget(m_qlTittleAbout_About);
    m_qlTittleCopyright_About = centredLine(frame, "m_qlTittleCopyright_About",
                                            QStringLiteral("Copyright © 2025-2026 Morvessa. 保留所有权利。"));
    credits->addWidget(m_qlTittleCopyright_About);
    return credits;
}
