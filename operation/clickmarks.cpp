#include "operation/clickmarks.h"

#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QPen>

ClickMarks::~ClickMarks()
{
    clear();
}

void ClickMarks::add(QGraphicsScene *scene, const QPointF &scenePoint)
{
    if (!scene)
        return;
    // A cross of 7 screen pixels whatever the zoom: drawn untransformed.
    QPainterPath cross;
    cross.moveTo(-7, -7);
    cross.lineTo(7, 7);
    cross.moveTo(-7, 7);
    cross.lineTo(7, -7);
    auto *item = new QGraphicsPathItem(cross);
    item->setPen(QPen(QColor(255, 210, 0), 2));
    item->setFlag(QGraphicsItem::ItemIgnoresTransformations);
    item->setAcceptedMouseButtons(Qt::NoButton);
    item->setPos(scenePoint);
    item->setZValue(10);
    // What it is, for whoever walks the scene's items.
    item->setData(0, QStringLiteral("clickMark"));
    scene->addItem(item);
    m_scene = scene;
    m_items << item;
}

void ClickMarks::clear()
{
    // Deleting an item takes it off its scene.
    if (m_scene)
        qDeleteAll(m_items);
    m_items.clear();
}
