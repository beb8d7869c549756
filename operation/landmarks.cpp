/*
 * Finds the vertex circle or landmark that a line's end goes to, and marks it with a ring. The
 * search walks the plan's items from last to first and stops at the first hit; the ring follows
 * the same search, so what is marked is what a press would take. Plan and view are borrowed and
 * must outlive this object.
 */
#include "operation/landmarks.h"

#include <QGraphicsScene>

#include "canvas/elementsgraphicsview.h"
#include "items/landmarkitem.h"
#include "items/selectcircleitem.h"
#include "operation/landmarkring.h"
#include "plan/plan.h"

Landmarks::Landmarks(const Plan *plan, ElementsGraphicsView *view)
    : m_plan(plan)
    , m_view(view)
{
}

bool Landmarks::at(const QPointF &scenePoint, QPointF *centre, quint64 *landmark) const
{
    // Cleared before the search, so a miss or a vertex circle gives 0; `centre` is written only on
    // a hit.
    if (landmark)
        *landmark = 0;
    // On the disc or its rim, at least 8 screen pixels from the centre: a
    // small circle far zoomed out can still be hit.
    const double least = 8.0 / m_view->zoomScale();
    const QList<IItemQGraphics *> &items = m_plan->items();
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        if (const LandmarkItem *point = LandmarkItem::from(*it)) {
            if (point->isVisible() && point->scene() == m_plan->scene() && m_plan->isFinished(point)
                && point->reaches(scenePoint)) {
                *centre = point->pos();
                if (landmark)
                    *landmark = point->elementId();
                return true;
            }
            continue;
        }
        const SelectCircleItem *circle = SelectCircleItem::from(*it);
        if (!circle || !circle->isVisible() || circle->scene() != m_plan->scene())
            continue;
        // At a zoom of 0.5 `least` is 16, so a circle 10 wide is hit up to 16 scene units away,
        // not 10.
        const double reach = qMax(circle->circleRect().width() / 2 + 5.0, least);
        if (QLineF(scenePoint, circle->pos()).length() <= reach) {
            *centre = circle->pos();
            return true;
        }
    }
    return false;
}

void Landmarks::showUnder(const QPointF &scenePoint, bool wanted)
{
    QPointF centre;
    if (!wanted || !at(scenePoint, &centre)) {
        hide();
        return;
    }
    if (!m_ring) {
        m_ring = new LandmarkRing;
        m_plan->scene()->addItem(m_ring);
    }
    m_ring->showAt(centre);
}

void Landmarks::hide()
{
    // Deleting takes the ring off its scene; the pointer is cleared so that the next showUnder()
    // makes a new one.
    delete m_ring;
    m_ring = nullptr;
}
