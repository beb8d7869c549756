/*
 * One press makes a whole angle: sized and placed first, then added, watched, completed and
 * finished in the editor.
 */
#include "operation/angletool.h"

#include "items/angleitem.h"
#include "operation/toolhost.h"
#include "plan/plan.h"
#include "plan/planeditor.h"

AngleTool::AngleTool(ToolHost *toolHost)
    : DrawingTool(toolHost, frameText("单击后添加角度！"))
{
}

void AngleTool::press(QPointF pos)
{
    auto *angle = new AngleItem;
    const QPointF at = host->toScene(pos);
    // Arms of 160 screen pixels at the zoom it is made at.
    const double arm = 160.0 / host->zoom();
    angle->setAngleSize(arm, arm);
    // At zoom 2 the arm is 80 scene units, so the item's origin lands 40 left of the press.
    angle->setPos(at.x() - arm / 2, at.y());
    host->plan()->add(angle);
    host->watch(angle);
    host->complete(angle);
    host->tip(TipLevel::Done, frameText("添加角度完成！"));
    host->editor()->finish(angle, frameText("添加角度"));
}
