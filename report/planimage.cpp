#include "report/planimage.h"

#include <QGraphicsScene>
#include <memory>
#include <vector>

#include "canvas/iitemqgraphics.h"
#include "canvas/labellayout.h"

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

    // A scene of its own, without a view: its items draw at scale 1.
    QGraphicsScene scene(sceneRect);
    for (IItemQGraphics *e : elements) {
        if (!e || !e->isVisible())
            continue;
        // A copy that draws the same in the normal colour, as a view of
        // this scale would draw it.
        if (IItemQGraphics *copy = e->clone()) {
            copy->setElementColor(normal);
            copy->setViewScale(viewScale);
            scene.addItem(copy);
        }
    }
    // Its texts kept off each other for the picture's own scale.
    LabelLayout::arrange(&scene);
    QPainter painter(&plan);
    painter.setRenderHints(hints);
    scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), sceneRect, Qt::IgnoreAspectRatio);
    painter.end();
    return plan;
}
