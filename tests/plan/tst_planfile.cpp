/*
 * Builds plan documents in memory, writes them with PlanFile::write, and checks what
 * PlanFile::read makes of the bytes, whether left as written, edited or damaged. sample() is the
 * common starting point: a test takes its bytes, alters them as text or as a QJsonObject, and
 * expects either a named refusal or a document equal to the one written. Reading and writing again
 * must give the same bytes, which catches a value that one direction changes. The last tests are
 * driven by the ElementKinds table, so a kind or field added there is covered without a new test
 * function.
 */
#include <QtTest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <cmath>

#include "canvas/iitemqgraphics.h"
#include "imaging/valuelimits.h"
#include "plan/elementkinds.h"
#include "plan/planfile.h"

// The plan file read without trust: every class of bad file refused for
// its own reason, anything that reads is a plan the program can draw.
class tst_PlanFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writesStableBytes();
    // Qt Test pairs a function with the one of the same name ending in _data and runs it once for
    // each row added there, so the two names must change together.
    void badFiles_data();
    void badFiles();
    void mutations();
    void planningElements();
    void namesReadPlain_data();
    void namesReadPlain();
    void limits_data();
    void limits();
    void everyFieldRoundTrips_data();
    void everyFieldRoundTrips();
    void kindsAreDistinct();

private:
    static PlanDocument sample();
};

// Gives a valid plan with three elements, in an order the tests rely on: row 1 is a circle-point
// line, row 2 an angle, row 3 a ruler. Expected messages, input rows and text replacements
// elsewhere name these positions and values, so a change here has to be followed there. Each call
// builds a new document, which the caller may alter freely.
PlanDocument tst_PlanFile::sample()
{
    PlanDocument doc;
    doc.image.relativePath = QStringLiteral("../leg.png");
    doc.image.absolutePath = QStringLiteral("/data/leg.png");
    doc.image.size = QSize(700, 500);
    // Sixty-four hex digits, the length and alphabet of a SHA-256 in text. Only the form matters
    // here, as no image is opened.
    doc.image.sha256 = QByteArray(64, 'a');
    doc.scaleSource = ScaleSource::User;
    // The sum is 0.30000000000000004 as a double. A writer that rounded to fewer than 17
    // significant digits would bring back 0.3, and the exact comparison in writesStableBytes()
    // would fail.
    doc.millimetresPerPixel = 0.1 + 0.2; // not exactly 0.3
    doc.windowSet = true;
    doc.windowLow = 12.5;
    doc.windowHigh = 4000;
    PlanDocument::Element line;
    line.kind = QStringLiteral("circlePointLine");
    // One third has no finite decimal form, so it comes back equal only if the writer gives enough
    // digits to pick out the same double.
    line.state.pos = QPointF(-50.123456789012345, 1.0 / 3.0);
    line.state.turn = 91.5;
    line.state.centre = QPointF(-50, 0);
    // The float literals are widened to double here: 0.2f becomes about 0.200000003, not 0.2. The
    // file has to keep that value and not tidy it, while the ruler below carries the plain double
    // 0.2.
    line.state.body = QRectF(0, 0, 0.2f, 200.000001f);
    line.state.width = 4;
    line.state.name = QStringLiteral("负重线");
    ElementState circle;
    circle.pos = QPointF(-50, -100);
    circle.size = QSizeF(30, 30);
    circle.width = 3;
    // Two circles, as this kind requires; the row in badFiles_data() that removes one expects a
    // refusal.
    line.circles << circle << circle;
    PlanDocument::Element angle;
    angle.kind = QStringLiteral("angle");
    angle.state.pos = QPointF(10, 20);
    angle.state.size = QSizeF(160, 160);
    angle.state.vertex = QPointF(80, 0);
    angle.state.first = QPointF(160, 0);
    angle.state.second = QPointF(80, 80);
    // The reader checks this against the points. From the vertex (80, 0) the arms run to (160, 0)
    // and (80, 80), which is (80, 0) and (0, 80), a right angle. Moving a point without correcting
    // the degrees makes the sample unreadable.
    angle.state.angle = 90;
    angle.state.equalSided = true;
    angle.state.visible = false;
    angle.state.width = 3;
    PlanDocument::Element ruler;
    ruler.kind = QStringLiteral("ruler");
    ruler.state.body = QRectF(0, 0, 0.2, 100);
    ruler.state.reversed = true;
    ruler.state.width = 3;
    doc.elements << line << angle << ruler;
    return doc;
}

void tst_PlanFile::writesStableBytes()
{
    const QByteArray bytes = PlanFile::write(sample());
    PlanDocument read;
    QCOMPARE(PlanFile::read(bytes, &read), PlanFile::Read);
    // Every number back to the bit, and the same bytes again.
    QCOMPARE(read.millimetresPerPixel, 0.1 + 0.2);
    QCOMPARE(read.elements.size(), 3);
    // Compared with a second sample(), so the expected state has never passed through the file.
    // The states use exact equality, with no tolerance for a lost digit.
    QVERIFY(read.elements.at(0).state == sample().elements.at(0).state);
    QVERIFY(read.elements.at(0).circles == sample().elements.at(0).circles);
    QVERIFY(read.elements.at(1).state == sample().elements.at(1).state);
    QVERIFY(read.elements.at(2).state == sample().elements.at(2).state);
    QCOMPARE(read.image.relativePath, QString("../leg.png"));
    QCOMPARE(read.windowLow, 12.5);
    // Writing what was read must give the first bytes again, which also covers the fields not
    // compared one by one above.
    QCOMPARE(PlanFile::write(read), bytes);
    // Readable: the fields a reader looks for, each kind with only its own.
    QVERIFY(bytes.contains("\"kind\": \"circlePointLine\""));
    // The file holds a radius where the state holds a size: 30 by 30 is written as 15.
    QVERIFY(bytes.contains("\"radius\": 15"));
    QVERIFY(bytes.contains("\"zeroAtEnd\": true"));
    // The vertex belongs to the angle; the line in row 1 must not carry it, even with a default
    // value.
    QVERIFY(!QJsonDocument::fromJson(bytes).object().value("elements").toArray().at(0).toObject().contains("vertex"));
}

void tst_PlanFile::badFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("why");

    // The sample as parsed JSON. It is const, and each row changes its own copy, so a row has one
    // thing wrong and the reason can be matched exactly.
    const QJsonObject good = QJsonDocument::fromJson(PlanFile::write(sample())).object();
    auto with = [&](const std::function<void(QJsonObject &)> &change) {
        QJsonObject o = good;
        change(o);
        return QJsonDocument(o).toJson();
    };
    // Changes one element by its index from 0, while the messages count from 1: element(1, ...)
    // expects a reason that names element 2.
    auto element = [&](int i, const std::function<void(QJsonObject &)> &change) {
        return with([&](QJsonObject &o) {
            // QJsonObject::value() and QJsonArray::at() hand out copies. The changed element
            // therefore has to be put back in the array and the array back in the object, or the
            // edit would be lost.
            QJsonArray list = o.value("elements").toArray();
            QJsonObject e = list.at(i).toObject();
            change(e);
            list[i] = e;
            o.insert("elements", list);
        });
    };
    // Kept as text for the rows that QJsonObject cannot express: a truncated file, the number
    // 1e999 and a bare NaN.
    const QByteArray bytes = PlanFile::write(sample());

    QTest::newRow("not JSON") << QByteArray("\x89PNG\r\n") << int(PlanFile::NotAPlan) << "";
    QTest::newRow("cut short") << bytes.left(bytes.size() - 40) << int(PlanFile::NotAPlan) << "";
    QTest::newRow("another format")
        << with([](QJsonObject &o) { o.insert("format", "other"); }) << int(PlanFile::NotAPlan) << "";
    QTest::newRow("a newer version")
        << with([](QJsonObject &o) { o.insert("version", PlanFile::kVersion + 1); }) << int(PlanFile::Newer) << "";
    QTest::newRow("a version that is text")
        << with([](QJsonObject &o) { o.insert("version", "1"); }) << int(PlanFile::Damaged) << "版本号无效";
    QTest::newRow("no image") << with([](QJsonObject &o) { o.remove("image"); }) << int(PlanFile::Damaged)
                              << "影像信息缺失或无效";
    QTest::newRow("a hash that is no hash")
        << with([](QJsonObject &o) {
               QJsonObject image = o.value("image").toObject();
               // The right length, but z is no hex digit, so a check of the length alone would let
               // it through.
               image.insert("sha256", QString(64, 'z'));
               o.insert("image", image);
           })
        << int(PlanFile::Damaged) << "影像信息缺失或无效";
    QTest::newRow("a negative scale")
        << with([](QJsonObject &o) { o.insert("calibration", QJsonObject{ { "source", "user" }, { "millimetresPerPixel", -1 } }); })
        << int(PlanFile::Damaged) << "标定信息无效";
    QTest::newRow("an unknown scale source")
        << with([](QJsonObject &o) { o.insert("calibration", QJsonObject{ { "source", "guess" } }); })
        << int(PlanFile::Damaged) << "标定信息无效";
    QTest::newRow("a window upside down")
        << with([](QJsonObject &o) { o.insert("window", QJsonArray{ 10, 5 }); }) << int(PlanFile::Damaged)
        << "显示窗无效";
    QTest::newRow("no elements") << with([](QJsonObject &o) { o.remove("elements"); }) << int(PlanFile::Damaged)
                                 << "元素列表缺失";
    QTest::newRow("an unknown kind") << element(1, [](QJsonObject &e) { e.insert("kind", "spline"); })
                                     << int(PlanFile::Damaged) << "第 2 个元素的类型未知";
    QTest::newRow("a field missing") << element(0, [](QJsonObject &e) { e.remove("body"); })
                                     << int(PlanFile::Damaged) << "第 1 个元素的“body”缺失或超出范围";
    QTest::newRow("a field of the wrong type")
        << element(1, [](QJsonObject &e) { e.insert("vertex", "80,0"); }) << int(PlanFile::Damaged)
        << "第 2 个元素的“vertex”缺失或超出范围";
    QTest::newRow("a point with three numbers")
        << element(1, [](QJsonObject &e) { e.insert("position", QJsonArray{ 1, 2, 3 }); }) << int(PlanFile::Damaged)
        << "第 2 个元素的“position”缺失或超出范围";
    // This is 1000000.1, a tenth past the limit of 1e6 that mutations() holds coordinates to.
    QTest::newRow("an absurd coordinate")
        << element(1, [](QJsonObject &e) { e.insert("position", QJsonArray{ 1.0000001e6, 0 }); })
        << int(PlanFile::Damaged) << "第 2 个元素的“position”缺失或超出范围";
    // JSON has no infinity: a number beyond double's range is no JSON.
    QTest::newRow("an infinite coordinate")
        << QByteArray(bytes).replace("\"turn\": 91.5", "\"turn\": 1e999") << int(PlanFile::NotAPlan) << "";
    // Unlike 1e999 this fits in a double, so the JSON parses and the refusal has to come from the
    // range check on the field. That is why the result is Damaged and not NotAPlan.
    QTest::newRow("a turn beyond any sense")
        << QByteArray(bytes).replace("\"turn\": 91.5", "\"turn\": 1e300") << int(PlanFile::Damaged)
        << "第 1 个元素的“turn”缺失或超出范围";
    QTest::newRow("NaN") << QByteArray(bytes).replace("\"turn\": 91.5", "\"turn\": NaN") << int(PlanFile::NotAPlan)
                         << "";
    QTest::newRow("a width the panel does not offer")
        << element(2, [](QJsonObject &e) { e.insert("width", 2.5); }) << int(PlanFile::Damaged)
        << "第 3 个元素的线宽或可见性无效";
    // 45 is a sensible angle in itself, but the sample's arms make 90, so the reader has to
    // compare the degrees with the points.
    QTest::newRow("an angle its arms do not make")
        << element(1, [](QJsonObject &e) { e.insert("angle", 45); }) << int(PlanFile::Damaged)
        << "第 2 个元素的角度与其两边不符";
    QTest::newRow("a name too long")
        << element(0, [](QJsonObject &e) { e.insert("name", QString(65, QChar(0x4E00))); }) << int(PlanFile::Damaged)
        << "第 1 个元素的名称无效";
    QTest::newRow("a circle-point line with one circle")
        << element(0, [](QJsonObject &e) {
               QJsonArray circles = e.value("circles").toArray();
               // Leaves one circle of the two. A wrong count and a bad circle have different
               // reasons; the next row covers the second.
               circles.removeLast();
               e.insert("circles", circles);
           })
        << int(PlanFile::Damaged) << "第 1 个元素的顶点圆不全";
    QTest::newRow("a circle without a radius")
        << element(0, [](QJsonObject &e) {
               QJsonArray circles = e.value("circles").toArray();
               QJsonObject c = circles.at(1).toObject();
               c.insert("radius", 0);
               circles[1] = c;
               e.insert("circles", circles);
           })
        << int(PlanFile::Damaged) << "第 1 个元素的顶点圆无效";
    // The array is empty, yet the file is refused: for a kind without circles the key itself must
    // be absent.
    QTest::newRow("circles on a ruler")
        << element(2, [](QJsonObject &e) { e.insert("circles", QJsonArray{}); }) << int(PlanFile::Damaged)
        << "第 3 个元素不应有顶点圆";
    QTest::newRow("more than 10 000 elements")
        << with([](QJsonObject &o) {
               // The ruler is valid as it stands, so the number of elements is the only fault in
               // this file.
               const QJsonValue one = o.value("elements").toArray().at(2);
               QJsonArray many;
               // The bound is inclusive on purpose: i runs from 0 to kMaxElements, which appends
               // kMaxElements + 1 copies, one more than allowed.
               for (int i = 0; i <= PlanFile::kMaxElements; ++i)
                   many.append(one);
               o.insert("elements", many);
           })
        << int(PlanFile::TooLarge) << "";
    // Blank bytes are no JSON and would be NotAPlan if they were parsed. Expecting TooLarge shows
    // that the size is checked first.
    QTest::newRow("over 64 MB") << QByteArray(int(PlanFile::kMaxBytes) + 1, ' ') << int(PlanFile::TooLarge) << "";
}

void tst_PlanFile::badFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, result);
    QFETCH(QString, why);
    PlanDocument read = sample();
    // Starts with no elements, so any found after the refusal can only have come from the file.
    read.elements.clear();
    QString reason;
    QCOMPARE(int(PlanFile::read(bytes, &read, &reason)), result);
    // Only Damaged rows have a reason to compare; the others leave that column empty. For each
    // result in the table refusal() must still give the user some text.
    if (result == PlanFile::Damaged)
        QCOMPARE(reason, why);
    // Refused whole: nothing of the file reached the document.
    QVERIFY(read.elements.isEmpty());
    QVERIFY(!PlanFile::refusal(PlanFile::Result(result), reason).isEmpty());
}

// Thousands of mutated files: each is refused, or reads as a plan whose
// every number is finite and within the plan's range.
void tst_PlanFile::mutations()
{
    const QByteArray good = PlanFile::write(sample());
    // A fixed seed gives the same files on every run, so a failure can be repeated.
    QRandomGenerator random(14122026);
    int read = 0;
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes = good;
        // One to three edits for each file. More would leave fewer files readable, and the checks
        // on accepted plans below need those.
        for (int i = 0, n = 1 + random.bounded(3); i < n; ++i) {
            // bounded(n) excludes n, so the position is always inside the array. It needs a size
            // above zero, which holds because three edits remove at most 36 bytes.
            const int at = random.bounded(bytes.size());
            switch (random.bounded(3)) {
            case 0:
                bytes[at] = char(random.bounded(256));
                break;
            case 1:
                // Takes out 1 to 12 bytes. Near the end QByteArray::remove() stops at the last
                // byte, so the length needs no clamping.
                bytes.remove(at, 1 + random.bounded(12));
                break;
            default:
                // Inserts a number in exponent form, from -1000000 to 999999 with an exponent of 0
                // to 19, such as -52347e7. Landing beside digits it can produce well-formed JSON
                // with values far out of range, which random bytes seldom do.
                bytes.insert(at, QByteArray::number(random.bounded(2000000) - 1000000) + "e" + QByteArray::number(random.bounded(20)));
                break;
            }
        }
        // A new document each round, so the checks below never see elements of an earlier file.
        PlanDocument doc;
        if (PlanFile::read(bytes, &doc) != PlanFile::Read)
            continue;
        ++read;
        for (const PlanDocument::Element &e : doc.elements) {
            QVERIFY(ElementKinds::isKnown(e.kind));
            // A readable file must also have the circles its kind calls for, since code that uses
            // the plan may index them by that count.
            QCOMPARE(e.circles.size(), ElementKinds::circleCount(e.kind));
            for (const QPointF &p : { e.state.pos, e.state.centre, e.state.vertex, e.state.first, e.state.second })
                QVERIFY(std::isfinite(p.x()) && std::fabs(p.x()) <= 1e6 && std::isfinite(p.y()) && std::fabs(p.y()) <= 1e6);
            QVERIFY(e.state.width >= 1 && e.state.width <= 6);
            QVERIFY(!e.state.name.contains('\t') && !e.state.name.contains('\n'));
        }
        // A plan without a scale or a window is valid; the limits apply only once the plan says it
        // has one.
        QVERIFY(doc.scaleSource == ScaleSource::None || ValueLimits::scaleFits(doc.millimetresPerPixel));
        QVERIFY(!doc.windowSet || ValueLimits::windowFits(doc.windowLow, doc.windowHigh));
    }
    // Guards the test itself. If nearly every file were refused, the checks in the loop would
    // hardly run and the test would pass without proving much.
    QVERIFY2(read > 100, qPrintable(QString::number(read)));
}

void tst_PlanFile::namesReadPlain_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("read");
    QTest::newRow("plain") << QStringLiteral("负重线") << QStringLiteral("负重线");
    // An override would show the row and the picture's text reversed.
    QTest::newRow("override") << QStringLiteral("\u202E负重线 12") << QStringLiteral("负重线 12");
    // The five invisible direction marks go and the visible characters stay in order, leaving A-B.
    QTest::newRow("isolates and marks") << QStringLiteral("\u2066A\u2069\u200E-\u200FB\u061C") << QStringLiteral("A-B");
    // The line break becomes a space, so the words stay apart, while the escape character at the
    // end leaves nothing behind.
    QTest::newRow("line break and escape") << QStringLiteral("A\nB\x1b") << QStringLiteral("A B");
}

void tst_PlanFile::namesReadPlain()
{
    QFETCH(QString, written);
    QFETCH(QString, read);
    QJsonObject o = QJsonDocument::fromJson(PlanFile::write(sample())).object();
    QJsonArray list = o.value("elements").toArray();
    QJsonObject e = list.at(0).toObject();
    // Set in the JSON and not in the document, so the name reaches the reader uncleaned. Unlike a
    // name that is too long, these names are mended and the file is accepted.
    e.insert("name", written);
    list[0] = e;
    o.insert("elements", list);
    PlanDocument doc;
    QCOMPARE(int(PlanFile::read(QJsonDocument(o).toJson(), &doc)), int(PlanFile::Read));
    QCOMPARE(doc.elements.at(0).state.name, read);
}


// Elements built on others name their inputs by row; a midpoint circle keeps
// its marks. Such a plan is version 2, one without them stays version 1, and
// inputs or marks that do not hold together are refused.
void tst_PlanFile::planningElements()
{
    PlanDocument doc = sample();
    QVERIFY(PlanFile::write(doc).contains("\"version\": 1,"));
    // A reference into the document's own lists. It is finished with before elements are appended
    // below, because growing the list may move them.
    ElementState &ankle = doc.elements[0].circles[1];
    ankle.pos = QPointF(20, 230);
    // The marks have to keep the circle at their middle: x is (-2.5 + 42.5) / 2 = 20 and y is (231
    // + 229) / 2 = 230, the position set above.
    ankle.marks = { QPointF(-2.5, 231), QPointF(42.5, 229) };
    PlanDocument::Element angle;
    angle.kind = QStringLiteral("linesAngle");
    angle.state.width = 3;
    // Rows count from 1, leaving 0 free to mean a deleted input. Row 1 is the circle-point line
    // and row 3 the ruler; this element itself becomes row 4.
    angle.state.inputs = { 1, 3 };
    angle.state.firstPick = QPointF(-50, -20);
    angle.state.pick = QPointF(30, 0.5);
    PlanDocument::Element plan;
    plan.kind = QStringLiteral("osteotomy");
    plan.state.width = 2;
    plan.state.inputs = { 1, 0 }; // the ruler deleted
    plan.state.hinge = QPointF(55, 78);
    plan.state.cutStart = QPointF(-55, 92);
    plan.state.target = 0.625;
    plan.state.closing = true;
    plan.state.leg = 2; // the user said the right leg
    doc.elements << angle << plan;
    const QByteArray bytes = PlanFile::write(doc);
    QVERIFY(bytes.contains("\"version\": 2,"));
    PlanDocument read;
    QString why;
    QCOMPARE(PlanFile::read(bytes, &read, &why), PlanFile::Read);
    QCOMPARE(read.elements.size(), 5);
    for (int i = 0; i < 5; ++i)
        QVERIFY2(read.elements.at(i).state == doc.elements.at(i).state, qPrintable(QString::number(i)));
    QVERIFY(read.elements.at(0).circles == doc.elements.at(0).circles);
    QCOMPARE(PlanFile::write(read), bytes);
    QCOMPARE(read.elements.at(4).state.leg, 2);
    // A plan from before the leg was asked: read as not told, and written
    // again as it was.
    {
        PlanDocument older = doc;
        older.elements[4].state.leg = 0;
        const QByteArray olderBytes = PlanFile::write(older);
        // A leg of 0 means not told, and the key is left out altogether, so such a plan keeps its
        // former bytes.
        QVERIFY(!olderBytes.contains("\"leg\""));
        QCOMPARE(PlanFile::read(olderBytes, &read, &why), PlanFile::Read);
        QCOMPARE(read.elements.at(4).state.leg, 0);
        QCOMPARE(PlanFile::write(read), olderBytes);
    }

    // Each change below must be refused, for the element it names.
    const QList<QPair<QByteArray, QByteArray>> bad = {
        { "\"inputs\": [1, 3]", "\"inputs\": [4, 3]" },    // itself
        { "\"inputs\": [1, 3]", "\"inputs\": [2, 3]" },    // an angle is no straight line
        { "\"inputs\": [1, 3]", "\"inputs\": [1, 9]" },    // beyond the list
        { "\"inputs\": [1, 3]", "\"inputs\": [1, -3]" },
        { "\"inputs\": [1, 3]", "\"inputs\": [1.5, 3]" },
        { "\"inputs\": [1, 3]", "\"inputs\": [1]" },
        { "\"inputs\": [1, 0]", "\"inputs\": [3, 0]" },    // a ruler is no weight-bearing line
        { "\"target\": 0.625", "\"target\": 1.5" },
        { "[42.5, 229]", "[44.5, 229]" },                      // the circle not at the marks' middle
        { "\"closingWedge\": true", "\"closingWedge\": 1" },
        { "\"leg\": \"right\"", "\"leg\": \"middle\"" },
        { "\"leg\": \"right\"", "\"leg\": 2" },
    };
    // Each pair is text to find and its replacement, applied alone to a readable plan. In the
    // marks row, for example, 44.5 moves the middle to x = 21 while the circle stays at 20.
    for (const auto &change : bad) {
        // replace() does nothing when the text is not there. This check reports a change in the
        // writer's layout as such, not as a file wrongly accepted.
        QVERIFY2(bytes.contains(change.first), change.first.constData());
        QByteArray broken = bytes;
        broken.replace(change.first, change.second);
        QCOMPARE(int(PlanFile::read(broken, &read, &why)), int(PlanFile::Damaged));
        QVERIFY2(!why.isEmpty(), change.second.constData());
    }
}

void tst_PlanFile::limits_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    // Empty: read; else why it is refused.
    QTest::addColumn<QString>("why");

    const QString scale = QStringLiteral("标定信息无效"), window = QStringLiteral("显示窗无效");
    // The bounds themselves are allowed: this row and the next sit exactly on 0.001 and 100, and
    // the rows after them step just outside.
    QTest::newRow("a thousandth of a millimetre a pixel") << 0.001 << 0.0 << 255.0 << QString();
    QTest::newRow("a hundred millimetres a pixel") << 100.0 << 0.0 << 255.0 << QString();
    QTest::newRow("just under a thousandth") << 0.000999 << 0.0 << 255.0 << scale;
    QTest::newRow("101 millimetres a pixel") << 101.0 << 0.0 << 255.0 << scale;
    // Greater than zero, so a test for a positive scale alone would accept it.
    QTest::newRow("the smallest double") << 5e-324 << 0.0 << 255.0 << scale;
    QTest::newRow("a kilometre a pixel") << 1e6 << 0.0 << 255.0 << scale;
    QTest::newRow("a window from -1e9 to 1e9") << 0.25 << -1e9 << 1e9 << QString();
    QTest::newRow("a window past 1e9") << 0.25 << 0.0 << 1.0000001e9 << window;
    QTest::newRow("a window below -1e9") << 0.25 << -1.0000001e9 << 0.0 << window;
    // The width still fits in a double, so checking that it is finite is not enough; the ends
    // themselves have to be within 1e9 of zero.
    QTest::newRow("a window 1.7e308 wide") << 0.25 << -8.5e307 << 8.5e307 << window;
    QTest::newRow("a window of no width") << 0.25 << 7.0 << 7.0 << window;
}

// The reader's limits are the writer's: a plan at them reads and writes the
// same bytes again, one a step beyond is refused for it.
void tst_PlanFile::limits()
{
    QFETCH(double, scale);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(QString, why);

    QJsonObject o = QJsonDocument::fromJson(PlanFile::write(sample())).object();
    // Scale and window are both replaced in every row. A refusal row has only one of them out of
    // range, so the reason shows which check fired.
    o.insert("calibration", QJsonObject{ { "source", "user" }, { "millimetresPerPixel", scale } });
    o.insert("window", QJsonArray{ low, high });
    const QByteArray bytes = QJsonDocument(o).toJson();
    PlanDocument read;
    QString reason;
    const PlanFile::Result result = PlanFile::read(bytes, &read, &reason);
    if (!why.isEmpty()) {
        QCOMPARE(result, PlanFile::Damaged);
        QCOMPARE(reason, why);
        return;
    }
    QCOMPARE(result, PlanFile::Read);
    QCOMPARE(read.millimetresPerPixel, scale);
    QCOMPARE(read.windowLow, low);
    QCOMPARE(read.windowHigh, high);
    // The bytes above were laid out by QJsonDocument, which formats arrays differently from
    // PlanFile. The comparison is therefore between two outputs of PlanFile::write.
    const QByteArray written = PlanFile::write(read);
    PlanDocument again;
    QCOMPARE(PlanFile::read(written, &again), PlanFile::Read);
    QCOMPARE(PlanFile::write(again), written);
    QCOMPARE(again.millimetresPerPixel, scale);
    QCOMPARE(again.windowLow, low);
    QCOMPARE(again.windowHigh, high);
}

namespace {
// A value of each field a plan file knows, and another: set on an element
// of a kind that has the field. The angle's changes keep its degrees its
// arms' own (a vertex elsewhere on the circle over the two ends).
struct FieldValues
{
    // Applied for every field of the kind to make a complete, valid element; other is then applied
    // on top for the one field under test.
    std::function<void(ElementState &)> first;
    std::function<void(ElementState &)> other;
};

// The table is keyed by the field's name in the file, which may differ from the member it sets:
// radius goes into size, and attachedTo and landmarks go into inputs. Each pair must leave the
// element readable. Moving the vertex to (160, 80), for example, gives arms (0, -80) and (-80, 0),
// still the 90 degrees stored.
const QHash<QString, FieldValues> &fieldValues()
{
    using S = ElementState;
    static const QHash<QString, FieldValues> values = {
        { "position", { [](S &s) { s.pos = QPointF(10, 20); }, [](S &s) { s.pos = QPointF(13.25, 18.5); } } },
        { "size", { [](S &s) { s.size = QSizeF(160, 160); }, [](S &s) { s.size = QSizeF(120, 90); } } },
        { "turn", { [](S &s) { s.turn = 91.5; }, [](S &s) { s.turn = 12.25; } } },
        { "turnCentre", { [](S &s) { s.centre = QPointF(-50, 0); }, [](S &s) { s.centre = QPointF(7, 9); } } },
        { "body", { [](S &s) { s.body = QRectF(0, 0, 0.2, 200); }, [](S &s) { s.body = QRectF(0, 0, 0.2, 150); } } },
        { "zeroAtEnd", { [](S &s) { s.reversed = false; }, [](S &s) { s.reversed = true; } } },
        { "vertex", { [](S &s) { s.vertex = QPointF(80, 0); }, [](S &s) { s.vertex = QPointF(160, 80); } } },
        { "first", { [](S &s) { s.first = QPointF(160, 0); }, [](S &s) { s.first = QPointF(200, 0); } } },
        { "second", { [](S &s) { s.second = QPointF(80, 80); }, [](S &s) { s.second = QPointF(80, 120); } } },
        { "angle", { [](S &s) { s.angle = 90; },
                     [](S &s) {
                         s.angle = 45;
                         // The degrees cannot change alone. With the vertex at (80, 0) and the
                         // first end at (160, 0), this second end gives arms (80, 0) and (80, 80),
                         // which make 45.
                         s.second = QPointF(160, 80);
                     } } },
        { "equalSides", { [](S &s) { s.equalSided = false; }, [](S &s) { s.equalSided = true; } } },
        { "firstPick", { [](S &s) { s.firstPick = QPointF(-50, -20); }, [](S &s) { s.firstPick = QPointF(-40, -10); } } },
        { "secondPick", { [](S &s) { s.pick = QPointF(30, 0.5); }, [](S &s) { s.pick = QPointF(25, 3); } } },
        { "hinge", { [](S &s) { s.hinge = QPointF(55, 78); }, [](S &s) { s.hinge = QPointF(50, 70); } } },
        { "cutStart", { [](S &s) { s.cutStart = QPointF(-55, 92); }, [](S &s) { s.cutStart = QPointF(-50, 90); } } },
        { "target", { [](S &s) { s.target = 0.625; }, [](S &s) { s.target = 0.5; } } },
        { "closingWedge", { [](S &s) { s.closing = false; }, [](S &s) { s.closing = true; } } },
        { "leg", { [](S &s) { s.leg = 2; }, [](S &s) { s.leg = 1; } } },
        // A landmark's construction: the circle it is the centre of, the two
        // points it is the middle of.
        { "radius", { [](S &s) { s.size = QSizeF(60, 60); }, [](S &s) { s.size = QSizeF(45.5, 45.5); } } },
        { "marks", { [](S &s) { s.marks = { QPointF(0, 0), QPointF(20, 0) }; },
                     [](S &s) { s.marks = { QPointF(-3.5, 2), QPointF(17, 4.25) }; } } },
        // Row 4: the landmark put after the sample's three for a line.
        { "attachedTo", { [](S &s) { s.inputs = { 4, 0 }; }, [](S &s) { s.inputs = { 0, 4 }; } } },
        // A leg's analysis read off that landmark, its plafond left out, then given.
        { "landmarks", { [](S &s) { s.inputs = { 4, 4, 4, 4, 4, 4, 4, 0, 0 }; },
                         [](S &s) { s.inputs = { 4, 4, 4, 4, 4, 4, 4, 4, 4 }; } } },
    };
    return values;
}
} // namespace

void tst_PlanFile::everyFieldRoundTrips_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("field");
    // One row for each field of each kind a file can hold, named after both, so a failure says
    // which pair broke.
    for (const ElementKind &kind : ElementKinds::all()) {
        if (!ElementKinds::isKnown(kind.key))
            continue;
        for (const QString &field : kind.fields)
            QTest::newRow(qPrintable(QString("%1 %2").arg(kind.key, field))) << QString(kind.key) << field;
    }
}

// Each field a kind's descriptor lists is written for an element of the
// kind and read back as it was: another value gives other bytes, and the
// element read is the one written.
void tst_PlanFile::everyFieldRoundTrips()
{
    QFETCH(QString, kind);
    QFETCH(QString, field);
    PlanDocument doc = sample();
    // A line hangs on a landmark, an analysis is read off landmarks: one for
    // it, in row 4.
    if (ElementKinds::fields(kind).contains("attachedTo") || ElementKinds::fields(kind).contains("landmarks")) {
        // Has to be the fourth element, as the values for attachedTo and landmarks refer to row 4;
        // the size check below fails if the sample grows.
        PlanDocument::Element landmark;
        landmark.kind = QStringLiteral("landmark");
        landmark.state.width = 2;
        landmark.state.pos = QPointF(-50, -100);
        doc.elements << landmark;
        QCOMPARE(doc.elements.size(), 4);
    }
    PlanDocument::Element e;
    e.kind = kind;
    e.state.width = 3;
    for (const QString &f : ElementKinds::fields(kind)) {
        if (f == "inputs") {
            // The first elements of the kinds each input may be, none twice.
            const QStringList wanted = ElementKinds::inputKinds(kind);
            // Each entry lists the allowed kinds separated by a bar, and takes the first matching
            // row not yet used. If two inputs both allowed a circle-point line or a ruler, the
            // first would take row 1; the second would pass over row 1 as used and row 2 as an
            // angle, and take row 3.
            for (const QString &allowed : wanted) {
                for (int row = 1; row <= doc.elements.size(); ++row) {
                    if (allowed.split('|').contains(doc.elements.at(row - 1).kind) && !e.state.inputs.contains(row)) {
                        e.state.inputs << quint64(row);
                        break;
                    }
                }
            }
            // Fails here if the document has no element for some input, before the reader could
            // refuse the plan for a less obvious reason.
            QCOMPARE(e.state.inputs.size(), wanted.size());
            continue;
        }
        // A field added to a kind stops the test here until fieldValues() has a pair for it.
        QVERIFY2(fieldValues().contains(f), qPrintable("no values known for the field " + f));
        fieldValues().value(f).first(e.state);
    }
    // Borrows the circles of the sample's first element, which has two, so a kind that needs more
    // would need a larger source.
    for (int i = 0; i < ElementKinds::circleCount(kind); ++i)
        e.circles << sample().elements.at(0).circles.at(i);
    // Copied before the element is added, so the two documents share their earlier rows and differ
    // only in the last element.
    PlanDocument changed = doc;
    doc.elements << e;
    if (field == "inputs")
        e.state.inputs.last() = 0; // the last one deleted
    else
        fieldValues().value(field).other(e.state);
    changed.elements << e;

    const QByteArray before = PlanFile::write(doc);
    const QByteArray after = PlanFile::write(changed);
    // A field the writer ignored would give the same bytes twice. The loop below also relies on
    // the difference to tell which document it is reading.
    QVERIFY(before != after);
    const QJsonObject written = QJsonDocument::fromJson(after).object().value("elements").toArray().last().toObject();
    QVERIFY(written.contains(field));
    for (const QByteArray &bytes : { before, after }) {
        PlanDocument read;
        QString why;
        QCOMPARE(PlanFile::read(bytes, &read, &why), PlanFile::Read);
        const PlanDocument &wrote = bytes == before ? doc : changed;
        QCOMPARE(read.elements.size(), wrote.elements.size());
        QCOMPARE(read.elements.last().kind, kind);
        QVERIFY(read.elements.last().state == wrote.elements.last().state);
        QVERIFY(read.elements.last().circles == wrote.elements.last().circles);
        QCOMPARE(PlanFile::write(read), bytes);
    }
}

// Each kind found again from an element of it, by a key no other kind has;
// the kinds an element is built on are kinds a file holds.
void tst_PlanFile::kindsAreDistinct()
{
    QSet<QString> keys;
    for (const ElementKind &kind : ElementKinds::all()) {
        QVERIFY(kind.key && *kind.key);
        keys.insert(kind.key);
        // Compares addresses, not contents: the lookup must return the entry in the table itself,
        // because identity is how the descriptors are matched here and below.
        QCOMPARE(ElementKinds::byKey(kind.key), &kind);
        QVERIFY(kind.name && *kind.name);
        QVERIFY(kind.deletedTip && *kind.deletedTip);
        for (const QString &input : kind.inputs)
            for (const QString &key : input.split('|'))
                QVERIFY2(ElementKinds::isKnown(key), qPrintable(key));
        // Kinds without a factory have no item to make, so only their table entry is checked.
        if (!kind.create)
            continue;
        // The item is in no scene, so the scoped pointer owns it and deletes it at the end of each
        // pass.
        QScopedPointer<IItemQGraphics> made(kind.create());
        QCOMPARE(made->elementType(), kind.code);
        QCOMPARE(ElementKinds::of(made.data()), &kind);
        QCOMPARE(ElementKinds::key(made.data()), QString(kind.key));
    }
    // The set drops duplicates, so a key used twice makes it smaller than the table.
    QCOMPARE(keys.size(), ElementKinds::all().size());
    // Circles are stored inside the element they belong to and are not a kind a file may list by
    // itself.
    QVERIFY(!ElementKinds::isKnown("circle"));
    QVERIFY(!ElementKinds::of(nullptr));
}

// The class is declared in a source file, so the moc output is included after it; without that the
// Q_OBJECT members would not link.
QTEST_MAIN(tst_PlanFile)
#include "tst_planfile.moc"
