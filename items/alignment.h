#ifndef ALIGNMENT_H
#define ALIGNMENT_H

#include <QPointF>

#include "items/planning.h"

// The alignment of one lower limb in the frontal plane, in image pixels:
// the mechanical axes, the joint lines, their angles against their norms,
// where a deviation of the axis comes from, and what a tibial correction
// about a hinge would make of it. Plain geometry: every side is read from
// the medial direction the caller gives, never from the order of clicks.
namespace Alignment {

// The landmarks of one leg. The two ends of a joint line may come in either
// order: which end is medial is read from `Input::medial`.
struct Landmarks
{
    QPointF hipCentre;       // femoral head centre
    QPointF kneeCentre;
    QPointF condyles[2];     // lowest points of the two femoral condyles
    QPointF plateau[2];      // the tibial plateau's two edges
    QPointF ankleCentre;
    bool hasPlafond = false; // the distal tibial joint line is optional
    QPointF plafond[2];
};

struct Input
{
    Landmarks landmarks;
    // Towards the patient's medial side for this leg, in the picture (need
    // not be of unit length, nor exactly across the leg).
    QPointF medial;
    // Millimetres a pixel; 0 when the image has no scale (lengths in pixels).
    double mmPerPixel = 0.0;
};

// Why a value cannot be read.
enum class Fault {
    None,
    NotGiven,       // an optional landmark was not placed
    NotFinite,      // a coordinate or the scale is NaN, infinite, negative or absurdly far
    NoMedialSide,   // no direction towards the medial side
    MedialAlongLeg, // the medial direction runs along the leg, not across it
    SamePoints,     // an axis's two ends coincide
    NoLength,       // a joint line's two ends coincide
    AlongAxis,      // a joint line (or the plateau against the weight-bearing line) runs nearly along the axis
    NeedsOther,     // it is made of another value that cannot be read
    TargetOutside,  // a correction's target lies outside the plateau (0..100 %)
    NoPlan,         // the osteotomy about the hinge cannot be made (see the plan's refusal)
};

enum class Side { None, Medial, Lateral };
enum class Sense { Straight, Varus, Valgus };
// Judged on the value as shown, to 0.1, so that a colour never contradicts
// its number; boundary values count as inside.
enum class NormState { NoNorm, Inside, Outside, Unknown };

// The values, for their norms.
enum class Value { Mhka, Mad, Wbl, Mldfa, Mpta, Jlca, Mldta, Ahka, Jlo };

struct Norm
{
    bool exists = false;
    double low = 0.0;
    double high = 0.0;
};
// mHKA within 3° of straight (its angle 0..3), MAD 1–15 mm medial, mLDFA and
// MPTA 85–90°, JLCA 0–2°, mLDTA 86–92°; WBL %, aHKA and JLO have none.
Norm normOf(Value value);

struct Reading
{
    Fault fault = Fault::NotGiven;
    double value = 0.0;        // degrees, mm (pixels without a scale) or percent; 0 when not read
    Side side = Side::None;    // MAD: where the line passes the knee; JLCA: where it opens
    Sense sense = Sense::Straight; // mHKA
    NormState norm = NormState::NoNorm;
    bool ok() const { return fault == Fault::None; }
};

// A value as read, with its norm judged as every reading's is (on the value
// as shown): for values worked out after the analysis, as a correction's.
Reading reading(Value value, double v);

// The landmarks with their joint lines' ends told apart.
struct Leg
{
    QPointF hip, knee, ankle;
    QPointF medialCondyle, lateralCondyle;
    QPointF medialPlateau, lateralPlateau;
    bool hasPlafond = false;
    QPointF medialPlafond, lateralPlafond;
    // The sign of cross(hip -> ankle, medial) in image coordinates (y down):
    // which way round the picture shows the leg; 0 when unknown.
    int hand = 0;
};

struct Result
{
    // Set when the leg itself cannot be read (every value then refused too).
    Fault fault = Fault::None;
    Leg leg;
    bool scaled = false; // MAD in mm (else pixels)
    double mmPerPixel = 0.0;
    Reading mhka;   // degrees, with its sense
    Reading mad;    // the knee's distance from the weight-bearing line, with the side the line passes
    Reading wbl;    // percent from the medial plateau edge; may lie below 0 or above 100
    Reading mldfa;
    Reading mpta;
    Reading jlca;   // with the side it opens to
    Reading mldta;
    Reading ahka;   // MPTA − mLDFA
    Reading jlo;    // MPTA + mLDFA
    Fault cpakFault = Fault::NeedsOther;
    int cpak = 0;   // 1..9 (I..IX), 0 when not read
};

Result analyse(const Input &in);

// The coronal plane alignment type from aHKA and JLO, 1..9 (I..IX).
int cpakType(double ahka, double jlo);

// Where the deviation of the mechanical axis comes from.
enum class Deviation { Unknown, Within, Medial, Lateral };
enum class Level { None, Tibial, Femoral, DoubleLevel };
enum class Reason {
    NotReadable,              // a value the test needs cannot be read
    DeviationUnknown,         // no scale: MAD's norm in mm cannot be judged
    AxisWithinNorm,           // MAD inside its norm: no malalignment
    NoBoneOutsideNorm,        // the axis deviates, neither mLDFA nor MPTA is outside (see `joint`)
    TibialDeformity,          // MPTA outside, mLDFA inside: tibial
    FemoralDeformity,         // mLDFA outside, MPTA inside: femoral
    BothDeformed,             // both outside: double-level
    TibialCorrectionTooSteep, // tibial, but correcting it there would leave MPTA above 95°: double-level
};

struct Malalignment
{
    Deviation deviation = Deviation::Unknown;
    bool femur = false; // mLDFA outside its norm
    bool tibia = false; // MPTA outside its norm
    bool joint = false; // JLCA above 2°
    Sense femurSense = Sense::Straight; // mLDFA above 90 varus, below 85 valgus
    Sense tibiaSense = Sense::Straight; // MPTA below 85 varus, above 90 valgus
    Level level = Level::None;
    Reason reason = Reason::NotReadable;
    // The tibial correction that brings the weight-bearing line to the
    // target, turned about the target point on the plateau (hinge-free), and
    // the MPTA it leaves: read whenever the leg is.
    bool predicted = false;
    double tibialCorrection = 0.0; // degrees, + valgising (MPTA grows), − varising
    double predictedMpta = 0.0;
};

// The MPTA above which a tibial correction alone would tilt the joint line
// too far.
constexpr double kMaxMptaAfterTibial = 95.0;
// The usual target of a valgising correction (Fujisawa's point).
constexpr double kDefaultTargetPercent = 62.5;

Malalignment malalignment(const Result &result, double targetPercent = kDefaultTargetPercent);

// A tibial opening or closing wedge about a hinge that brings the
// weight-bearing line to the target.
struct Correction
{
    Fault fault = Fault::NotGiven;
    Planning::OsteotomyResult plan; // the turn about the hinge, as the osteotomy element makes it
    double alpha = 0.0;        // the distal fragment's turn, degrees, + valgising, − varising
    double mptaAfter = 0.0;    // MPTA + alpha: the distal fragment's own axis turned with it
    // What the corrected leg's landmarks read: the knee centre stays on the
    // proximal fragment, the ankle turned about the hinge; off MPTA + alpha by
    // the turn's shift of the fragment (a hinge away from the knee centre).
    double mptaAfterMeasured = 0.0;
    Reading mhkaAfter;         // from the hip, the knee and the turned ankle
    Reading madAfter;
    Reading wblAfter;          // the target, by construction
    Reading jlcaAfter;         // unchanged: neither joint line moves
    // Joint laxity (JLCA above 2°) takes part of the correction:
    // alpha − (JLCA − 2°)/2, never past 0, and the MPTA it leaves.
    bool laxity = false;
    double alphaForLaxity = 0.0;
    double mptaAfterForLaxity = 0.0;
    bool ok() const { return fault == Fault::None; }
};

Correction tibialCorrection(const Result &result, const QPointF &hinge, const QPointF &cutStart,
                            double targetPercent = kDefaultTargetPercent);

} // namespace Alignment

#endif // ALIGNMENT_H
