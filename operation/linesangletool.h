#ifndef LINESANGLETOOL_H
#define LINESANGLETOOL_H

#include <QPointF>

#include "operation/drawingtool.h"

// Two clicks on straight elements make the angle between them: the one
// opening from where they meet towards the two clicks.
class LinesAngleTool : public DrawingTool
{
public:
    explicit LinesAngleTool(ToolHost *host);

    void press(QPointF pos) override;
    void cancel() override { m_first = 0; }
    void forget(IItemQGraphics *item) override;
    bool isHalfMade() const override { return m_first != 0; }

private:
    // The first line's lasting number; 0 before it is chosen.
    quint64 m_first = 0;
    QPointF m_firstPick;
};

#endif // LINESANGLETOOL_H
