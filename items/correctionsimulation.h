#ifndef CORRECTIONSIMULATION_H
#define CORRECTIONSIMULATION_H

#include <QColor>
#include <QGraphicsObject>
#include <QLineF>
#include <QPolygonF>
#include <QTransform>
#include <QVector>

#include "imaging/tiledimage.h"
#include "items/planning.h"

class BackImageQGraphics;
class QGraphicsScene;

// The leg as an osteotomy plan would leave it: the part of the image on the
// ankle's side of the cut line (the line through the hinge and the cut's
// start, across the whole image) turned about the hinge by the plan's
// correction, over the original, whose distal part is dimmed; the landmarks
// and the analysis's lines on that side turned with it; and the planned
// weight-bearing line through the turned ankle centre. It works in scene
// coordinates, takes no presses, and draws nothing while the plan does not
// read. The turned image is painted from the image's tiles under a turned,
// clipped painter: no turned copy of the picture is ever made.
class CorrectionSimulation : public QGraphicsObject
{
    Q_OBJECT
public:
    // Its own ink, apart from the elements' green and the warning orange.
    static inline const QColor kColour{ 0, 200, 255 };
    // The black laid over the original's distal part (of 255).
    static constexpr int kDimAlpha = 150;

    CorrectionSimulation();
    ~CorrectionSimulation() override;

    // The canvas's image in `scene`, if it has one; `known` is taken when
    // it still is (the search runs once, not at every step of a drag).
    static BackImageQGraphics *imageOf(const QGraphicsScene *scene, QGraphicsItem *known = nullptr);

    // The plan it shows; nothing is drawn while `reads` is false or any of
    // it is not finite.
    void setPlan(bool reads, const QPointF &hinge, const QPointF &cutStart, const Planning::OsteotomyResult &result);
    // Drawn from the canvas's image, stacked right above it and so below
    // every element.
    void showOver(BackImageQGraphics *image);
    // Drawn from a picture of its own placed at `place` in the scene: a copy
    // of the plan, which has no canvas image.
    void setPicture(const QImage &picture, const QRectF &place);
    // The landmarks and the analyses in its scene read again: what turns
    // with the distal part.
    void readScene();
    // Strokes and rings as a view of this scale draws them (a printed page
    // draws them wider than the image's own pixels); 0, the default: of
    // constant size on the device it paints on, as on the canvas.
    void setStrokeScale(double viewScale);

    bool shows() const { return m_shows; }
    // The turn about the hinge that takes the ankle to the planned ankle,
    // in scene coordinates; its angle in degrees, + clockwise on screen.
    QTransform turn() const { return m_turn; }
    double turnDegrees() const { return m_shows ? m_degrees : 0.0; }
    // The image's part on the ankle's side of the cut, before the turn.
    QPolygonF distalPart() const { return m_shows ? m_distal : QPolygonF(); }
    // Whether a scene point lies on the ankle's side of the cut line.
    bool isDistal(const QPointF &p) const;
    // From the hip through the turned ankle centre; null while not shown.
    QLineF plannedLine() const;
    // The landmarks on the ankle's side, turned, as drawn.
    QVector<QPointF> turnedLandmarks() const;
    // The analysis's lines as drawn turned (only their distal part shows).
    QVector<QLineF> turnedLines() const;

    QRectF boundingRect() const override;
    // Never under the mouse: presses and hovers go to what lies below.
    QPainterPath shape() const override { return QPainterPath(); }
    bool contains(const QPointF &) const override { return false; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    void compute();
    // The parts of the scene drawn now, in scene coordinates: the turned
    // part with what turns with it, and the planned line.
    struct Drawn
    {
        QRectF turned, line;
    };
    Drawn drawnPart() const;
    // Those parts before and now, drawn again.
    void repaint(const Drawn &before);

    bool m_reads = false;
    QPointF m_hinge, m_cutStart;
    Planning::OsteotomyResult m_result;
    BackImageQGraphics *m_back = nullptr;
    TiledImage m_own;
    QRectF m_imageRect;
    QVector<QPointF> m_landmarks;
    QVector<QLineF> m_lines;

    bool m_shows = false;
    double m_degrees = 0.0;
    QTransform m_turn;
    QPolygonF m_distal;
    QRectF m_bounds;
    double m_strokeScale = 0.0;
};

#endif // CORRECTIONSIMULATION_H
