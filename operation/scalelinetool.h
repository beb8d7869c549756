#ifndef SCALELINETOOL_H
#define SCALELINETOOL_H

#include "operation/dragtool.h"

// Draws a scale line; the lines that it crosses hear of it as it grows.
class ScaleLineTool : public DragTool
{
public:
    explicit ScaleLineTool(ToolHost *host);

protected:
    TurnedBodyItem *create() override;
};

#endif // SCALELINETOOL_H
