#include "report/planimage.h"

#include <QGraphicsScene>

#include "canvas/iitemqgraphics.h"
#include "canvas/labellayout.h"

void PlanImage::drawElements(QImage *picture, const QRectF &source, const QRectF &sceneRect,
                             const QList<IItemQGraphics *> &elements, const QColor &normal,
                             QPainter::RenderHints hints, double viewScale)
{
    // A scene of its own, without a view: its items draw at scale 1.
    QGraphicsScene scene(sceneRect);
    QList<IItemQGraphics *> copies;
    for (IItemQGraphics *e : elements) {
        if (!e || !e->isVisible())
            continue;
        // A copy that draws the same in the normal colour, as a view of
        // this scale would draw it.
        if (IItemQGraphics *copy = e->clone()) {
            copy->setElementColor(normal);
            copy->setViewScale(viewScale);
            scene.addItem(copy);
            copies << copy;
        }
    }
    // Its texts kept off each other for the picture's own scale.
    LabelLayout::arrange(copies);
    QPainter painter(picture);
    painter.setRenderHints(hints);
    scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(picture->size())), source, Qt::IgnoreAspectRatio);
    painter.end();
}

QImage PlanImage::render(const QImage &shown, const QRectF &sceneRect, const QList<IItemQGraphics *> &elements,
                         const QColor &normal, QPainter::RenderHints hints, double viewScale)
{
    const QSize size = shown.size();
    if (size.isEmpty() || qint64(size.width()) * size.height() > kMaxPixels)
        return QImage();
    // Converted in one pass (a painter would blend a grey picture pixel by
    // pixel, several times slower); a colour picture is only copied.
    QImage plan = shown.convertToFormat(QImage::Format_RGB32);
    if (plan.isNull())
        return QImage();
    if (plan.constBits() == shown.constBits())
        plan.detach();
    drawElements(&plan, sceneRect, sceneRect, elements, normal, hints, viewScale);
    return plan;
}

QImage PlanImage::renderRegion(const QImage &shown, const QRectF &sceneRect, const QRectF &region, const QSize &size,
                               const QList<IItemQGraphics *> &elements, const QColor &normal,
                               QPainter::RenderHints hints, double viewScale)
{
    if (shown.isNull() || sceneRect.isEmpty() || size.isEmpty()
        || qint64(size.width()) * size.height() > kMaxPixels)
        return QImage();
    // The region in image pixels, whole pixels, within the image.
    const double kx = shown.width() / sceneRect.width();
    const double ky = shown.height() / sceneRect.height();
    const QRectF inPixels((region.left() - sceneRect.left()) * kx, (region.top() - sceneRect.top()) * ky,
                          region.width() * kx, region.height() * ky);
    const QRect pixels = inPixels.toAlignedRect().intersected(shown.rect());
    if (pixels.isEmpty())
        return QImage();
    QImage part = shown.copy(pixels)
                      .convertToFormat(QImage::Format_RGB32)
                      .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (part.isNull())
        return QImage();
    const QRectF source(sceneRect.left() + pixels.left() / kx, sceneRect.top() + pixels.top() / ky,
                        pixels.width() / kx, pixels.height() / ky);
    drawElements(&part, source, sceneRect, elements, normal, hints, viewScale);
    return part;
}
