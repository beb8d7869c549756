#ifndef JSONWRITER_H
#define JSONWRITER_H

#include <QByteArray>
#include <QString>
#include <QVector>
#include <initializer_list>

// JSON text written straight from the plan, indented four spaces, a short
// list of numbers on one line: a plan of a thousand elements is saved
// without first building it as a tree of JSON values. Numbers are written
// in their shortest exact form, so that they read back to the bit; a
// number that is not finite is never written as one.
class JsonWriter
{
public:
    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    // The name of the next value of an object.
    void key(const char *name);

    void value(double number);
    void value(int number);
    void value(bool flag);
    void value(const QString &text);
    void null();
    // A list of numbers, on one line.
    void numbers(std::initializer_list<double> values);

    QByteArray text() const { return m_out + '\n'; }

private:
    // A comma after the value before, and the new line, unless the value
    // follows its key.
    void item();
    void open(char bracket);
    void close(char bracket);
    void number(double value);

    QByteArray m_out;
    // One per open object or array: whether it holds anything yet.
    QVector<bool> m_filled;
    bool m_afterKey = false;
};

#endif // JSONWRITER_H
