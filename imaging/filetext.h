#pragma once

#include <QString>

// A text read from a file (a patient's name, an element's name, a file's
// name) as it may be shown: without the controls that would turn the text
// around it or break it over lines.
class FileText
{
public:
    static QString shown(const QString &text);
    static bool isDirectionControl(QChar c);
};
