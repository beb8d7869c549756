#ifndef LINETOOL_H
#define LINETOOL_H

#include "operation/dragtool.h"

// Draws an auxiliary line, selected while it is drawn.
class LineTool : public DragTool
{
public:
    explicit LineTool(ToolHost *host);

protected:
    TurnedBodyItem *create() override;
    void started(TurnedBodyItem *item) override;
};

#endif // LINETOOL_H
