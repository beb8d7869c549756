#include "plan/elementkinds.h"

#include <QCoreApplication>
#include <cmath>

#include "canvas/iitemqgraphics.h"
#include "canvas/elementstate.h"
#include "items/angleitem.h"
#include "items/landmarkitem.h"
#include "items/leganalysisitem.h"
#include "items/geometry.h"
#include "items/lineitem.h"
#include "items/linesangleitem.h"
#include "items/osteotomyitem.h"
#include "items/scalelineitem.h"

namespace {

// The file keys, each written once: the kinds refer to one another by them.
const char kLine[] = "line";
const char kCirclePointLine[] = "circlePointLine";
const char kCircle[] = "circle";
const char kRuler[] = "ruler";
const char kAngle[] = "angle";
const char kLinesAngle[] = "linesAngle";
const char kOsteotomy[] = "osteotomy";
const char kLandmark[] = "landmark";
const char kLegAnalysis[] = "legAnalysis";

// The words of the kinds, in the context the status line and the panels
// have always translated them in.
#define KIND_NAME(text) QT_TRANSLATE_NOOP("ElementKinds", text)
#define DELETED_TIP(text) QT_TRANSLATE_NOOP("OpertaionFrame", text)

QString tableText(const char *text)
{
    return QCoreApplication::translate("MeasurementTable", text);
}

// Shared by the straight kinds. This and kStraight must stay above the table, which copies them
// while statics are initialised in order of definition.
const QStringList kBody{ "position", "turn", "turnCentre", "body" };

// The degrees shown must be the arms' own: a file may not make the program
// show a number its geometry does not have.
const char *angleMisfit(const ElementState &s)
{
    const double measured = angleBetweenVectors(s.vertex, s.first, s.vertex, s.second) * 180.0 / kPi;
    if (std::fabs(measured - s.angle) < 1e-3)
        return nullptr;
    return QT_TRANSLATE_NOOP("PlanFile", "%1的角度与其两边不符");
}

bool isCirclePointLine(const IItemQGraphics *element)
{
    return static_cast<const LineItem *>(element)->isCirclePointLine();
}

// An osteotomy plan's numbers beneath the table: its side, the correction,
// the wedge and the lengths that carry it out on the bone.
QList<QPair<QString, QString>> osteotomySummary(const IItemQGraphics &element, double mmPerPixel,
                                                const QString &scaleSource)
{
    const auto &plan = static_cast<const OsteotomyItem &>(element);
    QList<QPair<QString, QString>> lines;
    if (!std::isfinite(plan.shownAngle())) {
        lines << qMakePair(tableText("状态"), plan.readingText());
        return lines;
    }
    const Planning::OsteotomyResult &r = plan.result();
    const QString unit = mmPerPixel > 0 ? tableText("毫米") : tableText("像素");
    const double k = mmPerPixel > 0 ? mmPerPixel : 1.0;
    auto length = [&](double pixels) { return QStringLiteral("%1 %2").arg(pixels * k, 0, 'f', 1).arg(unit); };
    lines << qMakePair(tableText("侧别"), tableText("%1腿（%2）")
                                            .arg(plan.sideText(), plan.legFromFile() ? tableText("影像文件")
                                                                                     : tableText("用户确认")));
    const QString direction = plan.directionText();
    lines << qMakePair(tableText("矫正方向"), direction.isEmpty() ? tableText("无") : direction);
    lines << qMakePair(tableText("负重线交点"), QStringLiteral("%1 % → %2 %")
                                                 .arg(r.present * 100.0, 0, 'f', 1)
                                                 .arg(plan.target() * 100.0, 0, 'f', 1));
    lines << qMakePair(tableText("矫正角 α"), direction.isEmpty()
                           ? QStringLiteral("%1°").arg(std::fabs(r.alpha), 0, 'f', 1)
                           : QStringLiteral("%1°（%2）").arg(std::fabs(r.alpha), 0, 'f', 1).arg(direction.left(2)));
    lines << qMakePair(tableText("楔形"), r.closing ? tableText("闭合楔形") : tableText("张开楔形"));
    lines << qMakePair(tableText("截骨线长度 L"), length(r.cutLength));
    lines << qMakePair(r.closing ? tableText("楔形底边") : tableText("张开宽度"), length(r.gap));
    lines << qMakePair(tableText("铰链距平台"), length(plan.hingeDepth()));
    lines << qMakePair(tableText("比例来源"), mmPerPixel > 0 ? scaleSource : tableText("未标定"));
    // On a leg's analysis: what the correction leaves, as the panel says it.
    for (const LegAnalysisItem::Line &line : plan.predictedLines())
        lines << qMakePair(line.label, line.text);
    if (plan.onAnalysis() && !plan.predicts())
        lines << qMakePair(tableText("预计"), LegAnalysisItem::faultText(plan.prediction().fault));
    if (!plan.warningText().isEmpty())
        lines << qMakePair(tableText("警告"), plan.warningText());
    return lines;
}

QStringList analysisInputs()
{
    QStringList kinds;
    for (int i = 0; i < LegAnalysisItem::InputCount; ++i)
        kinds << QString::fromLatin1(kLandmark);
    return kinds;
}

// A leg's analysis beneath the table: its side, each value with its norm,
// where a deviation comes from and the advice, as the panel says them.
QList<QPair<QString, QString>> analysisSummary(const IItemQGraphics &element, double, const QString &)
{
    const auto &analysis = static_cast<const LegAnalysisItem &>(element);
    QList<QPair<QString, QString>> lines;
    if (!analysis.lacking().isEmpty()) {
        lines << qMakePair(tableText("状态"), analysis.lacking());
        return lines;
    }
    lines << qMakePair(tableText("侧别"),
                       tableText("%1腿（%2）")
                           .arg(analysis.leg() == Leg::Left ? tableText("左") : tableText("右"),
                                analysis.legFromFile() ? tableText("影像文件") : tableText("用户确认")));
    for (const LegAnalysisItem::Line &line : analysis.lines())
        lines << qMakePair(line.label, line.text);
    lines << qMakePair(tableText("畸形来源"), analysis.sourceText());
    lines << qMakePair(tableText("建议"), analysis.adviceText());
    if (!analysis.predictionText().isEmpty())
        lines << qMakePair(tableText("预计"), analysis.predictionText());
    return lines;
}

} // namespace

const QVector<ElementKind> &ElementKinds::all()
{
    static const QString straight = QStringList{ kLine, kCirclePointLine, kRuler }.join(QLatin1Char('|'));
    // A plan is built on a weight-bearing line and a plateau ruler, or on a
    // leg's analysis alone (its only input).
    static const QString osteotomyOn = QStringList{ kCirclePointLine, kLegAnalysis }.join(QLatin1Char('|'));
    // Both kinds of line are "直线" in the delete tip, as they always were.
    static const QVector<ElementKind> kinds = {
        // Its ends may hang on landmarks ("attachedTo", left out while free).
        { ElementType::Line, kLine, KIND_NAME("辅助线"), DELETED_TIP("删除直线成功！"),
          kBody + QStringList{ "attachedTo" }, 0, { kLandmark, kLandmark }, nullptr,
          []() -> IItemQGraphics * { return new LineItem; },
          [](const IItemQGraphics *e) { return !isCirclePointLine(e); }, nullptr },
        { ElementType::Line, kCirclePointLine, KIND_NAME("圆点直线"), DELETED_TIP("删除直线成功！"), kBody, 2, {},
          nullptr,
          []() -> IItemQGraphics * {
              auto *line = new LineItem;
              line->setCirclePointLine(true);
              return line;
          },
          isCirclePointLine, nullptr },
        // Kept in a file with its line, never by itself.
        { ElementType::Circle, kCircle, KIND_NAME("顶点圆"), DELETED_TIP("删除顶点圆成功！"), {}, 0, {}, nullptr,
          nullptr, nullptr, nullptr },
        // Its ends may hang on landmarks too, as a line's do.
        { ElementType::ScaleLine, kRuler, KIND_NAME("比例尺"), DELETED_TIP("删除比例尺成功！"),
          kBody + QStringList{ "zeroAtEnd", "attachedTo" }, 0, { kLandmark, kLandmark }, nullptr,
          []() -> IItemQGraphics * {
              auto *ruler = new ScaleLineItem;
              ruler->setEditable(true);
              return ruler;
          },
          nullptr, nullptr },
        { ElementType::Angle, kAngle, KIND_NAME("夹角"), DELETED_TIP("删除角度成功！"),
          { "position", "size", "vertex", "first", "second", "angle", "equalSides" }, 0, {}, angleMisfit,
          []() -> IItemQGraphics * { return new AngleItem; }, nullptr, nullptr },
        { ElementType::LinesAngle, kLinesAngle, KIND_NAME("两线夹角"), DELETED_TIP("删除两线夹角成功！"),
          { "inputs", "firstPick", "secondPick" }, 0, { straight, straight }, nullptr,
          []() -> IItemQGraphics * { return new LinesAngleItem; }, nullptr, nullptr },
        { ElementType::Osteotomy, kOsteotomy, KIND_NAME("截骨规划"), DELETED_TIP("删除截骨规划成功！"),
          { "inputs", "hinge", "cutStart", "target", "closingWedge", "leg" }, 0, { osteotomyOn, kRuler }, nullptr,
          []() -> IItemQGraphics * { return new OsteotomyItem; }, nullptr, osteotomySummary },
        // Placed by the guided analysis; the table gives it its row. Its
        // construction (a circle's radius, two marks) is optional.
        { ElementType::Landmark, kLandmark, KIND_NAME("标志点"), DELETED_TIP("删除标志点成功！"),
          { "position", "radius", "marks" }, 0,
          {}, nullptr, []() -> IItemQGraphics * { return new LandmarkItem; }, nullptr, nullptr },
        // Read off nine landmarks (the last two, the plafond, optional: 0).
        { ElementType::LegAnalysis, kLegAnalysis, KIND_NAME("下肢力线分析"), DELETED_TIP("删除下肢力线分析成功！"),
          { "landmarks", "leg" }, 0, analysisInputs(), nullptr,
          []() -> IItemQGraphics * { return new LegAnalysisItem; }, nullptr, analysisSummary },
    };
    return kinds;
}

const ElementKind *ElementKinds::of(const IItemQGraphics *element)
{
    if (!element)
        return nullptr;
    const int code = element->elementType();
    for (const ElementKind &kind : all()) {
        if (kind.code == code && (!kind.is || kind.is(element)))
            return &kind;
    }
    return nullptr;
}

const ElementKind *ElementKinds::byKey(const QString &key)
{
    for (const ElementKind &kind : all()) {
        if (key == QLatin1String(kind.key))
            return &kind;
    }
    return nullptr;
}

QString ElementKinds::name(const ElementKind &kind)
{
    return QCoreApplication::translate("ElementKinds", kind.name);
}

QString ElementKinds::name(const IItemQGraphics *element)
{
    const ElementKind *kind = of(element);
    return kind ? name(*kind) : QString();
}

QString ElementKinds::key(const IItemQGraphics *element)
{
    const ElementKind *kind = of(element);
    return kind ? QString::fromLatin1(kind->key) : QString();
}

QString ElementKinds::deletedTip(const IItemQGraphics *element)
{
    const ElementKind *kind = of(element);
    return kind ? QCoreApplication::translate("OpertaionFrame", kind->deletedTip) : QString();
}

namespace {
// A kind a plan file holds by itself.
const ElementKind *fileKind(const QString &key)
{
    const ElementKind *kind = ElementKinds::byKey(key);
    return kind && kind->create ? kind : nullptr;
}
} // namespace

bool ElementKinds::isKnown(const QString &key)
{
    return fileKind(key) != nullptr;
}

QStringList ElementKinds::fields(const QString &key)
{
    const ElementKind *kind = fileKind(key);
    return kind ? kind->fields : QStringList();
}

int ElementKinds::circleCount(const QString &key)
{
    const ElementKind *kind = fileKind(key);
    return kind ? kind->circles : 0;
}

QStringList ElementKinds::inputKinds(const QString &key)
{
    const ElementKind *kind = fileKind(key);
    return kind ? kind->inputs : QStringList();
}

IItemQGraphics *ElementKinds::create(const QString &key)
{
    const ElementKind *kind = fileKind(key);
    return kind ? kind->create() : nullptr;
}
