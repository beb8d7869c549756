#include "imaging/filetext.h"

bool FileText::isDirectionControl(QChar c)
{
    const ushort u = c.unicode();
    // Arabic letter mark, the marks, embeddings, overrides and isolates.
    return u == 0x061c || u == 0x200e || u == 0x200f || (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069);
}

QString FileText::shown(const QString &text)
{
    // An override from a file would reverse whatever follows it on the line
    // (a name beside a date reads as another date); a control character
    // would break the line or show as a box. Both carry nothing a reader needs.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (isDirectionControl(c))
            continue;
        out += c.category() == QChar::Other_Control ? QLatin1Char(' ') : c;
    }
    return out;
}
