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

    void setLineWidth(int width) override;
    int lineWidth() const override;
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    BackImageQGraphicsPrivate *d;
};

#endif // BACKIMAGEQGRAPHICS_H
