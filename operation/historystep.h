#ifndef HISTORYSTEP_H
#define HISTORYSTEP_H

#include <QMetaType>

// One step through the undo history, as the menu bar's previous / next pair
// asks for it.
enum class HistoryStep { Undo, Redo };

Q_DECLARE_METATYPE(HistoryStep)

#endif // HISTORYSTEP_H
