#include "items/planning.h"

#include <QCoreApplication>
#include <cmath>

#include "items/geometry.h"

namespace {

// Nothing the program shows lies further out than this (as in plan files).
constexpr double kFar = 1e6;

// The point of segment ab nearest p.
QPointF nearestOn(const QPointF &a, const QPointF &b, const QPointF &p)
{
    const QPointF ab = b - a;
    const double len2 = dotOf(ab, ab);
    if (!(len2 > 0))
        return a;
    const double t = qBound(0.0, dotOf(p - a, ab) / len2, 1.0);
    return a + t * ab;
}

QString tr(const char *text)
{
    return QCoreApplication::translate("Planning", text);
}

} // namespace

bool Planning::circleThrough(const QPointF &a, const QPointF &b, const QPointF &c, QPointF *centre, double *radius)
{
    // Relative to a, to keep the digits of large coordinates.
    const QPointF ab = b - a;
    const QPointF ac = c - a;
    const double d = 2.0 * crossOf(ab, ac);
    const double scale = std::max({ dotOf(ab, ab), dotOf(ac, ac), dotOf(c - b, c - b) });
    if (!(scale > 0) || !(std::fabs(d) > 1e-9 * scale))
        return false;
    const double ab2 = dotOf(ab, ab);
    const double ac2 = dotOf(ac, ac);
    const QPointF o((ac.y() * ab2 - ab.y() * ac2) / d, (ab.x() * ac2 - ac.x() * ab2) / d);
    const double r = lengthOf(o);
    if (!std::isfinite(r) || r > kFar)
        return false;
    *centre = a + o;
    *radius = r;
    return true;
}

Planning::LinesAngle Planning::linesAngle(const QLineF &first, const QLineF &second, const QPointF &firstPick,
                                          const QPointF &secondPick)
{
    LinesAngle result;
    const QPointF u = first.p2() - first.p1();
    const QPointF v = second.p2() - second.p1();
    const double lu = lengthOf(u);
    const double lv = lengthOf(v);
    if (!(lu > 0) || !(lv > 0) || !std::isfinite(lu) || !std::isfinite(lv))
        return result;
    QPointF du = u / lu;
    QPointF dv = v / lv;
    const double denom = crossOf(du, dv);
    const bool parallel = std::fabs(denom) <= 1e-12;
    bool meet = false;
    if (!parallel) {
        const QPointF w = second.p1() - first.p1();
        const double s = crossOf(w, dv) / denom; // along the first, in pixels
        const double t = crossOf(w, du) / denom; // along the second
        if (s >= -1e-9 * lu && s <= lu * (1 + 1e-9) && t >= -1e-9 * lv && t <= lv * (1 + 1e-9)) {
            result.apex = first.p1() + s * du;
            meet = true;
        }
    }
    if (!meet) {
        // The shortest link between the two segments: one end of it is an
        // end of one of them.
        const QPointF candidates[4][2] = {
            { first.p1(), nearestOn(second.p1(), second.p2(), first.p1()) },
            { first.p2(), nearestOn(second.p1(), second.p2(), first.p2()) },
            { nearestOn(first.p1(), first.p2(), second.p1()), second.p1() },
            { nearestOn(first.p1(), first.p2(), second.p2()), second.p2() },
        };
        double best = -1;
        if (parallel) {
            // Side by side: the middle of the stretch where they overlap.
            const double a1 = dotOf(second.p1() - first.p1(), du);
            const double a2 = dotOf(second.p2() - first.p1(), du);
            const double lo = std::max(0.0, std::min(a1, a2));
            const double hi = std::min(lu, std::max(a1, a2));
            if (lo <= hi) {
                const QPointF onFirst = first.p1() + (lo + hi) / 2 * du;
                result.apex = (onFirst + nearestOn(second.p1(), second.p2(), onFirst)) / 2;
                best = 0;
            }
        }
        for (const auto &pair : candidates) {
            if (best == 0)
                break;
            const double dist = lengthOf(pair[1] - pair[0]);
            if (best < 0 || dist < best) {
                best = dist;
                result.apex = (pair[0] + pair[1]) / 2;
            }
        }
    }
    // Each arm points from the apex the way its click lies along its line
    // (a click on the apex itself leaves the line's own direction).
    if (dotOf(firstPick - result.apex, du) < 0)
        du = -du;
    if (dotOf(secondPick - result.apex, dv) < 0)
        dv = -dv;
    // Parallel lines make no angle, whichever way they were clicked.
    if (parallel && dotOf(du, dv) < 0)
        dv = -dv;
    result.firstArm = du;
    result.secondArm = dv;
    result.degrees = parallel ? 0.0 : std::atan2(std::fabs(crossOf(du, dv)), dotOf(du, dv)) * 180.0 / kPi;
    result.valid = std::isfinite(result.degrees);
    return result;
}

QPointF Planning::turned(const QPointF &p, const QPointF &centre, double degrees)
{
    const double r = degrees * kPi / 180.0;
    const double c = std::cos(r);
    const double s = std::sin(r);
    const QPointF d = p - centre;
    return centre + QPointF(c * d.x() - s * d.y(), s * d.x() + c * d.y());
}

Planning::OsteotomyResult Planning::osteotomy(const OsteotomyInput &in)
{
    OsteotomyResult result;
    const QPointF plateau = in.plateau.p2() - in.plateau.p1();
    const double plateauLength = lengthOf(plateau);
    if (!(plateauLength > 0)) {
        result.refusal = tr("胫骨平台比例尺没有长度");
        return result;
    }
    if (!(lengthOf(in.ankle - in.hip) > 0)) {
        result.refusal = tr("负重线没有长度");
        return result;
    }
    // Sides of the plateau's line, in pixels: the ankle is on the hinge's
    // side, the hip across it, whichever end was placed first.
    auto side = [&](const QPointF &p) { return crossOf(plateau, p - in.plateau.p1()) / plateauLength; };
    const double hingeSide = side(in.hinge);
    if (std::fabs(hingeSide) < 0.5) {
        result.refusal = tr("铰链点在胫骨平台线上");
        return result;
    }
    const double firstSide = side(in.hip) * (hingeSide > 0 ? 1 : -1);
    const double secondSide = side(in.ankle) * (hingeSide > 0 ? 1 : -1);
    if (!((firstSide < 0 && secondSide > 0) || (firstSide > 0 && secondSide < 0))) {
        result.refusal = tr("负重线未跨过胫骨平台");
        return result;
    }
    result.hip = firstSide < 0 ? in.hip : in.ankle;
    result.ankle = firstSide < 0 ? in.ankle : in.hip;
    const QPointF axis = result.ankle - result.hip;
    const double axisLength = lengthOf(axis);
    // The hinge on the weight-bearing line: turning about it cannot move the
    // line off itself, and a plan from it would mean nothing.
    if (std::fabs(crossOf(axis, in.hinge - result.hip)) / axisLength < 0.5) {
        result.refusal = tr("铰链点在负重线上");
        return result;
    }
    // Where the line crosses the plateau now (the ends lie across it, so the
    // two are not parallel).
    result.present = crossOf(result.hip - in.plateau.p1(), axis) / crossOf(plateau, axis);
    const double target = qBound(0.0, in.target, 1.0);
    result.targetPoint = in.plateau.p1() + target * plateau;
    const QPointF toTarget = result.targetPoint - result.hip;
    const double toTargetLength = lengthOf(toTarget);
    if (!(toTargetLength > 0)) {
        result.refusal = tr("股骨头中心在目标点上");
        return result;
    }
    const QPointF d = toTarget / toTargetLength;
    // |hip + s d - hinge|^2 = r^2, r the hinge's distance to the ankle.
    const double r = lengthOf(result.ankle - in.hinge);
    const QPointF w = result.hip - in.hinge;
    const double b = dotOf(w, d);
    const double c = dotOf(w, w) - r * r;
    const double disc = b * b - c;
    if (!(disc >= 0) || !(r > 0)) {
        result.refusal = tr("规划的负重线与踝关节中心绕铰链的轨迹不相交");
        return result;
    }
    const double root = std::sqrt(disc);
    const QPointF p1 = result.hip + (-b - root) * d;
    const QPointF p2 = result.hip + (-b + root) * d;
    // Only a crossing beyond the plateau is an ankle: one on the hip's side
    // would put the turned ankle above the joint, its line through the target
    // only when drawn on past it.
    const double distalSide = side(result.ankle);
    auto distal = [&](const QPointF &p) { return side(p) * distalSide > 0 && std::fabs(side(p)) >= 0.5; };
    if (!distal(p1) && !distal(p2)) {
        result.refusal = tr("绕铰链转动无法使负重线经过目标点");
        return result;
    }
    if (!distal(p1))
        result.plannedAnkle = p2;
    else if (!distal(p2))
        result.plannedAnkle = p1;
    else
        result.plannedAnkle = lengthOf(p1 - result.ankle) <= lengthOf(p2 - result.ankle) ? p1 : p2;
    const QPointF from = result.ankle - in.hinge;
    const QPointF to = result.plannedAnkle - in.hinge;
    result.alpha = std::atan2(crossOf(from, to), dotOf(from, to)) * 180.0 / kPi;
    result.cutLength = lengthOf(in.cutStart - in.hinge);
    result.gap = 2.0 * result.cutLength * std::sin(std::fabs(result.alpha) * kPi / 360.0);
    if (!std::isfinite(result.alpha) || !std::isfinite(result.gap) || !std::isfinite(result.present)) {
        result.refusal = tr("规划的负重线与踝关节中心绕铰链的轨迹不相交");
        return result;
    }
    // The distal fragment (the ankle's side of the cut) turns by alpha about
    // the hinge. If its copy of the cut's start moves to the distal side,
    // the cut opens; if into the proximal bone, that bone must be taken out.
    const QPointF cut = in.cutStart - in.hinge;
    if (!(result.cutLength > 0)) {
        result.refusal = tr("截骨线没有长度");
        return result;
    }
    const double ankleSide = crossOf(cut, result.ankle - in.hinge) / result.cutLength;
    if (std::fabs(ankleSide) < 0.5) {
        result.refusal = tr("截骨线指向踝关节中心");
        return result;
    }
    result.turnedCutStart = turned(in.cutStart, in.hinge, result.alpha);
    result.closing = result.alpha != 0 && (result.alpha > 0) != (ankleSide > 0);
    // 0 % is the medial end: a crossing moved towards 100 % moves laterally.
    constexpr double kSame = 1e-9;
    if (target > result.present + kSame)
        result.direction = OsteotomyResult::Direction::Valgus;
    else if (target < result.present - kSame)
        result.direction = OsteotomyResult::Direction::Varus;
    result.worsens = (result.present < 0.5 && target < result.present - kSame)
        || (result.present > 0.5 && target > result.present + kSame);
    return result;
}
