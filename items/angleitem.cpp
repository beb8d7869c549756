/*
 * Draws an angle as two arms from a vertex and lets the mouse reshape or move it. Three points in
 * item coordinates hold the figure; the item rectangle, the corner squares, the bounds and the
 * press shape are derived from them and must be refreshed after every change of a point. Hovering
 * decides which corner or body a press will take hold of, a drag then moves the points alone, and
 * the release folds their shift into the item's position. Painting goes through cached pictures
 * keyed by the values drawn, with the degrees in a second picture once their label has been moved
 * away.
 */
#include "items/angleitem.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QTextOption>
#include <cmath>

#include "canvas/namelabel.h"
#include "items/geometry.h"
#include "items/hitshape.h"

namespace {
QRectF boxOf(const QPointF &a, const QPointF &b, const QPointF &c)
{
    return QPolygonF(QVector<QPointF>{ a, b, c }).boundingRect();
}
} // namespace

// Signed direction of the arm to p in degrees, measured from a horizontal line to the right of the
// vertex. With y running down, points above count positive: straight up gives 90, straight down
// −90. A point level with the vertex takes the negative branch.
double AngleItem::armDirection(const QPointF &p) const
{
    const QPointF reference(m_vertex.x() + 60, m_vertex.y());
    const double a = angleBetweenVectors(m_vertex, p, m_vertex, reference) * 180.0 / kPi;
    return p.y() < m_vertex.y() ? a : -a;
}

void AngleItem::updateGeometry()
{
    // Qt needs this before the value returned by boundingRect() changes, or the scene's index
    // keeps the old area.
    prepareGeometryChange();
    m_hitsValid = false;
    const QRectF b = boxOf(m_vertex, m_first, m_second);
    m_itemRect = QRectF(b.x() - 5, b.y() - 5, b.width() + 10, b.height() + 10);
    m_vertexSquare = HitShape::square(m_vertex);
    m_firstEndSquare = HitShape::square(m_first);
    m_secondEndSquare = HitShape::square(m_second);
    refreshBounds();
}

void AngleItem::refreshBounds()
{
    // The bands and the text box in the shape depend on the view scale and the label's offset too,
    // so the shape is stale here even when no point has moved.
    m_hitsValid = false;
    // The figure with its pen, the rings (10 px around the points) and the
    // text, besides every zone that takes presses: the arms' bands, the
    // squares and the text box all lie within these. Worked out from the
    // points, without building the shape, at every step of a drag.
    const double pen = qMax(strokeWidth(m_lineWidth) / 2, 10.0 + strokeWidth(1.0) / 2) + 1;
    // Whichever reaches further decides: what is drawn, or the band that takes presses, which can
    // be wider than the pen.
    const double margin = qMax(pen + 5, hitHalfWidth(8.0));
    m_bounds = boxOf(m_vertex, m_first, m_second).adjusted(-margin, -margin, margin, margin).united(textExtent());
}

// Moves the local origin to the top left of the points' box without moving the figure in the
// scene: with the box at (30, 40), the position grows by (30, 40) and each point loses as much.
// The rectangle, squares and bounds still describe the old points afterwards, so updateGeometry()
// has to follow.
void AngleItem::rebase()
{
    const QRectF b = boxOf(m_vertex, m_first, m_second);
    const QPointF corner = b.topLeft();
    setPos(pos() + corner);
    m_vertex -= corner;
    m_first -= corner;
    m_second -= corner;
    setSize(b.width(), b.height());
}

double AngleItem::measuredAngle() const
{
    return angleBetweenVectors(m_vertex, m_first, m_vertex, m_second) * 180.0 / kPi;
}

// Where the squares overlap on a small figure, the vertex wins, then the first end.
int AngleItem::handleZoneAt(const QPointF &p) const
{
    if (m_vertexSquare.containsPoint(p, Qt::WindingFill))
        return VertexZone;
    if (m_firstEndSquare.containsPoint(p, Qt::WindingFill))
        return FirstEndZone;
    if (m_secondEndSquare.containsPoint(p, Qt::WindingFill))
        return SecondEndZone;
    return NoZone;
}

const QPointF *AngleItem::pointOfZone(int zone) const
{
    switch (zone) {
    case VertexZone:
        return &m_vertex;
    case FirstEndZone:
        return &m_first;
    case SecondEndZone:
        return &m_second;
    default:
        return nullptr;
    }
}

// The polygon is closed implicitly, so the triangle between the arms counts although its third
// side is not drawn.
bool AngleItem::insideFigure(const QPointF &p) const
{
    return QPolygonF(QVector<QPointF>{ m_vertex, m_first, m_second }).containsPoint(p, Qt::WindingFill);
}

// Dividing by the view scale keeps the box the same size on screen: at scale 2 it is 25 by 10
// units here, which shows as 50 by 20 pixels.
QRectF AngleItem::textBox() const
{
    const double k = 1.0 / viewScale();
    return QRectF(m_vertex.x() + 20 * k, m_vertex.y() - 20 * k, 50 * k, 20 * k).translated(textShift());
}

QRectF AngleItem::textExtent() const
{
    const double k = 1.0 / viewScale();
    return QRectF(m_vertex.x() + 15 * k, m_vertex.y() - 30 * k, 140 * k, 40 * k).translated(textShift());
}

QPointF AngleItem::textShift() const
{
    return labelOffset(0) / viewScale();
}

// Where the degrees stand before any label offset is applied; callers add textShift() when they
// need the moved place. The font is measured again only when the text changes.
QRectF AngleItem::restingTextBox() const
{
    const QString text = angleText();
    if (text != m_measuredText) {
        const QFontMetricsF metrics(QGuiApplication::font());
        m_measuredText = text;
        m_measuredWidth = metrics.horizontalAdvance(text);
        m_measuredHeight = metrics.height();
    }
    // The text from 20 px right of and 20 px above the vertex, with its
    // outline.
    const double k = 1.0 / viewScale();
    // Starts 2 px outside the text's own corner at (20, −20) and adds 4 px to each dimension,
    // which leaves 2 px all round for the outline.
    return QRectF(m_vertex.x() + 18 * k, m_vertex.y() - 22 * k, (m_measuredWidth + 4) * k, (m_measuredHeight + 4) * k);
}

AngleItem::AngleItem()
    : QObject(nullptr)
{
    setElementType(ElementType::Angle);
    setElementColor(QColor(0, 0, 170));
    setCursor(Qt::ArrowCursor);
    setAcceptHoverEvents(true);
    setFlag(QGraphicsItem::ItemIsSelectable, true);
    updateGeometry();
}

AngleItem::~AngleItem() = default;

// Puts the vertex at the middle of the top edge and both ends on the bottom edge, keeping the
// present angle. The height and the angle set how far apart the ends are, not w: at 60° and h =
// 100 they lie 57.7 to either side of w / 2.
void AngleItem::setAngleSize(double w, double h)
{
    setSize(w, h);
    m_vertex = QPointF(w / 2, 0);
    // Degrees times pi / 360 is half the angle in radians, one half for each side of the vertical.
    const double s = std::tan(m_angle * kPi / 360.0);
    m_first = QPointF(w / 2 - s * h, h);
    m_second = QPointF(w / 2 + s * h, h);
    updateGeometry();
}

double AngleItem::angle() const
{
    return m_angle;
}

// Keeps the vertex and the second arm and swings the first arm to `value` degrees from it: a
// second arm at −60 and a value of 60 put the first at −120. The first arm also takes the second's
// length, whether or not equal sides are asked for. Unlike a drag, this emits no angle signal.
void AngleItem::setAngle(double value)
{
    const double length = pointDistance(m_vertex, m_second);
    const double t = armDirection(m_second) - value;
    m_first = pointAtAngle(m_vertex, length, t);
    rebase();
    updateGeometry();
    m_angle = measuredAngle();
    repaintScene();
}

// Does not even out the arms at once; the flag is read at the next drag of a corner.
void AngleItem::setEqualSided(bool equal)
{
    m_equalSided = equal;
}

bool AngleItem::isEqualSided() const
{
    return m_equalSided;
}

QPointF AngleItem::vertex() const
{
    return m_vertex;
}

QPointF AngleItem::firstEnd() const
{
    return m_first;
}

QPointF AngleItem::secondEnd() const
{
    return m_second;
}

QString AngleItem::angleText() const
{
    return QString::number(m_angle, 'f', 1) + QChar(0x00B0);
}

void AngleItem::setLineWidth(int width)
{
    // The points stay put, so only the bounds need refreshing, again after the scene has been
    // told.
    prepareGeometryChange();
    m_lineWidth = width;
    refreshBounds();
}

int AngleItem::lineWidth() const
{
    return m_lineWidth;
}

QRectF AngleItem::boundingRect() const
{
    return m_bounds;
}

// Built when first asked for after a change and then reused, so a drag step that only needs the
// bounds does not pay for it.
QPainterPath AngleItem::shape() const
{
    if (!m_hitsValid) {
        QPainterPath path;
        // The bands, squares and triangle overlap; the default odd-even rule could turn such
        // overlaps into holes that take no press.
        path.setFillRule(Qt::WindingFill);
        const double half = hitHalfWidth(8.0);
        HitShape::add(&path, HitShape::band(m_vertex, m_first, half));
        HitShape::add(&path, HitShape::band(m_vertex, m_second, half));
        for (const QPolygonF *square : { &m_vertexSquare, &m_firstEndSquare, &m_secondEndSquare })
            HitShape::add(&path, *square);
        HitShape::add(&path, QPolygonF(textBox()));
        // Lets the inside of the figure take presses, which the body drag relies on.
        HitShape::add(&path, QPolygonF(QVector<QPointF>{ m_vertex, m_first, m_second }));
        m_hits = path;
        m_hitsValid = true;
    }
    return m_hits;
}

void AngleItem::viewScaleChanged()
{
    refreshBounds();
}

void AngleItem::labelOffsetsChanged()
{
    refreshBounds();
}

// Gives the resting box, without the current offset, and the vertex as the point it belongs to,
// both shifted to scene coordinates.
QVector<IItemQGraphics::Label> AngleItem::labels() const
{
    return { { restingTextBox().translated(scenePos()), m_vertex + scenePos() } };
}

void AngleItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // Degrees moved off other texts are a picture of their own: in one
    // picture with the figure they would make it as large as the distance
    // between them, and every repaint would blend all of it.
    const bool apart = !labelOffset(0).isNull();
    // Holds the values draw() depends on; a new one must be added here, or an outdated picture
    // could be shown. The label's offset can stay out, because it is null whenever the degrees are
    // part of this picture.
    PictureCache::State state;
    state << m_vertex << m_first << m_second << m_angle << elementColor() << m_ringColor << m_lineWidth << m_hoverZone
          << viewScale() << apart;
    // The figure, the rings (10 px around the points) and the text above
    // and right of the vertex, which may run past its 50 px box.
    const double margin = qMax(strokeWidth(m_lineWidth) + 1.0, 12.0 + strokeWidth(1.0));
    QRectF extent = m_itemRect.adjusted(-margin, -margin, margin, margin);
    if (!apart)
        extent = extent.united(textExtent());
    m_picture.paint(painter, extent, state.bytes(), [this, apart](QPainter *p) { draw(p, !apart); });
    if (!apart)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    drawLeader(painter, 0, m_vertex, restingTextBox().translated(textShift()), elementColor());
    painter->restore();
    // The arms' ends are left out since the text depends on them only through the angle.
    PictureCache::State text;
    text << m_vertex << m_angle << elementColor() << viewScale() << labelOffset(0);
    m_textPicture.paint(painter, textExtent(), text.bytes(), [this](QPainter *p) { drawDegrees(p); });
}

void AngleItem::draw(QPainter *painter, bool withDegrees) const
{
    const QPen pen(QBrush(elementColor()), strokeWidth(m_lineWidth), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter->setPen(pen);
    const QLineF arms[2] = { QLineF(m_vertex, m_first), QLineF(m_vertex, m_second) };
    painter->drawLines(arms, 2);
    if (withDegrees)
        drawDegrees(painter);
    if (const QPointF *ringCentre = pointOfZone(m_hoverZone)) {
        painter->setPen(QPen(m_ringColor, strokeWidth(1)));
        // The radius of 10 is also counted in the margins of refreshBounds() and paint(); a larger
        // ring needs both widened.
        painter->drawEllipse(*ringCentre, 10.0, 10.0);
    }
}

void AngleItem::drawDegrees(QPainter *painter) const
{
    painter->setPen(QPen(QBrush(elementColor()), strokeWidth(m_lineWidth), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    if (atUnitScale()) {
        painter->drawText(textBox(), angleText(), QTextOption());
        return;
    }
    // At its zoom-1 size on screen, with a thin dark outline that keeps it
    // legible on bright bone.
    painter->save();
    painter->translate(m_vertex + textShift());
    painter->scale(1.0 / viewScale(), 1.0 / viewScale());
    QPainterPath text;
    // addText() places the baseline, so the ascent is added to bring the top of the text to 20 px
    // above the vertex, where the plain branch's box begins.
    text.addText(QPointF(20, -20 + QFontMetricsF(painter->font()).ascent()), painter->font(), angleText());
    NameLabel::drawOutlined(painter, text, elementColor());
    painter->restore();
}

void AngleItem::hoverEnterEvent(QGraphicsSceneHoverEvent *)
{
}

// The zone and the two hover flags set here are what the press and drag handlers act on; they do
// not test the position again. A corner takes precedence over the body, so the two flags are never
// both true.
void AngleItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    const QPointF p = event->pos();
    m_hoverZone = handleZoneAt(p);
    m_handleHover = m_hoverZone != NoZone;
    m_bodyHover = !m_handleHover && insideFigure(p);
    if (m_handleHover)
        setCursor(Qt::DragMoveCursor);
    else
        setCursor(m_bodyHover ? Qt::PointingHandCursor : Qt::ArrowCursor);
    repaintScene();
}

void AngleItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    m_hoverZone = NoZone;
    setCursor(Qt::ArrowCursor);
    repaintScene();
}

void AngleItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_handleHover) {
        // The release compares against this rectangle to learn whether, and how far, the figure
        // moved.
        m_rectAtPress = m_itemRect;
        m_lastMousePos = event->pos();
        m_handlePress = true;
        m_posAtPress = pos();
    } else if (m_bodyHover) {
        m_rectAtPress = m_itemRect;
        m_posAtPress = pos();
        m_lastMousePos = event->pos();
    }
    Q_EMIT signal_OnItemSelected(this);
}

void AngleItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // Measured again from the points, the angle would come back a rounding
    // away from the one it was given (60 as 60.000000000000007).
    if (!movedOnScreen(event))
        return;
    // The item's position stays fixed during a drag, so successive event positions share one
    // coordinate system and their difference is the true step.
    const QPointF delta = event->pos() - m_lastMousePos;
    if (!m_handlePress) {
        if (!m_bodyHover)
            return;
        m_lastMousePos = event->pos();
        // All three points shift alike, so the angle is neither measured again nor signalled.
        m_vertex += delta;
        m_first += delta;
        m_second += delta;
        updateGeometry();
        repaintScene();
        return;
    }

    switch (m_hoverZone) {
    case VertexZone:
        m_vertex += delta;
        if (m_equalSided) {
            // The longer arm is cut to the shorter: 80 and 50 become 50 and 50. As floats, lengths
            // that differ by mere rounding mostly compare equal, and neither end is touched.
            const float l1 = pointDistance(m_vertex, m_first);
            const float l2 = pointDistance(m_vertex, m_second);
            if (l1 > l2)
                m_first = pointAtAngle(m_vertex, l2, armDirection(m_first));
            else if (l2 > l1)
                m_second = pointAtAngle(m_vertex, l1, armDirection(m_second));
        }
        break;
    case FirstEndZone:
        m_first += delta;
        // The dragged end sets the length; the other keeps its direction and follows.
        if (m_equalSided)
            m_second = pointAtAngle(m_vertex, pointDistance(m_vertex, m_first), armDirection(m_second));
        break;
    case SecondEndZone:
        m_second += delta;
        if (m_equalSided)
            m_first = pointAtAngle(m_vertex, pointDistance(m_vertex, m_second), armDirection(m_first));
        break;
    default:
        break;
    }
    m_lastMousePos = event->pos();
    // Measured after the equal-sides step, when the points are final for this move.
    m_angle = measuredAngle();
    updateGeometry();
    repaintScene();
    Q_EMIT signal_OnItemAngleChaned(this, m_angle);
}

void AngleItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *)
{
    const QRectF &now = m_itemRect;
    const QRectF &before = m_rectAtPress;
    const bool changed = !qFuzzyCompare(now.x(), before.x()) || !qFuzzyCompare(now.y(), before.y())
        || !qFuzzyCompare(now.width(), before.width()) || !qFuzzyCompare(now.height(), before.height());
    // A corner pressed and released without a change runs neither branch, since m_bodyHover is
    // false while a corner is hovered.
    if (m_handlePress && changed) {
        rebase();
        updateGeometry();
        repaintScene();
    } else if (m_bodyHover) {
        // The body drag moved the points; turn it into a move of the item.
        const QPointF delta = m_itemRect.topLeft() - m_rectAtPress.topLeft();
        // A body dragged by (30, 10) adds that to the position and takes it off each point below,
        // so the figure stays where it was dropped and its local points are those from before the
        // press.
        setPos(m_posAtPress + delta);
        prepareGeometryChange();
        m_itemRect = m_rectAtPress;
        m_vertex -= delta;
        m_first -= delta;
        m_second -= delta;
        m_vertexSquare = HitShape::square(m_vertex);
        m_firstEndSquare = HitShape::square(m_first);
        m_secondEndSquare = HitShape::square(m_second);
        refreshBounds();
        placeName();
        repaintScene();
    }
    m_handlePress = false;
}

ElementState AngleItem::state() const
{
    ElementState s = IItemQGraphics::state();
    s.vertex = m_vertex;
    s.first = m_first;
    s.second = m_second;
    s.angle = m_angle;
    s.equalSided = m_equalSided;
    return s;
}

void AngleItem::setState(const ElementState &state)
{
    IItemQGraphics::setState(state);
    m_vertex = state.vertex;
    m_first = state.first;
    m_second = state.second;
    // Taken as stored rather than measured from the points, so a saved angle comes back exactly.
    m_angle = state.angle;
    m_equalSided = state.equalSided;
    updateGeometry();
    // The name was placed with the state's position, before the vertex it
    // stands by was set (a copy's name stood where a new angle's vertex is).
    placeName();
    repaintScene();
}

QPointF AngleItem::nameAnchor() const
{
    return m_vertex;
}

IItemQGraphics::Features AngleItem::features() const
{
    return Styled | Named | Angled;
}

IItemQGraphics *AngleItem::newOfKind() const
{
    return new AngleItem;
}

double AngleItem::shownAngle() const
{
    return angle();
}

// Both reshaped and angleChanged hang on the angle signal, so they run at each step of a corner
// drag but not for a body drag. The connections end when `context` is destroyed.
void AngleItem::watch(QObject *context, const ElementHooks &hooks)
{
    if (hooks.selected)
        connect(this, &AngleItem::signal_OnItemSelected, context, hooks.selected);
    if (hooks.reshaped)
        connect(this, &AngleItem::signal_OnItemAngleChaned, context,
                [hooks](IItemQGraphics *item, double) { hooks.reshaped(item); });
    if (hooks.angleChanged)
        connect(this, &AngleItem::signal_OnItemAngleChaned, context, hooks.angleChanged);
}
