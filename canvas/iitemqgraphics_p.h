#ifndef IITEMQGRAPHICS_P_H
#define IITEMQGRAPHICS_P_H

#include <QObject>
#include <QRectF>
#include <QSizeF>

class IItemQGraphicsPrivate
{
public:
    QSizeF size;
    int elementType = 0;
    qreal viewScale = 1.0;
};

#endif // IITEMQGRAPHICS_P_H
