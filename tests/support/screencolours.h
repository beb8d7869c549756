#ifndef SCREENCOLOURS_H
#define SCREENCOLOURS_H

#include <QColor>

// The colours a user sees, written down once for every test that reads
// pixels: the tests state them on their own rather than asking the program.
namespace ScreenColours {
inline const QColor kNormal(65, 205, 82);        // a finished element
inline const QColor kSelected(215, 55, 39);      // the current element
inline const QColor kGreenTip(0x1C, 0xD6, 0x6C); // a tip of level 1
inline const QColor kOrangeTip(0xFF, 0x46, 0x00);
inline const QColor kRow(0x19, 0x19, 0x19);        // a record row at rest
inline const QColor kPressedRow(0x42, 0x42, 0x42); // the current record row
inline const QColor kRowText(0x57, 0xBE, 0x6A);
inline const QColor kDelete(0xB6, 0x31, 0x27);
inline const QColor kSliderHandle(0x71, 0x7f, 0x8f);
} // namespace ScreenColours

#endif // SCREENCOLOURS_H
