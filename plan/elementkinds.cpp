#include "plan/elementkinds.h"

#include <QCoreApplication>

#include "canvas/iitemqgraphics.h"

namespace {

struct Kind
{
    int code;
    const char *deletedTip;
};

// Both kinds of line are "直线" here, as they always were.
const Kind kKinds[] = {
    { ElementType::Line, QT_TRANSLATE_NOOP("OpertaionFrame", "删除直线成功！") },
    { ElementType::Circle, QT_TRANSLATE_NOOP("OpertaionFrame", "删除顶点圆成功！") },
    { ElementType::ScaleLine, QT_TRANSLATE_NOOP("OpertaionFrame", "删除比例尺成功！") },
    { ElementType::Angle, QT_TRANSLATE_NOOP("OpertaionFrame", "删除角度成功！") },
};

const Kind *kindOf(const IItemQGraphics *element)
{
    for (const Kind &kind : kKinds) {
        if (element && kind.code == element->elementType())
            return &kind;
    }
    return nullptr;
}

} // namespace

QString ElementKinds::deletedTip(const IItemQGraphics *element)
{
    const Kind *kind = kindOf(element);
    return kind ? QCoreApplication::translate("OpertaionFrame", kind->deletedTip) : QString();
}
