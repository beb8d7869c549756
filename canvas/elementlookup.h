#ifndef ELEMENTLOOKUP_H
#define ELEMENTLOOKUP_H

#include <QLineF>
#include <QPointF>

#include "canvas/legside.h"

class IItemQGraphics;

// What an element that is built on others may ask of the plan: the finished
// elements by their lasting number, and where they are. The plan answers.
class ElementLookup
{
public:
    virtual ~ElementLookup() = default;

    // The finished element with this number; null once it was deleted (or
    // never was).
    virtual IItemQGraphics *finishedElement(quint64 id) const = 0;
    // The ends a straight element is measured between, in the scene: a
    // circle-point line's circle centres, else the ends it was laid between.
    virtual QLineF endsOf(const IItemQGraphics *element) const = 0;
    // A circle-point line's first and second circle centres; false for
    // anything else.
    virtual bool circleCentres(const IItemQGraphics *element, QPointF *first, QPointF *second) const = 0;
    // Millimetres per image pixel; 0 while the image has no scale.
    virtual double millimetresPerPixel() const = 0;
    // The leg a knee at `scenePoint` belongs to, and the unit vector towards
    // its medial side in the scene: the file's laterality first (on a film of
    // both legs, the half the point lies in), else `asked`, the user's
    // answer; Unknown when neither says.
    virtual Leg legAt(const QPointF &scenePoint, Leg asked, QPointF *medial) const
    {
        Q_UNUSED(scenePoint)
        Q_UNUSED(asked)
        Q_UNUSED(medial)
        return Leg::Unknown;
    }
    // Towards the patient's left on the image, in the scene.
    virtual QPointF towardPatientLeft() const { return QPointF(1, 0); }
};

#endif // ELEMENTLOOKUP_H
