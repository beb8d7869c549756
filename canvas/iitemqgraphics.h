#ifndef IITEMQGRAPHICS_H
#define IITEMQGRAPHICS_H

#include <QAbstractGraphicsShapeItem>
#include <QColor>
#include <QFlags>
#include <QLineF>
#include <QMetaType>
#include <QSizeF>
#include <QString>
#include <QVector>
#include <functional>

class QGraphicsSceneMouseEvent;

#include "canvas/elementstate.h"
#include "canvas/legside.h"

// Element type codes: what a scene item is. The tools are named apart
// (operation/toolid.h).
namespace ElementType {
enum : int {
    BackImage = 101, // background image
    Line = 102,      // auxiliary line or circle-point line
    Circle = 103,    // vertex circle
    ScaleLine = 104, // scale line
    Angle = 105,     // angle
    LinesAngle = 108, // the angle between two lines
    Osteotomy = 109,  // an osteotomy plan
    Landmark = 110,   // a named point lines may hang on
    LegAnalysis = 111 // one leg's alignment read off its landmarks
};
}

class ElementLookup;
class IItemQGraphics;
class QPainter;
class IItemQGraphicsPrivate;

// What the controller hears from an element the user works on with the
// mouse. Each kind connects the signals it has; the rest stay unset.
struct ElementHooks
{
    // Clicked on: the user chose it.
    std::function<void(IItemQGraphics *)> selected;
    // Moved, turned or stretched by hand, while the mouse moves.
    std::function<void(IItemQGraphics *)> reshaped;
    // Double-clicked inside (a vertex circle confirmed).
    std::function<void(IItemQGraphics *)> confirmed;
    // One end of a ruler dragged to `at` (item coordinates); `dragging` is
    // false on the release.
    std::function<void(IItemQGraphics *, int end, QPointF at, bool dragging)> endDragged;
    // An angle's degrees changed, by hand or typed.
    std::function<void(IItemQGraphics *, double degrees)> angleChanged;
};

// Common base of every scene item: what the plan, the panels and the canvas
// ask of any element (its kind, colour, state and readings), its name and
// texts kept off each other, the view's scale it draws at, and its copy.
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
    // What the element's kind is called and how a plan file names it are
    // said of the kind, not of the element (plan/elementkinds.h).

    // What a kind of element offers the panels and the measurements.
    enum Feature {
        NoFeature = 0,
        Styled = 0x1,        // a line width to set and a delete button
        Measured = 0x2,      // a length between the ends it was laid between
        CrossesRulers = 0x4, // a crossing with the rulers to read
        CountsRatios = 0x8,  // a ruler: crossings are ratios along it
        Angled = 0x10,       // an angle to type and equal sides
        Derived = 0x20,      // built on other elements: it reads, it is not drawn by hand
        Planned = 0x40,      // an osteotomy plan: a target and a kind of wedge to choose
        Named = 0x80,        // a finished element the user may name
        Attachable = 0x100,  // its ends may hang on landmarks, and be freed of them
        Anchoring = 0x200,   // a landmark: what hangs on it is deleted with it
        Analysed = 0x400     // a leg's analysis: its values against their norms and what they suggest
    };
    Q_DECLARE_FLAGS(Features, Feature)
    virtual Features features() const;
    // The element's own colour: green when finished, red when current.
    void setElementColor(const QColor &color);
    QColor elementColor() const;
    // A new element of the same kind that draws the same: the base copies
    // its stacking, colour, number and state; the kind makes the element
    // (newOfKind()) and adds what its state does not hold (copyOwn()). Null
    // for what is no element of the plan.
    IItemQGraphics *clone() const;
    // Where the user laid its two ends, in the scene; a null line for an
    // element that has none.
    virtual QLineF laidEnds() const;
    // Connects the element's signals to `hooks`, for as long as `context` lives.
    virtual void watch(QObject *context, const ElementHooks &hooks);
    // What an edit may change, for undo: the base takes the position, size,
    // visibility and line width; each element adds its own geometry.
    virtual ElementState state() const;
    virtual void setState(const ElementState &state);

    // The element's lasting number in its plan (0 until the plan takes it):
    // what elements built on it hold.
    void setElementId(quint64 id);
    quint64 elementId() const;
    // Built on other elements (their numbers are in its state's `inputs`):
    // follow() reads them again after anything moved. True when what it
    // shows changed.
    virtual bool dependsOnOthers() const;
    virtual bool follow(const ElementLookup &lookup);
    // Whether it can read nothing without the element `id` among its inputs
    // (a landmark deleted takes such elements with it); false for an
    // optional input it reads without.
    virtual bool needsInput(quint64 id) const;
    // What a derived element reads, for the panel (lines of text) and the
    // table (an angle in degrees, a length in image pixels; NaN for none);
    // an angle gives its degrees too. A warning about what it reads, in its
    // own colour under the reading (empty for none).
    virtual QString readingText() const;
    virtual double shownAngle() const;
    virtual double shownLength() const;
    virtual QString warningText() const;
    // An element with the Attachable feature: whether any of its ends hangs
    // on a landmark now (false for every other element).
    virtual bool isAttached() const;

    // An element with the Angled feature: the degrees and the equal sides
    // the panel sets. Nothing for any other.
    virtual void setAngle(double degrees);
    virtual void setEqualSided(bool equal);
    virtual bool isEqualSided() const;

    // An element with the Planned feature: the target the panel sets, the
    // leg the user was asked for (Unknown until answered, and for any other
    // element), whether the file said it, the hint beside the question, and
    // whether its plateau ruler counts from the lateral end.
    virtual void setTarget(double target);
    virtual double target() const;
    virtual void setLeg(Leg leg);
    virtual Leg askedLeg() const;
    virtual bool legFromFile() const;
    virtual QString sidesHint() const;
    virtual bool plateauReversed() const;
    // What an enlarged view of the print shows about the element, in the
    // scene (null for an element that wants none).
    virtual QRectF insetRegion(const ElementLookup &lookup) const;

    // The user's name for the element, shown beside it on the canvas (at a
    // constant size on screen) and in the record; empty: called by its kind.
    void setName(const QString &name);
    QString name() const;
    // Where the name stands, in item coordinates (by default the middle of
    // the element's bounds).
    virtual QPointF nameAnchor() const;
    // The element's geometry changed: its name follows it.
    void placeName();

    // A text the element draws beside itself besides its name (degrees, a
    // correction, a ruler's "0"): the scene box it covers where it would
    // stand for the current view scale, and the point it belongs to.
    struct Label
    {
        QRectF box;
        QPointF anchor;
    };
    // Its texts, in the order their offsets are given; none by default.
    virtual QVector<Label> labels() const;
    // The scene box the name covers where it would stand; null when the
    // element has no name.
    QRectF nameBox() const;
    // Moves the texts (in the order of labels()) and the name this many
    // screen pixels from where they would stand, so that none lies on
    // another; a moved text is tied to its point by a thin line.
    void setLabelOffsets(const QVector<QPointF> &texts, const QPointF &name);
    // Text i's offset in screen pixels (none until the texts were arranged).
    QPointF labelOffset(int i) const;
    QPointF nameOffset() const;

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
    // For clone(): a new element of this kind, with what makes it its kind
    // (null for none), and what it read or worked out that its state does
    // not hold, taken from the original after the state.
    virtual IItemQGraphics *newOfKind() const;
    virtual void copyOwn(const IItemQGraphics &original);
    // Repaints the whole scene, not only the item: the hover rings and the
    // text reach beyond what the item last told the view it covers.
    void repaintScene();
    // After the view scale changed; the geometry change is already prepared.
    virtual void viewScaleChanged();
    // After a text's offset changed; the geometry change is already prepared.
    virtual void labelOffsetsChanged();
    // The thin line from text i's point to the box it was moved to (item
    // coordinates); nothing while it stands where it would.
    void drawLeader(QPainter *painter, int text, const QPointF &anchor, const QRectF &box, const QColor &colour) const;
    // Whether a mouse move went anywhere on screen: a move reported where
    // the last one (or the press) was is no move, and a handle pressed and
    // let go without one must change nothing, not even by a rounding.
    static bool movedOnScreen(const QGraphicsSceneMouseEvent *event);
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    Q_DISABLE_COPY(IItemQGraphics)
    IItemQGraphicsPrivate *const d;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(IItemQGraphics::Features)

// Signals carry item pointers; spies and queued connections need the type.
Q_DECLARE_METATYPE(IItemQGraphics *)

#endif // IITEMQGRAPHICS_H
