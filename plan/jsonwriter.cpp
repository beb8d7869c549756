#include "plan/jsonwriter.h"

#include <QLocale>
#include <cmath>

void JsonWriter::item()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    // The outermost value gets no line break or comma.
    if (m_filled.isEmpty())
        return;
    if (m_filled.last())
        m_out += ',';
    m_filled.last() = true;
    m_out += '\n';
    m_out += QByteArray(4 * m_filled.size(), ' ');
}

void JsonWriter::open(char bracket)
{
    item();
    m_out += bracket;
    m_filled << false;
}

void JsonWriter::close(char bracket)
{
    // One that holds something closes on a line of its own.
    if (m_filled.takeLast()) {
        // The level is already popped, so the bracket lines up with the line that opened it; an
        // empty object stays "{}".
        m_out += '\n';
        m_out += QByteArray(4 * m_filled.size(), ' ');
    }
    m_out += bracket;
}

void JsonWriter::key(const char *name)
{
    item();
    m_out += '"';
    // Names are written unescaped, so they must hold no quotes, backslashes or control characters.
    m_out += name;
    m_out += "\": ";
    m_afterKey = true;
}

void JsonWriter::number(double value)
{
    // JSON has no infinity and no NaN: such a number would make the whole
    // file unreadable. Callers write only finite numbers; should one slip
    // through, null at least keeps the text JSON.
    Q_ASSERT(std::isfinite(value));
    if (!std::isfinite(value)) {
        m_out += "null";
        return;
    }
    // Shortest form that reads back as the same double.
    m_out += QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

void JsonWriter::value(double number)
{
    item();
    this->number(number);
}

void JsonWriter::value(int number)
{
    item();
    m_out += QByteArray::number(number);
}

void JsonWriter::value(bool flag)
{
    item();
    m_out += flag ? "true" : "false";
}

void JsonWriter::value(const QString &text)
{
    item();
    m_out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // characters without the cast.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            m_out += '\\';
            m_out += c;
        } else if (u < 0x20) {
            static const char hex[] = "0123456789abcdef";
            m_out += "\\u00";
            m_out += hex[u >> 4];
            m_out += hex[u & 15];
        } else {
            m_out += c;
        }
    }
    m_out += '"';
}

void JsonWriter::null()
{
    item();
    m_out += "null";
}

void JsonWriter::numbers(std::initializer_list<double> values)
{
    item();
    m_out += '[';
    bool first = true;
    for (double v : values) {
        if (!first)
            m_out += ", ";
        first = false;
        // Goes past item(), which would put each number on its own line.
        number(v);
    }
    m_out += ']';
}
