/*
 * Turns a dataset's raw elements into trimmed text, decimals and 16-bit numbers for callers, on
 * top of whichever subclass supplies raw() and words().
 */
#include "imaging/dicomheader.h"

#include <QList>
#include <cmath>

QByteArray DicomHeader::text(quint16 group, quint16 element) const
{
    QByteArray bytes = raw(group, element).left(1 << 20);
    while (!bytes.isEmpty() && (bytes.endsWith(' ') || bytes.endsWith('\0')))
        bytes.chop(1);
    return bytes;
}

double DicomHeader::decimal(quint16 group, quint16 element, int index, double fallback) const
{
    const QList<QByteArray> values = text(group, element).split('\\');
    if (index >= values.size())
        return fallback;
    bool ok = false;
    const double value = values.at(index).trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : fallback;
}

int DicomHeader::ushort(quint16 group, quint16 element, int fallback) const
{
    const std::vector<quint16> values = words(group, element);
    return values.empty() ? fallback : int(values.front());
}
