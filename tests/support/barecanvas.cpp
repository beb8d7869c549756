/*
 * Gives the canvas calls constant answers or empty bodies: loadImage reports failure without
 * reading its path, the digest is 64 'b' bytes whatever `image` holds, and openImage returns that
 * public member by reference.
 */
#include "support/barecanvas.h"

#include "support/screencolours.h"

const OpenImage &BareCanvas::openImage() const
{
    return image;
}

QByteArray BareCanvas::imageDigest()
{
    return QByteArray(64, 'b');
}

bool BareCanvas::refuseWhileLoaded()
{
    return false;
}

bool BareCanvas::loadImage(const QString &)
{
    return false;
}

void BareCanvas::showImage(const OpenImage &, const QByteArray &) {}

void BareCanvas::showWindow(const DisplayWindow &) {}

QColor BareCanvas::normalColour() const
{
    return ScreenColours::kNormal;
}

void BareCanvas::watch(IItemQGraphics *) {}

void BareCanvas::planDrawn(const QList<IItemQGraphics *> &) {}
