#ifndef TIPLEVEL_H
#define TIPLEVEL_H

#include <QMetaType>

// How the status line shows a tip: a refusal or a warning the user must
// read (red), or what was done (green).
enum class TipLevel : int {
    Warning = 0,
    Done = 1,
};

Q_DECLARE_METATYPE(TipLevel)

#endif // TIPLEVEL_H
