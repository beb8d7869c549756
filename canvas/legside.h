#ifndef LEGSIDE_H
#define LEGSIDE_H

#include <QPointF>

// Which leg a plan is about, and what says so: the file (its laterality),
// or the user's answer when the file does not tell.
enum class Leg : int {
    Unknown = 0,
    Left = 1,
    Right = 2,
};

// How the image lies and whose leg it shows, as far as the file says; the
// plan keeps one for the open image.
struct LegFrame
{
    // Towards the patient's left, in the scene's axes: from the file's
    // orientation, else the radiographic convention (the patient's right on
    // the image's left).
    QPointF towardLeft{ 1, 0 };
    bool directionsFromFile = false;
    // 'L', 'R', 'B' (both legs) or 0: what the file says.
    char laterality = 0;
    // The image's middle in the scene: on a film of both legs, which half a
    // point lies in.
    QPointF centre;
};

#endif // LEGSIDE_H
