#include "operation/angletool.h"

#include "canvas/elementsgraphicsview.h"
#include "items/angleitem.h"
#include "operation/opertaionframe.h"
#include "operation/opertaionframe_p.h"

void AngleTool::press(QPointF pos)
{
    auto *angle = new AngleItem;
    const QPointF at = d->toScene(pos);
    // Arms of 160 screen pixels at the zoom it is made at.
    const double arm = 160.0 / d->view->zoomScale();
    angle->setAngleSize(arm, arm);
    angle->setPos(at.x() - arm / 2, at.y());
    d->addToScene(angle);
    d->watch(angle);
    d->emitCompleted(angle);
    Q_EMIT d->q->signal_OnTipChanged(1, OpertaionFrame::tr("添加角度完成！"));
    d->recordAdded(angle, OpertaionFrame::tr("添加角度"));
}
