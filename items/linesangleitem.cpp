/*
 * Shows the angle between two other lines as two arms, an arc and a value in degrees. follow()
 * looks the lines up, works out the angle and stores either a valid result or the reason for its
 * lack; painting, bounds, hit area and labels then read only that stored result. Lengths are
 * divided by the view scale to keep their size on screen. The hit area and the arc are cached as
 * paths, and an empty path means it has to be built again.
 */
#include "items/linesangleitem.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <limits>

#include "canvas/elementlookup.h"
#include "items/geometry.h"
#include "items/ink.h"
#include "items/outlinedtext.h"

LinesAngleItem::LinesAngleItem()
{
    setElementType(ElementType::LinesAngle);
    // Above the lines it is read from, as the circles are.
    setZValue(2);
}

LinesAngleItem::~LinesAngleItem() = default;

// Only stores the lines' numbers and the two picked points; the angle stays as it was until
// follow() runs.
void LinesAngleItem::setInputs(quint64 first, quint64 second, const QPointF &firstPick, const QPointF &secondPick)
{
    m_inputs = { first, second };
    m_firstPick = firstPick;
    m_pick = secondPick;
}

void LinesAngleItem::setLineWidth(int width)
{
    if (width == m_width)
        return;
    // Must come before the width changes, because boundingRect() includes the stroke width. The
    // arc's path has its thickness built in, so it is dropped as well.
    prepareGeometryChange();
    m_width = width;
    m_shape = QPainterPath();
    m_ink = QPainterPath();
    repaintScene();
}

IItemQGraphics::Features LinesAngleItem::features() const
{
    return Styled | Named | Derived;
}

IItemQGraphics *LinesAngleItem::newOfKind() const
{
    return new LinesAngleItem;
}

void LinesAngleItem::copyOwn(const IItemQGraphics &original)
{
    // The original must be a LinesAngleItem, as the cast is unchecked. The result is copied so
    // that the copy can show its angle before its first follow(); the inputs and picks travel in
    // the state instead.
    const auto &from = static_cast<const LinesAngleItem &>(original);
    m_angle = from.m_angle;
    m_lacking = from.m_lacking;
    m_text = from.m_text;
    // Its name stands at the apex, which the copy knows only now.
    placeName();
}

void LinesAngleItem::watch(QObject *context, const ElementHooks &hooks)
{
    if (hooks.selected)
        connect(this, &LinesAngleItem::signal_OnItemSelected, context, hooks.selected);
}

ElementState LinesAngleItem::state() const
{
    ElementState s = IItemQGraphics::state();
    s.inputs = m_inputs;
    s.firstPick = m_firstPick;
    s.pick = m_pick;
    return s;
}

void LinesAngleItem::setState(const ElementState &state)
{
    IItemQGraphics::setState(state);
    // A list of any other length is ignored and the present inputs stay, while the picks are taken
    // in either case.
    if (state.inputs.size() == 2)
        m_inputs = state.inputs;
    m_firstPick = state.firstPick;
    m_pick = state.pick;
}

QPointF LinesAngleItem::nameAnchor() const
{
    // Without a valid angle there is no apex, so the name falls back on the second pick.
    return m_angle.valid ? m_angle.apex : m_pick;
}

bool LinesAngleItem::follow(const ElementLookup &lookup)
{
    // value() gives 0 for a missing entry, so a short input list is not read out of range.
    const IItemQGraphics *first = lookup.finishedElement(m_inputs.value(0));
    const IItemQGraphics *second = lookup.finishedElement(m_inputs.value(1));
    Planning::LinesAngle angle;
    QString lacking;
    if (!first || !second)
        lacking = tr("缺少直线：已被删除");
    else if (!first->isVisible() || !second->isVisible())
        lacking = tr("缺少直线：已被隐藏");
    else {
        angle = Planning::linesAngle(lookup.endsOf(first), lookup.endsOf(second), m_firstPick, m_pick);
        if (!angle.valid)
            lacking = tr("直线没有长度");
    }
    // The reason is compared too, so a line going from hidden to deleted counts as a change
    // although the angle is invalid both times. With nothing changed, the caches and the picture
    // are kept.
    if (angle == m_angle && lacking == m_lacking)
        return false;
    // Announced before m_angle is replaced, since boundingRect() depends on it.
    prepareGeometryChange();
    m_shape = QPainterPath();
    m_ink = QPainterPath();
    m_angle = angle;
    m_lacking = lacking;
    // An invalid angle leaves the old text in place; it is not shown, because paint() and labels()
    // test the angle first. One decimal is kept: 42.34 becomes 42.3°.
    if (angle.valid)
        m_text.setLines({ QStringLiteral("%1°").arg(angle.degrees, 0, 'f', 1) });
    placeName();
    update();
    return true;
}

QString LinesAngleItem::readingText() const
{
    if (!m_angle.valid)
        return m_lacking;
    return tr("夹角：%1°").arg(m_angle.degrees, 0, 'f', 1);
}

double LinesAngleItem::shownAngle() const
{
    // NaN compares unequal even to itself, so callers have to test it with std::isnan().
    return m_angle.valid ? m_angle.degrees : std::numeric_limits<double>::quiet_NaN();
}

QPointF LinesAngleItem::textAt() const
{
    // The offset is in screen units: 20 at a view scale of 2 moves the text by 10 in the item's
    // own.
    return restingTextAt() + labelOffset(0) / viewScale();
}

QVector<IItemQGraphics::Label> LinesAngleItem::labels() const
{
    if (!m_angle.valid)
        return {};
    // Gives the box at its resting place, without the label's offset. Adding scenePos() turns item
    // coordinates into scene ones as long as the item is neither rotated nor scaled.
    return { { m_text.bounds(restingTextAt(), viewScale()).translated(scenePos()), m_angle.apex + scenePos() } };
}

void LinesAngleItem::labelOffsetsChanged()
{
    // The hit area contains the text's box, so it is stale once the text moves. The arc does not
    // depend on the text and keeps its path.
    m_shape = QPainterPath();
}

QPointF LinesAngleItem::restingTextAt() const
{
    // Beyond the arc on its bisector (beside the apex for parallel lines),
    // pushed out by half its own size so that it never covers the arc.
    QPointF bisector = m_angle.firstArm + m_angle.secondArm;
    const double len = std::hypot(bisector.x(), bisector.y());
    // Opposite arms cancel to a zero sum, which cannot be normalised, so a perpendicular of the
    // first arm is used: for (1, 0) and (-1, 0) that is (0, -1), straight up on screen.
    bisector = len > 1e-9 ? bisector / len : QPointF(m_angle.firstArm.y(), -m_angle.firstArm.x());
    const QSizeF text = m_text.size() / viewScale();
    // At a view scale of 1, a text 40 by 16 with bisector (0, -1) is centred 8 above the point 6
    // beyond the arc, so its lower edge rests on that point.
    const QPointF centre = m_angle.apex + bisector * ((kArc + 6) / viewScale())
        + QPointF(bisector.x() * text.width() / 2, bisector.y() * text.height() / 2);
    return centre - QPointF(text.width() / 2, text.height() / 2);
}

QRectF LinesAngleItem::boundingRect() const
{
    if (!m_angle.valid)
        return QRectF();
    // A square around the apex holds the arms whichever way they point; the text is added where it
    // now stands, its offset included.
    const double reach = (kArm + 4) / viewScale() + strokeWidth(m_width);
    const QRectF arms(m_angle.apex - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach));
    return arms.united(m_text.bounds(textAt(), viewScale()));
}

QPainterPath LinesAngleItem::shape() const
{
    QPainterPath path;
    if (!m_angle.valid)
        return path;
    if (!m_shape.isEmpty())
        return m_shape;
    // The arms and the text take presses: pieces turned alike and filled
    // by winding, so that the text over an arm of a narrow angle adds to
    // it rather than cutting a hole in it.
    const double k = 1.0 / viewScale();
    path.setFillRule(Qt::WindingFill);
    Ink::addSegment(path, m_angle.apex, m_angle.apex + m_angle.firstArm * kArm * k, hitHalfWidth(5));
    Ink::addSegment(path, m_angle.apex, m_angle.apex + m_angle.secondArm * kArm * k, hitHalfWidth(5));
    Ink::addBox(path, m_text.bounds(textAt(), viewScale()));
    m_shape = path;
    return path;
}

void LinesAngleItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!m_angle.valid)
        return;
    const double k = 1.0 / viewScale();
    const double width = strokeWidth(m_width);
    const QColor colour = elementColor();
    // The arc is built for the current view scale and line width, so the path must be emptied when
    // either changes.
    if (m_ink.isEmpty()) {
        m_ink.setFillRule(Qt::WindingFill);
        // The arc from the first arm to the second, the short way round.
        const double a1 = std::atan2(-m_angle.firstArm.y(), m_angle.firstArm.x()) * 180.0 / kPi;
        const double a2 = std::atan2(-m_angle.secondArm.y(), m_angle.secondArm.x()) * 180.0 / kPi;
        // The difference is brought into -180 to 180: from 170 to -170 it is -340, and adding 360
        // gives 20, the short way across the 180 mark.
        double span = a2 - a1;
        while (span > 180)
            span -= 360;
        while (span < -180)
            span += 360;
        // Arms that point the same way leave no arc to draw, and the path stays empty.
        if (std::fabs(span) > 1e-9)
            Ink::addArc(m_ink, m_angle.apex, kArc * k, width / 2, a1, span);
    }
    painter->setRenderHint(QPainter::Antialiasing);
    // The arms as lines: the paint engine draws those without an outline.
    const QLineF arms[2] = { QLineF(m_angle.apex, m_angle.apex + m_angle.firstArm * kArm * k),
                             QLineF(m_angle.apex, m_angle.apex + m_angle.secondArm * kArm * k) };
    painter->setPen(QPen(colour, width, Qt::SolidLine, Qt::SquareCap));
    painter->drawLines(arms, 2);
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    Ink::draw(painter, m_ink);
    drawLeader(painter, 0, m_angle.apex, m_text.bounds(textAt(), viewScale()), colour);
    m_text.draw(painter, textAt(), viewScale(), colour);
}

void LinesAngleItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT signal_OnItemSelected(this);
    // Accepted for every button, so a press on the arms or the text does not pass to the items
    // beneath.
    event->accept();
}
