/*
 * Turns the raw element values of a DicomHeader into the texts a viewer shows. patientOf gathers
 * them in a DicomPatient, and overlayLines and edgeLetters format that struct without going back
 * to the header. The character set has to be read first, since the names and other texts are
 * decoded with it. Empty fields are no error: overlayLines leaves them out, and edgeLetters gives
 * an empty string for an edge without a letter.
 */
#include "imaging/dicomtext.h"

#include "imaging/dicomheader.h"
#include "imaging/filetext.h"
#include "imaging/patientsides.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTextCodec>


namespace {

// Null covers an empty value and any name not listed, and decode then falls back to Latin-1.
// Padding and case do not matter: "iso_ir 192 " still selects UTF-8.
QTextCodec *codecFor(const QByteArray &characterSet)
{
    // The first value names the set; the others switch by ISO 2022 escapes,
    // which the sets read here do not use.
    const QByteArray first = characterSet.split('\\').value(0).trimmed().toUpper();
    if (first == "ISO_IR 192")
        return QTextCodec::codecForName("UTF-8");
    if (first == "GB18030")
        return QTextCodec::codecForName("GB18030");
    if (first == "GBK")
        return QTextCodec::codecForName("GBK");
    if (first == "ISO_IR 100")
        return QTextCodec::codecForName("ISO-8859-1");
    return nullptr;
}

// A group of a person name (alphabetic, ideographic or phonetic): its parts
// (family, given, middle, prefix, suffix) joined, without a space between
// ideographs.
QString joinedParts(const QString &group)
{
    QStringList parts;
    for (const QString &part : group.split(QLatin1Char('^'))) {
        // Blank parts are dropped, so ZHANG^SAN^^^ leaves no trailing spaces, and part.at(0) below
        // has a character to read.
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    }
    QString joined;
    for (const QString &part : qAsConst(parts)) {
        // The gap closes only when the characters on both sides are at 0x2e80 or above: 张^三
        // becomes 张三, while ZHANG^SAN becomes ZHANG SAN.
        const bool ideographic = !joined.isEmpty() && part.at(0).unicode() >= 0x2e80 && joined.back().unicode() >= 0x2e80;
        if (!joined.isEmpty() && !ideographic)
            joined += QLatin1Char(' ');
        joined += part;
    }
    return joined;
}

QString dateOf(const QByteArray &raw)
{
    // YYYYMMDD, shown as 2026-12-14.
    static const QRegularExpression form(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    const QString text = QString::fromLatin1(raw).trimmed();
    const QRegularExpressionMatch m = form.match(text);
    return m.hasMatch() ? QStringLiteral("%1-%2-%3").arg(m.captured(1), m.captured(2), m.captured(3)) : text;
}

} // namespace

QString DicomText::decode(const QByteArray &raw, const QByteArray &characterSet)
{
    if (QTextCodec *codec = codecFor(characterSet))
        return FileText::shown(codec->toUnicode(raw)).trimmed();
    // The default repertoire is ASCII; anything else is shown as Latin-1
    // rather than dropped.
    return FileText::shown(QString::fromLatin1(raw)).trimmed();
}

QString DicomText::personName(const QByteArray &raw, const QByteArray &characterSet)
{
    // Decoding comes before any split because a GBK or GB18030 character can have 0x5E, the code
    // of ^, as its second byte. An absent group reads as empty, and a third one is ignored.
    const QStringList groups = decode(raw, characterSet).split(QLatin1Char('='));
    const QString alphabetic = joinedParts(groups.value(0));
    const QString ideographic = joinedParts(groups.value(1));
    if (ideographic.isEmpty())
        return alphabetic;
    if (alphabetic.isEmpty())
        return ideographic;
    // One arg call fills both places at once, so a "%2" inside a name is not taken for a
    // placeholder, as it would be in chained calls.
    return QStringLiteral("%1 (%2)").arg(ideographic, alphabetic);
}

DicomPatient DicomText::patientOf(const DicomHeader &header)
{
    // Names and dates are short: a longer value is not one.
    auto rawOf = [&](quint16 group, quint16 element) { return header.text(group, element).left(1024); };
    const QByteArray charset = rawOf(0x0008, 0x0005);
    auto text = [&](quint16 group, quint16 element) { return decode(rawOf(group, element), charset); };
    DicomPatient patient;
    patient.name = personName(rawOf(0x0010, 0x0010), charset);
    patient.id = text(0x0010, 0x0020);
    patient.sex = text(0x0010, 0x0040);
    patient.age = text(0x0010, 0x1010);
    patient.studyDate = dateOf(rawOf(0x0008, 0x0020));
    patient.modality = text(0x0008, 0x0060);
    patient.bodyPart = text(0x0018, 0x0015);
    // L\P gives row direction L and column direction P. A single value, or one with other
    // characters, sends the code on to the cosines.
    const QStringList orientation = text(0x0020, 0x0020).split(QLatin1Char('\\'));
    static const QRegularExpression letters(QStringLiteral("^[RLAPHF]{1,3}$"));
    if (orientation.size() == 2 && letters.match(orientation.at(0)).hasMatch()
        && letters.match(orientation.at(1)).hasMatch()) {
        patient.rowDirection = orientation.at(0);
        patient.columnDirection = orientation.at(1);
    } else if (header.has(0x0020, 0x0037)) {
        // Without Patient Orientation the directions follow from the
        // cosines, when they are six and make sense.
        QVector<double> cosines;
        const QList<QByteArray> values = header.text(0x0020, 0x0037).split('\\');
        // cosines ends up with six numbers or none. DicomWire relies on this: it reads back an
        // orientation of 0 or 6 values and refuses other counts.
        for (int i = 0; i < values.size() && values.size() == 6; ++i)
            cosines << header.decimal(0x0020, 0x0037, i, qQNaN());
        if (PatientSides::directionsOf(cosines, &patient.rowDirection, &patient.columnDirection))
            patient.orientation = cosines;
    }
    // The image's own side, else the body's, else what the body part says.
    patient.laterality = PatientSides::sideNamed(text(0x0020, 0x0062));
    if (patient.laterality.isEmpty())
        patient.laterality = PatientSides::sideNamed(text(0x0020, 0x0060));
    // Uses bodyPart, which must therefore be filled in before this point.
    if (patient.laterality.isEmpty())
        patient.laterality = PatientSides::sideOfBodyPart(patient.bodyPart);
    return patient;
}

bool DicomText::isProjection(const QString &modality)
{
    static const QStringList projection = { QStringLiteral("CR"), QStringLiteral("DX"), QStringLiteral("MG"),
                                            QStringLiteral("RF"), QStringLiteral("XA"), QStringLiteral("IO"),
                                            QStringLiteral("PX"), QStringLiteral("RG"), QStringLiteral("DF") };
    return projection.contains(modality.trimmed().toUpper());
}

QStringList DicomText::overlayLines(const DicomPatient &p)
{
    QStringList lines;
    auto add = [&](const QString &line) {
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    };
    add(p.name);
    // With its prefix the line is never blank, so add could not drop an empty ID by itself.
    if (!p.id.isEmpty())
        add(QStringLiteral("ID：") + p.id);
    // With no sex and an age of 045Y the join gives " 045Y", which add trims; with neither it is a
    // lone space and is dropped.
    add(QStringList({ p.sex, p.age }).join(QLatin1Char(' ')));
    add(p.studyDate);
    add(QStringList({ p.modality, p.bodyPart }).join(QLatin1Char(' ')));
    return lines;
}

QStringList DicomText::edgeLetters(const DicomPatient &p)
{
    // The direction a letter names, and the one opposite it.
    auto opposite = [](const QString &direction) {
        // Each letter is swapped through the two parallel strings, so AL becomes PR; a character
        // found in neither is kept.
        QString o;
        for (const QChar c : direction) {
            static const QString from = QStringLiteral("RLAPHF"), to = QStringLiteral("LRPAFH");
            const int i = from.indexOf(c);
            o += i >= 0 ? to.at(i) : c;
        }
        return o;
    };
    // Rows running towards L and columns towards F give R, L, H, F. Both directions are needed;
    // with one missing, the laterality is used instead.
    if (!p.rowDirection.isEmpty() && !p.columnDirection.isEmpty())
        return { opposite(p.rowDirection), p.rowDirection, opposite(p.columnDirection), p.columnDirection };
    return { QString(), QString(), p.laterality, QString() };
}
