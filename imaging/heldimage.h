#ifndef HELDIMAGE_H
#define HELDIMAGE_H

#include <QRectF>

#include "imaging/openimage.h"

class BackImageQGraphics;

// The open image as "清除" took it away: everything needed to bring it back
// as it was, with its display window. Whoever holds it owns the item.
struct HeldImage
{
    BackImageQGraphics *item = nullptr;
    OpenImage image;
    QRectF sceneRect;
};

#endif // HELDIMAGE_H
