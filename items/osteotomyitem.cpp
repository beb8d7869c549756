#include "items/osteotomyitem.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>
#include <cmath>
#include <limits>

#include "canvas/elementlookup.h"
#include "items/correctionsimulation.h"
#include "items/ink.h"
#include "items/leganalysisitem.h"
#include "items/outlinedtext.h"
#include "items/scalelineitem.h"

OsteotomyItem::OsteotomyItem()
{
    setElementType(ElementType::Osteotomy);
    // Above the lines it is read from, as the circles are.
    setZValue(2);
}

OsteotomyItem::~OsteotomyItem()
{
    delete m_simulation.data();
}

const OsteotomyItem *OsteotomyItem::from(const IItemQGraphics *element)
{
    return dynamic_cast<const OsteotomyItem *>(element);
}

// The order counts: follow() reads the first entry as the line and the second as the ruler.
// Nothing is worked out again here.
void OsteotomyItem::setInputs(quint64 weightBearingLine, quint64 ruler)
{
    m_inputs = { weightBearingLine, ruler };
}

void OsteotomyItem::setAnalysis(quint64 analysis)
{
    m_inputs = { analysis };
}

namespace {

bool sameReading(const Alignment::Reading &a, const Alignment::Reading &b)
{
    return a.fault == b.fault && a.value == b.value && a.side == b.side && a.sense == b.sense && a.norm == b.norm;
}

} // namespace

bool OsteotomyItem::Predicted::operator==(const Predicted &o) const
{
    const Alignment::Correction &a = correction;
    const Alignment::Correction &b = o.correction;
    return mpta == o.mpta && scaled == o.scaled && plateau == o.plateau && a.fault == b.fault && a.plan == b.plan && a.alpha == b.alpha
        && a.mptaAfter == b.mptaAfter && a.mptaAfterMeasured == b.mptaAfterMeasured
        && sameReading(a.mhkaAfter, b.mhkaAfter) && sameReading(a.madAfter, b.madAfter)
        && sameReading(a.wblAfter, b.wblAfter) && sameReading(a.jlcaAfter, b.jlcaAfter) && a.laxity == b.laxity
        && a.alphaForLaxity == b.alphaForLaxity && a.mptaAfterForLaxity == b.mptaAfterForLaxity;
}

// An empty path is the sign for shape() and paint() to build it again. paint() tests only m_ink
// before refilling both outlines, so m_inkAnkle has to be emptied along with it or the old ring
// would stay in it.
void OsteotomyItem::changed()
{
    m_shape = QPainterPath();
    m_ink = QPainterPath();
    m_inkAnkle = QPainterPath();
    updateText();
    placeName();
    repaintScene();
}

void OsteotomyItem::setHinge(const QPointF &hinge)
{
    if (hinge == m_hinge)
        return;
    prepareGeometryChange();
    m_hinge = hinge;
    changed();
}

void OsteotomyItem::setCutStart(const QPointF &start)
{
    if (start == m_cutStart)
        return;
    prepareGeometryChange();
    m_cutStart = start;
    changed();
}

// Clamped to the ruler's span, so 1.3 becomes 1.0. There is no repaint because drawing never reads
// the target itself, only the result that follow() makes from it.
void OsteotomyItem::setTarget(double target)
{
    m_target = qBound(0.0, target, 1.0);
}

void OsteotomyItem::setLeg(Leg leg)
{
    m_leg = leg;
}

QString OsteotomyItem::sidesHint() const
{
    const bool across = std::fabs(m_reading.towardLeft.x()) >= std::fabs(m_reading.towardLeft.y());
    if (across)
        return m_reading.towardLeft.x() >= 0 ? tr("影像左侧为患者右侧，右侧为患者左侧") : tr("影像左侧为患者左侧，右侧为患者右侧");
    return m_reading.towardLeft.y() >= 0 ? tr("影像上方为患者右侧，下方为患者左侧") : tr("影像上方为患者左侧，下方为患者右侧");
}

QString OsteotomyItem::sideText() const
{
    return m_reading.legShown == Leg::Left ? tr("左") : m_reading.legShown == Leg::Right ? tr("右") : QString();
}

double OsteotomyItem::gapShown() const
{
    return m_reading.mmPerPixel > 0 ? m_reading.result.gap * m_reading.mmPerPixel : m_reading.result.gap;
}

void OsteotomyItem::setLineWidth(int width)
{
    if (width == m_width)
        return;
    prepareGeometryChange();
    m_width = width;
    changed();
}

IItemQGraphics::Features OsteotomyItem::features() const
{
    return Styled | Named | Derived | Planned;
}

IItemQGraphics *OsteotomyItem::newOfKind() const
{
    return new OsteotomyItem;
}

void OsteotomyItem::copyOwn(const IItemQGraphics &original)
{
    const auto &from = static_cast<const OsteotomyItem &>(original);
    m_reading = from.m_reading;
    m_text = from.m_text;
    m_predictedText = from.m_predictedText;
    m_predictedColour = from.m_predictedColour;
    m_warning = from.m_warning;
    m_simulated = from.m_simulated;
}

void OsteotomyItem::watch(QObject *context, const ElementHooks &hooks)
{
    if (hooks.selected)
        connect(this, &OsteotomyItem::signal_OnItemSelected, context, hooks.selected);
    if (hooks.reshaped)
        connect(this, &OsteotomyItem::signal_OnItemMoved, context, hooks.reshaped);
}

ElementState OsteotomyItem::state() const
{
    ElementState s = IItemQGraphics::state();
    s.inputs = m_inputs;
    s.hinge = m_hinge;
    s.cutStart = m_cutStart;
    s.target = m_target;
    s.leg = int(m_leg);
    // Written to the plan's file for its readers; never read back as a
    // choice: the geometry decides.
    s.closing = isClosing();
    return s;
}

void OsteotomyItem::setState(const ElementState &state)
{
    IItemQGraphics::setState(state);
    // Two for a line and a ruler, one for an analysis.
    if (state.inputs.size() == 2 || state.inputs.size() == 1)
        m_inputs = state.inputs;
    m_target = qBound(0.0, state.target, 1.0);
    m_leg = state.leg == int(Leg::Left) ? Leg::Left : state.leg == int(Leg::Right) ? Leg::Right : Leg::Unknown;
    if (state.hinge != m_hinge || state.cutStart != m_cutStart) {
        prepareGeometryChange();
        m_hinge = state.hinge;
        m_cutStart = state.cutStart;
        changed();
    }
}

QPointF OsteotomyItem::nameAnchor() const
{
    return (m_hinge + m_cutStart) / 2;
}

QRectF OsteotomyItem::insetRegion(const ElementLookup &lookup) const
{
    // The hinge, the cut's start and the plateau they are planned on.
    QRectF around = QRectF(mapToScene(m_hinge), mapToScene(m_cutStart)).normalized();
    if (onAnalysis()) {
        if (ok()) {
            const QLineF &plateau = m_reading.predicted.plateau;
            around |= QRectF(plateau.p1(), plateau.p2()).normalized();
        }
        return around;
    }
    if (const auto *ruler = dynamic_cast<const ScaleLineItem *>(lookup.finishedElement(m_inputs.value(1)))) {
        const QLineF ends = ruler->countingEnds();
        around |= QRectF(ends.p1(), ends.p2()).normalized();
    }
    return around;
}

bool OsteotomyItem::follow(const ElementLookup &lookup)
{
    // Whatever changed (a landmark the plan does not read, too), the
    // simulation shows the plan and the scene as they are after it.
    const auto resimulate = qScopeGuard([this] { simulate(); });
    if (onAnalysis())
        return followAnalysis(lookup);
    const IItemQGraphics *line = lookup.finishedElement(m_inputs.value(0));
    const auto *ruler = dynamic_cast<const ScaleLineItem *>(lookup.finishedElement(m_inputs.value(1)));
    Planning::OsteotomyInput in;
    QString lacking;
    if (!line || !lookup.circleCentres(line, &in.hip, &in.ankle))
        lacking = tr("缺少负重线：已被删除");
    else if (!ruler)
        lacking = tr("缺少胫骨平台比例尺：已被删除");
    else if (!line->isVisible())
        lacking = tr("负重线已被隐藏");
    else if (!ruler->isVisible())
        lacking = tr("胫骨平台比例尺已被隐藏");
    Planning::OsteotomyResult result;
    // Which leg, and so which end of the plateau is medial: the file's
    // word, else the user's. A ruler counting from the lateral end would
    // plan the opposite correction without a word.
    Leg leg = Leg::Unknown;
    bool zeroLateral = false;
    bool fromFile = false;
    QPointF towardLeft = m_reading.towardLeft;
    const bool inputsThere = lacking.isEmpty();
    if (lacking.isEmpty()) {
        const QLineF plateau = ruler->countingEnds();
        QPointF medial;
        leg = lookup.legAt(plateau.pointAt(0.5), Leg::Unknown, &medial);
        fromFile = leg != Leg::Unknown;
        towardLeft = lookup.towardPatientLeft();
        if (!fromFile)
            leg = lookup.legAt(plateau.pointAt(0.5), m_leg, &medial);
        if (leg == Leg::Unknown) {
            lacking = tr("请先选择左腿或右腿");
        } else {
            const QPointF towardZero = (plateau.p1() - plateau.p2()) / plateau.length();
            const double along = towardZero.x() * medial.x() + towardZero.y() * medial.y();
            // Within 60 degrees of the line between the sides, as the ruler's
            // "内" and "外" are drawn; steeper, neither end is medial.
            if (std::fabs(along) < 0.5) {
                lacking = tr("平台比例尺应沿内外方向横跨胫骨平台");
            } else if (along < 0) {
                zeroLateral = true;
                lacking = tr("平台比例尺的 0% 端应在内侧");
            }
        }
    }
    double hingeDepth = 0.0;
    if (lacking.isEmpty()) {
        in.plateau = ruler->countingEnds();
        const QLineF p = in.plateau;
        if (p.length() > 0)
            hingeDepth = std::fabs((p.x2() - p.x1()) * (m_hinge.y() - p.y1()) - (p.y2() - p.y1()) * (m_hinge.x() - p.x1()))
                / p.length();
        in.hinge = m_hinge;
        in.cutStart = m_cutStart;
        in.target = m_target;
        result = Planning::osteotomy(in);
    }
    Reading reading;
    reading.ready = lacking.isEmpty();
    reading.lacking = lacking;
    reading.legShown = leg;
    reading.legFromFile = fromFile;
    reading.zeroLateral = zeroLateral;
    reading.needsLeg = inputsThere && leg == Leg::Unknown;
    reading.hingeDepth = hingeDepth;
    reading.towardLeft = towardLeft;
    reading.mmPerPixel = lookup.millimetresPerPixel();
    reading.result = result;
    if (reading == m_reading)
        return false;
    prepareGeometryChange();
    m_reading = reading;
    changed();
    return true;
}

bool OsteotomyItem::followAnalysis(const ElementLookup &lookup)
{
    const IItemQGraphics *element = lookup.finishedElement(m_inputs.value(0));
    const LegAnalysisItem *analysis = LegAnalysisItem::from(element);
    QString lacking;
    if (!analysis)
        lacking = tr("缺少下肢力线分析：已被删除");
    else if (!analysis->isVisible())
        lacking = tr("下肢力线分析已被隐藏");
    else if (!analysis->lacking().isEmpty()) {
        // The leg is the analysis's: answered in its panel.
        lacking = analysis->lacking() == LegAnalysisItem::tr("请先选择左腿或右腿") ? tr("请先在下肢力线分析中选择左腿或右腿")
                                                  : tr("下肢力线分析%1").arg(analysis->lacking());
    }
    Reading reading;
    reading.towardLeft = lookup.towardPatientLeft();
    reading.mmPerPixel = lookup.millimetresPerPixel();
    if (lacking.isEmpty()) {
        // The analysis has told the plateau's medial edge from its lateral
        // one by the leg's side: the plan counts from the medial edge.
        const Alignment::Result &r = analysis->result();
        reading.legShown = analysis->leg();
        reading.legFromFile = analysis->legFromFile();
        Planning::OsteotomyInput in;
        in.hip = r.leg.hip;
        in.ankle = r.leg.ankle;
        in.plateau = QLineF(r.leg.medialPlateau, r.leg.lateralPlateau);
        in.hinge = m_hinge;
        in.cutStart = m_cutStart;
        in.target = m_target;
        const QLineF p = in.plateau;
        if (p.length() > 0)
            reading.hingeDepth = std::fabs((p.x2() - p.x1()) * (m_hinge.y() - p.y1()) - (p.y2() - p.y1()) * (m_hinge.x() - p.x1()))
                / p.length();
        reading.result = Planning::osteotomy(in);
        // The analysis knows which end is the hip: a hinge on the hip's side
        // of the plateau would have the plan take the hip for the ankle.
        if (reading.result.ok() && !(reading.result.hip == in.hip)) {
            reading.result = Planning::OsteotomyResult();
            reading.result.refusal = tr("铰链点不在胫骨一侧");
        }
        reading.predicted.plateau = in.plateau;
        reading.predicted.mpta = r.mpta.value;
        reading.predicted.scaled = r.scaled;
        reading.predicted.correction = Alignment::tibialCorrection(r, m_hinge, m_cutStart, m_target * 100.0);
    }
    reading.ready = lacking.isEmpty();
    reading.lacking = lacking;
    if (reading == m_reading)
        return false;
    prepareGeometryChange();
    m_reading = reading;
    changed();
    return true;
}

QVector<LegAnalysisItem::Line> OsteotomyItem::predictedLines() const
{
    QVector<LegAnalysisItem::Line> lines;
    if (!predicts())
        return lines;
    using Alignment::Value;
    const Alignment::Correction &c = m_reading.predicted.correction;
    const bool scaled = m_reading.predicted.scaled;
    // The distal fragment's own axis turned by α: the MPTA the plan makes.
    auto mptaLine = [&](const QString &label, double mpta) {
        LegAnalysisItem::Line line = LegAnalysisItem::lineOf(Value::Mpta, Alignment::reading(Value::Mpta, mpta), scaled);
        line.label = label;
        return line;
    };
    lines << mptaLine(tr("预计 MPTA + α"), c.mptaAfter);
    auto predicted = [&](Value v, const Alignment::Reading &reading) {
        LegAnalysisItem::Line line = LegAnalysisItem::lineOf(v, reading, scaled);
        line.label = tr("预计 %1").arg(line.label);
        return line;
    };
    lines << predicted(Value::Mhka, c.mhkaAfter) << predicted(Value::Mad, c.madAfter)
          << predicted(Value::Wbl, c.wblAfter);
    LegAnalysisItem::Line jlca = predicted(Value::Jlca, c.jlcaAfter);
    jlca.text += tr("（不变）");
    lines << jlca;
    if (c.laxity) {
        // Part of the correction is taken up by the lax joint: both α given,
        // the reduced one labelled as such.
        const QString way = c.alphaForLaxity > 0 ? tr("外翻") : c.alphaForLaxity < 0 ? tr("内翻") : QString();
        LegAnalysisItem::Line alpha{ Value::Mpta, tr("考虑关节松弛 α"), QString(), Alignment::NormState::NoNorm, true };
        alpha.text = tr("%1°%2（未考虑松弛 α %3°；α − (JLCA − 2°)/2）")
                         .arg(std::fabs(c.alphaForLaxity), 0, 'f', 1)
                         .arg(way.isEmpty() ? QString() : tr("（%1）").arg(way))
                         .arg(std::fabs(c.alpha), 0, 'f', 1);
        lines << alpha << mptaLine(tr("考虑关节松弛 MPTA + α"), c.mptaAfterForLaxity);
    }
    return lines;
}

QStringList OsteotomyItem::texts() const
{
    if (!ok())
        return {};
    return m_text.lines() + m_predictedText.lines();
}

QString OsteotomyItem::directionText() const
{
    if (!ok())
        return QString();
    switch (m_reading.result.direction) {
    case Planning::OsteotomyResult::Direction::Valgus:
        return tr("外翻矫正");
    case Planning::OsteotomyResult::Direction::Varus:
        return tr("内翻矫正");
    case Planning::OsteotomyResult::Direction::None:
        break;
    }
    return QString();
}

QString OsteotomyItem::warningText() const
{
    if (!ok() || !m_reading.result.worsens)
        return QString();
    return m_reading.result.direction == Planning::OsteotomyResult::Direction::Varus ? tr("该规划会加重内翻")
                                                                             : tr("该规划会加重外翻");
}

QString OsteotomyItem::readingText() const
{
    QString text = planText();
    if (onAnalysis() && ok()) {
        if (!predicts()) {
            text += tr("\n无法预计矫正后数值：%1").arg(LegAnalysisItem::faultText(m_reading.predicted.correction.fault));
        } else {
            for (const LegAnalysisItem::Line &line : predictedLines())
                text += QLatin1Char('\n') + line.label + QLatin1Char(' ') + line.text;
        }
    }
    return text;
}

QString OsteotomyItem::planText() const
{
    if (!m_reading.ready)
        return tr("无法规划：%1").arg(m_reading.lacking);
    if (!m_reading.result.ok())
        return tr("无法规划：%1").arg(m_reading.result.refusal);
    const QString unit = m_reading.mmPerPixel > 0 ? tr("毫米") : tr("像素");
    const QString ratios = QStringLiteral("%1 % → %2 %")
                               .arg(m_reading.result.present * 100.0, 0, 'f', 1)
                               .arg(m_target * 100.0, 0, 'f', 1);
    const QString direction = directionText();
    QString text = direction.isEmpty() ? ratios : tr("%1：%2").arg(direction, ratios);
    text += tr("\n矫正角 α：%1°").arg(std::fabs(m_reading.result.alpha), 0, 'f', 1);
    if (!direction.isEmpty())
        text += tr("（%1）").arg(direction.left(2));
    text += tr("\n%1：%2 %3")
                .arg(m_reading.result.closing ? tr("闭合楔形宽度") : tr("张开楔形宽度"))
                .arg(gapShown(), 0, 'f', 1)
                .arg(unit);
    return text;
}

double OsteotomyItem::shownAngle() const
{
    return ok() ? std::fabs(m_reading.result.alpha) : std::numeric_limits<double>::quiet_NaN();
}

double OsteotomyItem::shownLength() const
{
    return ok() ? m_reading.result.gap : std::numeric_limits<double>::quiet_NaN();
}

QPointF OsteotomyItem::turnedCut() const
{
    // The distal fragment's copy of the cut's start after the turn: the
    // wedge lies between it and the cut, on whichever side the turn takes it.
    return m_reading.result.turnedCutStart;
}

void OsteotomyItem::updateText()
{
    if (!ok())
        return;
    // The units as the panel and the page write them.
    const QString unit = m_reading.mmPerPixel > 0 ? tr("毫米") : tr("像素");
    const QString direction = directionText();
    QStringList lines{ QStringLiteral("α %1°%2")
                           .arg(std::fabs(m_reading.result.alpha), 0, 'f', 1)
                           .arg(direction.isEmpty() ? QString() : QStringLiteral(" ") + direction.left(2)) };
    const Alignment::Correction &c = m_reading.predicted.correction;
    if (predicts() && c.laxity)
        lines << tr("考虑关节松弛 α %1°").arg(std::fabs(c.alphaForLaxity), 0, 'f', 1);
    lines << QStringLiteral("%1 %2 %3")
                 .arg(m_reading.result.closing ? tr("闭合") : tr("张开"))
                 .arg(gapShown(), 0, 'f', 1)
                 .arg(unit);
    m_text.setLines(lines);
    // The MPTA the correction leaves, in its norm's colour, as the analysis
    // writes its own.
    QStringList predicted;
    m_predictedColour = QColor();
    if (predicts()) {
        const Alignment::Reading mpta = Alignment::reading(Alignment::Value::Mpta, c.mptaAfter);
        predicted << QStringLiteral("MPTA + α %1°").arg(c.mptaAfter, 0, 'f', 1);
        m_predictedColour = mpta.norm == Alignment::NormState::Outside ? LegAnalysisItem::kOutside : LegAnalysisItem::kInside;
    }
    m_predictedText.setLines(predicted);
    const QString warning = warningText();
    m_warning.setLines(warning.isEmpty() ? QStringList() : QStringList{ warning });
}

QPointF OsteotomyItem::predictedAt() const
{
    const QRectF text = m_text.bounds(textAt(), viewScale());
    return QPointF(text.left(), text.bottom());
}

QPointF OsteotomyItem::warningAt() const
{
    if (m_predictedText.lines().isEmpty())
        return predictedAt();
    const QRectF text = m_predictedText.bounds(predictedAt(), viewScale());
    return QPointF(text.left(), text.bottom());
}

QPointF OsteotomyItem::textAt() const
{
    // Beside the hinge, away from the cut.
    QPointF away = m_hinge - m_cutStart;
    const double len = std::hypot(away.x(), away.y());
    away = len > 1e-9 ? away / len : QPointF(1, 0);
    return m_hinge + away * (14.0 / viewScale()) + QPointF(0, -10.0 / viewScale()) + labelOffset(0) / viewScale();
}

QVector<IItemQGraphics::Label> OsteotomyItem::labels() const
{
    if (!ok())
        return {};
    const QPointF resting = textAt() - labelOffset(0) / viewScale();
    // The warning stands under the reading and moves with it: one box.
    QRectF box = m_text.bounds(resting, viewScale());
    if (!m_predictedText.lines().isEmpty())
        box = box.united(m_predictedText.bounds(QPointF(box.left(), box.bottom()), viewScale()));
    if (!m_warning.lines().isEmpty())
        box = box.united(m_warning.bounds(QPointF(box.left(), box.bottom()), viewScale()));
    return { { box.translated(scenePos()), m_hinge + scenePos() } };
}

void OsteotomyItem::labelOffsetsChanged()
{
    m_shape = QPainterPath();
}

QRectF OsteotomyItem::boundingRect() const
{
    const double pad = (kHandle + 4) / viewScale() + strokeWidth(m_width);
    QRectF box = QRectF(m_hinge, m_cutStart).normalized();
    if (ok()) {
        box = box.united(QRectF(m_reading.result.hip, m_reading.result.plannedAnkle).normalized());
        box = box.united(QRectF(m_hinge, turnedCut()).normalized());
        box = box.united(m_text.bounds(textAt(), viewScale()));
        if (!m_predictedText.lines().isEmpty())
            box = box.united(m_predictedText.bounds(predictedAt(), viewScale()));
        if (!m_warning.lines().isEmpty())
            box = box.united(m_warning.bounds(warningAt(), viewScale()));
    }
    return box.adjusted(-pad, -pad, pad, pad);
}

QPainterPath OsteotomyItem::shape() const
{
    if (!m_shape.isEmpty())
        return m_shape;
    // The cut and its handles take presses; the long planned line does not,
    // so that it never hides the elements under it. Pieces turned alike and
    // filled by winding: where they overlap they add up, never cancel.
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    Ink::addSegment(path, m_cutStart, m_hinge, hitHalfWidth(4));
    const double r = (kHandle + 3) / viewScale();
    Ink::addDisc(path, m_hinge, r);
    Ink::addDisc(path, m_cutStart, r);
    if (ok()) {
        Ink::addBox(path, m_text.bounds(textAt(), viewScale()));
        if (!m_predictedText.lines().isEmpty())
            Ink::addBox(path, m_predictedText.bounds(predictedAt(), viewScale()));
        if (!m_warning.lines().isEmpty())
            Ink::addBox(path, m_warning.bounds(warningAt(), viewScale()));
    }
    m_shape = path;
    return path;
}

void OsteotomyItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const double k = 1.0 / viewScale();
    const double width = strokeWidth(m_width);
    const double half = width / 2;
    const double r = 8 * k;
    const QPointF ankle = m_reading.result.plannedAnkle;
    const QColor colour = elementColor();
    if (m_ink.isEmpty()) {
        // The rings and the hinge's disc as filled outlines; the planned
        // ankle's ring in an outline of its own, far from the others (one
        // outline spanning the leg costs the rasterizer all its rows).
        m_ink.setFillRule(Qt::WindingFill);
        m_inkAnkle.setFillRule(Qt::WindingFill);
        if (ok()) {
            Ink::addRing(m_inkAnkle, ankle, r, half);
            Ink::addRing(m_ink, m_reading.result.targetPoint, 4 * k, half);
        }
        Ink::addDisc(m_ink, m_hinge, kHandle * k + half);
        Ink::addRing(m_ink, m_cutStart, kHandle * k, half);
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    if (ok()) {
        // The wedge, shaded, between the cut and its turned copy.
        QColor shade = colour;
        shade.setAlpha(90);
        painter->setBrush(shade);
        const QPointF wedge[3] = { m_hinge, m_cutStart, turnedCut() };
        painter->drawPolygon(wedge, 3);
    }
    // Straight strokes go to the paint engine as lines: it draws those
    // without building and filling an outline.
    painter->setPen(QPen(colour, width, Qt::SolidLine, Qt::SquareCap));
    if (ok()) {
        // The turned cut, the cross in the planned ankle's ring, the cut.
        const QLineF lines[4] = { QLineF(m_hinge, turnedCut()), QLineF(ankle - QPointF(r, 0), ankle + QPointF(r, 0)),
                                  QLineF(ankle - QPointF(0, r), ankle + QPointF(0, r)), QLineF(m_cutStart, m_hinge) };
        painter->drawLines(lines, 4);
        // The planned weight-bearing line, dashed, from the hip through the
        // target to the planned ankle centre; only the part in view.
        QPen dashed(colour, width, Qt::CustomDashLine, Qt::FlatCap);
        dashed.setDashPattern({ 4, 2 });
        QLineF planned(m_reading.result.hip, ankle);
        const QRectF device(0, 0, painter->device()->width(), painter->device()->height());
        const QRectF seen = painter->worldTransform().inverted().mapRect(device);
        if (Ink::dashedWithin(planned, seen.adjusted(-width, -width, width, width), 6 * width)) {
            painter->setPen(dashed);
            painter->drawLine(planned);
        }
    } else {
        painter->drawLine(QLineF(m_cutStart, m_hinge));
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    Ink::draw(painter, m_ink);
    if (ok()) {
        Ink::draw(painter, m_inkAnkle);
        drawLeader(painter, 0, m_hinge, m_text.bounds(textAt(), viewScale()), colour);
        m_text.draw(painter, textAt(), viewScale(), colour);
        if (!m_predictedText.lines().isEmpty())
            m_predictedText.draw(painter, predictedAt(), viewScale(), m_predictedColour);
        if (!m_warning.lines().isEmpty())
            m_warning.draw(painter, warningAt(), viewScale(), kWarning);
    }
}

void OsteotomyItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPointF at = event->pos();
    const double r = (kHandle + 3) / viewScale();
    m_dragging = QLineF(at, m_hinge).length() <= r        ? DragPart::Hinge
        : QLineF(at, m_cutStart).length() <= r ? DragPart::CutStart
                                               : DragPart::None;
    Q_EMIT signal_OnItemSelected(this);
    event->accept();
}

void OsteotomyItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // The handle goes to the mouse: pressed beside its point, it would jump
    // there without a move.
    if (m_dragging == DragPart::None || !movedOnScreen(event))
        return;
    if (m_dragging == DragPart::Hinge)
        setHinge(event->pos());
    else
        setCutStart(event->pos());
    Q_EMIT signal_OnItemMoved(this);
}

void OsteotomyItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    m_dragging = DragPart::None;
    event->accept();
}

void OsteotomyItem::setSimulated(bool on)
{
    if (on == m_simulated)
        return;
    m_simulated = on;
    simulate();
}

const CorrectionSimulation *OsteotomyItem::simulation() const
{
    return m_simulation.data();
}

void OsteotomyItem::simulate()
{
    BackImageQGraphics *image = m_simulated && isVisible()
        ? CorrectionSimulation::imageOf(scene(), m_simulation ? m_simulation->parentItem() : nullptr)
        : nullptr;
    if (!image) {
        // Not deleted at once: this runs inside the scene's removal of the
        // plan (or of its image), and an item deleted there can be left
        // behind in the scene's index.
        if (m_simulation) {
            m_simulation->hide();
            m_simulation->deleteLater();
            m_simulation.clear();
        }
        return;
    }
    if (!m_simulation)
        m_simulation = new CorrectionSimulation;
    m_simulation->showOver(image);
    m_simulation->setPlan(ok(), m_hinge, m_cutStart, m_reading.result);
    m_simulation->readScene();
}

QVariant OsteotomyItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    const QVariant result = IItemQGraphics::itemChange(change, value);
    if (change == ItemSceneHasChanged || change == ItemVisibleHasChanged)
        simulate();
    return result;
}
