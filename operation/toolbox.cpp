#include "operation/toolbox.h"

#include "operation/circlepointlinetool.h"
#include "operation/toolkinds.h"

ToolBox::ToolBox(ToolHost *host)
    : m_circles(new CirclePointLineTool(host))
{
    for (const ToolKind &kind : ToolKinds::all())
        m_tools.insert(kind.id, kind.make(host, m_circles));
    for (DrawingTool *tool : qAsConst(m_tools))
        QObject::connect(tool, &DrawingTool::wantsNextPress, tool, [this](DrawingTool *t) {
            m_current = t;
            // Asked during a press: the release that ends it keeps the tool.
            m_keep = m_pressed;
        });
}

ToolBox::~ToolBox()
{
    qDeleteAll(m_tools);
}

void ToolBox::choose(ToolId id)
{
    m_current = tool(id);
}

ToolId ToolBox::chosenType() const
{
    return m_current ? m_tools.key(m_current) : ToolId::None;
}

void ToolBox::press(QPointF pos)
{
    // Another button pressed while one is still held starts nothing: it would
    // leave a half-made element behind, or a third vertex circle that no
    // double click can ever confirm.
    if (m_pressed)
        return;
    m_pressed = true;
    if (m_current)
        m_current->press(pos);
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
        if (!m_keep)
            m_current = nullptr;
    }
    m_keep = false;
    m_pressed = false;
}

bool ToolBox::isHalfMade() const
{
    for (DrawingTool *tool : qAsConst(m_tools)) {
        if (tool->isHalfMade())
            return true;
    }
    return false;
}

bool ToolBox::mayChoose(ToolId id) const
{
    if (m_pressed)
        return false;
    DrawingTool *wanted = tool(id);
    if (!isHalfMade())
        return true;
    // A circle-point line half made takes its next circle from any tool
    // that places one; nothing else interrupts what is half made.
    for (DrawingTool *t : qAsConst(m_tools)) {
        if (t->isHalfMade() && t != m_circles)
            return false;
    }
    return wanted && wanted->placesVertexCircles();
}

void ToolBox::cancel()
{
    for (DrawingTool *tool : qAsConst(m_tools))
        tool->cancel();
    m_current = nullptr;
    m_keep = false;
}

void ToolBox::forget(IItemQGraphics *element)
{
    for (DrawingTool *tool : qAsConst(m_tools))
        tool->forget(element);
}
