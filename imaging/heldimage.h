#ifndef HELDIMAGE_H
#define HELDIMAGE_H

#include <QImage>
#include <QRectF>
#include <QString>

#include "imaging/displaywindow.h"

class BackImageQGraphics;

// The open image as "清除" took it away: everything needed to bring it back
// as it was, with its display window and its scale.
struct HeldImage
{
    BackImageQGraphics *item = nullptr;
    QImage source;
    DisplayWindow window;
    DisplayWindow defaultWindow;
    QString path;
    QRectF sceneRect;
    bool calibrated = false;
    double millimetresPerPixel = 1.0;
};

#endif // HELDIMAGE_H
