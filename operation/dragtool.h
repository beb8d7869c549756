#ifndef DRAGTOOL_H
#define DRAGTOOL_H

#include <QPointF>
#include <QString>

#include "operation/drawingtool.h"

class IItemQGraphics;

// A tool that lays its element from the press to the mouse and finishes it
// on the release: the auxiliary line and the scale line.
class DragTool : public DrawingTool
{
public:
    // `tip` is shown when an element is finished; `name` is the edit's name
    // in the undo history.
    DragTool(OpertaionFramePrivate *frame, const QString &tip, const QString &name);

    void press(QPointF pos) override;
    void move(QPointF pos) override;
    void release() override;
    void cancel() override;
    // The element was deleted while it was being drawn.
    void forget(IItemQGraphics *item);

    // The element being drawn, until the release finishes it.
    IItemQGraphics *drawing = nullptr;
    // Where the press put its first end, in the scene.
    QPointF start;

protected:
    // A new element laid from `start` to itself, in the scene.
    virtual IItemQGraphics *create(const QPointF &start) = 0;
    // Lays it from a to b and tells what that changes.
    virtual void lay(IItemQGraphics *item, const QPointF &a, const QPointF &b) = 0;

private:
    QString m_tip;
    QString m_name;
};

#endif // DRAGTOOL_H
