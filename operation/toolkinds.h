#ifndef TOOLKINDS_H
#define TOOLKINDS_H

#include <QString>
#include <QVector>
#include <Qt>

#include "operation/toolid.h"

class CirclePointLineTool;
class DrawingTool;
class ToolHost;

// Everything the program says and does to offer one drawing tool: the one
// place a tool is listed. The main window takes its key from here, the menu
// bar its button, the tool box its tool object.
struct ToolKind
{
    ToolId id;
    // The key that chooses it in the main window (no modifier).
    Qt::Key key;
    // The menu bar's button for it (its object name), what the button says
    // under the mouse (null: the name of the kind it makes), and the style
    // property that gives it its pictures.
    const char *button;
    const char *buttonTip;
    const char *iconProperty;
    // The type code of the element it finishes.
    int makes;
    // The tool object; the landmark tools hand their circles to the
    // circle-point line's tool, which the box makes first.
    DrawingTool *(*make)(ToolHost *host, CirclePointLineTool *circles);
};

namespace ToolKinds {

// Every tool, in the order of its key.
const QVector<ToolKind> &all();
// The tool of this id, or of this key; null for none.
const ToolKind *of(ToolId id);
const ToolKind *byKey(int key);
// What the tool's button says under the mouse.
QString buttonTip(const ToolKind &tool);

} // namespace ToolKinds

#endif // TOOLKINDS_H
