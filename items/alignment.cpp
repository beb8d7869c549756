#include "items/alignment.h"

#include <algorithm>
#include <cmath>

#include "items/geometry.h"

namespace {

using namespace Alignment;

// Nothing the program shows lies further out than this (as in plan files).
constexpr double kFar = 1e6;
// Two clicks closer than a pixel make no line.
constexpr double kMinLength = 1.0;
// A joint line within 20° of its axis is no joint line of a knee or an
// ankle: its angle would be a number without meaning.
const double kMinAcross = std::sin(20.0 * kPi / 180.0);

bool finite(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::fabs(p.x()) <= kFar && std::fabs(p.y()) <= kFar;
}

// The unsigned angle between two directions, 0..180 degrees.
double degreesBetween(const QPointF &u, const QPointF &v)
{
    return std::atan2(std::fabs(crossOf(u, v)), dotOf(u, v)) * 180.0 / kPi;
}

// The value as shown, to 0.1.
double shown(double v)
{
    return std::round(v * 10.0) / 10.0;
}

NormState judge(Value value, double v)
{
    const Norm n = normOf(value);
    if (!n.exists)
        return NormState::NoNorm;
    const double s = shown(v);
    return s >= n.low && s <= n.high ? NormState::Inside : NormState::Outside;
}

Reading refused(Fault fault)
{
    Reading r;
    r.fault = fault;
    return r;
}

Reading read(double v, Value value)
{
    Reading r;
    r.fault = Fault::None;
    r.value = v;
    r.norm = judge(value, v);
    return r;
}

// Tells a joint line's medial end from its lateral one, by the direction
// across the weight-bearing line towards the lateral side.
Fault orderEnds(const QPointF (&ends)[2], const QPointF &axis, const QPointF &wbl, const QPointF &lateral,
                QPointF *medialEnd, QPointF *lateralEnd)
{
    if (!finite(ends[0]) || !finite(ends[1]))
        return Fault::NotFinite;
    const QPointF u = ends[1] - ends[0];
    const double length = lengthOf(u);
    if (!(length >= kMinLength))
        return Fault::NoLength;
    if (std::fabs(crossOf(u / length, axis / lengthOf(axis))) < kMinAcross
        || std::fabs(crossOf(u / length, wbl / lengthOf(wbl))) < kMinAcross)
        return Fault::AlongAxis;
    const bool inOrder = dotOf(u, lateral) > 0;
    *medialEnd = inOrder ? ends[0] : ends[1];
    *lateralEnd = inOrder ? ends[1] : ends[0];
    return Fault::None;
}

// The angle at the knee between the femoral and the tibial mechanical axis:
// varus when the knee lies lateral to the line from the hip to the ankle.
Reading readMhka(const QPointF &hip, const QPointF &knee, const QPointF &ankle, int hand)
{
    Reading r = read(degreesBetween(knee - hip, ankle - knee), Value::Mhka);
    // crossOf(distal, medial) has the sign `hand`: the knee is on the medial
    // side of the line when its cross has it too.
    const double kneeSide = crossOf(ankle - hip, knee - hip) * hand;
    if (shown(r.value) == 0.0)
        r.sense = Sense::Straight;
    else
        r.sense = kneeSide > 0 ? Sense::Valgus : Sense::Varus;
    return r;
}

Reading readMad(const QPointF &hip, const QPointF &knee, const QPointF &ankle, int hand, double mmPerPixel)
{
    if (!std::isfinite(mmPerPixel) || mmPerPixel < 0)
        return refused(Fault::NotFinite);
    const QPointF w = ankle - hip;
    const double c = crossOf(w, knee - hip);
    const double pixels = std::fabs(c) / lengthOf(w);
    Reading r = read(mmPerPixel > 0 ? pixels * mmPerPixel : pixels, Value::Mad);
    // The line passes medial of a knee that lies on the line's lateral side.
    if (shown(r.value) == 0.0)
        r.side = Side::None;
    else
        r.side = c * hand < 0 ? Side::Medial : Side::Lateral;
    if (!(mmPerPixel > 0)) {
        r.norm = NormState::Unknown;
    } else {
        const double medialMm = r.side == Side::Lateral ? -r.value : r.value;
        const Norm n = normOf(Value::Mad);
        r.norm = shown(medialMm) >= n.low && shown(medialMm) <= n.high ? NormState::Inside : NormState::Outside;
    }
    return r;
}

// Where the line from the hip to the ankle crosses the plateau's line, in
// percent from its medial end.
Reading readWbl(const QPointF &hip, const QPointF &ankle, const QPointF &medialEnd, const QPointF &lateralEnd)
{
    const QPointF w = ankle - hip;
    const QPointF p = lateralEnd - medialEnd;
    const double lw = lengthOf(w);
    const double lp = lengthOf(p);
    if (!(lw >= kMinLength) || !(lp >= kMinLength))
        return refused(Fault::NoLength);
    if (std::fabs(crossOf(p / lp, w / lw)) < kMinAcross)
        return refused(Fault::AlongAxis);
    const double u = crossOf(hip - medialEnd, w) / crossOf(p, w);
    if (!std::isfinite(u))
        return refused(Fault::NotFinite);
    return read(100.0 * u, Value::Wbl);
}

// A fault of the whole leg: every value refused for it.
void refuseAll(Result *r, Fault fault)
{
    r->fault = fault;
    for (Reading *reading : { &r->mhka, &r->mad, &r->wbl, &r->mldfa, &r->mpta, &r->jlca, &r->mldta, &r->ahka, &r->jlo })
        *reading = refused(fault);
    r->cpakFault = fault;
}

} // namespace

Alignment::Reading Alignment::reading(Value value, double v)
{
    return read(v, value);
}

Alignment::Norm Alignment::normOf(Value value)
{
    switch (value) {
    case Value::Mhka:
        return { true, 0.0, 3.0 };
    case Value::Mad:
        return { true, 1.0, 15.0 }; // medial
    case Value::Mldfa:
    case Value::Mpta:
        return { true, 85.0, 90.0 };
    case Value::Jlca:
        return { true, 0.0, 2.0 };
    case Value::Mldta:
        return { true, 86.0, 92.0 };
    case Value::Wbl:
    case Value::Ahka:
    case Value::Jlo:
        break;
    }
    return {};
}

// The coronal plane alignment of the knee (MacDessi et al., 2021): aHKA =
// MPTA − mLDFA, below −2° varus, −2..2° neutral, above 2° valgus; JLO = MPTA +
// mLDFA, below 177° apex distal, 177..183° neutral, above 183° apex proximal.
// Types I, II, III: apex distal with varus, neutral, valgus aHKA; IV, V, VI:
// neutral JLO; VII, VIII, IX: apex proximal. Boundaries count as neutral,
// judged on the values as shown (to 0.1°).
int Alignment::cpakType(double ahka, double jlo)
{
    const double a = shown(ahka);
    const double j = shown(jlo);
    const int column = a < -2.0 ? 0 : (a > 2.0 ? 2 : 1);
    const int row = j < 177.0 ? 0 : (j > 183.0 ? 2 : 1);
    return row * 3 + column + 1;
}

Alignment::Result Alignment::analyse(const Input &in)
{
    Result r;
    const Landmarks &l = in.landmarks;
    r.mmPerPixel = in.mmPerPixel;
    r.scaled = std::isfinite(in.mmPerPixel) && in.mmPerPixel > 0;
    for (const QPointF &p : { l.hipCentre, l.kneeCentre, l.ankleCentre, l.condyles[0], l.condyles[1], l.plateau[0],
                              l.plateau[1] }) {
        if (!finite(p)) {
            refuseAll(&r, Fault::NotFinite);
            return r;
        }
    }
    if (!std::isfinite(in.medial.x()) || !std::isfinite(in.medial.y())) {
        refuseAll(&r, Fault::NotFinite);
        return r;
    }
    const double medialLength = lengthOf(in.medial);
    if (!(medialLength > 0)) {
        refuseAll(&r, Fault::NoMedialSide);
        return r;
    }
    const QPointF hip = l.hipCentre, knee = l.kneeCentre, ankle = l.ankleCentre;
    if (!(lengthOf(knee - hip) >= kMinLength) || !(lengthOf(ankle - knee) >= kMinLength)
        || !(lengthOf(ankle - hip) >= kMinLength)) {
        refuseAll(&r, Fault::SamePoints);
        return r;
    }
    const QPointF w = ankle - hip;
    const QPointF distal = w / lengthOf(w);
    const double across = crossOf(distal, in.medial / medialLength);
    // A medial direction within 30° of the leg's own line says nothing
    // about which side of it is medial.
    if (std::fabs(across) < 0.5) {
        refuseAll(&r, Fault::MedialAlongLeg);
        return r;
    }
    const int hand = across > 0 ? 1 : -1;
    // Across the weight-bearing line, towards the lateral side.
    const QPointF lateral = -hand * QPointF(-distal.y(), distal.x());

    Leg &leg = r.leg;
    leg.hip = hip;
    leg.knee = knee;
    leg.ankle = ankle;
    leg.hand = hand;

    r.mhka = readMhka(hip, knee, ankle, hand);
    r.mad = readMad(hip, knee, ankle, hand, in.mmPerPixel);

    const Fault femoral = orderEnds(l.condyles, knee - hip, w, lateral, &leg.medialCondyle, &leg.lateralCondyle);
    const Fault tibial = orderEnds(l.plateau, ankle - knee, w, lateral, &leg.medialPlateau, &leg.lateralPlateau);
    if (femoral == Fault::None)
        r.mldfa = read(degreesBetween(hip - knee, leg.lateralCondyle - leg.medialCondyle), Value::Mldfa);
    else
        r.mldfa = refused(femoral);
    if (tibial == Fault::None) {
        r.mpta = read(degreesBetween(ankle - knee, leg.medialPlateau - leg.lateralPlateau), Value::Mpta);
        r.wbl = readWbl(hip, ankle, leg.medialPlateau, leg.lateralPlateau);
    } else {
        r.mpta = refused(tibial);
        r.wbl = refused(tibial);
    }
    if (femoral == Fault::None && tibial == Fault::None) {
        const QPointF f = leg.lateralCondyle - leg.medialCondyle;
        const QPointF p = leg.lateralPlateau - leg.medialPlateau;
        r.jlca = read(degreesBetween(f, p), Value::Jlca);
        // The plateau turned from the femoral line towards distal at the
        // lateral end (the turn from lateral to distal has the sign `hand`)
        // leaves the lateral gap the wider: it opens laterally.
        if (shown(r.jlca.value) == 0.0)
            r.jlca.side = Side::None;
        else
            r.jlca.side = crossOf(f, p) * hand > 0 ? Side::Lateral : Side::Medial;
    } else {
        r.jlca = refused(Fault::NeedsOther);
    }

    if (!l.hasPlafond) {
        r.mldta = refused(Fault::NotGiven);
    } else {
        const Fault distalLine = orderEnds(l.plafond, knee - ankle, w, lateral, &leg.medialPlafond, &leg.lateralPlafond);
        leg.hasPlafond = distalLine == Fault::None;
        if (distalLine == Fault::None)
            r.mldta = read(degreesBetween(knee - ankle, leg.lateralPlafond - leg.medialPlafond), Value::Mldta);
        else
            r.mldta = refused(distalLine);
    }

    if (r.mpta.ok() && r.mldfa.ok()) {
        r.ahka = read(r.mpta.value - r.mldfa.value, Value::Ahka);
        r.jlo = read(r.mpta.value + r.mldfa.value, Value::Jlo);
        r.cpak = cpakType(r.ahka.value, r.jlo.value);
        r.cpakFault = Fault::None;
    } else {
        r.ahka = refused(Fault::NeedsOther);
        r.jlo = refused(Fault::NeedsOther);
        r.cpakFault = Fault::NeedsOther;
    }
    return r;
}

Alignment::Malalignment Alignment::malalignment(const Result &r, double targetPercent)
{
    Malalignment m;
    if (r.fault != Fault::None || !r.mldfa.ok() || !r.mpta.ok() || !r.jlca.ok() || !r.mad.ok() || !r.wbl.ok()) {
        m.reason = Reason::NotReadable;
        return m;
    }
    m.femur = r.mldfa.norm == NormState::Outside;
    m.tibia = r.mpta.norm == NormState::Outside;
    m.joint = r.jlca.norm == NormState::Outside;
    const Norm bone = normOf(Value::Mldfa);
    const double mldfa = shown(r.mldfa.value);
    const double mpta = shown(r.mpta.value);
    m.femurSense = mldfa > bone.high ? Sense::Varus : (mldfa < bone.low ? Sense::Valgus : Sense::Straight);
    m.tibiaSense = mpta < bone.low ? Sense::Varus : (mpta > bone.high ? Sense::Valgus : Sense::Straight);

    // The tibia turned about the target point on the plateau until the
    // ankle lies on the line from the hip through the target: the angle
    // between the two lines through the target is the correction.
    if (std::isfinite(targetPercent) && targetPercent >= 0.0 && targetPercent <= 100.0) {
        const Leg &leg = r.leg;
        const QPointF target = leg.medialPlateau + targetPercent / 100.0 * (leg.lateralPlateau - leg.medialPlateau);
        const QPointF now = leg.ankle - target;
        const QPointF planned = target - leg.hip;
        if (lengthOf(now) >= kMinLength && lengthOf(planned) >= kMinLength) {
            const double turn = std::atan2(crossOf(now, planned), dotOf(now, planned)) * 180.0 / kPi;
            // A turn of the distal tibia from distal towards lateral (the
            // sign −hand in image coordinates) opens the medial angle.
            m.tibialCorrection = -leg.hand * turn;
            m.predictedMpta = r.mpta.value + m.tibialCorrection;
            m.predicted = std::isfinite(m.predictedMpta);
        }
    }

    switch (r.mad.norm) {
    case NormState::Unknown:
    case NormState::NoNorm:
        m.deviation = Deviation::Unknown;
        m.reason = Reason::DeviationUnknown;
        return m;
    case NormState::Inside:
        m.deviation = Deviation::Within;
        m.reason = Reason::AxisWithinNorm;
        return m;
    case NormState::Outside:
        break;
    }
    m.deviation = r.mad.side == Side::Medial && shown(r.mad.value) > normOf(Value::Mad).high ? Deviation::Medial
                                                                                              : Deviation::Lateral;
    if (m.femur && m.tibia) {
        m.level = Level::DoubleLevel;
        m.reason = Reason::BothDeformed;
    } else if (m.tibia) {
        if (m.predicted && shown(m.predictedMpta) > kMaxMptaAfterTibial) {
            m.level = Level::DoubleLevel;
            m.reason = Reason::TibialCorrectionTooSteep;
        } else {
            m.level = Level::Tibial;
            m.reason = Reason::TibialDeformity;
        }
    } else if (m.femur) {
        m.level = Level::Femoral;
        m.reason = Reason::FemoralDeformity;
    } else {
        m.level = Level::None;
        m.reason = Reason::NoBoneOutsideNorm;
    }
    return m;
}

Alignment::Correction Alignment::tibialCorrection(const Result &r, const QPointF &hinge, const QPointF &cutStart,
                                                  double targetPercent)
{
    Correction c;
    if (r.fault != Fault::None) {
        c.fault = r.fault;
        return c;
    }
    if (!r.mpta.ok() || !r.wbl.ok()) {
        c.fault = Fault::NeedsOther;
        return c;
    }
    if (!finite(hinge) || !finite(cutStart)) {
        c.fault = Fault::NotFinite;
        return c;
    }
    if (!std::isfinite(targetPercent) || targetPercent < 0.0 || targetPercent > 100.0) {
        c.fault = Fault::TargetOutside;
        return c;
    }
    const Leg &leg = r.leg;
    Planning::OsteotomyInput in;
    in.hip = leg.hip;
    in.ankle = leg.ankle;
    in.plateau = QLineF(leg.medialPlateau, leg.lateralPlateau);
    in.hinge = hinge;
    in.cutStart = cutStart;
    in.target = targetPercent / 100.0;
    c.plan = Planning::osteotomy(in);
    if (!c.plan.ok()) {
        c.fault = Fault::NoPlan;
        return c;
    }
    // The plan's turn is signed in image coordinates; from distal towards
    // lateral (valgising) has the sign −hand.
    c.alpha = -leg.hand * c.plan.alpha;
    c.mptaAfter = r.mpta.value + c.alpha;
    const QPointF turnedAnkle = c.plan.plannedAnkle;
    c.mptaAfterMeasured = degreesBetween(turnedAnkle - leg.knee, leg.medialPlateau - leg.lateralPlateau);
    c.mhkaAfter = readMhka(leg.hip, leg.knee, turnedAnkle, leg.hand);
    c.madAfter = readMad(leg.hip, leg.knee, turnedAnkle, leg.hand, r.mmPerPixel);
    c.wblAfter = readWbl(leg.hip, turnedAnkle, leg.medialPlateau, leg.lateralPlateau);
    // A corrected leg whose weight-bearing line the analysis could not read
    // (it would lie almost along the plateau) has no values to predict.
    if (!c.wblAfter.ok()) {
        const Fault fault = c.wblAfter.fault;
        c = Correction();
        c.fault = fault;
        return c;
    }
    c.jlcaAfter = r.jlca;
    if (r.jlca.ok() && r.jlca.norm == NormState::Outside) {
        c.laxity = true;
        const double reduced = std::max(0.0, std::fabs(c.alpha) - (r.jlca.value - normOf(Value::Jlca).high) / 2.0);
        c.alphaForLaxity = c.alpha < 0 ? -reduced : reduced;
        c.mptaAfterForLaxity = r.mpta.value + c.alphaForLaxity;
    }
    c.fault = Fault::None;
    return c;
}
