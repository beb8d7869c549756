#ifndef ELEMENTKINDS_H
#define ELEMENTKINDS_H

#include <QString>
#include <QStringList>

class IItemQGraphics;

// The one table from an element's type code to what the program says about
// its kind. What an element does by kind is its own (virtuals of the item);
// what is said about it lives here, keyed by the code its signals carry.
namespace ElementKinds {

// What the status line says once the user deleted it.
QString deletedTip(const IItemQGraphics *element);

// The kinds a plan file names (IItemQGraphics::kindKey).
bool isKnown(const QString &key);
// The geometry a plan file gives for the kind, by its field names.
QStringList fields(const QString &key);
// The vertex circles the kind is laid between (2 for a circle-point line).
int circleCount(const QString &key);
// The kinds an element of this kind is built on, one entry per input, the
// kinds an input may have joined by '|' (none for a kind built on nothing).
QStringList inputKinds(const QString &key);
// A new element of the kind, as its tool makes it; null for an unknown one.
IItemQGraphics *create(const QString &key);

} // namespace ElementKinds

#endif // ELEMENTKINDS_H
