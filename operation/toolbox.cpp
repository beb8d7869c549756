#include "operation/toolbox.h"

#include "canvas/iitemqgraphics.h"
#include "operation/angletool.h"
#include "operation/circlepointlinetool.h"
#include "operation/linetool.h"
#include "operation/scalelinetool.h"

ToolBox::ToolBox(ToolHost *host)
    : m_circles(new CirclePointLineTool(host))
{
    m_tools = { { ElementType::Line, new LineTool(host) },
                { ElementType::Circle, m_circles },
                { ElementType::ScaleLine, new ScaleLineTool(host) },
                { ElementType::Angle, new AngleTool(host) } };
    for (DrawingTool *tool : qAsConst(m_tools))
        QObject::connect(tool, &DrawingTool::wantsNextPress, tool, [this](DrawingTool *t) { m_current = t; });
}

ToolBox::~ToolBox()
{
    qDeleteAll(m_tools);
}

void ToolBox::choose(int type)
{
    m_current = tool(type);
}

int ToolBox::chosenType() const
{
    return m_current ? m_tools.key(m_current) : int(ElementType::None);
}

void ToolBox::press(QPointF pos)
{
    // Another button pressed while one is still held starts nothing: it would
    // leave a half-made element behind, or a third vertex circle that no
    // double click can ever confirm.
    if (m_pressed)
        return;
    if (m_current)
        m_current->press(pos);
    m_pressed = true;
}

void ToolBox::move(QPointF pos)
{
    if (m_pressed && m_current)
        m_current->move(pos);
}

void ToolBox::release()
{
    // The release after the double click that confirms a first circle
    // follows no press of ours: the circle-point tool stays chosen.
    if (m_pressed && m_current) {
        m_current->release();
        m_current = nullptr;
    }
    m_pressed = false;
}

bool ToolBox::isHalfMade() const
{
    return m_circles->isHalfMade();
}

void ToolBox::cancel()
{
    for (DrawingTool *tool : qAsConst(m_tools))
        tool->cancel();
    m_current = nullptr;
}

void ToolBox::forget(IItemQGraphics *element)
{
    for (DrawingTool *tool : qAsConst(m_tools))
        tool->forget(element);
}
