/*
 * Carries the switch's state, captions and colours between its event handlers and paintEvent().
 */
#ifndef SWITCHBUTTON_P_H
#define SWITCHBUTTON_P_H

#include <QColor>
#include <QString>

class SwitchButton;

struct SwitchButtonPrivate
{
    int inset = 2;
    bool checked = false;
    QColor offTrackColor = QColor(111, 122, 126);
    QColor onTrackColor = QColor(12, 102, 241);
    QColor offKnobColor = QColor(255, 255, 255);
    QColor onKnobColor = QColor(255, 255, 255);
    QColor offTextColor = QColor(250, 250, 250);
    QColor onTextColor = QColor(255, 255, 255);
    QString offText;
    QString onText;
    // How far the knob is shifted right of the inset; stored, so it must be recomputed whenever
    // the state or the size changes.
    int knobOffset = 0;
    SwitchButton *q = nullptr;
};

#endif // SWITCHBUTTON_P_H
