#ifndef LANDMARKRING_H
#define LANDMARKRING_H

#include <QGraphicsItem>

// The ring that shows, while a line is drawn, the landmark its end goes to:
// a fixed size on screen, above everything, never part of the plan.
class LandmarkRing : public QGraphicsItem
{
public:
    LandmarkRing();

    // Shown at `centre` (scene), or hidden.
    void showAt(const QPointF &centre);
    void hideRing();

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    static constexpr double kRadius = 11.0;
};

#endif // LANDMARKRING_H
