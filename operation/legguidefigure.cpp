/*
 * Draws the small panel that leads the user through the leg analysis. The panel keeps no step of
 * its own: refresh() takes the text and the left/right question from the tool, and paintEvent()
 * asks highlighted() which sketch points belong to the tool's current step. A click on a leg
 * button only emits legChosen, so the owner must pass the answer to the tool and call refresh()
 * once the tool has changed.
 */
#include "operation/legguidefigure.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "operation/leganalysistool.h"

namespace {
// The sketch: a right leg seen from the front, 70 x 150 px, drawn left of the text.
constexpr double kSketchWidth = 70.0;
// Sketch coordinates, which paintEvent() shifts by (4, 4): the hip at (30, 14) is painted at (34,
// 18) of the panel. Some bone strokes there use literal numbers, so a moved point may need those
// moved too.
const QPointF kHip(30, 14);
const QPointF kKnee(38, 78);
const QPointF kAnkle(34, 140);
const QPointF kCondyles[2] = { { 28, 72 }, { 48, 72 } };
const QPointF kPlateau[2] = { { 26, 84 }, { 50, 84 } };
const QPointF kAnkleEdges[2] = { { 28, 138 }, { 40, 138 } };
const QPointF kPlafond[2] = { { 29, 134 }, { 39, 134 } };
} // namespace

LegGuideFigure::LegGuideFigure(LegAnalysisTool *tool, QWidget *parent)
    : QFrame(parent)
    , m_tool(tool)
    , m_text(new QLabel(this))
    , m_left(new QPushButton(tr("左腿"), this))
    , m_right(new QPushButton(tr("右腿"), this))
{
    setObjectName(QStringLiteral("m_qfLegGuide_OperationFrame"));
    m_text->setObjectName(QStringLiteral("m_qlLegGuideStep_OperationFrame"));
    m_left->setObjectName(QStringLiteral("m_btnLegGuideLeft_OperationFrame"));
    m_right->setObjectName(QStringLiteral("m_btnLegGuideRight_OperationFrame"));
    setAutoFillBackground(false);
    setAttribute(Qt::WA_StyledBackground, false);
    setFixedSize(250, 160);
    m_text->setWordWrap(true);
    m_text->setStyleSheet(QStringLiteral("color: #e8e8e8; background: transparent;"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(int(kSketchWidth) + 6, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(m_text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addWidget(m_left);
    buttons->addWidget(m_right);
    layout->addLayout(buttons);
    connect(m_left, &QPushButton::clicked, this, [this] { Q_EMIT legChosen(Leg::Left); });
    connect(m_right, &QPushButton::clicked, this, [this] { Q_EMIT legChosen(Leg::Right); });
    // Qt shows a child along with its parent unless it was hidden explicitly; this keeps the panel
    // away until refresh(true).
    hide();
}

void LegGuideFigure::refresh(bool shown)
{
    m_text->setText(m_tool->stepText());
    m_left->setVisible(m_tool->asksLeg());
    m_right->setVisible(m_tool->asksLeg());
    setVisible(shown);
    if (shown)
        raise();
    // The highlighted points follow the step, so the sketch is repainted even when the visibility
    // has not changed.
    update();
}

QVector<QPointF> LegGuideFigure::highlighted() const
{
    switch (m_tool->step()) {
    case LegAnalysisTool::FemoralHead:
        return { kHip };
    case LegAnalysisTool::Knee:
        return { kKnee };
    case LegAnalysisTool::Condyles:
        return { kCondyles[0], kCondyles[1] };
    case LegAnalysisTool::Plateau:
        return { kPlateau[0], kPlateau[1] };
    case LegAnalysisTool::Ankle:
        return { kAnkleEdges[0], kAnkleEdges[1] };
    case LegAnalysisTool::Plafond:
        return { kPlafond[0], kPlafond[1] };
    case LegAnalysisTool::StepCount:
        break;
    }
    return {};
}

void LegGuideFigure::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x49, 0x49, 0x4b), 1));
    p.setBrush(QColor(0x23, 0x23, 0x26, 230));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.translate(4, 4);
    // The bones in outline, the mechanical axis through them.
    const QColor bone(0xb8, 0xbc, 0xc2);
    p.setPen(QPen(bone, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(kHip, 8, 8);
    p.drawLine(QPointF(36, 20), kCondyles[1] + QPointF(0, -6));
    p.drawLine(QPointF(24, 22), kCondyles[0] + QPointF(0, -6));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: starting
    // at 180 and spanning 180 draws the lower half, whose lowest point (38, 78) is kKnee.
    p.drawArc(QRectF(24, 64, 28, 14), 180 * 16, 180 * 16);
    p.drawLine(kPlateau[0], kPlateau[1]);
    p.drawLine(kPlateau[0], kPlafond[0]);
    p.drawLine(kPlateau[1], kPlafond[1]);
    p.drawLine(kPlafond[0], kPlafond[1]);
    p.drawArc(QRectF(27, 134, 14, 8), 180 * 16, 180 * 16);
    p.setPen(QPen(QColor(0x41, 0xcd, 0x52), 1.2, Qt::DashLine));
    p.drawLine(kHip, kKnee);
    p.drawLine(kKnee, kAnkle);
    // What the step asks for.
    p.setPen(QPen(kHighlight, 2));
    p.setBrush(kHighlight);
    const QVector<QPointF> points = highlighted();
    for (const QPointF &at : points)
        p.drawEllipse(at, 3, 3);
    // This step is clicked on the rim, so the whole circle is outlined as well; without NoBrush
    // the highlight colour would fill it.
    if (m_tool->step() == LegAnalysisTool::FemoralHead) {
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(kHip, 8, 8);
    }
}
