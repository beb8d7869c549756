#ifndef DRAWINGTOOL_H
#define DRAWINGTOOL_H

#include <QPointF>

class OpertaionFramePrivate;

// One drawing workflow: what a press, a move and a release on the canvas
// do while its tool is chosen, and the element it is building meanwhile.
// Positions are viewport pixels, as the view reports them.
class DrawingTool
{
public:
    explicit DrawingTool(OpertaionFramePrivate *frame);
    virtual ~DrawingTool();

    virtual void press(QPointF pos) = 0;
    virtual void move(QPointF pos);
    virtual void release();
    // Drops what is half made; nothing of it stays on the canvas.
    virtual void cancel();

protected:
    OpertaionFramePrivate *const d;

private:
    DrawingTool(const DrawingTool &) = delete;
    DrawingTool &operator=(const DrawingTool &) = delete;
};

#endif // DRAWINGTOOL_H
