#include "report/planimage.h"

#include <QGraphicsScene>
#include <memory>
#include <vector>

#include "canvas/iitemqgraphics.h"
#include "items/angleitem.h"
#include "items/lineitem.h"
#include "items/scalelineitem.h"
#include "items/selectcircleitem.h"

namespace {

// A new element that draws as `e` does, in the normal colour.
IItemQGraphics *copyOf(IItemQGraphics *e, const QColor &normal, double viewScale)
{
    IItemQGraphics *copy = nullptr;
    switch (e->elementType()) {
    case ElementType::Line: {
        auto *line = new LineItem;
        line->setLineColor(normal);
        copy = line;
        break;
    }
    case ElementType::ScaleLine: {
        auto *ruler = new ScaleLineItem;
        ruler->setEditable(static_cast<ScaleLineItem *>(e)->isEditable());
        ruler->setScaleLineColor(normal);
        copy = ruler;
        break;
    }
    case ElementType::Angle: {
        auto *angle = new AngleItem;
        angle->setAngleColor(normal);
        copy = angle;
        break;
    }
    case ElementType::Circle: {
        auto *circle = new SelectCircleItem;
        circle->setCircleColor(normal);
        copy = circle;
        break;
    }
    default:
        return nullptr;
    }
    copy->setZValue(e->zValue());
    copy->setViewScale(viewScale);
    copy->setState(e->state());
    return copy;
}

} // namespace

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
        if (e && e->isVisible()) {
            if (IItemQGraphics *copy = copyOf(e, normal, viewScale))
                scene.addItem(copy);
        }
    }
    QPainter painter(&plan);
    painter.setRenderHints(hints);
    scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), sceneRect, Qt::IgnoreAspectRatio);
    painter.end();
    return plan;
}
