#ifndef IMAGEHOLDER_H
#define IMAGEHOLDER_H

#include "imaging/heldimage.h"

// Whoever shows the open image under the plan: "清除" takes the image away
// with the plan, and its undo brings both back.
class ImageHolder
{
public:
    virtual ~ImageHolder() = default;
    // Off the canvas, kept whole in what is returned.
    virtual HeldImage takeImage() = 0;
    virtual void putImageBack(const HeldImage &image) = 0;
};

#endif // IMAGEHOLDER_H
