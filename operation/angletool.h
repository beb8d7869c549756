#ifndef ANGLETOOL_H
#define ANGLETOOL_H

#include "operation/drawingtool.h"

// Puts a 60-degree angle with its vertex at the press; finished at once.
class AngleTool : public DrawingTool
{
public:
    explicit AngleTool(ToolHost *host);

    void press(QPointF pos) override;
};

#endif // ANGLETOOL_H
