#ifndef LABELLAYOUT_H
#define LABELLAYOUT_H

#include <QList>

class IItemQGraphics;
class QGraphicsScene;

// The texts of the elements in one scene arranged so that none lies on
// another (LabelPlacer over every element's labels and name). The texts
// keep their size on screen, so whoever changes the zoom or an element
// arranges them again: the view, the frame after every change, the copied
// picture and the page for their own scale.
class LabelLayout
{
public:
    // Screen pixels kept between two texts.
    static constexpr double kGap = 3.0;

    // Every visible element of the scene, in its stacking order.
    static void arrange(QGraphicsScene *scene);
    // These elements in this order: the readings (degrees, the correction,
    // a ruler's "0") first, the names after them, so that a reading keeps
    // its place beside what it reads.
    static void arrange(const QList<IItemQGraphics *> &elements);
};

#endif // LABELLAYOUT_H
