#include "items/correctionsimulation.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "canvas/backimageqgraphics.h"
#include "items/geometry.h"
#include "items/landmarkitem.h"
#include "items/leganalysisitem.h"

namespace {
bool finite(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// A convex polygon with each edge moved `by` inward; empty where it would
// vanish or turn over.
QPolygonF shrunk(QPolygonF polygon, double by)
{
    if (polygon.size() > 1 && polygon.first() == polygon.last())
        polygon.removeLast();
    const int n = polygon.size();
    if (n < 3)
        return QPolygonF();
    double area = 0;
    for (int i = 0; i < n; ++i)
        area += crossOf(polygon.at(i), polygon.at((i + 1) % n));
    if (!(std::fabs(area) > 0))
        return QPolygonF();
    const double turn = area > 0 ? 1.0 : -1.0;
    // Each edge's line moved inward: a point on it and its direction.
    QVector<QPointF> from(n), along(n);
    for (int i = 0; i < n; ++i) {
        const QPointF e = polygon.at((i + 1) % n) - polygon.at(i);
        const double length = std::hypot(e.x(), e.y());
        if (!(length > 0))
            return QPolygonF();
        const QPointF inward = QPointF(-e.y(), e.x()) * (turn / length);
        from[i] = polygon.at(i) + inward * by;
        along[i] = e;
    }
    QPolygonF inner;
    for (int i = 0; i < n; ++i) {
        const int before = (i + n - 1) % n;
        const double d = crossOf(along[before], along[i]);
        if (!(std::fabs(d) > 1e-12))
            return QPolygonF();
        const double t = crossOf(from[i] - from[before], along[i]) / d;
        inner << from[before] + along[before] * t;
    }
    double innerArea = 0;
    for (int i = 0; i < n; ++i)
        innerArea += crossOf(inner.at(i), inner.at((i + 1) % n));
    if (!(innerArea * turn > 0) || std::fabs(innerArea) >= std::fabs(area))
        return QPolygonF();
    return inner;
}

// Screen pixels per scene unit as the painter draws now.
double scaleOf(const QPainter *painter)
{
    const double s = std::sqrt(std::fabs(painter->worldTransform().determinant()));
    return s > 1e-9 && std::isfinite(s) ? s : 1.0;
}
} // namespace

CorrectionSimulation::CorrectionSimulation()
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setFlag(ItemHasNoContents, false);
}

CorrectionSimulation::~CorrectionSimulation() = default;

BackImageQGraphics *CorrectionSimulation::imageOf(const QGraphicsScene *scene, QGraphicsItem *known)
{
    if (!scene)
        return nullptr;
    if (auto *image = dynamic_cast<BackImageQGraphics *>(known); image && image->scene() == scene)
        return image;
    for (QGraphicsItem *item : scene->items()) {
        auto *element = dynamic_cast<IItemQGraphics *>(item);
        if (element && element->elementType() == ElementType::BackImage)
            return static_cast<BackImageQGraphics *>(element);
    }
    return nullptr;
}

void CorrectionSimulation::setPlan(bool reads, const QPointF &hinge, const QPointF &cutStart,
                                   const Planning::OsteotomyResult &result)
{
    if (reads == m_reads && hinge == m_hinge && cutStart == m_cutStart && result == m_result)
        return;
    m_reads = reads;
    m_hinge = hinge;
    m_cutStart = cutStart;
    m_result = result;
    compute();
}

void CorrectionSimulation::showOver(BackImageQGraphics *image)
{
    // Scene coordinates as its own, wherever the image is placed.
    const QTransform own = image ? image->sceneTransform().inverted() : QTransform();
    if (image == m_back && (!image || (parentItem() == image && transform() == own)))
        return;
    m_back = image;
    setParentItem(image);
    setTransform(own);
    m_own.setImage(QImage());
    compute();
}

void CorrectionSimulation::setPicture(const QImage &picture, const QRectF &place)
{
    m_back = nullptr;
    m_own.setImage(picture);
    m_imageRect = place;
    compute();
}

void CorrectionSimulation::setStrokeScale(double viewScale)
{
    const double scale = std::isfinite(viewScale) && viewScale > 0 ? viewScale : 0.0;
    if (scale == m_strokeScale)
        return;
    m_strokeScale = scale;
    update();
}

void CorrectionSimulation::readScene()
{
    QVector<QPointF> landmarks;
    QVector<QLineF> lines;
    if (QGraphicsScene *s = scene()) {
        QHash<quint64, QPointF> at;
        QList<const LegAnalysisItem *> analyses;
        for (QGraphicsItem *item : s->items(Qt::AscendingOrder)) {
            const auto *element = dynamic_cast<const IItemQGraphics *>(item);
            if (!element || !element->isVisible())
                continue;
            if (LandmarkItem::from(element) && finite(element->scenePos())) {
                landmarks << element->scenePos();
                at.insert(element->elementId(), element->scenePos());
            } else if (const LegAnalysisItem *analysis = LegAnalysisItem::from(element)) {
                if (analysis->lacking().isEmpty())
                    analyses << analysis;
            }
        }
        // The analysis's axes and joint lines between its landmarks where
        // they are now (its own reading may be a step behind in a drag).
        using I = LegAnalysisItem::Input;
        const std::pair<I, I> pairs[] = { { I::HipCentre, I::KneeCentre },         { I::KneeCentre, I::AnkleCentre },
                                          { I::FirstCondyle, I::SecondCondyle },   { I::FirstPlateauEdge, I::SecondPlateauEdge },
                                          { I::FirstPlafondPoint, I::SecondPlafondPoint } };
        for (const LegAnalysisItem *analysis : qAsConst(analyses)) {
            const QVector<quint64> ids = analysis->state().inputs;
            for (const auto &[a, b] : pairs) {
                const quint64 ia = ids.value(a), ib = ids.value(b);
                if (ia && ib && at.contains(ia) && at.contains(ib))
                    lines << QLineF(at.value(ia), at.value(ib));
            }
        }
    }
    if (landmarks == m_landmarks && lines == m_lines)
        return;
    const Drawn before = drawnPart();
    m_landmarks = landmarks;
    m_lines = lines;
    repaint(before);
}

void CorrectionSimulation::compute()
{
    // What was drawn before, repainted with what is drawn now; the rest of
    // the image stays (a drag turns the distal part, the hip end keeps).
    const Drawn before = drawnPart();
    m_shows = false;
    m_turn = QTransform();
    m_degrees = 0.0;
    m_distal.clear();
    if (m_back)
        m_imageRect = m_back->mapRectToScene(m_back->boundingRect());
    QRectF bounds;
    const Planning::OsteotomyResult &r = m_result;
    const QPointF along = m_cutStart - m_hinge;
    const QPointF fromHinge = r.ankle - m_hinge, toPlanned = r.plannedAnkle - m_hinge;
    const double length = std::hypot(along.x(), along.y());
    const bool given = m_reads && r.ok() && !m_imageRect.isEmpty() && finite(m_hinge) && finite(m_cutStart)
        && finite(r.ankle) && finite(r.plannedAnkle) && finite(r.hip);
    // The side of the ankle, from the geometry; an ankle on the cut line
    // has no side to turn.
    if (given && length >= 1e-6 && std::hypot(fromHinge.x(), fromHinge.y()) >= 1e-6
        && std::hypot(toPlanned.x(), toPlanned.y()) >= 1e-6 && std::fabs(crossOf(along, fromHinge)) >= 1e-9 * length) {
        // The turn that takes the ankle onto the planned line, read from the
        // two points rather than from a sign convention of the plan's angle.
        const double radians
            = std::atan2(crossOf(fromHinge, toPlanned), fromHinge.x() * toPlanned.x() + fromHinge.y() * toPlanned.y());
        const QPointF d = along / length;
        QPointF n(-d.y(), d.x());
        if (n.x() * fromHinge.x() + n.y() * fromHinge.y() < 0)
            n = -n;
        // The half-plane as a quadrilateral larger than the image, cut to it.
        double reach = 0;
        for (const QPointF &corner : { m_imageRect.topLeft(), m_imageRect.topRight(), m_imageRect.bottomLeft(),
                                       m_imageRect.bottomRight() })
            reach = std::max(reach, QLineF(m_hinge, corner).length());
        const QPolygonF half(QVector<QPointF>{ m_hinge - d * 2 * reach, m_hinge + d * 2 * reach,
                                               m_hinge + d * 2 * reach + n * 2 * reach, m_hinge - d * 2 * reach + n * 2 * reach });
        m_distal = half.intersected(QPolygonF(m_imageRect));
        if (std::isfinite(radians) && !m_distal.isEmpty()) {
            m_turn = QTransform().translate(m_hinge.x(), m_hinge.y()).rotateRadians(radians).translate(-m_hinge.x(), -m_hinge.y());
            m_degrees = radians * 180.0 / M_PI;
            m_shows = true;
            // Whatever the turn, the image within its reach about the hinge:
            // the bounds stay while only the turn changes.
            bounds = m_imageRect.united(QRectF(m_hinge - QPointF(reach, reach), m_hinge + QPointF(reach, reach)));
            // The strokes and rings of constant screen size, at a small scale.
            const double pad = 0.05 * std::hypot(m_imageRect.width(), m_imageRect.height()) + 20;
            bounds.adjust(-pad, -pad, pad, pad);
        }
    }
    if (!m_shows)
        m_distal.clear();
    if (bounds != m_bounds) {
        prepareGeometryChange();
        m_bounds = bounds;
    }
    repaint(before);
}

void CorrectionSimulation::repaint(const Drawn &before)
{
    const Drawn now = drawnPart();
    // Apart: the planned line's column and the turned part need not make
    // one rectangle spanning the image.
    update(before.turned.united(now.turned));
    update(before.line);
    update(now.line);
}

CorrectionSimulation::Drawn CorrectionSimulation::drawnPart() const
{
    if (!m_shows)
        return {};
    const double pad = 0.05 * std::hypot(m_imageRect.width(), m_imageRect.height()) + 20;
    // The turned landmarks and lines lie in the turned part: they are drawn
    // clipped to it.
    const QRectF turned = m_distal.boundingRect().united(m_turn.map(m_distal).boundingRect());
    const QRectF line = QRectF(m_result.hip, m_turn.map(m_result.ankle)).normalized();
    return { turned.adjusted(-pad, -pad, pad, pad), line.adjusted(-pad, -pad, pad, pad) };
}

bool CorrectionSimulation::isDistal(const QPointF &p) const
{
    if (!m_shows)
        return false;
    const QPointF along = m_cutStart - m_hinge;
    const double ankle = crossOf(along, m_result.ankle - m_hinge);
    const double here = crossOf(along, p - m_hinge);
    return (ankle > 0 && here > 0) || (ankle < 0 && here < 0);
}

QLineF CorrectionSimulation::plannedLine() const
{
    return m_shows ? QLineF(m_result.hip, m_turn.map(m_result.ankle)) : QLineF();
}

QVector<QPointF> CorrectionSimulation::turnedLandmarks() const
{
    QVector<QPointF> turned;
    for (const QPointF &p : m_landmarks)
        if (isDistal(p))
            turned << m_turn.map(p);
    return turned;
}

QVector<QLineF> CorrectionSimulation::turnedLines() const
{
    QVector<QLineF> turned;
    if (m_shows)
        for (const QLineF &l : m_lines)
            if (isDistal(l.p1()) || isDistal(l.p2()))
                turned << m_turn.map(l);
    return turned;
}

QRectF CorrectionSimulation::boundingRect() const
{
    return m_shows ? m_bounds : QRectF();
}

void CorrectionSimulation::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!m_shows)
        return;
    const double k = 1.0 / (m_strokeScale > 0 ? m_strokeScale : scaleOf(painter));
    QPainterPath distal;
    distal.addPolygon(m_distal);
    distal.closeSubpath();
    painter->save();
    // The original's distal part dimmed: it shows where the turned part
    // leaves it bare (the opened wedge, the image's edges).
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0, 0, 0, kDimAlpha));
    // Only there: the turned part covers the rest with opaque pixels, so a
    // dim beneath it would be filled for nothing. Its edge and two device
    // pixels inside it keep the dim, as the turned blit may leave a pixel
    // on its edge bare.
    const QPolygonF inner = shrunk(m_turn.map(m_distal), 2.0 / scaleOf(painter));
    if (inner.isEmpty()) {
        painter->drawPath(distal);
    } else {
        QPainterPath covered;
        covered.addPolygon(inner);
        covered.closeSubpath();
        painter->drawPath(distal.subtracted(covered));
    }
    // The distal part turned: clipped to the part before the turn, under
    // the turn.
    painter->save();
    painter->setTransform(m_turn, true);
    painter->setClipPath(distal, painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    const QRectF exposed = m_distal.boundingRect();
    if (m_back) {
        painter->save();
        painter->setTransform(m_back->sceneTransform(), true);
        m_back->paintImage(painter, m_back->sceneTransform().inverted().mapRect(exposed));
        painter->restore();
    } else {
        m_own.paint(painter, m_imageRect, exposed);
    }
    // The landmarks and the analysis's lines turned with it, only what lies
    // on its side of the cut.
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(kColour, 2 * k, Qt::SolidLine, Qt::FlatCap));
    painter->setBrush(Qt::NoBrush);
    // A line wholly on the proximal side, farther from the cut than its
    // pen reaches, lies outside the clip: it is left out rather than stroked
    // for nothing (the femur's axis, the condyles, the plateau).
    const QPointF along = m_cutStart - m_hinge;
    const double length = std::hypot(along.x(), along.y());
    const double ankleSide = crossOf(along, m_result.ankle - m_hinge) > 0 ? 1.0 : -1.0;
    auto farProximal = [&](const QPointF &p) { return ankleSide * crossOf(along, p - m_hinge) < -4 * k * length; };
    QVector<QLineF> reaching;
    reaching.reserve(m_lines.size());
    for (const QLineF &l : qAsConst(m_lines))
        if (!(length > 0) || !farProximal(l.p1()) || !farProximal(l.p2()))
            reaching << l;
    painter->drawLines(reaching);
    const double ring = LandmarkItem::kRing * k, arm = LandmarkItem::kCross * k;
    for (const QPointF &p : m_landmarks) {
        if (!isDistal(p))
            continue;
        painter->drawEllipse(p, ring, ring);
        painter->drawLine(p - QPointF(arm, 0), p + QPointF(arm, 0));
        painter->drawLine(p - QPointF(0, arm), p + QPointF(0, arm));
    }
    painter->restore();
    // The planned weight-bearing line through the turned ankle centre.
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(kColour, 2 * k, Qt::SolidLine, Qt::FlatCap));
    painter->setBrush(Qt::NoBrush);
    const QLineF planned = plannedLine();
    painter->drawLine(planned);
    painter->drawEllipse(planned.p2(), 6 * k, 6 * k);
    painter->restore();
}
