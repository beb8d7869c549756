#ifndef BARECANVAS_H
#define BARECANVAS_H

#include "imaging/openimage.h"
#include "plan/plancanvas.h"

// The canvas a plan is drawn back on from its document in a test without a
// window: no image is shown and none is loaded; the digest is a fixed one.
class BareCanvas : public PlanCanvas
{
public:
    const OpenImage &openImage() const override;
    QByteArray imageDigest() override;
    bool refuseWhileLoaded() override;
    bool loadImage(const QString &path) override;
    void showImage(const OpenImage &image, const QByteArray &digest) override;
    void showWindow(const DisplayWindow &window) override;
    QColor normalColour() const override;
    void watch(IItemQGraphics *element) override;
    void planDrawn(const QList<IItemQGraphics *> &elements) override;

    OpenImage image;
};

#endif // BARECANVAS_H
