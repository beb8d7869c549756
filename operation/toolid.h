#ifndef TOOLID_H
#define TOOLID_H

#include <QMetaType>

// A drawing tool, as the menu bar, the keys and the controller name it: not
// an element kind (the three landmark tools all place vertex circles, and
// "no tool" is no element at all).
enum class ToolId {
    None,             // no tool: a press selects and drags
    Line,             // auxiliary line
    CirclePointLine,  // a line between two vertex circles
    ScaleLine,        // scale line
    Angle,            // angle
    ThreePointCircle, // a vertex circle through three points
    Midpoint,         // a vertex circle at the middle of two points
    LinesAngle,       // the angle between two lines
    Osteotomy,        // an osteotomy plan
    LegAnalysis       // the leg's alignment, its landmarks placed step by step
};

// Signals and test tables carry it.
Q_DECLARE_METATYPE(ToolId)

#endif // TOOLID_H
