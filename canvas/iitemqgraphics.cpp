/*
 * Keeps what every scene item shares behind `d` (kind code, size, colour, number, name, view
 * scale, text offsets) and gives harmless default answers for what only some kinds support.
 * Setters that can alter the bounds call prepareGeometryChange() before storing, then let a hook
 * of the subclass react, then repaint. The name is drawn by a separate label that exists only
 * while the name is not empty, so code touching it tests for null first. Undo and copying both go
 * through state() and setState().
 */
#include "canvas/iitemqgraphics.h"
#include "canvas/iitemqgraphics_p.h"
#include "canvas/labelplacer.h"
#include "canvas/namelabel.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>
#include <limits>

IItemQGraphics::IItemQGraphics()
    : QAbstractGraphicsShapeItem(nullptr)
    , d(new IItemQGraphicsPrivate)
{
}

IItemQGraphics::~IItemQGraphics()
{
    delete d;
}

void IItemQGraphics::setElementType(int code)
{
    d->elementType = code;
}

int IItemQGraphics::elementType() const
{
    return d->elementType;
}

void IItemQGraphics::setSize(qreal width, qreal height)
{
    setSize(QSizeF(width, height));
}

void IItemQGraphics::setSize(const QSizeF &size)
{
    // Subclasses derive their bounding rectangle from the size.
    prepareGeometryChange();
    // Stored only after prepareGeometryChange(), since the scene must still see the old bounds
    // when it is told they will change.
    d->size = size;
    update();
}

QSizeF IItemQGraphics::size() const
{
    return d->size;
}

void IItemQGraphics::setViewScale(qreal scale)
{
    // Written as a negation so that NaN is refused too; the scale is a divisor in the widths
    // below.
    if (!(scale > 0) || scale == d->viewScale)
        return;
    prepareGeometryChange();
    d->viewScale = scale;
    // The hook runs with the new scale stored, and before the name is placed, because nameAnchor()
    // may depend on geometry the hook lays out again.
    viewScaleChanged();
    placeName();
    update();
}

qreal IItemQGraphics::viewScale() const
{
    return d->viewScale;
}

bool IItemQGraphics::atUnitScale() const
{
    return qFuzzyCompare(d->viewScale, 1.0);
}

qreal IItemQGraphics::hitHalfWidth(qreal sceneHalf) const
{
    // At scale 0.5 the least is 4 / 0.5 = 8 image pixels, so a half width of 5 becomes 8; at scale
    // 2 the least is 2 and the 5 stands.
    return qMax(sceneHalf, 4.0 / d->viewScale);
}

// A width of 1 at scale 2 gives 1.5 / 2 = 0.75 image pixels, which is 1.5 on screen; at 1:1 it
// stays 1, without the minimum.
qreal IItemQGraphics::strokeWidth(qreal width) const
{
    // Anywhere but 1:1 a stroke keeps its chosen width on screen: zoomed in
    // it would cover the landmark it marks, zoomed out it would vanish.
    return atUnitScale() ? width : qMax(width, 1.5) / d->viewScale;
}

void IItemQGraphics::repaintScene()
{
    if (scene())
        scene()->update();
    else
        update();
}

void IItemQGraphics::viewScaleChanged()
{
}

void IItemQGraphics::labelOffsetsChanged()
{
}

QVector<IItemQGraphics::Label> IItemQGraphics::labels() const
{
    return {};
}

QRectF IItemQGraphics::nameBox() const
{
    if (!d->label)
        return QRectF();
    return d->label->restingBox().translated(d->label->scenePos());
}

void IItemQGraphics::setLabelOffsets(const QVector<QPointF> &texts, const QPointF &name)
{
    // Handled before the early return below, so a change of the name's offset alone still reaches
    // the label.
    if (d->label && name != d->nameOffset)
        d->label->setOffset(name);
    // Kept even without a label: setName() hands it to one made later.
    d->nameOffset = name;
    if (texts == d->labelOffsets)
        return;
    prepareGeometryChange();
    d->labelOffsets = texts;
    labelOffsetsChanged();
    update();
}

QPointF IItemQGraphics::labelOffset(int i) const
{
    // An index beyond the list yields (0, 0), so a text not yet arranged stands in its own place.
    return d->labelOffsets.value(i);
}

QPointF IItemQGraphics::nameOffset() const
{
    return d->nameOffset;
}

void IItemQGraphics::drawLeader(QPainter *painter, int text, const QPointF &anchor, const QRectF &box,
                                const QColor &colour) const
{
    // Only for a text moved away: beside its point it needs none.
    if (labelOffset(text).isNull())
        return;
    const QLineF leader = LabelPlacer::leader(anchor, box);
    if (leader.isNull())
        return;
    painter->save();
    // One screen pixel at any zoom: 0.25 image pixels at scale 4.
    painter->setPen(QPen(colour, 1.0 / d->viewScale, Qt::SolidLine, Qt::FlatCap));
    painter->setBrush(Qt::NoBrush);
    painter->drawLine(leader);
    painter->restore();
}

QVariant IItemQGraphics::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // The program shows its scene in one view: an item added to it takes
    // that view's scale.
    if (change == ItemSceneHasChanged && scene() && !scene()->views().isEmpty())
        setViewScale(scene()->views().first()->transform().m11());
    return QAbstractGraphicsShapeItem::itemChange(change, value);
}

IItemQGraphics::Features IItemQGraphics::features() const
{
    return NoFeature;
}

void IItemQGraphics::setElementColor(const QColor &color)
{
    if (color == d->colour)
        return;
    d->colour = color;
    update();
}

QColor IItemQGraphics::elementColor() const
{
    return d->colour;
}

// The state goes through the virtual pair, so a kind's own fields travel with it, and the copy
// builds its own name label. View scale and text offsets are not copied here; the scale comes when
// the copy is added to a scene with a view. The caller owns the result.
IItemQGraphics *IItemQGraphics::clone() const
{
    IItemQGraphics *copy = newOfKind();
    if (!copy)
        return nullptr;
    copy->setZValue(zValue());
    copy->d->colour = d->colour;
    copy->d->id = d->id;
    copy->setState(state());
    copy->copyOwn(*this);
    return copy;
}

IItemQGraphics *IItemQGraphics::newOfKind() const
{
    return nullptr;
}

void IItemQGraphics::copyOwn(const IItemQGraphics &)
{
}

void IItemQGraphics::setElementId(quint64 id)
{
    d->id = id;
}

quint64 IItemQGraphics::elementId() const
{
    return d->id;
}

bool IItemQGraphics::dependsOnOthers() const
{
    return false;
}

// By default every real number is needed; 0 marks an input never chosen. A kind with optional
// inputs must override this.
bool IItemQGraphics::needsInput(quint64 id) const
{
    return id != 0;
}

bool IItemQGraphics::follow(const ElementLookup &)
{
    return false;
}

bool IItemQGraphics::isAttached() const
{
    return false;
}

QString IItemQGraphics::readingText() const
{
    return QString();
}

// NaN compares unequal even to itself, so callers must test for it with a NaN check, not with ==.
double IItemQGraphics::shownAngle() const
{
    return std::numeric_limits<double>::quiet_NaN();
}

double IItemQGraphics::shownLength() const
{
    return std::numeric_limits<double>::quiet_NaN();
}

QString IItemQGraphics::warningText() const
{
    return QString();
}

void IItemQGraphics::setAngle(double)
{
}

void IItemQGraphics::setEqualSided(bool)
{
}

bool IItemQGraphics::isEqualSided() const
{
    return false;
}

void IItemQGraphics::setTarget(double)
{
}

double IItemQGraphics::target() const
{
    return std::numeric_limits<double>::quiet_NaN();
}

void IItemQGraphics::setLeg(Leg)
{
}

Leg IItemQGraphics::askedLeg() const
{
    return Leg::Unknown;
}

bool IItemQGraphics::legFromFile() const
{
    return false;
}

QString IItemQGraphics::sidesHint() const
{
    return QString();
}

bool IItemQGraphics::plateauReversed() const
{
    return false;
}

QRectF IItemQGraphics::insetRegion(const ElementLookup &) const
{
    return QRectF();
}

QLineF IItemQGraphics::laidEnds() const
{
    return QLineF();
}

void IItemQGraphics::watch(QObject *, const ElementHooks &)
{
}

// Fields not set here keep the defaults of ElementState until an override fills them in.
ElementState IItemQGraphics::state() const
{
    ElementState s;
    s.pos = pos();
    s.size = d->size;
    s.visible = isVisible();
    s.width = lineWidth();
    s.name = d->name;
    return s;
}

void IItemQGraphics::setState(const ElementState &state)
{
    if (pos() != state.pos)
        setPos(state.pos);
    if (d->size != state.size)
        setSize(state.size);
    if (lineWidth() != state.width)
        setLineWidth(state.width);
    if (isVisible() != state.visible)
        setVisible(state.visible);
    // Last, because setName() places the label from the item's bounds, which the size and line
    // width above may have changed.
    if (d->name != state.name)
        setName(state.name);
}

void IItemQGraphics::setName(const QString &name)
{
    d->name = name;
    if (name.isEmpty()) {
        delete d->label;
        // Cleared because placeName(), nameBox() and setLabelOffsets() take a non-null pointer for
        // a live label.
        d->label = nullptr;
        return;
    }
    if (!d->label) {
        d->label = new NameLabel(this);
        d->label->setOffset(d->nameOffset);
    }
    d->label->setText(name);
    placeName();
}

QString IItemQGraphics::name() const
{
    return d->name;
}

QPointF IItemQGraphics::nameAnchor() const
{
    return boundingRect().center();
}

void IItemQGraphics::placeName()
{
    if (d->label)
        d->label->follow(nameAnchor(), d->viewScale);
}

bool IItemQGraphics::movedOnScreen(const QGraphicsSceneMouseEvent *event)
{
    // Compared in whole screen pixels: scene positions are fractional, and would also shift if the
    // view scrolled under a still mouse.
    return event->screenPos() != event->lastScreenPos();
}
