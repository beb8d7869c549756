#ifndef IITEMQGRAPHICS_P_H
#define IITEMQGRAPHICS_P_H

#include <QColor>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>
#include <QPointF>

class NameLabel;

class IItemQGraphicsPrivate
{
public:
    QSizeF size;
    int elementType = 0;
    // The element's own colour; each kind starts with its own.
    QColor colour;
    qreal viewScale = 1.0;
    QString name;
    quint64 id = 0;
    // Shown beside the element while it has a name.
    NameLabel *label = nullptr;
    // Where the texts were moved to keep them off the others', in screen
    // pixels.
    QVector<QPointF> labelOffsets;
    QPointF nameOffset;
};

#endif // IITEMQGRAPHICS_P_H
