#include "operation/angletool.h"

#include "items/angleitem.h"
#include "operation/opertaionframe.h"
#include "operation/opertaionframe_p.h"

void AngleTool::press(QPointF pos)
{
    auto *angle = new AngleItem;
    const QPointF at = d->toScene(pos);
    angle->setAngleSize(160, 160);
    angle->setPos(at.x() - 80, at.y());
    d->addToScene(angle);
    d->watch(angle);
    d->emitCompleted(angle);
    Q_EMIT d->q->signal_OnTipChanged(1, OpertaionFrame::tr("添加角度完成！"));
    d->recordAdded(angle, OpertaionFrame::tr("添加角度"));
}
