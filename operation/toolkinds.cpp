/*
 * Keeps one constant table of the drawing tools and answers lookups in it by id or by key. Each
 * entry joins a tool's key, button and element code to a captureless lambda that makes the tool
 * object, so no tool exists until a caller runs `make`. The lookups hand out pointers into the
 * table, and `buttonTip` turns an entry into words, falling back on the element kinds for entries
 * with no tip of their own.
 */
#include "operation/toolkinds.h"

#include <QCoreApplication>

#include "canvas/iitemqgraphics.h"
#include "plan/elementkinds.h"
#include "operation/angletool.h"
#include "operation/circlepointlinetool.h"
#include "operation/leganalysistool.h"
#include "operation/linesangletool.h"
#include "operation/linetool.h"
#include "operation/midpointtool.h"
#include "operation/osteotomytool.h"
#include "operation/scalelinetool.h"
#include "operation/threepointcircletool.h"

// Built on the first call and kept until the program ends. The `CirclePointLine` entry makes
// nothing: it returns the `circles` it was given, so whoever deletes the made tools must not
// delete that one twice. `makes` is not unique (`Line` and `CirclePointLine` share a code), so it
// cannot identify a tool.
const QVector<ToolKind> &ToolKinds::all()
{
    // The button tips are the menu bar's words; the planning tools'
    // buttons say the name of the kind they make.
    static const QVector<ToolKind> kinds = {
        { ToolId::Line, Qt::Key_1, "m_btnLine_MenuBar", QT_TRANSLATE_NOOP("MenuBarFrame", "添加辅助线"),
          "IsAddLineButton", ElementType::Line,
          [](ToolHost *host, CirclePointLineTool *) -> DrawingTool * { return new LineTool(host); } },
        { ToolId::CirclePointLine, Qt::Key_2, "m_btnCircleLine_MenuBar",
          QT_TRANSLATE_NOOP("MenuBarFrame", "添加圆点直线"), "IsAddCircleLineButton", ElementType::Line,
          [](ToolHost *, CirclePointLineTool *circles) -> DrawingTool * { return circles; } },
        { ToolId::ScaleLine, Qt::Key_3, "m_btnScaleLine_MenuBar",
          QT_TRANSLATE_NOOP("MenuBarFrame", "添加比例尺直线"), "IsAddScaleLineButton", ElementType::ScaleLine,
          [](ToolHost *host, CirclePointLineTool *) -> DrawingTool * { return new ScaleLineTool(host); } },
        { ToolId::Angle, Qt::Key_4, "m_btnAngle_MenuBar", QT_TRANSLATE_NOOP("MenuBarFrame", "添加角度"),
          "IsAddAngleButton", ElementType::Angle,
          [](ToolHost *host, CirclePointLineTool *) -> DrawingTool * { return new AngleTool(host); } },
        { ToolId::ThreePointCircle, Qt::Key_5, "m_btnThreePoint_MenuBar",
          QT_TRANSLATE_NOOP("MenuBarFrame", "三点定圆"), "IsThreePointButton", ElementType::Circle,
          [](ToolHost *host, CirclePointLineTool *circles) -> DrawingTool * {
              return new ThreePointCircleTool(host, circles);
          } },
        { ToolId::Midpoint, Qt::Key_6, "m_btnMidpoint_MenuBar", QT_TRANSLATE_NOOP("MenuBarFrame", "中点"),
          "IsMidpointButton", ElementType::Circle,
          [](ToolHost *host, CirclePointLineTool *circles) -> DrawingTool * {
              return new MidpointTool(host, circles);
          } },
        { ToolId::LinesAngle, Qt::Key_7, "m_btnLinesAngle_MenuBar", nullptr,
          "IsLinesAngleButton", ElementType::LinesAngle,
          [](ToolHost *host, CirclePointLineTool *) -> DrawingTool * { return new LinesAngleTool(host); } },
        { ToolId::Osteotomy, Qt::Key_8, "m_btnOsteotomy_MenuBar", nullptr,
          "IsOsteotomyButton", ElementType::Osteotomy,
          [](ToolHost *host, CirclePointLineTool *) -> DrawingTool * { return new OsteotomyTool(host); } },
        { ToolId::LegAnalysis, Qt::Key_9, "m_btnLegAnalysis_MenuBar", nullptr,
          "IsLegAnalysisButton", ElementType::LegAnalysis,
          [](ToolHost *host, CirclePointLineTool *) -> DrawingTool * { return new LegAnalysisTool(host); } },
    };
    return kinds;
}

// `ToolId::None` has no entry and gives null, so check the result before using it.
const ToolKind *ToolKinds::of(ToolId id)
{
    // By reference, because the address returned must be that of the table's entry, not of a loop
    // copy.
    for (const ToolKind &kind : all()) {
        if (kind.id == id)
            return &kind;
    }
    return nullptr;
}

// Compares the bare key code: `Qt::Key_3` finds `ScaleLine`, while a code with a modifier combined
// into it matches nothing.
const ToolKind *ToolKinds::byKey(int key)
{
    for (const ToolKind &kind : all()) {
        if (kind.key == key)
            return &kind;
    }
    return nullptr;
}

QString ToolKinds::buttonTip(const ToolKind &tool)
{
    // The table holds only marked source text, translated here on each call, so a tip follows the
    // translators installed now. The context must equal the one in the table's marks.
    if (tool.buttonTip)
        return QCoreApplication::translate("MenuBarFrame", tool.buttonTip);
    // For `LinesAngle`, whose tip is null, this finds the element kind whose code is
    // `ElementType::LinesAngle` and returns its name.
    for (const ElementKind &kind : ElementKinds::all()) {
        if (kind.code == tool.makes)
            return ElementKinds::name(kind);
    }
    return QString();
}
