/*
 * Draws one picture as a scene item, held as a tiled image or a plain pixmap. The setters fill
 * separate stores and neither clears the other. Both paint paths take the tiled image first, and
 * the pixmap only while that is null.
 */
#include "canvas/backimageqgraphics.h"
#include "canvas/backimageqgraphics_p.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

BackImageQGraphics::BackImageQGraphics()
    : QObject(nullptr)
    , d(new BackImageQGraphicsPrivate)
{
    setElementType(ElementType::BackImage);
}

BackImageQGraphics::~BackImageQGraphics()
{
    delete d;
}

void BackImageQGraphics::setPixmap(const QPixmap &pixmap)
{
    d->pixmap = pixmap;
    update();
}

QPixmap BackImageQGraphics::pixmap() const
{
    return d->pixmap;
}

void BackImageQGraphics::setImage(const QImage &image)
{
    d->tiled.setImage(image);
    update();
}

QImage BackImageQGraphics::image() const
{
    return d->tiled.image();
}

qint64 BackImageQGraphics::imageBytes() const
{
    return d->tiled.bytes();
}

void BackImageQGraphics::setLineWidth(int)
{
}

int BackImageQGraphics::lineWidth() const
{
    return 0;
}

QRectF BackImageQGraphics::boundingRect() const
{
    // The extent comes from size(), which neither setter changes here; a pixmap of other
    // dimensions is scaled to fill it.
    return QRectF(QPointF(0, 0), size());
}

void BackImageQGraphics::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    if (!d->tiled.isNull()) {
        // Qt narrows exposedRect only for items with ItemUsesExtendedStyleOption set; otherwise it
        // spans the whole bounding rectangle.
        d->tiled.paint(painter, boundingRect(), option ? option->exposedRect : boundingRect());
        return;
    }
    if (d->pixmap.isNull())
        return;
    // Draw the pixmap itself: converting a whole radiograph to an image on
    // every paint would cost far more than the frame.
    painter->drawPixmap(boundingRect(), d->pixmap, QRectF(d->pixmap.rect()));
}

void BackImageQGraphics::paintImage(QPainter *painter, const QRectF &exposed) const
{
    // Must choose in the same order as paint(), or the two would show different pictures.
    if (!d->tiled.isNull()) {
        d->tiled.paint(painter, boundingRect(), exposed);
        return;
    }
    if (!d->pixmap.isNull())
        painter->drawPixmap(boundingRect(), d->pixmap, QRectF(d->pixmap.rect()));
}
