#ifndef IITEMQGRAPHICS_H
#define IITEMQGRAPHICS_H

#include <QAbstractGraphicsShapeItem>
#include <QMetaType>
#include <QSizeF>
#include <QString>

#include "canvas/elementstate.h"

// Element type codes: what a scene item is, and which creation tool is active.
namespace ElementType {
enum : int {
    None = 100,      // no tool
    BackImage = 101, // background image
    Line = 102,      // auxiliary line or circle-point line
    Circle = 103,    // vertex circle; as a tool, the circle-point line
    ScaleLine = 104, // scale line
    Angle = 105      // angle
};
}

class IItemQGraphicsPrivate;

// Common base of every scene item: the element type code, the item's size and
// the line-width interface that the property panel drives.
class IItemQGraphics : public QAbstractGraphicsShapeItem
{
public:
    IItemQGraphics();
    ~IItemQGraphics() override;

    void setElementType(int code);
    int elementType() const;

    void setSize(qreal width, qreal height);
    void setSize(const QSizeF &size);
    QSizeF size() const;

    virtual void setLineWidth(int width) = 0;
    virtual int lineWidth() const = 0;
    // What the user calls this element in the record, the property panel's
    // title, the measurement table and the print ("辅助线", "比例尺", ...).
    virtual QString kindName() const = 0;
    // What an edit may change, for undo: the base takes the position, size,
    // visibility and line width; each element adds its own geometry.
    virtual ElementState state() const;
    virtual void setState(const ElementState &state);

    // The scale of the view that shows the item (1: one image pixel to one
    // screen pixel). Hit bands, strokes and text keep a least size on screen
    // at other scales; an item takes the scale of its scene's view when it
    // is added, and the view hands it on when it zooms.
    void setViewScale(qreal scale);
    qreal viewScale() const;
    // Half the width of a hit band: `sceneHalf` image pixels, but never less
    // than 4 screen pixels.
    qreal hitHalfWidth(qreal sceneHalf) const;
    // The width a pen is drawn with, in image pixels: the element's own at
    // scale 1; at any other its own in screen pixels, at least 1.5.
    qreal strokeWidth(qreal width) const;
    bool atUnitScale() const;

protected:
    // After the view scale changed; the geometry change is already prepared.
    virtual void viewScaleChanged();
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    Q_DISABLE_COPY(IItemQGraphics)
    IItemQGraphicsPrivate *const d;
};

// Signals carry item pointers; spies and queued connections need the type.
Q_DECLARE_METATYPE(IItemQGraphics *)

#endif // IITEMQGRAPHICS_H
