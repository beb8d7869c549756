#include "canvas/labellayout.h"

#include <QGraphicsScene>

#include "canvas/iitemqgraphics.h"
#include "canvas/labelplacer.h"

namespace {

// A scene box in screen pixels: all the elements of a scene draw for one
// view scale.
QRectF onScreen(const QRectF &box, double scale)
{
    return QRectF(box.topLeft() * scale, box.size() * scale);
}

} // namespace

void LabelLayout::arrange(QGraphicsScene *scene)
{
    if (!scene)
        return;
    QList<IItemQGraphics *> elements;
    for (QGraphicsItem *item : scene->items(Qt::AscendingOrder))
        if (auto *element = dynamic_cast<IItemQGraphics *>(item))
            elements << element;
    arrange(elements);
}

void LabelLayout::arrange(const QList<IItemQGraphics *> &elements)
{
    QVector<QRectF> boxes;
    // Per element: where its texts start among the boxes, how many, where
    // its name is (-1: none).
    struct Owner
    {
        IItemQGraphics *element;
        int first;
        int count;
        int name;
    };
    QVector<Owner> owners;
    owners.reserve(elements.size());
    for (IItemQGraphics *e : elements) {
        if (!e || !e->isVisible())
            continue;
        const QVector<IItemQGraphics::Label> labels = e->labels();
        owners.append({ e, boxes.size(), labels.size(), -1 });
        for (const IItemQGraphics::Label &l : labels)
            boxes << onScreen(l.box, e->viewScale());
    }
    for (Owner &o : owners) {
        const QRectF name = o.element->nameBox();
        if (name.isNull())
            continue;
        o.name = boxes.size();
        boxes << onScreen(name, o.element->viewScale());
    }
    const QVector<QPointF> offsets = LabelPlacer::place(boxes, kGap);
    for (const Owner &o : qAsConst(owners))
        o.element->setLabelOffsets(offsets.mid(o.first, o.count), o.name < 0 ? QPointF() : offsets.at(o.name));
}
