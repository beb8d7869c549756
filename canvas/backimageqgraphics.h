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

private:
    BackImageQGraphicsPrivate *const d;
};

#endif // BACKIMAGEQGRAPHICS_H
