#ifndef TOOLBOX_H
#define TOOLBOX_H

#include <QMap>
#include <QPointF>

#include "operation/toolid.h"

class CirclePointLineTool;
class DrawingTool;
class IItemQGraphics;
class ToolHost;

// The drawing tools by the id the menu bar chooses them with, and
// the one the mouse goes to now. A tool makes one element a press: it is let
// go after the release, unless it asks for the next press itself (the
// circle-point tool, once its first circle is confirmed).
class ToolBox
{
public:
    explicit ToolBox(ToolHost *host);
    ~ToolBox();

    // The tool chosen for the next press (none for ToolId::None), and its id.
    void choose(ToolId id);
    ToolId chosenType() const;
    DrawingTool *chosen() const { return m_current; }
    DrawingTool *tool(ToolId id) const { return m_tools.value(id, nullptr); }
    // Mouse gestures on the canvas, in viewport pixels.
    void press(QPointF pos);
    void move(QPointF pos);
    void release();
    bool isPressed() const { return m_pressed; }
    // Something is half made (a circle-point line, a landmark, an angle or a
    // plan being picked): no other tool may start.
    bool isHalfMade() const;
    // The tool may be chosen now: nothing is half made, or a circle-point
    // line is and the tool places vertex circles.
    bool mayChoose(ToolId id) const;
    // Drops whatever is half made; no tool stays chosen.
    void cancel();
    // The element went while a tool worked on it.
    void forget(IItemQGraphics *element);

private:
    QMap<ToolId, DrawingTool *> m_tools;
    CirclePointLineTool *m_circles;
    DrawingTool *m_current = nullptr;
    bool m_pressed = false;
    // The tool asked for the next press while handling this one.
    bool m_keep = false;
};

#endif // TOOLBOX_H
