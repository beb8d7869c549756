#ifndef IITEMQGRAPHICS_H
#define IITEMQGRAPHICS_H

#include <QAbstractGraphicsShapeItem>
#include <QMetaType>
#include <QSizeF>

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

private:
    Q_DISABLE_COPY(IItemQGraphics)
    IItemQGraphicsPrivate *d;
};

// Signals carry item pointers; spies and queued connections need the type.
Q_DECLARE_METATYPE(IItemQGraphics *)

#endif // IITEMQGRAPHICS_H
