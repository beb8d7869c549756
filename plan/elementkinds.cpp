#include "plan/elementkinds.h"

#include <QCoreApplication>

#include "canvas/iitemqgraphics.h"
#include "items/angleitem.h"
#include "items/lineitem.h"
#include "items/linesangleitem.h"
#include "items/osteotomyitem.h"
#include "items/scalelineitem.h"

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
    { ElementType::LinesAngle, QT_TRANSLATE_NOOP("OpertaionFrame", "删除两线夹角成功！") },
    { ElementType::Osteotomy, QT_TRANSLATE_NOOP("OpertaionFrame", "删除截骨规划成功！") },
};

const Kind *kindOf(const IItemQGraphics *element)
{
    for (const Kind &kind : kKinds) {
        if (element && kind.code == element->elementType())
            return &kind;
    }
    return nullptr;
}


// What a plan file says of each kind, and how the kind is made again.
struct FileKind
{
    const char *key;
    QStringList fields;
    int circles;
    IItemQGraphics *(*create)();
    QStringList inputs;
};

const QString kStraight = QStringLiteral("line|circlePointLine|ruler");

const QStringList kBody{ "position", "turn", "turnCentre", "body" };

const FileKind kFileKinds[] = {
    { "line", kBody, 0, []() -> IItemQGraphics * { return new LineItem; }, {} },
    { "circlePointLine", kBody, 2,
      []() -> IItemQGraphics * {
          auto *line = new LineItem;
          line->setCirclePointLine(true);
          return line;
      },
      {} },
    { "ruler", kBody + QStringList{ "zeroAtEnd" }, 0,
      []() -> IItemQGraphics * {
          auto *ruler = new ScaleLineItem;
          ruler->setEditable(true);
          return ruler;
      },
      {} },
    { "angle", { "position", "size", "vertex", "first", "second", "angle", "equalSides" }, 0,
      []() -> IItemQGraphics * { return new AngleItem; }, {} },
    { "linesAngle", { "inputs", "firstPick", "secondPick" }, 0, []() -> IItemQGraphics * { return new LinesAngleItem; },
      { kStraight, kStraight } },
    { "osteotomy", { "inputs", "hinge", "cutStart", "target", "closingWedge", "leg" }, 0,
      []() -> IItemQGraphics * { return new OsteotomyItem; }, { "circlePointLine", "ruler" } },
};

const FileKind *fileKind(const QString &key)
{
    for (const FileKind &kind : kFileKinds) {
        if (key == QLatin1String(kind.key))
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

bool ElementKinds::isKnown(const QString &key)
{
    return fileKind(key) != nullptr;
}

QStringList ElementKinds::fields(const QString &key)
{
    const FileKind *kind = fileKind(key);
    return kind ? kind->fields : QStringList();
}

int ElementKinds::circleCount(const QString &key)
{
    const FileKind *kind = fileKind(key);
    return kind ? kind->circles : 0;
}

QStringList ElementKinds::inputKinds(const QString &key)
{
    const FileKind *kind = fileKind(key);
    return kind ? kind->inputs : QStringList();
}

IItemQGraphics *ElementKinds::create(const QString &key)
{
    const FileKind *kind = fileKind(key);
    return kind ? kind->create() : nullptr;
}
