/*
 * Reads a leg's alignment from landmark elements and shows it as axes, arcs and short texts.
 * follow() is the entry: it looks the landmarks up, runs the analysis, keeps input and result, and
 * has rebuild() turn the readings into the list m_shown. Painting, bounds, press shape and labels
 * work from that list and the kept result. A non-empty m_lacking says why there is no analysis;
 * the drawing and text methods test it first, because the result's points mean nothing then. The
 * wording comes from lines(), which serves both the full reading and the shortened texts on the
 * picture.
 */
#include "items/leganalysisitem.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <limits>

#include "canvas/elementlookup.h"
#include "items/geometry.h"
#include "items/ink.h"
#include "items/landmarkitem.h"

using Alignment::Fault;
using Alignment::Landmarks;
using Alignment::Malalignment;
using Alignment::Norm;
using Alignment::NormState;
using Alignment::Reading;
using Alignment::Reason;
using Alignment::Result;
using Alignment::Sense;
using Alignment::Side;
using Alignment::Value;
using Alignment::kDefaultTargetPercent;
using Alignment::kMaxMptaAfterTibial;
using Alignment::normOf;

namespace {

// A vector too short to have a direction gives the null vector instead of a division by zero;
// rebuild() tests for that with isNull().
QPointF unit(const QPointF &v)
{
    const double len = std::hypot(v.x(), v.y());
    return len > 1e-12 ? v / len : QPointF();
}

// Where the line through a and b meets the line through c and d; the
// middle of b and c when they run alike.
QPointF meet(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d)
{
    const QPointF r = b - a;
    const QPointF s = d - c;
    const double den = r.x() * s.y() - r.y() * s.x();
    if (std::fabs(den) < 1e-12)
        return (b + c) / 2;
    // The crossing as a share of the way from a to b, not limited to 0..1, so it may lie beyond
    // either point. For a (0,0), b (0,10), c (-5,4), d (5,4): den is -100, t is -40 / -100 = 0.4,
    // and the lines meet at (0,4).
    const double t = ((c.x() - a.x()) * s.y() - (c.y() - a.y()) * s.x()) / den;
    return a + r * t;
}

QString number(double v)
{
    return QString::number(v, 'f', 1);
}

// Compares exactly, since QPointF's own operator is fuzzy and a very small move of a landmark
// would go unnoticed.
bool samePoint(const QPointF &a, const QPointF &b)
{
    return a.x() == b.x() && a.y() == b.y();
}

// Decides whether follow() has work to do, so a field added to the input must be compared here
// too, or a change of it alone keeps the old result on screen.
bool sameInput(const Alignment::Input &a, const Alignment::Input &b)
{
    const Landmarks &p = a.landmarks;
    const Landmarks &q = b.landmarks;
    bool same = samePoint(p.hipCentre, q.hipCentre) && samePoint(p.kneeCentre, q.kneeCentre)
        && samePoint(p.ankleCentre, q.ankleCentre) && p.hasPlafond == q.hasPlafond
        && samePoint(a.medial, b.medial) && a.mmPerPixel == b.mmPerPixel;
    for (int i = 0; i < 2; ++i) {
        same = same && samePoint(p.condyles[i], q.condyles[i]) && samePoint(p.plateau[i], q.plateau[i])
            && samePoint(p.plafond[i], q.plafond[i]);
    }
    return same;
}

} // namespace

LegAnalysisItem::LegAnalysisItem()
{
    setElementType(ElementType::LegAnalysis);
    // Above the lines, beneath the landmarks it is read from: its axes run
    // through their centres, and a press there must take the landmark.
    setZValue(0.5);
}

LegAnalysisItem::~LegAnalysisItem() = default;

const LegAnalysisItem *LegAnalysisItem::from(const IItemQGraphics *item)
{
    return dynamic_cast<const LegAnalysisItem *>(item);
}

void LegAnalysisItem::setInputs(const QVector<quint64> &landmarks)
{
    // One id per input, in the order of the enum that follow() indexes with. A shorter list is
    // filled up with 0, which stands for no landmark; a longer one is cut. Nothing is analysed
    // until follow() runs.
    m_inputs = landmarks;
    m_inputs.resize(InputCount);
}

void LegAnalysisItem::setLeg(Leg leg)
{
    // Only the user's choice is stored; it counts at the next follow(), and only where the file
    // does not name the leg.
    m_leg = leg;
}

void LegAnalysisItem::setLineWidth(int width)
{
    if (width == m_width)
        return;
    prepareGeometryChange();
    m_width = width;
    m_shape = QPainterPath();
    repaintScene();
}

IItemQGraphics::Features LegAnalysisItem::features() const
{
    return Styled | Named | Derived | Analysed;
}

IItemQGraphics *LegAnalysisItem::newOfKind() const
{
    return new LegAnalysisItem;
}

// The original must be a LegAnalysisItem, as the cast is not checked. The result and the texts are
// taken over as they stand, so the copy can be drawn without a lookup of its landmarks. The input
// ids and the chosen leg are not copied here; they belong to state().
void LegAnalysisItem::copyOwn(const IItemQGraphics &original)
{
    const auto &from = static_cast<const LegAnalysisItem &>(original);
    m_legShown = from.m_legShown;
    m_legFromFile = from.m_legFromFile;
    m_in = from.m_in;
    m_result = from.m_result;
    m_mal = from.m_mal;
    m_lacking = from.m_lacking;
    m_shown = from.m_shown;
    placeName();
}

void LegAnalysisItem::watch(QObject *context, const ElementHooks &hooks)
{
    if (hooks.selected)
        connect(this, &LegAnalysisItem::signal_OnItemSelected, context, hooks.selected);
}

ElementState LegAnalysisItem::state() const
{
    ElementState s = IItemQGraphics::state();
    s.inputs = m_inputs;
    s.leg = int(m_leg);
    return s;
}

void LegAnalysisItem::setState(const ElementState &state)
{
    IItemQGraphics::setState(state);
    // A list of another length is passed over and the present inputs stay, so the list keeps one
    // entry per input.
    if (state.inputs.size() == InputCount)
        m_inputs = state.inputs;
    m_leg = Leg(state.leg);
}

QPointF LegAnalysisItem::nameAnchor() const
{
    // Beside the hip centre, where nothing else of it is written.
    return m_lacking.isEmpty() ? m_result.leg.hip : QPointF();
}

// The plafond points do not count as needed: without them the analysis goes on and just the mLDTA
// is dropped. An id of 0 is refused, since an empty slot holds 0 as well and would match.
bool LegAnalysisItem::needsInput(quint64 id) const
{
    for (int i = 0; i < FirstPlafondPoint; ++i) {
        if (id != 0 && m_inputs.value(i) == id)
            return true;
    }
    return false;
}

// Returns whether anything changed, so the caller can tell a new reading from an old one. It
// gathers the landmarks, settles the leg, analyses, and compares with what is kept before touching
// the item. Each step that fails puts its reason in `lacking`, and the later steps run only while
// that is empty.
bool LegAnalysisItem::follow(const ElementLookup &lookup)
{
    // What each input is called where it is missing.
    static const char *const kNames[InputCount] = {
        QT_TR_NOOP("股骨头中心"), QT_TR_NOOP("膝关节中心"), QT_TR_NOOP("股骨髁"),   QT_TR_NOOP("股骨髁"),
        QT_TR_NOOP("胫骨平台边缘"), QT_TR_NOOP("胫骨平台边缘"), QT_TR_NOOP("踝关节中心"), QT_TR_NOOP("胫骨远端关节面"),
        QT_TR_NOOP("胫骨远端关节面"),
    };
    Alignment::Input in;
    QString lacking;
    QPointF at[InputCount];
    bool given[InputCount] = {};
    for (int i = 0; i < InputCount; ++i) {
        const quint64 id = m_inputs.value(i);
        const bool optional = i >= FirstPlafondPoint;
        if (optional && id == 0)
            continue;
        const IItemQGraphics *e = lookup.finishedElement(id);
        // An element that is gone and one of another kind are treated alike. The first required
        // input that fails gives the message; later ones do not overwrite it. A plafond point that
        // fails is simply not given.
        if (!e || !LandmarkItem::from(e)) {
            if (!optional && lacking.isEmpty())
                lacking = tr("缺少标志点：%1已被删除").arg(tr(kNames[i]));
            continue;
        }
        if (!e->isVisible()) {
            if (!optional && lacking.isEmpty())
                lacking = tr("标志点%1已被隐藏").arg(tr(kNames[i]));
            continue;
        }
        at[i] = e->scenePos();
        given[i] = true;
    }
    Landmarks &lm = in.landmarks;
    lm.hipCentre = at[HipCentre];
    lm.kneeCentre = at[KneeCentre];
    lm.condyles[0] = at[FirstCondyle];
    lm.condyles[1] = at[SecondCondyle];
    lm.plateau[0] = at[FirstPlateauEdge];
    lm.plateau[1] = at[SecondPlateauEdge];
    lm.ankleCentre = at[AnkleCentre];
    // One plafond point alone makes no line, so it counts as none. Its place is then left at the
    // default, and moving it does not count as a change.
    lm.hasPlafond = given[FirstPlafondPoint] && given[SecondPlafondPoint];
    if (lm.hasPlafond) {
        lm.plafond[0] = at[FirstPlafondPoint];
        lm.plafond[1] = at[SecondPlafondPoint];
    }
    // Which leg, and so which side is medial: the file's word, else the
    // user's. Never guessed from the picture.
    Leg leg = Leg::Unknown;
    bool fromFile = false;
    if (lacking.isEmpty()) {
        // Asked first with Unknown in place of the user's choice: an answer other than Unknown can
        // then only be the file's, which is what `fromFile` records. The second call lets the
        // user's choice in.
        leg = lookup.legAt(lm.kneeCentre, Leg::Unknown, &in.medial);
        fromFile = leg != Leg::Unknown;
        if (!fromFile)
            leg = lookup.legAt(lm.kneeCentre, m_leg, &in.medial);
        if (leg == Leg::Unknown)
            lacking = tr("请先选择左腿或右腿");
    }
    in.mmPerPixel = lookup.millimetresPerPixel();
    Result result;
    if (lacking.isEmpty()) {
        result = Alignment::analyse(in);
        if (result.fault != Fault::None)
            lacking = tr("无法分析：%1").arg(faultText(result.fault));
    } else {
        in = Alignment::Input();
        // The input was emptied just above, so while a landmark is lacking, moving the others
        // compares equal and causes no repaint.
        result.fault = Fault::NotGiven;
    }
    // The reason and the leg are compared besides the input: hiding a landmark and then deleting
    // it leaves the same empty input but needs another message.
    if (lacking == m_lacking && leg == m_legShown && fromFile == m_legFromFile && sameInput(in, m_in))
        return false;
    // Has to come before the new result is stored, since boundingRect() is computed from it and
    // the scene must still see the old area. rebuild() comes after all the fields it reads, and
    // placeName() after the hip centre it may anchor to.
    prepareGeometryChange();
    m_in = in;
    m_result = result;
    m_mal = Alignment::malalignment(result);
    m_lacking = lacking;
    m_legShown = leg;
    m_legFromFile = fromFile;
    rebuild();
    placeName();
    update();
    return true;
}

QString LegAnalysisItem::faultText(Fault fault)
{
    switch (fault) {
    case Fault::None:
        return QString();
    case Fault::NotGiven:
        return tr("标志点未放置");
    case Fault::NotFinite:
        return tr("标志点坐标无效");
    case Fault::NoMedialSide:
    case Fault::MedialAlongLeg:
        return tr("无法确定内侧方向");
    case Fault::SamePoints:
        return tr("力线两端重合");
    case Fault::NoLength:
        return tr("关节线两端重合");
    case Fault::AlongAxis:
        return tr("关节线与力线几乎平行");
    case Fault::NeedsOther:
        return tr("所依据的数值无法测量");
    case Fault::TargetOutside:
        return tr("目标点不在胫骨平台上");
    case Fault::NoPlan:
        return tr("无法规划截骨");
    }
    return QString();
}

// Puts a reading into words: side or sense, value, then the norm in brackets. An mHKA of 4.2 in
// varus, outside a norm with an upper limit of 3, becomes 内翻 4.2°（超出正常 ±3°）. A reading that failed
// gives its reason instead, and its value is not shown.
LegAnalysisItem::Line LegAnalysisItem::lineOf(Value v, const Reading &reading, bool scaled)
{
    // The norm in words, as the program's norms are; said "超出" when the
    // value lies outside, so that the print says it without its colour.
    auto normWords = [v, &reading]() -> QString {
        const Norm n = normOf(v);
        if (!n.exists)
            return QString();
        QString range;
        // The limits are whole numbers or halves: written as short as they are.
        const QString low = QString::number(n.low);
        const QString high = QString::number(n.high);
        // The mHKA is written with its upper limit alone, which reads right only while its norm is
        // symmetric about 0.
        switch (v) {
        case Value::Mhka:
            range = tr("±%1°").arg(high);
            break;
        case Value::Mad:
            range = tr("内侧 %1–%2 mm").arg(low, high);
            break;
        default:
            range = tr("%1–%2°").arg(low, high);
            break;
        }
        if (reading.norm == NormState::Unknown)
            return tr("（未标定，无法与正常 %1 比较）").arg(range);
        return reading.norm == NormState::Outside ? tr("（超出正常 %1）").arg(range) : tr("（正常 %1）").arg(range);
    };
    QString label;
    QString value;
    const QString degrees = QStringLiteral("%1°").arg(number(reading.value));
    switch (v) {
    case Value::Mhka: {
        label = QStringLiteral("mHKA");
        const Sense sense = reading.sense;
        value = (sense == Sense::Varus ? tr("内翻 ") : sense == Sense::Valgus ? tr("外翻 ") : QString()) + degrees;
        break;
    }
    case Value::Mad: {
        label = QStringLiteral("MAD");
        // A side that is neither medial nor lateral adds no word. Without a scale the distance is
        // given in pixels and says so, so that it is not taken for millimetres.
        const Side side = reading.side;
        value = (side == Side::Medial ? tr("内侧 ") : side == Side::Lateral ? tr("外侧 ") : QString())
            + (scaled ? tr("%1 mm").arg(number(reading.value)) : tr("%1 像素").arg(number(reading.value)));
        break;
    }
    case Value::Wbl:
        label = QStringLiteral("WBL");
        value = QStringLiteral("%1%").arg(number(reading.value));
        break;
    case Value::Mldfa:
        label = QStringLiteral("mLDFA");
        value = degrees;
        break;
    case Value::Mpta:
        label = QStringLiteral("MPTA");
        value = degrees;
        break;
    case Value::Jlca: {
        label = QStringLiteral("JLCA");
        const Side side = reading.side;
        value = (side == Side::Medial ? tr("内侧张开 ") : side == Side::Lateral ? tr("外侧张开 ") : QString()) + degrees;
        break;
    }
    case Value::Mldta:
        label = QStringLiteral("mLDTA");
        value = degrees;
        break;
    case Value::Ahka:
        label = QStringLiteral("aHKA");
        value = degrees;
        break;
    case Value::Jlo:
        label = QStringLiteral("JLO");
        value = degrees;
        break;
    }
    Line line{ v, label, QString(), reading.norm, reading.ok() };
    // rebuild() cuts this text at the first full-width opening bracket to get the short form, so
    // the norm's words must start with one and the value must not contain one.
    line.text = reading.ok() ? value + normWords() : tr("无法测量：%1").arg(faultText(reading.fault));
    return line;
}

// The order here is the order of the rows in the reading. The mLDTA gets a row only when both
// plafond points were given; the other values keep theirs even when they could not be measured,
// with the reason in it.
QVector<LegAnalysisItem::Line> LegAnalysisItem::lines() const
{
    QVector<Line> all;
    if (!m_lacking.isEmpty())
        return all;
    const Result &r = m_result;
    all << lineOf(Value::Mhka, r.mhka, r.scaled) << lineOf(Value::Mad, r.mad, r.scaled)
        << lineOf(Value::Wbl, r.wbl, r.scaled) << lineOf(Value::Mldfa, r.mldfa, r.scaled)
        << lineOf(Value::Mpta, r.mpta, r.scaled) << lineOf(Value::Jlca, r.jlca, r.scaled);
    if (r.leg.hasPlafond)
        all << lineOf(Value::Mldta, r.mldta, r.scaled);
    return all;
}

QString LegAnalysisItem::sourceText() const
{
    if (!m_lacking.isEmpty())
        return QString();
    const Malalignment &m = m_mal;
    if (m.reason == Reason::NotReadable || m.reason == Reason::DeviationUnknown)
        return tr("无法判断");
    if (m.reason == Reason::AxisWithinNorm)
        return tr("无");
    // Each flag counts as 0 or 1: femur and joint together make 2 and read as 多处, while a single
    // one falls through to its own name below.
    const int count = int(m.femur) + int(m.tibia) + int(m.joint);
    if (count > 1)
        return tr("多处");
    if (m.femur)
        return tr("股骨");
    if (m.tibia)
        return tr("胫骨");
    if (m.joint)
        return tr("关节");
    return tr("无");
}

QString LegAnalysisItem::adviceText() const
{
    if (!m_lacking.isEmpty())
        return QString();
    switch (m_mal.reason) {
    case Reason::NotReadable:
        return tr("数值不全，无法给出建议");
    case Reason::DeviationUnknown:
        return tr("建议先标定比例，再判断力线偏移");
    case Reason::AxisWithinNorm:
        return tr("力线在正常范围内，暂无截骨矫正的建议");
    case Reason::NoBoneOutsideNorm:
        return m_mal.joint ? tr("股骨与胫骨角度均在正常范围内，建议评估关节间隙与软组织")
                           : tr("股骨与胫骨角度均在正常范围内，建议结合临床判断");
    case Reason::TibialDeformity:
        return tr("建议考虑胫骨截骨矫正");
    case Reason::FemoralDeformity:
        return tr("建议考虑股骨截骨矫正");
    case Reason::BothDeformed:
        return tr("建议考虑股骨与胫骨双平面截骨矫正");
    case Reason::TibialCorrectionTooSteep:
        return tr("单纯胫骨矫正后 MPTA 将超过 %1°，建议考虑双平面截骨矫正").arg(number(kMaxMptaAfterTibial));
    }
    return QString();
}

QString LegAnalysisItem::predictionText() const
{
    if (!m_lacking.isEmpty() || !m_mal.predicted)
        return QString();
    // The sign carries the direction and is put into words, so the number is printed without it:
    // -2.5 becomes 内翻 and 2.5. A correction of 0 gets no direction.
    const double c = m_mal.tibialCorrection;
    const QString way = c > 0 ? tr("外翻") : c < 0 ? tr("内翻") : QString();
    return tr("负重线移至 %1% 需胫骨%2矫正 %3°，预计 MPTA %4°")
        .arg(number(kDefaultTargetPercent), way, number(std::fabs(c)), number(m_mal.predictedMpta));
}

QString LegAnalysisItem::readingText() const
{
    // The reason takes the place of the whole reading, so no heading stands over empty values.
    if (!m_lacking.isEmpty())
        return m_lacking;
    QStringList text;
    for (const Line &line : lines())
        text << line.label + QLatin1Char(' ') + line.text;
    text << tr("畸形来源：%1").arg(sourceText());
    text << adviceText();
    const QString predicted = predictionText();
    if (!predicted.isEmpty())
        text << predicted;
    return text.join(QLatin1Char('\n'));
}

double LegAnalysisItem::shownAngle() const
{
    // Its values are many and each has its side: the table gives them
    // beneath its rows, not as one bare number.
    return std::numeric_limits<double>::quiet_NaN();
}

// Makes the list of arcs and texts anew from the kept result. It stores anchors, unit directions
// and colours but no screen sizes; those are worked out from the view scale when drawing. A text's
// place in the list is also the index of its label offset, so changing the order of the calls
// below moves offsets to other texts.
void LegAnalysisItem::rebuild()
{
    m_shown.clear();
    m_shape = QPainterPath();
    if (!m_lacking.isEmpty())
        return;
    const Alignment::Leg &g = m_result.leg;
    const Result &r = m_result;
    QPointF medial = unit(m_in.medial);
    // Across the leg towards medial, square to the hip → ankle line.
    const QPointF down = unit(g.ankle - g.hip);
    // Takes out the part of medial that runs along the leg. With down (0,1) and medial (0.6,0.8),
    // 0.8 of down is subtracted, leaving (0.6,0), which becomes (1,0).
    medial = unit(medial - down * dotOf(medial, down));
    // Left invalid on purpose: a text with no norm to judge it by is then written in the element's
    // own colour.
    const QColor plain;
    auto colourOf = [&](const Reading &reading) {
        return reading.norm == NormState::Inside ? kInside : reading.norm == NormState::Outside ? kOutside : plain;
    };
    auto angle = [&](const Reading &reading, const QString &text, const QPointF &apex, const QPointF &a, const QPointF &b) {
        if (!reading.ok())
            return;
        Shown s;
        s.text.setLines({ text });
        s.anchor = apex;
        s.arc = true;
        s.from = unit(a - apex);
        s.to = unit(b - apex);
        // The sum of two unit vectors points along the bisector, where the text goes. For sides in
        // opposite directions the sum is null, and the text goes to the medial side.
        s.away = unit(s.from + s.to);
        if (s.away.isNull())
            s.away = medial;
        s.colour = colourOf(reading);
        m_shown << s;
    };
    auto word = [&](const Reading &reading, const QString &text, const QPointF &anchor, const QPointF &away) {
        if (!reading.ok())
            return;
        Shown s;
        s.text.setLines({ text });
        s.anchor = anchor;
        s.away = away;
        s.colour = colourOf(reading);
        m_shown << s;
    };
    const QVector<Line> all = lines();
    // The value without its norm, to keep the picture readable. If there is no bracket, indexOf()
    // gives -1 and left() returns the whole text.
    auto textOf = [&](Value v) {
        for (const Line &line : all) {
            if (line.value == v)
                return line.label + QLatin1Char(' ') + line.text.left(line.text.indexOf(QStringLiteral("（")));
        }
        return QString();
    };
    // mHKA at the knee: between the femoral axis carried on and the tibial axis.
    angle(r.mhka, textOf(Value::Mhka), g.knee, g.knee + (g.knee - g.hip), g.ankle);
    // The apex is where the axis crosses the joint line, which need not be the knee centre. The
    // two points after it only give directions: towards the hip and the lateral condyle here,
    // towards the ankle and the medial plateau for the MPTA.
    const QPointF femoralOnCondyles = meet(g.hip, g.knee, g.medialCondyle, g.lateralCondyle);
    angle(r.mldfa, textOf(Value::Mldfa), femoralOnCondyles, g.hip, g.lateralCondyle);
    const QPointF tibialOnPlateau = meet(g.knee, g.ankle, g.medialPlateau, g.lateralPlateau);
    angle(r.mpta, textOf(Value::Mpta), tibialOnPlateau, g.ankle, g.medialPlateau);
    if (g.hasPlafond) {
        const QPointF tibialOnPlafond = meet(g.knee, g.ankle, g.medialPlafond, g.lateralPlafond);
        angle(r.mldta, textOf(Value::Mldta), tibialOnPlafond, g.knee, g.lateralPlafond);
    }
    // JLCA between the joint lines, on the side they open to.
    const QPointF between = (g.medialCondyle + g.lateralCondyle + g.medialPlateau + g.lateralPlateau) / 4;
    word(r.jlca, textOf(Value::Jlca), between, r.jlca.side == Side::Lateral ? -medial : medial);
    // MAD and WBL where the weight-bearing line crosses the plateau.
    const QPointF crossing = meet(g.hip, g.ankle, g.medialPlateau, g.lateralPlateau);
    // Both texts hang on the same crossing, so they are sent apart: the MAD towards hip and
    // lateral, the WBL towards ankle and lateral.
    word(r.mad, textOf(Value::Mad), crossing, unit(-medial - down));
    word(r.wbl, textOf(Value::Wbl), crossing, unit(-medial + down));
}

QPointF LegAnalysisItem::restingAt(const Shown &shown) const
{
    // Beyond the arc on its bisector, pushed out by half its own size so
    // that it never covers the arc.
    const QSizeF text = shown.text.size() / viewScale();
    // The text is centred here and its corner returned. With away (1,0), a view scale of 2 and a
    // text of 80 x 20 pixels, the text is 40 x 10 in the image; its centre lies (kArc + 6) / 2 +
    // 20 right of the anchor, so its left edge starts (kArc + 6) / 2 from it.
    const QPointF centre = shown.anchor + shown.away * ((kArc + 6) / viewScale())
        + QPointF(shown.away.x() * text.width() / 2, shown.away.y() * text.height() / 2);
    return centre - QPointF(text.width() / 2, text.height() / 2);
}

QPointF LegAnalysisItem::textAt(int i) const
{
    // The offset is kept in screen pixels and divided by the scale, so a shifted text keeps its
    // distance on screen at any zoom.
    return restingAt(m_shown.at(i)) + labelOffset(i) / viewScale();
}

QStringList LegAnalysisItem::texts() const
{
    QStringList all;
    for (const Shown &s : m_shown)
        all << s.text.lines().join(QLatin1Char('\n'));
    return all;
}

// Gives the resting places in scene coordinates, without the label offsets that textAt() adds.
QVector<IItemQGraphics::Label> LegAnalysisItem::labels() const
{
    QVector<Label> all;
    for (const Shown &s : m_shown)
        all << Label{ s.text.bounds(restingAt(s), viewScale()).translated(scenePos()), s.anchor + scenePos() };
    return all;
}

QRectF LegAnalysisItem::boundingRect() const
{
    if (!m_lacking.isEmpty())
        return QRectF();
    const Alignment::Leg &g = m_result.leg;
    // The ankle may lie left of or above the hip, which makes width or height negative: hip x 100
    // and ankle x 80 give -20 until normalized() swaps the edges.
    QRectF box = QRectF(g.hip, g.ankle).normalized();
    for (const QPointF &p : { g.knee, g.medialCondyle, g.lateralCondyle, g.medialPlateau, g.lateralPlateau })
        box = box.united(QRectF(p, QSizeF(0, 0)));
    if (g.hasPlafond) {
        box = box.united(QRectF(g.medialPlafond, QSizeF(0, 0)));
        box = box.united(QRectF(g.lateralPlafond, QSizeF(0, 0)));
    }
    const double reach = (kArc + 4) / viewScale() + strokeWidth(m_width);
    box.adjust(-reach, -reach, reach, reach);
    // The texts count where they are drawn, offset included, so a text moved far away enlarges the
    // rectangle.
    for (int i = 0; i < m_shown.size(); ++i)
        box = box.united(m_shown.at(i).text.bounds(textAt(i), viewScale()));
    return box;
}

QPainterPath LegAnalysisItem::shape() const
{
    QPainterPath path;
    if (!m_lacking.isEmpty())
        return path;
    // An empty path means not built yet; rebuild() and setLineWidth() empty it to have it made
    // again.
    if (!m_shape.isEmpty())
        return m_shape;
    // The axes and the texts take presses.
    const Alignment::Leg &g = m_result.leg;
    // The two axes overlap at the knee and texts can lie over them; under the odd-even rule such
    // overlaps would be holes that take no press.
    path.setFillRule(Qt::WindingFill);
    Ink::addSegment(path, g.hip, g.knee, hitHalfWidth(4));
    Ink::addSegment(path, g.knee, g.ankle, hitHalfWidth(4));
    for (int i = 0; i < m_shown.size(); ++i)
        Ink::addBox(path, m_shown.at(i).text.bounds(textAt(i), viewScale()));
    m_shape = path;
    return path;
}

void LegAnalysisItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!m_lacking.isEmpty())
        return;
    const Alignment::Leg &g = m_result.leg;
    const double k = 1.0 / viewScale();
    const double width = strokeWidth(m_width);
    const QColor colour = elementColor();
    painter->setRenderHint(QPainter::Antialiasing);
    // The mechanical axes and the joint lines solid, the weight-bearing
    // line dashed: it is no bone's axis.
    QVector<QLineF> solid{ QLineF(g.hip, g.knee), QLineF(g.knee, g.ankle), QLineF(g.medialCondyle, g.lateralCondyle),
                           QLineF(g.medialPlateau, g.lateralPlateau) };
    if (g.hasPlafond)
        solid << QLineF(g.medialPlafond, g.lateralPlafond);
    painter->setPen(QPen(colour, width, Qt::SolidLine, Qt::SquareCap));
    painter->drawLines(solid);
    // Flat caps keep the gaps open; square ones would lengthen each dash by half the pen's width
    // at both ends.
    painter->setPen(QPen(colour, width, Qt::DashLine, Qt::FlatCap));
    painter->drawLine(QLineF(g.hip, g.ankle));
    painter->setPen(Qt::NoPen);
    for (int i = 0; i < m_shown.size(); ++i) {
        const Shown &s = m_shown.at(i);
        if (s.arc) {
            QPainterPath arc;
            arc.setFillRule(Qt::WindingFill);
            // The y is negated because it grows downward, which gives the counter-clockwise screen
            // degrees that Ink::addArc() expects.
            const double a1 = std::atan2(-s.from.y(), s.from.x()) * 180.0 / kPi;
            const double a2 = std::atan2(-s.to.y(), s.to.x()) * 180.0 / kPi;
            double span = a2 - a1;
            // Brings the span into -180..180, so that the arc takes the shorter way round: from
            // 170 to -170 is -340, which becomes 20.
            while (span > 180)
                span -= 360;
            while (span < -180)
                span += 360;
            if (std::fabs(span) > 1e-9) {
                Ink::addArc(arc, s.anchor, kArc * k, width / 2, a1, span);
                painter->setBrush(s.colour);
                Ink::draw(painter, arc);
            }
        }
        const QColor ink = s.colour.isValid() ? s.colour : colour;
        const QPointF at = textAt(i);
        drawLeader(painter, i, s.anchor, s.text.bounds(at, viewScale()), ink);
        s.text.draw(painter, at, viewScale(), ink);
    }
}

void LegAnalysisItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Other buttons select nothing, but the press is accepted all the same and does not go on to
    // the items below.
    if (event->button() == Qt::LeftButton)
        Q_EMIT signal_OnItemSelected(this);
    event->accept();
}
