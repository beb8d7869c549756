/*
 * Holds a back pointer to the editor that creates and deletes this object.
 */
#ifndef SCALEPROPERTYITEM_P_H
#define SCALEPROPERTYITEM_P_H

#include <QObject>

class ScalePropertyItem;

class ScalePropertyItemPrivate
{
public:
    explicit ScalePropertyItemPrivate(ScalePropertyItem *item)
        : q(item)
    {
    }

    ScalePropertyItem *q;
};

#endif // SCALEPROPERTYITEM_P_H
