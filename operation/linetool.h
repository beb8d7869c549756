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
    // A line drawn from or to a landmark hangs on it, until the user frees it.
    void attach(TurnedBodyItem *item, quint64 start, quint64 end) override;
};

#endif // LINETOOL_H
