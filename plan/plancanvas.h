#ifndef PLANCANVAS_H
#define PLANCANVAS_H

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

class DisplayWindow;
class IItemQGraphics;
class OpenImage;

// What the plan's file asks of the canvas the plan is drawn on: the image
// under it, and showing a plan read from a file.
class PlanCanvas
{
public:
    virtual ~PlanCanvas() = default;

    // The open image (closed for none) and its fingerprint, worked out once.
    virtual const OpenImage &openImage() const = 0;
    virtual QByteArray imageDigest() = 0;
    // An image is open, so no plan may open over it: says so, returns true.
    virtual bool refuseWhileLoaded() = 0;
    // Opens an image file under an empty plan with a new history; false,
    // having said why, when it did not open.
    virtual bool loadImage(const QString &path) = 0;
    // Shows `image`, just opened, under an empty plan with a new history;
    // `digest` is its fingerprint.
    virtual void showImage(const OpenImage &image, const QByteArray &digest) = 0;
    virtual void showWindow(const DisplayWindow &window) = 0;
    // A finished element's colour at rest, and the element made to hear the
    // mouse, as a tool would leave it.
    virtual QColor normalColour() const = 0;
    virtual void watch(IItemQGraphics *element) = 0;
    // The plan read from a file is drawn: `drawn` in the record's order.
    virtual void planDrawn(const QList<IItemQGraphics *> &drawn) = 0;
};

#endif // PLANCANVAS_H
