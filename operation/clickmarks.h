#ifndef CLICKMARKS_H
#define CLICKMARKS_H

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QGraphicsScene>

class QGraphicsItem;

// The points a tool was given so far, shown as small crosses until its
// element is made or dropped. They are no element of the plan: nothing
// selects, saves or undoes them.
class ClickMarks
{
public:
    ClickMarks() = default;
    ~ClickMarks();

    void add(QGraphicsScene *scene, const QPointF &scenePoint);
    void clear();
    int count() const { return m_items.size(); }

private:
    Q_DISABLE_COPY(ClickMarks)
    QList<QGraphicsItem *> m_items;
    // A scene that went took the marks with it.
    QPointer<QGraphicsScene> m_scene;
};

#endif // CLICKMARKS_H
