#ifndef PLANFILE_H
#define PLANFILE_H

#include <QByteArray>
#include <QString>

#include "plan/plandocument.h"

// The plan file: JSON with a format name and a version, readable and stable
// (the same plan always gives the same bytes, elements in record order).
// Reading trusts nothing: every field is checked for its type and range
// before anything is made of it, and a file is taken whole or not at all.
class PlanFile
{
public:
    static const char *const kFormat;
    // Version 2 added the elements built on others and circles with marks,
    // version 3 the landmarks and the lines hanging on them; a plan without
    // them is still written as the oldest version that holds it.
    static constexpr int kVersion = 3;
    static constexpr qint64 kMaxBytes = 64 * 1024 * 1024;
    static constexpr int kMaxElements = 10000;
    // No coordinate of a plan lies farther out than this, in image pixels.
    static constexpr double kMaxCoordinate = 1e6;
    // The window and the scale are held to ValueLimits, by the writer as by
    // the reader: what is written always reads.

    enum Result {
        Read,
        NotAPlan, // not JSON, cut short, or another format
        Newer,    // a version this program does not know
        Damaged,  // a field missing, of the wrong type or out of range
        TooLarge  // over kMaxBytes, or more than kMaxElements elements
    };

    static QByteArray write(const PlanDocument &plan);
    // `why` says what was wrong with a damaged file, for the user.
    static Result read(const QByteArray &bytes, PlanDocument *plan, QString *why = nullptr);
    // What the status line says when a file is refused ("方案由较新版本创建，无法打开！").
    static QString refusal(Result result, const QString &why);
    // Does the file look like a plan rather than an image: its name, or a
    // JSON object at its start.
    static bool looksLikePlan(const QString &path, const QByteArray &head);
};

#endif // PLANFILE_H
