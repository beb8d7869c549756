#ifndef PLANIMAGE_H
#define PLANIMAGE_H

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRectF>
#include <functional>

class IItemQGraphics;
class QGraphicsScene;

// The plan as one picture: the image as it is shown (its display window
// applied) at its own resolution, one image pixel to one output pixel, with
// the given elements drawn over it as the canvas draws them at scale 1, in
// their normal colour. The elements themselves are not touched: copies of
// them are drawn, so that no hover ring or selection colour shows and the
// canvas keeps its own state; their texts are kept off each other for the
// picture's own scale.
class PlanImage
{
public:
    // The largest picture made, in pixels.
    static constexpr qint64 kMaxPixels = qint64(1) << 28;

    // `elements` lowest first, as they are stacked on the canvas; hidden
    // ones are left out. Null when the picture would be too large.
    // `viewScale` draws strokes and texts as a view of that scale would: a
    // printed page, where an image pixel is a small fraction of a
    // millimetre, needs them wider than the image's own pixels.
    static QImage render(const QImage &shown, const QRectF &sceneRect, const QList<IItemQGraphics *> &elements,
                         const QColor &normal, QPainter::RenderHints hints, double viewScale = 1.0);
    // The same picture, its image's pixels made in bands of about
    // kBandPixels (at least kMinBandRows rows), top to bottom, then the
    // elements over it: for a copy that shows its progress.
    // `between(rowsDone, rows)` is called after each band, and a false
    // answer stops it (null returned).
    static constexpr qint64 kBandPixels = qint64(1) << 22;
    static constexpr int kMinBandRows = 16;
    static QImage renderInBands(const QImage &shown, const QRectF &sceneRect, const QList<IItemQGraphics *> &elements,
                                const QColor &normal, QPainter::RenderHints hints,
                                const std::function<bool(int rowsDone, int rows)> &between);
    // Only the part `region` (scene coordinates, within `sceneRect`) of that
    // picture, `size` pixels large: the image enlarged, the elements drawn
    // sharp at that size (an enlarged view of the knee beside the whole leg).
    static QImage renderRegion(const QImage &shown, const QRectF &sceneRect, const QRectF &region, const QSize &size,
                               const QList<IItemQGraphics *> &elements, const QColor &normal,
                               QPainter::RenderHints hints, double viewScale);

private:
    // Copies of the visible `elements` in `scene`, each drawing in `normal`
    // at `viewScale`, their texts kept off each other; under them, the
    // corrected leg of each plan simulated on the canvas, turned from
    // `shown` placed at `sceneRect`.
    static void addCopies(QGraphicsScene *scene, const QList<IItemQGraphics *> &elements, const QColor &normal,
                          double viewScale, const QImage &shown, const QRectF &sceneRect);
    // Draws copies of `elements` seen through `source` (scene) over all of
    // `picture`.
    static void drawElements(QImage *picture, const QImage &shown, const QRectF &source, const QRectF &sceneRect,
                             const QList<IItemQGraphics *> &elements, const QColor &normal,
                             QPainter::RenderHints hints, double viewScale);
};

#endif // PLANIMAGE_H
