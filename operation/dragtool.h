#ifndef DRAGTOOL_H
#define DRAGTOOL_H

#include <QPointF>
#include <QString>

#include "operation/drawingtool.h"

class IItemQGraphics;
class TurnedBodyItem;

// A tool that lays its element from the press to the mouse and finishes it
// on the release: the auxiliary line and the scale line.
class DragTool : public DrawingTool
{
public:
    // `doneTip` is shown when an element is finished; `name` is the edit's
    // name in the undo history.
    DragTool(ToolHost *host, const QString &chosenTip, const QString &doneTip, const QString &name);

    void press(QPointF pos) override;
    void move(QPointF pos) override;
    void release() override;
    void cancel() override;
    void forget(IItemQGraphics *item) override;
    bool snapsToLandmarks() const override { return true; }

protected:
    // A new element of the tool's kind, not yet on the canvas.
    virtual TurnedBodyItem *create() = 0;
    // It is on the canvas, laid at the press.
    virtual void started(TurnedBodyItem *item);
    // Finished with its ends on these landmarks (0: an end on none, or on a
    // vertex circle): a tool whose element may hang on them attaches it.
    virtual void attach(TurnedBodyItem *item, quint64 start, quint64 end);

private:
    void lay(const QPointF &b);
    // The scene point of a viewport position, or the centre of the landmark
    // circle it lies on: a line drawn from the hip's circle starts at the hip.
    QPointF endAt(const QPointF &pos, quint64 *landmark) const;

    QString m_doneTip;
    QString m_name;
    // The element being drawn, until the release finishes it.
    TurnedBodyItem *m_drawing = nullptr;
    // Where the press put its first end, in the scene, and the landmarks the
    // ends went to.
    QPointF m_start;
    quint64 m_startLandmark = 0;
    quint64 m_endLandmark = 0;
};

#endif // DRAGTOOL_H
