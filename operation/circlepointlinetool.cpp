#include "operation/circlepointlinetool.h"

#include <QGraphicsScene>

#include "canvas/elementsgraphicsview.h"
#include "canvas/iitemqgraphics.h"
#include "items/lineitem.h"
#include "items/selectcircleitem.h"
#include "plan/circlepointline.h"
#include "operation/opertaionframe.h"
#include "operation/opertaionframe_p.h"

void CirclePointLineTool::press(QPointF pos)
{
    auto *circle = new SelectCircleItem;
    // Vertex circles are handles: they stay above the lines, whose
    // bounding boxes would otherwise swallow every press on them.
    circle->setZValue(1);
    circle->setPos(d->toScene(pos));
    d->addToScene(circle);
    QObject::connect(circle, &SelectCircleItem::signal_OnItemSelected, d,
                     [this](SelectCircleItem *c) { d->selectElement(c); });
    QObject::connect(circle, &SelectCircleItem::signal_OnItemDoubleClicked, d,
                     &OpertaionFramePrivate::onCircleDoubleClicked);
    QObject::connect(circle, &SelectCircleItem::signal_OnItemMoved, d, &OpertaionFramePrivate::onCircleMoved);
    if (pending.size() != 1)
        d->activeType = ElementType::None;
    pending.append(circle);
}

void CirclePointLineTool::onDoubleClicked()
{
    if (pending.size() == 1) {
        d->activeType = ElementType::Circle;
        Q_EMIT d->q->signal_OnTipChanged(1, OpertaionFrame::tr("请继续添加第二个顶点圆，双击圆内后确定！"));
        return;
    }
    if (pending.size() != 2)
        return;

    SelectCircleItem *first = pending.at(0);
    SelectCircleItem *second = pending.at(1);
    // Laid through the viewport first, as a drawn line is, then exactly
    // between the centres below.
    const QPointF a = d->toScene(d->view->mapFromScene(first->pos()));
    const QPointF b = d->toScene(d->view->mapFromScene(second->pos()));
    LineItem *line = d->createLine(a, b);
    line->setCirclePointLine(true);
    d->groups.append(new CirclePointLine(line, first, second));
    // A click on the line itself selects it with its circles: the line takes
    // the presses on its band, and one that selected nothing would be lost.
    d->watch(line);
    d->emitCompleted(line);
    Q_EMIT d->q->signal_OnTipChanged(1, OpertaionFrame::tr("添加直线完成！"));
    d->onCircleMoved(second);
    pending.clear();
    d->activeType = ElementType::None;
    d->recordAdded(line, OpertaionFrame::tr("添加顶点圆直线"));
}

void CirclePointLineTool::cancel()
{
    const QList<SelectCircleItem *> circles = pending;
    pending.clear();
    for (SelectCircleItem *c : circles) {
        d->scene->removeItem(c);
        d->elements.removeOne(c);
        // No panel may keep showing it.
        Q_EMIT d->q->signal_OnElementRemoved(c);
        delete c;
    }
    if (!circles.isEmpty())
        d->repaintScene();
}

void CirclePointLineTool::forget(IItemQGraphics *item)
{
    for (int i = pending.size() - 1; i >= 0; --i) {
        if (static_cast<IItemQGraphics *>(pending.at(i)) == item)
            pending.removeAt(i);
    }
}
