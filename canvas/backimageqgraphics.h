#ifndef BACKIMAGEQGRAPHICS_H
#define BACKIMAGEQGRAPHICS_H

#include <QObject>
#include <QPixmap>

#include "canvas/iitemqgraphics.h"

class BackImageQGraphicsPrivate;

// The loaded medical image, drawn 1:1 under every measurement element.
class BackImageQGraphics : public QObject, public IItemQGraphics
{
    Q_OBJECT
public:
    BackImageQGraphics();
    ~BackImageQGraphics() override;

    void setPixmap(const QPixmap &pixmap);
    QPixmap pixmap() const;
    // The picture to show in place of a pixmap: 8-bit grey stays one byte a
    // pixel, and it is drawn through tiles and smaller copies.
    void setImage(const QImage &image);
    QImage image() const;
    // Bytes the shown picture holds, its copies and tiles included.
    qint64 imageBytes() const;

    void setLineWidth(int width) override;
    int lineWidth() const override;
    // The image is no element of the plan: it has no name of its own.
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    // The picture in this item's coordinates through `painter` as the caller
    // has transformed and clipped it (a turned part of the image over the
    // image itself), the part within `exposed` at least: drawn through the
    // same tiles and smaller copies as the item draws it.
    void paintImage(QPainter *painter, const QRectF &exposed) const;

private:
    BackImageQGraphicsPrivate *const d;
};

#endif // BACKIMAGEQGRAPHICS_H
