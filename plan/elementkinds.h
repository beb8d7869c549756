#ifndef ELEMENTKINDS_H
#define ELEMENTKINDS_H

#include <QString>

class IItemQGraphics;

// The one table from an element's type code to what the program says about
// its kind. What an element does by kind is its own (virtuals of the item);
// what is said about it lives here, keyed by the code its signals carry.
namespace ElementKinds {

// What the status line says once the user deleted it.
QString deletedTip(const IItemQGraphics *element);

} // namespace ElementKinds

#endif // ELEMENTKINDS_H
