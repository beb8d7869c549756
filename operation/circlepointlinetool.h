#ifndef CIRCLEPOINTLINETOOL_H
#define CIRCLEPOINTLINETOOL_H

#include <QVector>

#include "operation/drawingtool.h"

// A circle-point line: a press puts a vertex circle, a double click in it
// confirms it; the second confirmed circle makes the line between the two.
// The circles being placed are the plan's; the tool knows what comes next.
class CirclePointLineTool : public DrawingTool
{
public:
    explicit CirclePointLineTool(ToolHost *host);

    void press(QPointF pos) override;
    void release() override;
    // The circle this press put down: the press drags it, as it always did.
    QGraphicsItem *pressTarget() const override;
    void forget(IItemQGraphics *item) override;
    // A vertex circle being placed at `centre` (scene), of this radius (0:
    // the usual size), at the middle of two marks when they are given: the
    // landmark tools place theirs through here, and a double click in it
    // goes on as for any other.
    void placeCircle(const QPointF &centre, double radius = 0.0, const QVector<QPointF> &marks = {});
    // Removes the circles being placed from the canvas and deletes them.
    void cancel() override;
    // A circle-point line is half made while its circles are being placed.
    bool isHalfMade() const override;

private:
    void confirm();

    IItemQGraphics *m_placed = nullptr;
};

#endif // CIRCLEPOINTLINETOOL_H
