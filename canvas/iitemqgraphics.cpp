#include "canvas/iitemqgraphics.h"
#include "canvas/iitemqgraphics_p.h"

IItemQGraphics::IItemQGraphics()
    : QAbstractGraphicsShapeItem(nullptr)
    , d(new IItemQGraphicsPrivate)
{
}

IItemQGraphics::~IItemQGraphics()
{
    delete d;
}

void IItemQGraphics::setElementType(int code)
{
    d->elementType = code;
}

int IItemQGraphics::elementType() const
{
    return d->elementType;
}

void IItemQGraphics::setSize(qreal width, qreal height)
{
    setSize(QSizeF(width, height));
}

void IItemQGraphics::setSize(const QSizeF &size)
{
    // Subclasses derive their bounding rectangle from the size.
    prepareGeometryChange();
    d->size = size;
    d->localRect = QRectF(QPointF(0, 0), size);
    update();
}

QSizeF IItemQGraphics::size() const
{
    return d->size;
}
