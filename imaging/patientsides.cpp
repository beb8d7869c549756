/*
 * Turns direction cosines into patient letters, reads a body side out of free text, and works out
 * where the patient's left lies in the picture. The functions keep no state between calls apart
 * from constant tables. Letters are written largest part first, and the reading of letters back
 * into numbers relies on that order. The vector towards the left comes from six stored cosines
 * when there are six, and from the letters otherwise.
 */
#include "imaging/patientsides.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

// The letters of one direction, the largest part first.
QString lettersOf(const double v[3])
{
    static const char plus[3] = { 'L', 'P', 'H' }, minus[3] = { 'R', 'A', 'F' };
    int order[3] = { 0, 1, 2 };
    // Sorted by size without sign; the stable sort keeps equal parts in x, y, z order, so the same
    // cosines give the same letters. (0.8, 0, -0.6) becomes "LF".
    std::stable_sort(order, order + 3, [&](int a, int b) { return std::fabs(v[a]) > std::fabs(v[b]); });
    QString letters;
    for (const int axis : order) {
        if (std::fabs(v[axis]) >= PatientSides::kLetterShare)
            letters += QLatin1Char(v[axis] > 0 ? plus[axis] : minus[axis]);
    }
    return letters;
}

// How far a direction's letters go towards the patient's left.
double leftwards(const QString &letters)
{
    // Weights run 1, 1/2, 1/4, and letters other than L and R still use up their place: "L" gives
    // 1, "PL" 0.5, "FPR" -0.25.
    double part = 0, weight = 1;
    for (const QChar c : letters) {
        if (c == QLatin1Char('L'))
            part += weight;
        else if (c == QLatin1Char('R'))
            part -= weight;
        weight /= 2;
    }
    return part;
}

} // namespace

bool PatientSides::directionsOf(const QVector<double> &cosines, QString *row, QString *column)
{
    if (cosines.size() != 6)
        return false;
    // Needed before the tolerance tests: a comparison with NaN is false, so NaN would pass them.
    for (const double c : cosines) {
        if (!std::isfinite(c))
            return false;
    }
    const double *r = cosines.constData(), *c = r + 3;
    const double rowLength = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    const double columnLength = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    const double dot = r[0] * c[0] + r[1] * c[1] + r[2] * c[2];
    if (std::fabs(rowLength - 1) > kTolerance || std::fabs(columnLength - 1) > kTolerance || std::fabs(dot) > kTolerance)
        return false;
    *row = lettersOf(r);
    *column = lettersOf(c);
    return true;
}

QString PatientSides::sideNamed(const QString &value)
{
    const QString side = value.trimmed().toUpper();
    if (side == QLatin1String("R") || side == QLatin1String("L") || side == QLatin1String("B"))
        return side;
    return QString();
}

QString PatientSides::sideOfBodyPart(const QString &bodyPart)
{
    // Limbs and paired joints: a single L or R beside one of them is a side.
    static const QStringList limbs = {
        QStringLiteral("KNEE"),     QStringLiteral("KNEES"),    QStringLiteral("LEG"),     QStringLiteral("LEGS"),
        QStringLiteral("HIP"),      QStringLiteral("HIPS"),     QStringLiteral("ANKLE"),   QStringLiteral("ANKLES"),
        QStringLiteral("FOOT"),     QStringLiteral("FEET"),     QStringLiteral("FEMUR"),   QStringLiteral("TIBIA"),
        QStringLiteral("FIBULA"),   QStringLiteral("THIGH"),    QStringLiteral("PATELLA"), QStringLiteral("LOWERLIMB"),
        QStringLiteral("SHOULDER"), QStringLiteral("ELBOW"),    QStringLiteral("WRIST"),   QStringLiteral("HAND"),
        QStringLiteral("ARM"),      QStringLiteral("HUMERUS"),  QStringLiteral("FOREARM"), QStringLiteral("EXTREMITY"),
        QStringLiteral("LIMB"),     QStringLiteral("LIMBS"),
    };
    static const QRegularExpression separators(QStringLiteral("[^A-Z]+"));
    const QStringList words = bodyPart.toUpper().split(separators, Qt::SkipEmptyParts);
    // Settled over all the words first, so that an L counts whether it stands before or after the
    // limb: "L KNEE" and "KNEE L" alike.
    const bool limb = std::any_of(words.begin(), words.end(), [&](const QString &w) { return limbs.contains(w); });
    bool left = false, right = false;
    // The sides add up over the words. "LLEG" is L because "LEG" remains without its first letter;
    // "LEG" alone gives no side, as "EG" is no limb.
    for (const QString &w : words) {
        if (w == QLatin1String("BILATERAL") || w == QLatin1String("BOTH"))
            left = right = true;
        else if (w == QLatin1String("LEFT"))
            left = true;
        else if (w == QLatin1String("RIGHT"))
            right = true;
        else if (limb && (w == QLatin1String("L") || w == QLatin1String("LT")))
            left = true;
        else if (limb && (w == QLatin1String("R") || w == QLatin1String("RT")))
            right = true;
        else if ((w.startsWith(QLatin1Char('L')) || w.startsWith(QLatin1Char('R'))) && limbs.contains(w.mid(1)))
            (w.at(0) == QLatin1Char('L') ? left : right) = true;
    }
    if (left && right)
        return QStringLiteral("B");
    return left ? QStringLiteral("L") : right ? QStringLiteral("R") : QString();
}

std::optional<QPointF> PatientSides::towardPatientLeft(const DicomPatient &patient)
{
    double across = 0, down = 0;
    if (patient.orientation.size() == 6) {
        // The patient's left axis, (1, 0, 0), on the rows and the columns.
        across = patient.orientation.at(0);
        down = patient.orientation.at(3);
        // Refused only when both parts are small. With 0.97 and 0.1 the small one stays, so a
        // slight tilt is kept in the vector.
        if (std::fabs(across) < kLetterShare && std::fabs(down) < kLetterShare)
            return std::nullopt;
    } else {
        across = leftwards(patient.rowDirection);
        down = leftwards(patient.columnDirection);
    }
    const double length = std::hypot(across, down);
    // Zero when neither direction holds an L or R; dividing by it would give no direction.
    if (!(length > 0))
        return std::nullopt;
    return QPointF(across / length, down / length);
}
