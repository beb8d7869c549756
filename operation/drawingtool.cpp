/*
 * Default behaviour for a drawing workflow: a tool that overrides only the press ignores moves and
 * releases, has nothing half made, and answers false to back and skip.
 */
#include "operation/drawingtool.h"

#include <QCoreApplication>

DrawingTool::DrawingTool(ToolHost *toolHost, const QString &chosenTip)
    : host(toolHost)
    , m_chosenTip(chosenTip)
{
}

DrawingTool::~DrawingTool() = default;

void DrawingTool::move(QPointF)
{
}

void DrawingTool::release()
{
}

void DrawingTool::cancel()
{
}

void DrawingTool::forget(IItemQGraphics *)
{
}

bool DrawingTool::isHalfMade() const
{
    return false;
}

QGraphicsItem *DrawingTool::pressTarget() const
{
    return nullptr;
}

bool DrawingTool::snapsToLandmarks() const
{
    return false;
}

bool DrawingTool::placesVertexCircles() const
{
    return false;
}

bool DrawingTool::back()
{
    return false;
}

bool DrawingTool::skip()
{
    return false;
}

// The context is a lookup key: spelled differently from the translations, it yields the source
// text untranslated.
QString DrawingTool::frameText(const char *text)
{
    return QCoreApplication::translate("OpertaionFrame", text);
}
