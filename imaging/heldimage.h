#ifndef HELDIMAGE_H
#define HELDIMAGE_H

#include <QImage>
#include <QRectF>
#include <QString>

#include "imaging/displaywindow.h"

class BackImageQGraphics;

// The open image as "清除" took it away: everything needed to bring it back
// as it was, with its display window. Whoever holds it owns the item.
struct HeldImage
{
    BackImageQGraphics *item = nullptr;
    QImage source;
    DisplayWindow window;
    DisplayWindow defaultWindow;
    QString path;
    QRectF sceneRect;
};

#endif // HELDIMAGE_H
