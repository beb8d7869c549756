#include "plan/planfile.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>
#include <functional>

#include "canvas/legside.h"
#include "imaging/filetext.h"
#include "imaging/valuelimits.h"
#include "items/leganalysisitem.h"
#include "plan/elementkinds.h"
#include "plan/jsonwriter.h"

// read() compares this text exactly, so changing it turns plans already saved into NotAPlan.
const char *const PlanFile::kFormat = "calivern-plan";

namespace {

// A leg's analysis is read off this many landmarks.
constexpr int kAnalysisLandmarks = LegAnalysisItem::InputCount;

QString tr(const char *text)
{
    return QCoreApplication::translate("PlanFile", text);
}

const char *sourceKey(ScaleSource source)
{
    switch (source) {
    // Either is the file's own spacing; which one, and the factor, the
    // image tells again when the plan is opened on it.
    case ScaleSource::FileSpacing:
    case ScaleSource::Estimated:
        return "file";
    case ScaleSource::Detector:
        return "detector";
    case ScaleSource::User:
        return "user";
    case ScaleSource::None:
        break;
    }
    return "none";
}

// A field of an element as the file writes it and reads it back. Only the
// fields the kind names are written, so that a file says what the element is.
struct Field
{
    const char *key;
    std::function<void(JsonWriter &, const ElementState &)> write;
    // False when the value has the wrong type or lies out of range.
    std::function<bool(const QJsonValue &, ElementState *)> read;
    // A field added later: left out while it holds nothing, so that a plan
    // without it is written as before, and read back when it is missing.
    std::function<bool(const ElementState &)> absent = nullptr;
};

// The limit itself is allowed, on both sides of zero.
bool finiteWithin(double v, double limit)
{
    return std::isfinite(v) && std::fabs(v) <= limit;
}

// Takes an array of exactly `count` numbers. On false `out` may be partly filled, so callers copy
// from it only after true.
bool readNumbers(const QJsonValue &value, int count, double *out, double limit)
{
    if (!value.isArray())
        return false;
    const QJsonArray a = value.toArray();
    if (a.size() != count)
        return false;
    for (int i = 0; i < count; ++i) {
        if (!a.at(i).isDouble() || !finiteWithin(a.at(i).toDouble(), limit))
            return false;
        out[i] = a.at(i).toDouble();
    }
    return true;
}

// The pointer to member is captured by both lambdas, so one function serves every plain point of
// ElementState, written as [x, y].
Field pointField(const char *key, QPointF ElementState::*member)
{
    return { key, [member](JsonWriter &w, const ElementState &s) { w.numbers({ (s.*member).x(), (s.*member).y() }); },
             [member](const QJsonValue &v, ElementState *s) {
                 double p[2];
                 if (!readNumbers(v, 2, p, PlanFile::kMaxCoordinate))
                     return false;
                 s->*member = QPointF(p[0], p[1]);
                 return true;
             } };
}

// Both bounds are inclusive: an angle of 360 passes a field made with 0 to 360, and 360.1 is
// refused.
Field numberField(const char *key, double ElementState::*member, double low, double high)
{
    return { key, [member](JsonWriter &w, const ElementState &s) { w.value(s.*member); },
             [member, low, high](const QJsonValue &v, ElementState *s) {
                 if (!v.isDouble() || !std::isfinite(v.toDouble()) || v.toDouble() < low || v.toDouble() > high)
                     return false;
                 s->*member = v.toDouble();
                 return true;
             } };
}

Field boolField(const char *key, bool ElementState::*member)
{
    return { key, [member](JsonWriter &w, const ElementState &s) { w.value(s.*member); },
             [member](const QJsonValue &v, ElementState *s) {
                 if (!v.isBool())
                     return false;
                 s->*member = v.toBool();
                 return true;
             } };
}

const std::vector<Field> &fields()
{
    static const std::vector<Field> all = {
        pointField("position", &ElementState::pos),
        { "size", [](JsonWriter &w, const ElementState &s) { w.numbers({ s.size.width(), s.size.height() }); },
          [](const QJsonValue &v, ElementState *s) {
              double p[2];
              if (!readNumbers(v, 2, p, 2 * PlanFile::kMaxCoordinate) || p[0] < 0 || p[1] < 0)
                  return false;
              s->size = QSizeF(p[0], p[1]);
              return true;
          } },
        numberField("turn", &ElementState::turn, -PlanFile::kMaxCoordinate, PlanFile::kMaxCoordinate),
        pointField("turnCentre", &ElementState::centre),
        { "body",
          [](JsonWriter &w, const ElementState &s) {
              w.numbers({ s.body.x(), s.body.y(), s.body.width(), s.body.height() });
          },
          [](const QJsonValue &v, ElementState *s) {
              double r[4];
              if (!readNumbers(v, 4, r, 2 * PlanFile::kMaxCoordinate) || r[2] < 0 || r[3] < 0)
                  return false;
              s->body = QRectF(r[0], r[1], r[2], r[3]);
              return true;
          } },
        pointField("vertex", &ElementState::vertex),
        pointField("first", &ElementState::first),
        pointField("second", &ElementState::second),
        numberField("angle", &ElementState::angle, 0.0, 360.0),
        boolField("equalSides", &ElementState::equalSided),
        boolField("zeroAtEnd", &ElementState::reversed),
        // The elements it is built on, by their number in the list (from 1;
        // 0 for one that was deleted): two, or one for a plan on a leg's
        // analysis (which kinds may have one is checked with the kinds).
        { "inputs",
          [](JsonWriter &w, const ElementState &s) {
              if (s.inputs.size() == 1)
                  w.numbers({ double(s.inputs.value(0)) });
              else
                  w.numbers({ double(s.inputs.value(0)), double(s.inputs.value(1)) });
          },
          [](const QJsonValue &v, ElementState *s) {
              double rows[2];
              const int count = v.isArray() && v.toArray().size() == 1 ? 1 : 2;
              if (!readNumbers(v, count, rows, PlanFile::kMaxElements))
                  return false;
              s->inputs.clear();
              for (int i = 0; i < count; ++i) {
                  const double row = rows[i];
                  if (row < 0 || row != std::floor(row))
                      return false;
                  s->inputs << quint64(row);
              }
              return true;
          } },
        // The landmarks a line's start and end hang on, by their number in
        // the list (0: that end is free); left out for a free line.
        { "attachedTo",
          [](JsonWriter &w, const ElementState &s) {
              w.numbers({ double(s.inputs.value(0)), double(s.inputs.value(1)) });
          },
          [](const QJsonValue &v, ElementState *s) {
              double rows[2];
              if (!readNumbers(v, 2, rows, PlanFile::kMaxElements))
                  return false;
              s->inputs.clear();
              for (double row : rows) {
                  if (row < 0 || row != std::floor(row))
                      return false;
                  s->inputs << quint64(row);
              }
              return true;
          },
          [](const ElementState &s) { return s.inputs.value(0) == 0 && s.inputs.value(1) == 0; } },
        // The landmarks a leg's analysis is read off, by their number in the
        // list, in its inputs' order (0: deleted, or an optional one not given).
        { "landmarks",
          [](JsonWriter &w, const ElementState &s) {
              auto row = [&s](int i) { return double(s.inputs.value(i)); };
              static_assert(kAnalysisLandmarks == 9, "the rows written below");
              w.numbers({ row(0), row(1), row(2), row(3), row(4), row(5), row(6), row(7), row(8) });
          },
          [](const QJsonValue &v, ElementState *s) {
              double rows[kAnalysisLandmarks];
              if (!readNumbers(v, kAnalysisLandmarks, rows, PlanFile::kMaxElements))
                  return false;
              s->inputs.clear();
              for (double row : rows) {
                  if (row < 0 || row != std::floor(row))
                      return false;
                  s->inputs << quint64(row);
              }
              return true;
          } },
        // A landmark's construction: the circle its centre was found as (its
        // radius), or the two points it is the middle of; left out for a
        // landmark placed by itself.
        { "radius", [](JsonWriter &w, const ElementState &s) { w.value(s.size.width() / 2); },
          [](const QJsonValue &v, ElementState *s) {
              if (!v.isDouble() || !(v.toDouble() > 0) || v.toDouble() > PlanFile::kMaxCoordinate)
                  return false;
              s->size = QSizeF(2 * v.toDouble(), 2 * v.toDouble());
              return true;
          },
          [](const ElementState &s) { return !(s.size.width() > 0); } },
        { "marks",
          [](JsonWriter &w, const ElementState &s) {
              w.beginArray();
              for (const QPointF &m : s.marks)
                  w.numbers({ m.x(), m.y() });
              w.endArray();
          },
          [](const QJsonValue &v, ElementState *s) {
              if (!v.isArray() || v.toArray().size() != 2)
                  return false;
              s->marks.clear();
              for (const QJsonValue &m : v.toArray()) {
                  double p[2];
                  if (!readNumbers(m, 2, p, PlanFile::kMaxCoordinate))
                      return false;
                  s->marks << QPointF(p[0], p[1]);
              }
              return true;
          },
          [](const ElementState &s) { return s.marks.isEmpty(); } },
        pointField("firstPick", &ElementState::firstPick),
        pointField("secondPick", &ElementState::pick),
        pointField("hinge", &ElementState::hinge),
        pointField("cutStart", &ElementState::cutStart),
        numberField("target", &ElementState::target, 0.0, 1.0),
        boolField("closingWedge", &ElementState::closing),
        // The leg the user said the plan is for, where the image's file
        // does not say.
        { "leg",
          [](JsonWriter &w, const ElementState &s) {
              w.value(QString::fromLatin1(s.leg == int(Leg::Left) ? "left" : "right"));
          },
          [](const QJsonValue &v, ElementState *s) {
              if (v.toString() == QLatin1String("left"))
                  s->leg = int(Leg::Left);
              else if (v.toString() == QLatin1String("right"))
                  s->leg = int(Leg::Right);
              else
                  return false;
              return true;
          },
          [](const ElementState &s) { return s.leg == int(Leg::Unknown); } },
    };
    return all;
}

// Gives nullptr for a key without an entry. writeElement() passes over such a key but
// readElement() refuses the element, so a key added to a kind needs its entry in fields() too.
const Field *fieldNamed(const QString &key)
{
    for (const Field &f : fields()) {
        if (key == QLatin1String(f.key))
            return &f;
    }
    return nullptr;
}

// What every element and every circle has: its width and whether it shows.
void writeCommon(JsonWriter &w, const ElementState &s)
{
    w.key("visible");
    w.value(s.visible);
    w.key("width");
    w.value(s.width);
}

// The state is changed only when both values pass.
bool readCommon(const QJsonObject &o, ElementState *s)
{
    const QJsonValue width = o.value(QStringLiteral("width"));
    const QJsonValue visible = o.value(QStringLiteral("visible"));
    if (!width.isDouble() || !visible.isBool())
        return false;
    const double w = width.toDouble();
    // The widths the property panel offers.
    if (w != std::floor(w) || w < 1 || w > 6)
        return false;
    // The value is a whole number from 1 to 6 by now, so the cast loses nothing.
    s->width = int(w);
    s->visible = visible.toBool();
    return true;
}

// Stores half the width as the radius, and readCircle() doubles it into a square size: a width of
// 30 is written as 15 and comes back as 30 by 30.
void writeCircle(JsonWriter &w, const ElementState &s)
{
    w.beginObject();
    w.key("centre");
    w.numbers({ s.pos.x(), s.pos.y() });
    w.key("radius");
    w.value(s.size.width() / 2);
    writeCommon(w, s);
    // The marks are optional and come as a pair; without the key readCircle() leaves them empty.
    if (s.marks.size() == 2) {
        w.key("marks");
        w.beginArray();
        for (const QPointF &m : s.marks)
            w.numbers({ m.x(), m.y() });
        w.endArray();
    }
    w.endObject();
}

// May leave the state half filled on false, so the caller must then drop it. Marks are appended,
// so it must also start from a fresh state.
bool readCircle(const QJsonValue &value, ElementState *s)
{
    if (!value.isObject())
        return false;
    const QJsonObject o = value.toObject();
    double c[2];
    const QJsonValue radius = o.value(QStringLiteral("radius"));
    // The negated comparison refuses a radius of zero as well as a negative one.
    if (!readCommon(o, s) || !readNumbers(o.value(QStringLiteral("centre")), 2, c, PlanFile::kMaxCoordinate)
        || !radius.isDouble() || !(radius.toDouble() > 0) || radius.toDouble() > PlanFile::kMaxCoordinate)
        return false;
    s->pos = QPointF(c[0], c[1]);
    s->size = QSizeF(2 * radius.toDouble(), 2 * radius.toDouble());
    const QJsonValue marks = o.value(QStringLiteral("marks"));
    // Only an absent key means a circle without marks. A null is a value of the wrong type and
    // fails the array test below.
    if (marks.isUndefined())
        return true;
    // A circle at the middle of two points: it must stand at their middle.
    if (!marks.isArray() || marks.toArray().size() != 2)
        return false;
    for (const QJsonValue &m : marks.toArray()) {
        double p[2];
        if (!readNumbers(m, 2, p, PlanFile::kMaxCoordinate))
            return false;
        s->marks << QPointF(p[0], p[1]);
    }
    const QPointF middle = (s->marks.at(0) + s->marks.at(1)) / 2;
    // The tolerance grows with the coordinates to absorb rounding. Marks at (100, 200) and (500,
    // 600) have their middle at (300, 400), and the centre may be off by 1e-6 * 701, about 0.0007
    // pixels.
    return std::hypot(middle.x() - s->pos.x(), middle.y() - s->pos.y()) <= 1e-6 * (1 + std::fabs(middle.x()) + std::fabs(middle.y()));
}

void writeElement(JsonWriter &w, const PlanDocument::Element &e)
{
    w.beginObject();
    w.key("kind");
    w.value(e.kind);
    w.key("name");
    w.value(e.state.name);
    writeCommon(w, e.state);
    for (const QString &key : ElementKinds::fields(e.kind)) {
        const Field *f = fieldNamed(key);
        if (!f || (f->absent && f->absent(e.state)))
            continue;
        w.key(f->key);
        f->write(w, e.state);
    }
    if (!e.circles.isEmpty()) {
        w.key("circles");
        w.beginArray();
        for (const ElementState &c : e.circles)
            writeCircle(w, c);
        w.endArray();
    }
    w.endObject();
}

// The element numbered `number` (from 1), or why it is refused.
QString readElement(const QJsonValue &value, int number, PlanDocument::Element *e)
{
    const QString where = tr("第 %1 个元素").arg(number);
    if (!value.isObject())
        return tr("%1不是对象").arg(where);
    const QJsonObject o = value.toObject();
    const QJsonValue kind = o.value(QStringLiteral("kind"));
    if (!kind.isString() || !ElementKinds::isKnown(kind.toString()))
        return tr("%1的类型未知").arg(where);
    e->kind = kind.toString();
    const QJsonValue name = o.value(QStringLiteral("name"));
    if (!name.isString() || name.toString().size() > 64)
        return tr("%1的名称无效").arg(where);
    // A name is one line: a tab or a line break would break the copied table.
    e->state.name = FileText::shown(name.toString()).simplified();
    if (!readCommon(o, &e->state))
        return tr("%1的线宽或可见性无效").arg(where);
    for (const QString &key : ElementKinds::fields(e->kind)) {
        const Field *f = fieldNamed(key);
        if (f && f->absent && !o.contains(key))
            continue;
        if (!f || !o.contains(key) || !f->read(o.value(key), &e->state))
            return tr("%1的“%2”缺失或超出范围").arg(where, key);
    }
    // What the kind's own fields must agree on.
    const ElementKind *described = ElementKinds::byKey(e->kind);
    if (const char *misfit = described->misfit ? described->misfit(e->state) : nullptr)
        return tr(misfit).arg(where);
    const int circleCount = ElementKinds::circleCount(e->kind);
    const QJsonValue circles = o.value(QStringLiteral("circles"));
    if (circleCount == 0)
        return circles.isUndefined() ? QString() : tr("%1不应有顶点圆").arg(where);
    if (!circles.isArray() || circles.toArray().size() != circleCount)
        return tr("%1的顶点圆不全").arg(where);
    for (const QJsonValue &c : circles.toArray()) {
        ElementState circle;
        if (!readCircle(c, &circle))
            return tr("%1的顶点圆无效").arg(where);
        e->circles.append(circle);
    }
    return QString();
}

// The oldest version that holds the plan: a plan without the planning
// elements stays readable by the first version of the program, and one with
// them is refused there as newer rather than as damaged.
int versionNeeded(const PlanDocument &plan)
{
    // Landmarks and the lines that hang on them: a version that knows
    // neither says the file is newer rather than damaged.
    for (const PlanDocument::Element &e : plan.elements) {
        if (e.kind == QLatin1String("landmark") || e.kind == QLatin1String("legAnalysis"))
            return 3;
        // A plan on an analysis whose analysis was deleted: one input.
        if (e.kind == QLatin1String("osteotomy") && e.state.inputs.size() == 1)
            return 3;
    }
    for (const PlanDocument::Element &e : plan.elements) {
        if (!e.state.inputs.isEmpty())
            return 2;
        for (const ElementState &c : e.circles) {
            if (!c.marks.isEmpty())
                return 2;
        }
    }
    return 1;
}

// The first element (from 1) that is built, through its inputs, on itself;
// 0 for none. Nothing drawn can be, and a file that says so would leave its
// readings with no order to follow.
int firstInCycle(const PlanDocument &plan)
{
    const int count = plan.elements.size();
    // 0: not yet seen, 1: on the path being followed, 2: done.
    QVector<char> mark(count, 0);
    for (int start = 0; start < count; ++start) {
        if (mark.at(start))
            continue;
        // Depth first without recursion: a file may chain ten thousand.
        QVector<QPair<int, int>> path{ { start, 0 } };
        mark[start] = 1;
        while (!path.isEmpty()) {
            const int at = path.last().first;
            const QVector<quint64> &inputs = plan.elements.at(at).state.inputs;
            const int k = path.last().second++;
            if (k >= inputs.size()) {
                mark[at] = 2;
                path.removeLast();
                continue;
            }
            const quint64 row = inputs.at(k);
            if (row == 0 || row > quint64(count))
                continue;
            const int next = int(row - 1);
            if (mark.at(next) == 1)
                return next + 1;
            if (mark.at(next) == 0) {
                mark[next] = 1;
                path.append({ next, 0 });
            }
        }
    }
    return 0;
}

// The inputs of elements built on others name elements of the kinds they
// need, earlier or later in the list but never themselves, nor anything
// built on them.
QString checkInputs(const PlanDocument &plan)
{
    for (int i = 0; i < plan.elements.size(); ++i) {
        for (quint64 row : plan.elements.at(i).state.inputs) {
            if (row == quint64(i + 1))
                return tr("第 %1 个元素所依据的元素无效").arg(i + 1);
        }
    }
    if (const int cycle = firstInCycle(plan))
        return tr("第 %1 个元素依据的元素又依据它本身").arg(cycle);
    for (int i = 0; i < plan.elements.size(); ++i) {
        const PlanDocument::Element &e = plan.elements.at(i);
        const QStringList wanted = ElementKinds::inputKinds(e.kind);
        // A kind that may be built on a leg's analysis takes it alone, in
        // place of all its other inputs; any other count is the kind's own.
        const QString analysis = QStringLiteral("legAnalysis");
        const bool mayBeOnAnalysis = wanted.value(0).split(QLatin1Char('|')).contains(analysis);
        if (!e.state.inputs.isEmpty() && e.state.inputs.size() != wanted.size()) {
            const quint64 only = e.state.inputs.value(0);
            const bool onAnalysis = mayBeOnAnalysis && e.state.inputs.size() == 1
                && (only == 0 || (only <= quint64(plan.elements.size()) && plan.elements.at(int(only - 1)).kind == analysis));
            if (!onAnalysis)
                return tr("第 %1 个元素所依据的元素无效").arg(i + 1);
        } else if (mayBeOnAnalysis && e.state.inputs.size() > 1) {
            for (quint64 row : e.state.inputs) {
                if (row != 0 && row <= quint64(plan.elements.size()) && plan.elements.at(int(row - 1)).kind == analysis)
                    return tr("第 %1 个元素所依据的元素无效").arg(i + 1);
            }
        }
        for (int k = 0; k < e.state.inputs.size(); ++k) {
            const quint64 row = e.state.inputs.at(k);
            if (row == 0)
                continue;
            const QStringList allowed = wanted.value(k).split(QLatin1Char('|'));
            // A line's end names a landmark the file does not hold, or
            // something else: said as such, the user may know which.
            if (allowed == QStringList{ QStringLiteral("landmark") }) {
                // A line or a ruler hangs on its landmarks; anything else is
                // read off them.
                const bool line = e.kind == QLatin1String("line") || e.kind == QLatin1String("ruler");
                if (row > quint64(plan.elements.size()))
                    return (line ? tr("第 %1 个元素附着的标志点不存在") : tr("第 %1 个元素依据的标志点不存在")).arg(i + 1);
                if (plan.elements.at(int(row - 1)).kind != QLatin1String("landmark"))
                    return (line ? tr("第 %1 个元素附着的不是标志点") : tr("第 %1 个元素依据的不是标志点")).arg(i + 1);
            }
            if (row > quint64(plan.elements.size()) || row == quint64(i + 1)
                || !allowed.contains(plan.elements.at(int(row - 1)).kind))
                return tr("第 %1 个元素所依据的元素无效").arg(i + 1);
        }
    }
    return QString();
}

} // namespace

QByteArray PlanFile::write(const PlanDocument &plan)
{
    JsonWriter w;
    w.beginObject();
    w.key("format");
    w.value(QString::fromLatin1(kFormat));
    w.key("version");
    w.value(versionNeeded(plan));
    w.key("image");
    w.beginObject();
    w.key("relativePath");
    w.value(plan.image.relativePath);
    w.key("absolutePath");
    w.value(plan.image.absolutePath);
    w.key("width");
    w.value(plan.image.size.width());
    w.key("height");
    w.value(plan.image.size.height());
    w.key("sha256");
    w.value(QString::fromLatin1(plan.image.sha256));
    w.endObject();
    // The plan's callers never hand over a scale or a window the reader
    // refuses; were one to come, it is left out rather than written into a
    // file that would not open.
    const bool scaled = plan.scaleSource != ScaleSource::None;
    Q_ASSERT(!scaled || ValueLimits::scaleFits(plan.millimetresPerPixel));
    Q_ASSERT(!plan.windowSet || ValueLimits::windowFits(plan.windowLow, plan.windowHigh));
    const bool scaleWritten = scaled && ValueLimits::scaleFits(plan.millimetresPerPixel);
    w.key("calibration");
    w.beginObject();
    w.key("source");
    w.value(QString::fromLatin1(sourceKey(scaleWritten ? plan.scaleSource : ScaleSource::None)));
    if (scaleWritten) {
        w.key("millimetresPerPixel");
        w.value(plan.millimetresPerPixel);
    }
    w.endObject();
    w.key("window");
    if (plan.windowSet && ValueLimits::windowFits(plan.windowLow, plan.windowHigh))
        w.numbers({ plan.windowLow, plan.windowHigh });
    else
        w.null();
    w.key("elements");
    w.beginArray();
    for (const PlanDocument::Element &e : plan.elements)
        writeElement(w, e);
    w.endArray();
    w.endObject();
    return w.text();
}

PlanFile::Result PlanFile::read(const QByteArray &bytes, PlanDocument *plan, QString *why)
{
    QString ignored;
    QString &reason = why ? *why : ignored;
    if (bytes.size() > kMaxBytes)
        return TooLarge;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return NotAPlan;
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("format")).toString() != QLatin1String(kFormat))
        return NotAPlan;
    const QJsonValue version = root.value(QStringLiteral("version"));
    if (!version.isDouble() || version.toDouble() != std::floor(version.toDouble()) || version.toDouble() < 1) {
        reason = tr("版本号无效");
        return Damaged;
    }
    if (version.toDouble() > kVersion)
        return Newer;

    PlanDocument read;
    const QJsonValue imageValue = root.value(QStringLiteral("image"));
    const QJsonObject image = imageValue.toObject();
    const QJsonValue width = image.value(QStringLiteral("width"));
    const QJsonValue height = image.value(QStringLiteral("height"));
    const QString sha = image.value(QStringLiteral("sha256")).toString();
    if (!imageValue.isObject() || !image.value(QStringLiteral("relativePath")).isString()
        || !image.value(QStringLiteral("absolutePath")).isString() || !width.isDouble() || !height.isDouble()
        || width.toDouble() < 1 || height.toDouble() < 1 || width.toDouble() > 32767 || height.toDouble() > 32767
        || sha.size() != 64 || QByteArray::fromHex(sha.toLatin1()).toHex() != sha.toLatin1()) {
        reason = tr("影像信息缺失或无效");
        return Damaged;
    }
    read.image.relativePath = image.value(QStringLiteral("relativePath")).toString();
    read.image.absolutePath = image.value(QStringLiteral("absolutePath")).toString();
    read.image.size = QSize(int(width.toDouble()), int(height.toDouble()));
    read.image.sha256 = sha.toLatin1();

    const QJsonObject scale = root.value(QStringLiteral("calibration")).toObject();
    const QString source = scale.value(QStringLiteral("source")).toString();
    const ScaleSource sources[] = { ScaleSource::None, ScaleSource::FileSpacing, ScaleSource::Detector,
                                    ScaleSource::User };
    bool known = false;
    for (ScaleSource s : sources) {
        if (source == QLatin1String(sourceKey(s))) {
            read.scaleSource = s;
            known = true;
        }
    }
    if (!known) {
        reason = tr("标定信息无效");
        return Damaged;
    }
    if (read.scaleSource != ScaleSource::None) {
        const QJsonValue factor = scale.value(QStringLiteral("millimetresPerPixel"));
        if (!factor.isDouble() || !ValueLimits::scaleFits(factor.toDouble())) {
            reason = tr("标定信息无效");
            return Damaged;
        }
        read.millimetresPerPixel = factor.toDouble();
    }

    const QJsonValue window = root.value(QStringLiteral("window"));
    if (!window.isNull()) {
        double w[2];
        if (!readNumbers(window, 2, w, ValueLimits::kMaxWindow) || !ValueLimits::windowFits(w[0], w[1])) {
            reason = tr("显示窗无效");
            return Damaged;
        }
        read.windowSet = true;
        read.windowLow = w[0];
        read.windowHigh = w[1];
    }

    const QJsonValue elements = root.value(QStringLiteral("elements"));
    if (!elements.isArray()) {
        reason = tr("元素列表缺失");
        return Damaged;
    }
    const QJsonArray list = elements.toArray();
    if (list.size() > kMaxElements)
        return TooLarge;
    read.elements.reserve(list.size());
    for (int i = 0; i < list.size(); ++i) {
        PlanDocument::Element e;
        reason = readElement(list.at(i), i + 1, &e);
        if (!reason.isEmpty())
            return Damaged;
        read.elements.append(e);
    }
    reason = checkInputs(read);
    if (!reason.isEmpty())
        return Damaged;
    *plan = read;
    return Read;
}

// Gives an empty text for Read, and uses `why` only for Damaged.
QString PlanFile::refusal(Result result, const QString &why)
{
    switch (result) {
    case Read:
        break;
    case NotAPlan:
        return tr("方案文件无法读取，不是 Calivern 方案！");
    case Newer:
        return tr("方案由较新版本创建，无法打开！");
    case Damaged:
        return tr("方案文件已损坏（%1），未打开！").arg(why);
    case TooLarge:
        return tr("方案文件过大，无法打开！");
    }
    return QString();
}

// A quick guess from the name or the first bytes, without parsing; read() still decides whether it
// is a plan.
bool PlanFile::looksLikePlan(const QString &path, const QByteArray &head)
{
    if (path.endsWith(QLatin1String(".calivern"), Qt::CaseInsensitive))
        return true;
    // Skips the white space JSON allows, and the first other character decides. A head that is
    // empty or all white space is no plan.
    for (char c : head) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        return c == '{';
    }
    return false;
}
