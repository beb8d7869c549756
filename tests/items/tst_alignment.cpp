/*
 * Builds synthetic legs from chosen angles, runs analyse() on their landmarks and compares each
 * reading with the angle or distance the leg was built from. The data functions supply rows of leg
 * shapes with expected sides, senses, norms, levels or faults, and the test functions rebuild the
 * leg from the row, so the rows share no state. Malalignment and tibial correction take the result
 * of analyse() as their input, so those tests check that first step before they judge the second.
 * The helpers compare within one tolerance, mirror a picture and swap sides, and the refusal tests
 * damage one input of a sound leg at a time and check which readings fall with it.
 */
#include <QtTest>
#include <cmath>
#include <functional>
#include <limits>

#include "items/alignment.h"
#include "support/syntheticleg.h"

using namespace Alignment;

// QTest::addColumn and QFETCH carry these types through QVariant, which needs them known to the
// meta-type system, so the declarations stand ahead of the first data function that uses them.
Q_DECLARE_METATYPE(SyntheticLeg::Shape)
Q_DECLARE_METATYPE(Alignment::Fault)
Q_DECLARE_METATYPE(Alignment::Side)
Q_DECLARE_METATYPE(Alignment::Sense)
Q_DECLARE_METATYPE(Alignment::NormState)
Q_DECLARE_METATYPE(Alignment::Deviation)
Q_DECLARE_METATYPE(Alignment::Level)
Q_DECLARE_METATYPE(Alignment::Reason)

// The alignment of legs built from chosen angles: every value is the
// construction's, read in the leg's own frame, and every side the anatomy's
// whichever way the picture shows the leg.
class tst_Alignment : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest pairs a test with its rows by name: values_data() fills the table, then values() runs
    // once for each row. Renaming one of the two without the other leaves the test with no rows to
    // fetch.
    void values_data();
    void values();
    // The same leg in the mirrored picture, told the mirrored medial side:
    // the same values and sides. Told the unmirrored one: every side swaps.
    void mirrored_data();
    void mirrored();
    void norms_data();
    void norms();
    // Exercises cpakType() directly with plain numbers, so that a limit can be hit exactly without
    // going through coordinates.
    void cpakBoundaries_data();
    void cpakBoundaries();
    void malalignment_data();
    void malalignment();
    void correction_data();
    void correction();
    void refusals_data();
    void refusals();
    void correctionRefusals_data();
    void correctionRefusals();
};

namespace {

// One absolute tolerance serves degrees, percent and lengths alike. It leaves room for the
// rounding of sines, square roots and rotations, and is far below the 0.1 steps by which the rows
// differ from a limit.
constexpr double kTol = 1e-6;

// Sets the angles that decide the readings and leaves side, scale, lengths, tilt and plafond at
// the Shape's own defaults. With jlca at 0 the opening side has no effect on the expected varus.
SyntheticLeg::Shape shape(double mldfa, double mpta, double jlca = 0.0, bool opensLaterally = true)
{
    SyntheticLeg::Shape s;
    s.mldfa = mldfa;
    s.mpta = mpta;
    s.jlca = jlca;
    s.opensLaterally = opensLaterally;
    return s;
}

// Takes the shape by value and hands back the changed copy, so a row can adjust a few fields
// inside one streamed expression. The callers pass generic lambdas taking auto &, which is why the
// change's type is a template parameter.
template<typename F>
SyntheticLeg::Shape with(SyntheticLeg::Shape s, F change)
{
    change(s);
    return s;
}

// Gives the unsigned angle from 0 to 180 degrees, so direction of turn has to be checked
// separately. Both vectors need some length, as their lengths are the divisor. The clamp matters
// for parallel vectors: rounding can push the cosine just past 1, where acos gives NaN.
double angleBetween(const QPointF &u, const QPointF &v)
{
    const double cosine = (u.x() * v.x() + u.y() * v.y()) / (std::hypot(u.x(), u.y()) * std::hypot(v.x(), v.y()));
    return qRadiansToDegrees(std::acos(qBound(-1.0, cosine, 1.0)));
}

// A macro and not a function, so that a failure returns from the test itself and reports the line
// and the text of the expression compared. A NaN fails too, since its comparison with the
// tolerance is false. The arguments are evaluated more than once and should have no side effects.
#define CLOSE(actual, expected)                                                                                       \
    QVERIFY2(std::fabs((actual) - (expected)) < kTol,                                                                  \
             qPrintable(QStringLiteral(#actual " = %1, expected %2").arg((actual), 0, 'g', 12).arg((expected), 0, 'g', 12)))

// Every reading is either read, finite, or refused with nothing in it.
void checkNoNaN(const Reading &r)
{
    QVERIFY(std::isfinite(r.value));
    if (!r.ok())
        QCOMPARE(r.value, 0.0);
}

// A failed QVERIFY inside a helper returns from that helper alone, so the loop asks
// currentTestFailed() after each reading and stops at the first bad one.
void checkAllFinite(const Result &r)
{
    for (const Reading *reading : { &r.mhka, &r.mad, &r.wbl, &r.mldfa, &r.mpta, &r.jlca, &r.mldta, &r.ahka, &r.jlo }) {
        checkNoNaN(*reading);
        if (QTest::currentTestFailed())
            return;
    }
}

// Reflects in the vertical line x = 1200: a point at 1000 goes to 1400, and back again if
// reflected twice. Distances are kept, so the scale needs no change.
QPointF mirroredPoint(const QPointF &p)
{
    return QPointF(2400.0 - p.x(), p.y());
}

// Works on its own copy of the input. With mirrorMedial the result is the same anatomy seen in a
// flipped picture; without it the landmarks flip but the medial direction still points the old
// way, which amounts to calling the lateral side medial.
Input mirroredPicture(Input in, bool mirrorMedial)
{
    Landmarks &l = in.landmarks;
    for (QPointF *p : { &l.hipCentre, &l.kneeCentre, &l.ankleCentre, &l.condyles[0], &l.condyles[1], &l.plateau[0],
                        &l.plateau[1], &l.plafond[0], &l.plafond[1] })
        *p = mirroredPoint(*p);
    // The medial side is a direction, not a place, so its x changes sign and is not subtracted
    // from 2400 like a landmark's.
    if (mirrorMedial)
        in.medial.setX(-in.medial.x());
    return in;
}

// None has no opposite and stays None, so a row with a closed joint or a centred axis compares
// correctly after the swap.
Side other(Side s)
{
    return s == Side::Medial ? Side::Lateral : (s == Side::Lateral ? Side::Medial : Side::None);
}

// Straight stays Straight, for the same reason.
Sense other(Sense s)
{
    return s == Sense::Varus ? Sense::Valgus : (s == Sense::Valgus ? Sense::Varus : Sense::Straight);
}

} // namespace

// The rows cover the nine CPAK types, both legs, mirrored pictures, tilts and both opening sides.
// For the first row aHKA is 84 − 90 = −6 and JLO is 174, which is type 1, while the varus is 90 −
// 84 + 2 = 8 degrees.
void tst_Alignment::values_data()
{
    QTest::addColumn<SyntheticLeg::Shape>("leg");
    QTest::addColumn<Sense>("sense");
    QTest::addColumn<Side>("madSide");
    QTest::addColumn<Side>("jlcaSide");
    QTest::addColumn<int>("cpak");
    // Expected CPAK types worked out by hand from aHKA = MPTA − mLDFA and
    // JLO = MPTA + mLDFA.
    QTest::newRow("varus, right leg, medial to the right")
        << shape(90, 84, 2, true) << Sense::Varus << Side::Medial << Side::Lateral << 1;
    QTest::newRow("valgus, left leg, medial to the left")
        << with(shape(84, 89, 1, false), [](auto &s) { s.rightLeg = false; }) << Sense::Valgus << Side::Lateral
        << Side::Medial << 3;
    // Varus is 87.5 − 87 + 0.5 = 1 degree, yet aHKA is −0.5 and counts as neutral, hence type 2:
    // the sense of the whole leg and the CPAK column are decided separately.
    QTest::newRow("mild varus, tilted, with plafond")
        << with(shape(87.5, 87, 0.5, true), [](auto &s) { s.tilt = 4; s.withPlafond = true; s.mldta = 90; })
        << Sense::Varus << Side::Medial << Side::Lateral << 2;
    QTest::newRow("valgus, right leg mirrored, tilted the other way, no scale")
        << with(shape(86, 92), [](auto &s) {
               s.mirrored = true;
               s.tilt = -3;
               s.mmPerPixel = 0;
               s.femurLength = 2250;
               s.tibiaLength = 1900;
           })
        << Sense::Valgus << Side::Lateral << Side::None << 6;
    // JLO is 91 + 86 = 177, right on the limit, and belongs to the middle row of types; with aHKA
    // at −5 that makes type 4.
    QTest::newRow("varus, left leg mirrored, plafond, lateral ends clicked first")
        << with(shape(91, 86, 3, true), [](auto &s) {
               s.rightLeg = false;
               s.mirrored = true;
               s.withPlafond = true;
               s.mldta = 84;
               s.lateralClickedFirst = true;
           })
        << Sense::Varus << Side::Medial << Side::Lateral << 4;
    QTest::newRow("valgus, apex proximal")
        << with(shape(88, 96), [](auto &s) { s.tilt = 1.5; s.mmPerPixel = 0.143; }) << Sense::Valgus << Side::Lateral
        << Side::None << 9;
    QTest::newRow("varus, apex proximal, left leg")
        << with(shape(95, 90), [](auto &s) { s.rightLeg = false; s.withPlafond = true; s.mldta = 93; }) << Sense::Varus
        << Side::Medial << Side::None << 7;
    // With no angle on either side the readings must name no sense and no side, and the tilt of 2
    // degrees must not be mistaken for one.
    QTest::newRow("straight, tilted")
        << with(shape(90, 90), [](auto &s) { s.tilt = 2; }) << Sense::Straight << Side::None << Side::None << 5;
    QTest::newRow("neutral aHKA, apex proximal, short tibia")
        << with(shape(92, 93), [](auto &s) { s.tibiaLength = 300; s.lateralClickedFirst = true; }) << Sense::Valgus
        << Side::Lateral << Side::None << 8;
    // Opening medially takes the joint angle off the varus: 89 − 85.5 − 2.5 = 1 degree. aHKA
    // leaves the joint out and is −3.5, so the type is 1 although the leg is nearly straight.
    QTest::newRow("joint opening medially, right leg mirrored, tilted")
        << with(shape(89, 85.5, 2.5, false), [](auto &s) { s.mirrored = true; s.tilt = 5; s.withPlafond = true; s.mldta = 87; })
        << Sense::Varus << Side::Medial << Side::Medial << 1;
}

void tst_Alignment::values()
{
    QFETCH(SyntheticLeg::Shape, leg);
    QFETCH(Sense, sense);
    QFETCH(Side, madSide);
    QFETCH(Side, jlcaSide);
    QFETCH(int, cpak);
    const SyntheticLeg built(leg);
    // The leg's own fault is checked first, since a refused leg would make the comparisons below
    // fail with less telling messages.
    const Result r = analyse(built.input());
    QCOMPARE(r.fault, Fault::None);
    checkAllFinite(r);

    // The construction's own frame gives the mHKA; the angles it was built
    // from give it too (varus = mLDFA − MPTA + JLCA opening laterally).
    const double varus = built.mhkaVarus();
    // Only the joint's opening side decides the sign of jlca here; a medial opening works against
    // varus.
    const double fromAngles = leg.mldfa - leg.mpta + (leg.opensLaterally ? leg.jlca : -leg.jlca);
    CLOSE(varus, fromAngles);
    QVERIFY(r.mhka.ok());
    // The reading holds the size of the angle and the sense holds its direction, so the signed
    // construction value is compared without its sign.
    CLOSE(r.mhka.value, std::fabs(varus));
    QCOMPARE(r.mhka.sense, sense);

    QVERIFY(r.mad.ok());
    CLOSE(r.mad.value, std::fabs(built.madMedial()));
    QCOMPARE(r.mad.side, madSide);
    QCOMPARE(r.scaled, leg.mmPerPixel > 0);
    // Without a scale the distance is still read, but it can't be held against a norm in
    // millimetres, so Unknown must appear exactly when mmPerPixel isn't positive.
    QCOMPARE(r.mad.norm == NormState::Unknown, !(leg.mmPerPixel > 0));

    QVERIFY(r.wbl.ok());
    CLOSE(r.wbl.value, built.wblPercent());
    QVERIFY(r.mldfa.ok());
    CLOSE(r.mldfa.value, leg.mldfa);
    QVERIFY(r.mpta.ok());
    CLOSE(r.mpta.value, leg.mpta);
    QVERIFY(r.jlca.ok());
    CLOSE(r.jlca.value, leg.jlca);
    QCOMPARE(r.jlca.side, jlcaSide);
    if (leg.withPlafond) {
        QVERIFY(r.mldta.ok());
        CLOSE(r.mldta.value, leg.mldta);
    } else {
        // A plafond that was not marked is reported as absent and leaves the other readings alone;
        // checkAllFinite() has already made sure that the refused value is 0.
        QCOMPARE(r.mldta.fault, Fault::NotGiven);
    }
    QVERIFY(r.ahka.ok());
    // This difference runs opposite to the varus above: negative for varus bones, positive for
    // valgus ones.
    CLOSE(r.ahka.value, leg.mpta - leg.mldfa);
    QVERIFY(r.jlo.ok());
    CLOSE(r.jlo.value, leg.mpta + leg.mldfa);
    QCOMPARE(r.cpakFault, Fault::None);
    QCOMPARE(r.cpak, cpak);

    // The joint lines' ends, told apart: the medial plateau edge is the
    // construction's medial one, whichever was clicked first.
    const QPointF medialEdge = built.plateauAt(0);
    const QPointF lateralEdge = built.plateauAt(100);
    QVERIFY(std::hypot(r.leg.medialPlateau.x() - medialEdge.x(), r.leg.medialPlateau.y() - medialEdge.y()) < kTol);
    QVERIFY(std::hypot(r.leg.lateralPlateau.x() - lateralEdge.x(), r.leg.lateralPlateau.y() - lateralEdge.y()) < kTol);
}

void tst_Alignment::mirrored_data()
{
    // The legs are the same as for values(). The expected columns go unused, because mirrored()
    // compares two analyses with each other instead.
    values_data();
}

void tst_Alignment::mirrored()
{
    QFETCH(SyntheticLeg::Shape, leg);
    const SyntheticLeg built(leg);
    const Result original = analyse(built.input());
    QCOMPARE(original.fault, Fault::None);

    // The other leg's picture: the same anatomy, so the same values.
    const Result same = analyse(mirroredPicture(built.input(), true));
    QCOMPARE(same.fault, Fault::None);
    const std::pair<const Reading *, const Reading *> pairs[] = {
        { &original.mhka, &same.mhka }, { &original.mad, &same.mad },     { &original.wbl, &same.wbl },
        { &original.mldfa, &same.mldfa }, { &original.mpta, &same.mpta }, { &original.jlca, &same.jlca },
        { &original.mldta, &same.mldta }, { &original.ahka, &same.ahka }, { &original.jlo, &same.jlo },
    };
    // Faults are compared too, so a leg without a plafond must be refused in both pictures for the
    // same reason.
    for (const auto &[a, b] : pairs) {
        QCOMPARE(b->fault, a->fault);
        CLOSE(b->value, a->value);
        QCOMPARE(b->side, a->side);
        QCOMPARE(b->sense, a->sense);
        QCOMPARE(b->norm, a->norm);
    }
    QCOMPARE(same.cpak, original.cpak);
    // The hand records which way round the picture shows the leg, so it must change sign while the
    // readings stay as they are.
    QCOMPARE(same.leg.hand, -original.leg.hand);
    const QPointF m = mirroredPoint(original.leg.medialPlateau);
    QVERIFY(std::hypot(same.leg.medialPlateau.x() - m.x(), same.leg.medialPlateau.y() - m.y()) < kTol);

    // The mirrored picture with the medial side left where it was: what was
    // medial is now read as lateral. Every side swaps, the plateau is read
    // from its other end, and each angle is taken on the other side of its
    // axis.
    const Result swapped = analyse(mirroredPicture(built.input(), false));
    QCOMPARE(swapped.fault, Fault::None);
    CLOSE(swapped.mhka.value, original.mhka.value);
    QCOMPARE(swapped.mhka.sense, other(original.mhka.sense));
    CLOSE(swapped.mad.value, original.mad.value);
    QCOMPARE(swapped.mad.side, other(original.mad.side));
    // The percentage counts from the medial edge, so exchanging the edges turns 30 into 70. In the
    // same way an angle of 84 degrees measured on the other side of its axis becomes 96.
    CLOSE(swapped.wbl.value, 100.0 - original.wbl.value);
    CLOSE(swapped.mldfa.value, 180.0 - original.mldfa.value);
    CLOSE(swapped.mpta.value, 180.0 - original.mpta.value);
    // The opening angle between the two joint lines has no medial or lateral version of its size;
    // only the side it opens to is exchanged.
    CLOSE(swapped.jlca.value, original.jlca.value);
    QCOMPARE(swapped.jlca.side, other(original.jlca.side));
    if (leg.withPlafond)
        CLOSE(swapped.mldta.value, 180.0 - original.mldta.value);
}

// The columns follow the readings by name. Rows sitting on a limit expect Inside, so limits are
// inclusive, even though the angle is worked back from coordinates and may come out a hair off.
void tst_Alignment::norms_data()
{
    QTest::addColumn<SyntheticLeg::Shape>("leg");
    QTest::addColumn<NormState>("mhka");
    QTest::addColumn<NormState>("mad");
    QTest::addColumn<NormState>("mldfa");
    QTest::addColumn<NormState>("mpta");
    QTest::addColumn<NormState>("jlca");
    QTest::addColumn<NormState>("mldta");
    const NormState in = NormState::Inside, out = NormState::Outside;
    // MAD ≈ 206 mm × sin(mHKA) for these lengths: 2° ≈ 7 mm, 4° ≈ 14.4 mm,
    // 5° ≈ 18 mm medial; a straight leg has 0 mm, outside 1–15 mm medial.
    QTest::newRow("lower boundaries") << with(shape(85, 85), [](auto &s) { s.withPlafond = true; s.mldta = 86; })
                                      << in << out << in << in << in << in;
    QTest::newRow("upper boundaries") << with(shape(90, 90, 2, true), [](auto &s) { s.withPlafond = true; s.mldta = 92; })
                                      << in << in << in << in << in << in;
    // Here MPTA at 84.9 passes its low end while the others pass their high ends. Varus adds up to
    // 90.2 − 84.9 + 2.2 = 7.5 degrees, which also carries the axis out of its norm.
    QTest::newRow("just past them") << with(shape(90.2, 84.9, 2.2, true), [](auto &s) { s.withPlafond = true; s.mldta = 92.2; })
                                    << out << out << out << out << out << out;
    // The roles are reversed: mLDFA and mLDTA fall below their low ends and MPTA rises above its
    // high end, giving 5.5 degrees of valgus. The joint is closed, so jlca stays inside.
    QTest::newRow("below the low ends") << with(shape(84.8, 90.3), [](auto &s) { s.withPlafond = true; s.mldta = 85.8; })
                                        << out << out << out << out << in << out;
    // These three rows step through 3, 4 and 5 degrees of varus with both bones inside their
    // norms. The angle leaves its norm between 3 and 4, the distance between 4 and 5, so neither
    // can stand in for the other. NoNorm in the last column is a filler, as mLDTA is compared only
    // for a leg with a plafond.
    QTest::newRow("varus 3°, mad inside") << shape(89, 86) << in << in << in << in << in << NormState::NoNorm;
    QTest::newRow("varus 4°, mad inside") << shape(90, 86) << out << in << in << in << in << NormState::NoNorm;
    QTest::newRow("varus 5°, mad outside") << shape(90, 85) << out << out << in << in << in << NormState::NoNorm;
    // One degree of valgus is inside the norm of the angle, but the axis passes lateral of the
    // knee and the norm for the distance covers the medial side alone.
    QTest::newRow("valgus 1°, mad lateral") << shape(87, 88) << in << out << in << in << in << NormState::NoNorm;
    QTest::newRow("no scale") << with(shape(88, 86), [](auto &s) { s.mmPerPixel = 0; })
                              << in << NormState::Unknown << in << in << in << NormState::NoNorm;
}

void tst_Alignment::norms()
{
    QFETCH(SyntheticLeg::Shape, leg);
    QFETCH(NormState, mhka);
    QFETCH(NormState, mad);
    QFETCH(NormState, mldfa);
    QFETCH(NormState, mpta);
    QFETCH(NormState, jlca);
    QFETCH(NormState, mldta);
    const Result r = analyse(SyntheticLeg(leg).input());
    QCOMPARE(r.fault, Fault::None);
    QCOMPARE(r.mhka.norm, mhka);
    QCOMPARE(r.mad.norm, mad);
    QCOMPARE(r.mldfa.norm, mldfa);
    QCOMPARE(r.mpta.norm, mpta);
    QCOMPARE(r.jlca.norm, jlca);
    if (leg.withPlafond)
        QCOMPARE(r.mldta.norm, mldta);
    // WBL %, aHKA and JLO have no norm.
    QCOMPARE(r.wbl.norm, NormState::NoNorm);
    QCOMPARE(r.ahka.norm, NormState::NoNorm);
    QCOMPARE(r.jlo.norm, NormState::NoNorm);
}

// The types form a grid: aHKA picks the column (varus, neutral, valgus) and JLO the row (below
// 177, 177 to 183, above 183), so the type is 3 × row + column with rows counted from 0. Both are
// judged as shown to one decimal: 2.04 counts as 2.0 and is neutral, 183.06 counts as 183.1 and is
// above the limit.
void tst_Alignment::cpakBoundaries_data()
{
    QTest::addColumn<double>("ahka");
    QTest::addColumn<double>("jlo");
    QTest::addColumn<int>("type");
    QTest::newRow("I") << -2.1 << 176.9 << 1;
    QTest::newRow("II, aHKA at −2") << -2.0 << 176.0 << 2;
    QTest::newRow("II, aHKA at +2") << 2.0 << 170.0 << 2;
    QTest::newRow("III") << 2.1 << 176.94 << 3;
    QTest::newRow("IV, JLO at 177") << -5.0 << 177.0 << 4;
    QTest::newRow("V") << 0.0 << 180.0 << 5;
    QTest::newRow("VI, JLO at 183") << 3.0 << 183.0 << 6;
    QTest::newRow("VII") << -2.06 << 183.1 << 7;
    QTest::newRow("VIII, shown as 2.0") << 2.04 << 190.0 << 8;
    QTest::newRow("IX") << 6.0 << 183.06 << 9;
}

void tst_Alignment::cpakBoundaries()
{
    QFETCH(double, ahka);
    QFETCH(double, jlo);
    QFETCH(int, type);
    QCOMPARE(cpakType(ahka, jlo), type);
}

// The three flags say which of femur, tibia and joint lies outside its norm; level and reason say
// what follows from them. The target is a percentage across the plateau from the medial edge.
void tst_Alignment::malalignment_data()
{
    QTest::addColumn<SyntheticLeg::Shape>("leg");
    QTest::addColumn<double>("target");
    QTest::addColumn<Deviation>("deviation");
    QTest::addColumn<bool>("femur");
    QTest::addColumn<bool>("tibia");
    QTest::addColumn<bool>("joint");
    QTest::addColumn<Level>("level");
    QTest::addColumn<Reason>("reason");
    QTest::newRow("tibial varus") << shape(88, 82, 1) << 62.5 << Deviation::Medial << false << true << false
                                  << Level::Tibial << Reason::TibialDeformity;
    QTest::newRow("tibial varus, left leg mirrored, tilted")
        << with(shape(88, 82, 1), [](auto &s) { s.rightLeg = false; s.mirrored = true; s.tilt = -4; }) << 62.5
        << Deviation::Medial << false << true << false << Level::Tibial << Reason::TibialDeformity;
    QTest::newRow("femoral valgus") << with(shape(82, 88), [](auto &s) { s.rightLeg = false; }) << 50.0
                                    << Deviation::Lateral << true << false << false << Level::Femoral
                                    << Reason::FemoralDeformity;
    // mLDFA at 93 is above 90 and MPTA at 83 is below 85; both push the leg into varus, so one
    // level is not enough.
    QTest::newRow("both varus") << shape(93, 83) << 62.5 << Deviation::Medial << true << true << false
                                << Level::DoubleLevel << Reason::BothDeformed;
    // Varus of 2 degrees puts the axis about 7 mm medial, inside its norm, so no level is named.
    QTest::newRow("neither: axis within its norm") << shape(88, 86) << 62.5 << Deviation::Within << false << false
                                                   << false << Level::None << Reason::AxisWithinNorm;
    // The axis is off by 7 degrees, of which 4 come from the joint. Both bones are within their
    // norms, so there is no bone to cut and the level stays None.
    QTest::newRow("joint laxity only") << shape(89, 86, 4) << 62.5 << Deviation::Medial << false << false << true
                                       << Level::None << Reason::NoBoneOutsideNorm;
    // Only the tibia is outside its norm among the bones, but correcting it alone would lift MPTA
    // from 84 to over 95, so the level becomes double.
    QTest::newRow("MPTA above 95 after a tibial correction")
        << shape(89.5, 84, 6) << 62.5 << Deviation::Medial << false << true << true << Level::DoubleLevel
        << Reason::TibialCorrectionTooSteep;
    // The bones' flags don't need a scale and are still set, but without a deviation in
    // millimetres no level is proposed.
    QTest::newRow("no scale") << with(shape(88, 82, 1), [](auto &s) { s.mmPerPixel = 0; }) << 62.5
                              << Deviation::Unknown << false << true << false << Level::None
                              << Reason::DeviationUnknown;
}

void tst_Alignment::malalignment()
{
    QFETCH(SyntheticLeg::Shape, leg);
    QFETCH(double, target);
    QFETCH(Deviation, deviation);
    QFETCH(bool, femur);
    QFETCH(bool, tibia);
    QFETCH(bool, joint);
    QFETCH(Level, level);
    QFETCH(Reason, reason);
    const SyntheticLeg built(leg);
    const Result r = analyse(built.input());
    QCOMPARE(r.fault, Fault::None);
    // The qualified name is needed: inside this member function a bare malalignment would find the
    // test slot of the same name and not the function in the namespace.
    const Malalignment m = Alignment::malalignment(r, target);
    QCOMPARE(m.deviation, deviation);
    QCOMPARE(m.femur, femur);
    QCOMPARE(m.tibia, tibia);
    QCOMPARE(m.joint, joint);
    QCOMPARE(m.level, level);
    QCOMPARE(m.reason, reason);
    // The two bones read in opposite directions: a large mLDFA is varus, while a large MPTA is
    // valgus. From 85 to 90 inclusive neither bone counts as deformed.
    QCOMPARE(m.femurSense, leg.mldfa > 90 ? Sense::Varus : (leg.mldfa < 85 ? Sense::Valgus : Sense::Straight));
    QCOMPARE(m.tibiaSense, leg.mpta < 85 ? Sense::Varus : (leg.mpta > 90 ? Sense::Valgus : Sense::Straight));

    // The correction about the target point, in the leg's own frame: the
    // turn that takes the ankle onto the line from the hip through the
    // target; turning distal towards lateral (+x) raises MPTA, and in this
    // frame that turn is negative.
    const QPointF t = built.medialPlateau() + target / 100.0 * (built.lateralPlateau() - built.medialPlateau());
    const QPointF now = built.ankle() - t;
    const QPointF planned = t - built.hip();
    // The cross product over the dot product gives the signed turn from the present direction of
    // the ankle to the planned one, both seen from the target.
    const double turn = qRadiansToDegrees(std::atan2(now.x() * planned.y() - now.y() * planned.x(),
                                                     now.x() * planned.x() + now.y() * planned.y()));
    // The prediction is made for every row, including those with the axis within its norm and with
    // no scale, since it depends on the points alone.
    QVERIFY(m.predicted);
    CLOSE(m.tibialCorrection, -turn);
    CLOSE(m.predictedMpta, leg.mpta - turn);
    // A varus leg is corrected towards valgus, a valgus leg towards varus.
    if (deviation == Deviation::Medial)
        QVERIFY(m.tibialCorrection > 0);
    // The limit of 95 itself still allows a tibial correction. Starting from 84, the turn has to
    // exceed 11 degrees to go past it.
    if (reason == Reason::TibialCorrectionTooSteep)
        QVERIFY(m.predictedMpta > 95.0);
    if (reason == Reason::TibialDeformity)
        QVERIFY(m.predictedMpta <= 95.0);
}

// lateralHinge chooses where the test puts the hinge, while valgising and laxity are expected
// outcomes. Laxity is expected once JLCA exceeds 2 degrees: the rows with 1, 1.5 and 0 have none,
// those with 4 and 3 do.
void tst_Alignment::correction_data()
{
    QTest::addColumn<SyntheticLeg::Shape>("leg");
    QTest::addColumn<double>("target");
    QTest::addColumn<bool>("lateralHinge");
    QTest::addColumn<bool>("valgising");
    QTest::addColumn<bool>("laxity");
    QTest::newRow("varus, opening wedge, right leg")
        << shape(88, 82, 1) << 62.5 << true << true << false;
    QTest::newRow("varus, left leg mirrored, tilted, no scale")
        << with(shape(88, 83, 1.5), [](auto &s) {
               s.rightLeg = false;
               s.mirrored = true;
               s.tilt = 3;
               s.mmPerPixel = 0;
               s.femurLength = 2200;
               s.tibiaLength = 1850;
           })
        << 60.0 << true << true << false;
    QTest::newRow("varus with laxity, medial to the left")
        << with(shape(89, 84, 4), [](auto &s) { s.rightLeg = false; }) << 62.5 << true << true << true;
    QTest::newRow("valgus, varising about a medial hinge")
        << with(shape(86, 93), [](auto &s) { s.tilt = -2; }) << 48.0 << false << false << false;
    QTest::newRow("valgus with laxity opening medially, mirrored")
        << with(shape(85, 92, 3, false), [](auto &s) { s.mirrored = true; }) << 50.0 << false << false << true;
}

void tst_Alignment::correction()
{
    QFETCH(SyntheticLeg::Shape, leg);
    QFETCH(double, target);
    QFETCH(bool, lateralHinge);
    QFETCH(bool, valgising);
    QFETCH(bool, laxity);
    const SyntheticLeg built(leg);
    const Input input = built.input();
    const Result r = analyse(input);
    QCOMPARE(r.fault, Fault::None);
    // The hinge near the far cortex, 15 below the plateau; the cut from the
    // near one.
    const double across = lateralHinge ? 1.0 : -1.0;
    // toImage() applies the leg's side, mirroring and tilt, so the same anatomical spots serve for
    // every row.
    const QPointF hinge = built.toImage(QPointF(across * 30.0, 19.0));
    const QPointF cutStart = built.toImage(QPointF(-across * 35.0, 10.0));
    const Correction c = tibialCorrection(r, hinge, cutStart, target);
    QVERIFY2(c.ok(), qPrintable(c.plan.refusal));

    // The sense of the correction from the anatomy: a valgising one moves the
    // line laterally and raises MPTA.
    QCOMPARE(c.alpha > 0, valgising);
    QCOMPARE(c.plan.direction == Planning::OsteotomyResult::Direction::Valgus, valgising);
    CLOSE(c.mptaAfter, leg.mpta + c.alpha);
    // The distal fragment's own axis turned with it makes that MPTA with the
    // plateau (the plateau's medial edge taken from the construction).
    const QPointF knee = input.landmarks.kneeCentre;
    // Turning about the knee gives the direction of the fragment's axis without the sideways shift
    // that turning about the hinge adds. The angle is taken against the plateau from lateral to
    // medial edge, which is the side MPTA is measured on.
    const QPointF turnedAxis = Planning::turned(input.landmarks.ankleCentre, knee, c.plan.alpha) - knee;
    CLOSE(angleBetween(turnedAxis, built.plateauAt(0) - built.plateauAt(100)), c.mptaAfter);
    // Read from the knee centre to the turned ankle instead, it differs from
    // that by the angle the fragment's shift under the turn subtends at the
    // knee: (1 − R) hinge for a turn R about the knee.
    const QPointF ankle = input.landmarks.ankleCentre;
    CLOSE(angleBetween(c.plan.plannedAnkle - knee, built.plateauAt(0) - built.plateauAt(100)), c.mptaAfterMeasured);
    const QPointF shift = hinge - Planning::turned(hinge, knee, c.plan.alpha);
    const double shiftLength = std::hypot(shift.x(), shift.y());
    const double axisLength = std::hypot(ankle.x() - knee.x(), ankle.y() - knee.y());
    // Adding a shift of this length to the axis can tilt it by at most asin(shift / axis), reached
    // when the shift stands square to the result. It bounds the difference without depending on
    // its sign.
    QVERIFY(std::fabs(c.mptaAfterMeasured - c.mptaAfter) <= qRadiansToDegrees(std::asin(shiftLength / axisLength)) + kTol);
    // |alpha| is the turn of the ankle about the hinge.
    CLOSE(std::fabs(c.alpha), angleBetween(input.landmarks.ankleCentre - hinge, c.plan.plannedAnkle - hinge));

    // The line after passes through the target, by construction.
    QVERIFY(c.wblAfter.ok());
    CLOSE(c.wblAfter.value, target);
    // The knee's distance from the line from the hip through the target.
    const QPointF aim = built.plateauAt(target);
    const QPointF hip = input.landmarks.hipCentre;
    const QPointF line = aim - hip;
    // The cross product divided by the length of the line is the knee's perpendicular distance
    // from it.
    const double pixels = std::fabs(line.x() * (knee.y() - hip.y()) - line.y() * (knee.x() - hip.x()))
        / std::hypot(line.x(), line.y());
    QVERIFY(c.madAfter.ok());
    // Without a scale the distance stays in pixels, as it does in the analysis before the
    // correction.
    CLOSE(c.madAfter.value, leg.mmPerPixel > 0 ? pixels * leg.mmPerPixel : pixels);
    QVERIFY(c.mhkaAfter.ok());
    // The angle lies between the femoral direction continued past the knee and the planned tibial
    // direction, so a straight leg gives 0.
    CLOSE(c.mhkaAfter.value, angleBetween(knee - hip, c.plan.plannedAnkle - knee));
    // A target lateral of the knee leaves the knee medial of the line: valgus,
    // the line passing lateral of it; and the other way round.
    const bool targetLateralOfKnee = target > 50.0;
    QCOMPARE(c.madAfter.side, targetLateralOfKnee ? Side::Lateral : Side::Medial);
    QCOMPARE(c.mhkaAfter.sense, targetLateralOfKnee ? Sense::Valgus : Sense::Varus);

    QVERIFY(c.jlcaAfter.ok());
    // The cut lies below the plateau, so both joint lines stay where they were and the opening
    // between them is unchanged.
    CLOSE(c.jlcaAfter.value, leg.jlca);
    QCOMPARE(c.jlcaAfter.side, r.jlca.side);

    QCOMPARE(c.laxity, laxity);
    if (laxity) {
        // Half of what the joint opens beyond 2 degrees is taken off the correction. With JLCA at
        // 4 that is (4 − 2) / 2 = 1 degree less, with 3 it is half a degree. The turn keeps its
        // direction.
        const double reduced = std::fabs(c.alpha) - (leg.jlca - 2.0) / 2.0;
        CLOSE(std::fabs(c.alphaForLaxity), reduced);
        QCOMPARE(c.alphaForLaxity > 0, c.alpha > 0);
        CLOSE(c.mptaAfterForLaxity, leg.mpta + c.alphaForLaxity);
    } else {
        // With no laxity the reduced angle is 0 and not a copy of alpha, so laxity has to be
        // looked at before it is used.
        QCOMPARE(c.alphaForLaxity, 0.0);
    }
}

// Here the column named leg holds the fault expected for the whole leg. The change column is the
// key by which refusals() finds the damage to do, so its text must match there exactly.
void tst_Alignment::refusals_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<Fault>("leg");
    QTest::addColumn<Fault>("mldfa");
    QTest::addColumn<Fault>("mpta");
    QTest::addColumn<Fault>("jlca");
    QTest::addColumn<Fault>("wbl");
    QTest::addColumn<Fault>("mad");
    QTest::addColumn<Fault>("mldta");
    const Fault ok = Fault::None;
    // A fault in the leg's own axis points or medial direction reaches every reading listed, so
    // one fault fills all seven columns.
    auto all = [](const char *name, Fault f) {
        QTest::newRow(name) << QString(name) << f << f << f << f << f << f << f;
    };
    all("hip centre NaN", Fault::NotFinite);
    all("knee centre infinite", Fault::NotFinite);
    all("condyle far out", Fault::NotFinite);
    all("medial NaN", Fault::NotFinite);
    all("hip on the knee", Fault::SamePoints);
    all("ankle on the knee", Fault::SamePoints);
    all("ankle on the hip", Fault::SamePoints);
    all("no medial side", Fault::NoMedialSide);
    all("medial along the leg", Fault::MedialAlongLeg);
    // mLDFA loses the line it is measured from, and JLCA reports NeedsOther since it compares two
    // joint lines and only one is left. The tibial side is untouched.
    QTest::newRow("condyles on one spot") << "condyles on one spot" << ok << Fault::NoLength << ok << Fault::NeedsOther
                                          << ok << ok << ok;
    // The percentage is measured along the plateau, so it is refused along with MPTA; the distance
    // of the knee from the axis does without the plateau and survives.
    QTest::newRow("plateau on one spot") << "plateau on one spot" << ok << ok << Fault::NoLength << Fault::NeedsOther
                                         << Fault::NoLength << ok << ok;
    QTest::newRow("plateau along the tibia") << "plateau along the tibia" << ok << ok << Fault::AlongAxis
                                             << Fault::NeedsOther << Fault::AlongAxis << ok << ok;
    QTest::newRow("femoral line along the femur") << "femoral line along the femur" << ok << Fault::AlongAxis << ok
                                                  << Fault::NeedsOther << ok << ok << ok;
    QTest::newRow("plafond on one spot") << "plafond on one spot" << ok << ok << ok << ok << ok << ok << Fault::NoLength;
    QTest::newRow("plafond NaN") << "plafond NaN" << ok << ok << ok << ok << ok << ok << Fault::NotFinite;
    QTest::newRow("plafond along the tibia") << "plafond along the tibia" << ok << ok << ok << ok << ok << ok
                                             << Fault::AlongAxis;
    // A scale that is NaN or negative refuses the distance alone. A scale of 0 is no fault: it
    // means that none is known.
    QTest::newRow("scale NaN") << "scale NaN" << ok << ok << ok << ok << ok << Fault::NotFinite << ok;
    QTest::newRow("scale negative") << "scale negative" << ok << ok << ok << ok << ok << Fault::NotFinite << ok;
}

void tst_Alignment::refusals()
{
    QFETCH(QString, change);
    QFETCH(Fault, leg);
    QFETCH(Fault, mldfa);
    QFETCH(Fault, mpta);
    QFETCH(Fault, jlca);
    QFETCH(Fault, wbl);
    QFETCH(Fault, mad);
    QFETCH(Fault, mldta);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The starting leg is complete, with a plafond and a tilt, so a fault found later comes from
    // the one change made to it.
    const SyntheticLeg built(with(shape(88, 84, 1), [](auto &s) { s.withPlafond = true; s.tilt = 2; }));
    Input in = built.input();
    Landmarks &l = in.landmarks;
    // The lambdas hold references to the input and its landmarks, and building the map runs none
    // of them; only the chosen one alters the leg.
    const QMap<QString, std::function<void()>> changes{
        { "hip centre NaN", [&] { l.hipCentre.setX(nan); } },
        { "knee centre infinite", [&] { l.kneeCentre.setY(inf); } },
        { "condyle far out", [&] { l.condyles[1].setX(1e9); } },
        { "medial NaN", [&] { in.medial.setY(nan); } },
        { "hip on the knee", [&] { l.hipCentre = l.kneeCentre; } },
        { "ankle on the knee", [&] { l.ankleCentre = l.kneeCentre; } },
        { "ankle on the hip", [&] { l.ankleCentre = l.hipCentre; } },
        { "no medial side", [&] { in.medial = QPointF(0, 0); } },
        { "medial along the leg", [&] { in.medial = QPointF(0.2, 1.0); } },
        { "condyles on one spot", [&] { l.condyles[1] = l.condyles[0]; } },
        { "plateau on one spot", [&] { l.plateau[0] = l.plateau[1]; } },
        { "plateau along the tibia",
          [&] {
              // The two edges are distinct, a twentieth of the tibia apart, but they lie along its
              // axis. The line has length and still gives no medial or lateral end.
              l.plateau[0] = l.kneeCentre;
              l.plateau[1] = l.kneeCentre + 0.05 * (l.ankleCentre - l.kneeCentre);
          } },
        { "femoral line along the femur",
          [&] {
              l.condyles[0] = l.kneeCentre;
              l.condyles[1] = l.kneeCentre + 0.05 * (l.hipCentre - l.kneeCentre);
          } },
        { "plafond on one spot", [&] { l.plafond[1] = l.plafond[0]; } },
        { "plafond NaN", [&] { l.plafond[0].setY(nan); } },
        { "plafond along the tibia", [&] { l.plafond[1] = l.plafond[0] + 0.05 * (l.kneeCentre - l.ankleCentre); } },
        { "scale NaN", [&] { in.mmPerPixel = nan; } },
        { "scale negative", [&] { in.mmPerPixel = -0.2; } },
    };
    // Looking up a missing key would yield an empty std::function, and calling that throws, so a
    // misspelt row name fails here first.
    QVERIFY(changes.contains(change));
    changes.value(change)();
    const Result r = analyse(in);
    checkAllFinite(r);
    QCOMPARE(r.fault, leg);
    QCOMPARE(r.mldfa.fault, mldfa);
    QCOMPARE(r.mpta.fault, mpta);
    QCOMPARE(r.jlca.fault, jlca);
    QCOMPARE(r.wbl.fault, wbl);
    QCOMPARE(r.mad.fault, mad);
    QCOMPARE(r.mldta.fault, mldta);
    // The leg's own faults refuse the knee's angle; a joint line's spare it.
    QCOMPARE(r.mhka.ok(), leg == Fault::None);
    // aHKA, JLO and the type need both bones' angles.
    const bool both = mldfa == Fault::None && mpta == Fault::None;
    QCOMPARE(r.ahka.ok(), both);
    QCOMPARE(r.jlo.ok(), both);
    QCOMPARE(r.cpakFault == Fault::None, both);
    // Type 0 stands for no type, as the real ones run from 1 to 9.
    QCOMPARE(r.cpak != 0, both);
    if (leg != Fault::None)
        QCOMPARE(r.cpakFault, leg);
    // Nothing refused leaves the test to guess.
    if (!(mldfa == Fault::None && mpta == Fault::None && jlca == Fault::None && wbl == Fault::None && mad == Fault::None))
        QCOMPARE(Alignment::malalignment(r).reason, Reason::NotReadable);
}

void tst_Alignment::correctionRefusals_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<Fault>("fault");
    QTest::newRow("hinge on the weight-bearing line") << "hinge on the weight-bearing line" << Fault::NoPlan;
    QTest::newRow("hinge NaN") << "hinge NaN" << Fault::NotFinite;
    QTest::newRow("target beyond the lateral edge") << "target beyond the lateral edge" << Fault::TargetOutside;
    QTest::newRow("target NaN") << "target NaN" << Fault::TargetOutside;
    QTest::newRow("plateau on one spot") << "plateau on one spot" << Fault::NeedsOther;
    QTest::newRow("hip on the knee") << "hip on the knee" << Fault::SamePoints;
}

// Starts from the leg, hinge, cut and target of the first row in correction_data(), which give a
// valid plan, and spoils one of them per row.
void tst_Alignment::correctionRefusals()
{
    QFETCH(QString, change);
    QFETCH(Fault, fault);
    const SyntheticLeg built(shape(88, 82, 1));
    Input in = built.input();
    QPointF hinge = built.toImage(QPointF(30, 19));
    const QPointF cutStart = built.toImage(QPointF(-35, 10));
    double target = 62.5;
    // The hinge is put on the line from hip to ankle, 55 percent of the way down, and the plan
    // itself is refused. The final else catches a row whose text matches no branch, which would
    // otherwise test an undamaged leg.
    if (change == "hinge on the weight-bearing line")
        hinge = in.landmarks.hipCentre + 0.55 * (in.landmarks.ankleCentre - in.landmarks.hipCentre);
    else if (change == "hinge NaN")
        hinge.setX(std::numeric_limits<double>::quiet_NaN());
    else if (change == "target beyond the lateral edge")
        target = 100.5;
    else if (change == "target NaN")
        target = std::numeric_limits<double>::quiet_NaN();
    else if (change == "plateau on one spot")
        in.landmarks.plateau[0] = in.landmarks.plateau[1];
    else if (change == "hip on the knee")
        in.landmarks.hipCentre = in.landmarks.kneeCentre;
    else
        QFAIL("unknown change");
    // A fault of the leg is passed on as it is, as with the hip on the knee, while a lost plateau
    // shows up as NeedsOther. A target that is NaN is reported as outside, the same as one of
    // 100.5.
    const Correction c = tibialCorrection(analyse(in), hinge, cutStart, target);
    QVERIFY(!c.ok());
    QCOMPARE(c.fault, fault);
    // A refused correction must hold zeros throughout, so that no half-worked angle can be taken
    // for a result.
    for (double v : { c.alpha, c.mptaAfter, c.mptaAfterMeasured, c.alphaForLaxity, c.mptaAfterForLaxity,
                      c.mhkaAfter.value, c.madAfter.value, c.wblAfter.value })
        QCOMPARE(v, 0.0);
}

// The guiless main starts a core application without a window system, which is enough here because
// the tests use points and numbers and draw nothing.
QTEST_GUILESS_MAIN(tst_Alignment)
#include "tst_alignment.moc"
