#ifndef LANDMARKS_H
#define LANDMARKS_H

#include <QPointF>

class ElementsGraphicsView;
class LandmarkRing;
class Plan;

// The vertex circles and the landmarks a new line's end goes to, and the
// ring that shows the one under the mouse while a line or ruler tool is
// chosen.
class Landmarks
{
public:
    Landmarks(const Plan *plan, ElementsGraphicsView *view);

    // The centre of the vertex circle whose disc or rim, or the landmark
    // whose ring, lies under a scene point, topmost first; false for none.
    // `landmark`: the landmark's lasting number (0 for a vertex circle),
    // which a line drawn from it hangs on.
    bool at(const QPointF &scenePoint, QPointF *centre, quint64 *landmark = nullptr) const;
    // The ring over the landmark under `scenePoint` when `wanted`, else none.
    void showUnder(const QPointF &scenePoint, bool wanted);
    void hide();

private:
    const Plan *const m_plan;
    ElementsGraphicsView *const m_view;
    // In the scene only while shown (the scene deletes it with itself).
    LandmarkRing *m_ring = nullptr;
};

#endif // LANDMARKS_H
