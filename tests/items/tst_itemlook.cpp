// How every kind of element looks on the canvas. At zoom 1 the pictures are
// compared pixel for pixel with the approved ones in items/looks/; set
// CALIVERN_WRITE_LOOKS=1 to write them anew when a look is meant to change.
#include <QtTest>
#include <QDir>
#include <QGraphicsSceneHoverEvent>

#include "canvas/elementsgraphicsview.h"
#include "canvas/iitemqgraphics.h"
#include "items/angleitem.h"
#include "items/lineitem.h"
#include "items/lineplacement.h"
#include "items/scalelineitem.h"
#include "items/selectcircleitem.h"
#include "plan/elementkinds.h"
#include "support/scenefixture.h"
#include "support/screencolours.h"

using namespace ScreenColours;

namespace {

// The scene owns the item from addItem on, so callers drop the returned pointer without deleting
// anything. The colour and width are set before the line is laid.
LineItem *addLine(QGraphicsScene *scene, QPointF a, QPointF b, const QColor &colour, int width = 3)
{
    auto *item = new LineItem;
    item->setElementColor(colour);
    item->setLineWidth(width);
    scene->addItem(item);
    layBetween(item, a, b);
    return item;
}

// Works as addLine does, but sets no width, so a ruler in these pictures keeps its default pen.
ScaleLineItem *addRuler(QGraphicsScene *scene, QPointF a, QPointF b, const QColor &colour)
{
    auto *item = new ScaleLineItem;
    item->setElementColor(colour);
    scene->addItem(item);
    layBetween(item, a, b);
    return item;
}

// A hover straight to the item, wherever the scene would send it.
void hoverItem(QGraphicsItem *item, const QPointF &itemPoint)
{
    QGraphicsSceneHoverEvent hover(QEvent::GraphicsSceneHoverMove);
    hover.setPos(itemPoint);
    // The scene position is derived from the item point, so both coordinates in the event name the
    // same spot even when the item is turned or moved.
    hover.setScenePos(item->mapToScene(itemPoint));
    // The item must already be in a scene, because the event is sent through item->scene(), which
    // is null before addItem.
    item->scene()->sendEvent(item, &hover);
}

// The scenes whose looks are kept, by name.
void build(const QString &name, QGraphicsScene *scene)
{
    // A name that matches no branch leaves the scene empty without any message, so a name added to
    // kLooks or to the rows of copiesDrawTheSame needs its branch here.
    if (name == "line-horizontal") {
        addLine(scene, { -150, 0 }, { 150, 0 }, kNormal);
    } else if (name == "line-vertical") {
        addLine(scene, { 0, -150 }, { 0, 150 }, kNormal);
    } else if (name == "line-30-degrees") {
        addLine(scene, { -130, 75 }, { 130, -75 }, kSelected);
    } else if (name == "line-45-degrees-widths") {
        // Among items of equal z value the scene draws the one added later on top, so the order of
        // these two calls is part of the picture.
        addLine(scene, { -100, -100 }, { 100, 100 }, kSelected, 1);
        addLine(scene, { -100, 100 }, { 100, -100 }, kNormal, 6);
    } else if (name == "ruler-with-ring") {
        ScaleLineItem *ruler = addRuler(scene, { -160, 90 }, { 160, -90 }, kSelected);
        // Corner 0 of the outline lies at the second point given to addRuler, here (160, -90), so
        // that end gets the ring.
        hoverItem(ruler, ruler->outline().at(0));
    } else if (name == "ruler-horizontal") {
        addRuler(scene, { -150, 40 }, { 150, 40 }, kNormal);
    } else if (name == "circles") {
        auto *small = new SelectCircleItem;
        small->setPos(-60, 0);
        scene->addItem(small);
        auto *big = new SelectCircleItem;
        big->setSize(60, 60);
        big->setLineWidth(2);
        big->setElementColor(kNormal);
        big->setPos(60, 20);
        scene->addItem(big);
    } else if (name == "angle") {
        auto *angle = new AngleItem;
        angle->setAngleSize(160, 160);
        angle->setElementColor(kNormal);
        angle->setPos(-80, -60);
        scene->addItem(angle);
    } else if (name == "angle-turned-with-ring") {
        auto *angle = new AngleItem;
        angle->setAngleSize(160, 160);
        angle->setElementColor(kSelected);
        angle->setPos(-100, -80);
        scene->addItem(angle);
        angle->setAngle(47.5);
        // The hover comes after setAngle, so vertex() is read from the figure as it is finally
        // turned.
        hoverItem(angle, angle->vertex());
    }
}

// Each entry serves three times: as the key in build(), as the name of the test row and as the
// file name of the approved picture. Renaming one means changing the branch and the picture too.
const char *const kLooks[] = { "line-horizontal", "line-vertical", "line-30-degrees", "line-45-degrees-widths",
                               "ruler-with-ring", "ruler-horizontal", "circles", "angle",
                               "angle-turned-with-ring" };

QString lookPath(const QString &name)
{
    // The macro has to expand to a string literal, since it is joined to the slash at compile
    // time.
    return QStringLiteral(CALIVERN_LOOKS_DIR "/") + name + QStringLiteral(".png");
}
} // namespace

class tst_ItemLook : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void atZoomOne_data();
    void atZoomOne();
    void readableAtOtherZooms_data();
    void readableAtOtherZooms();
    void strokeWidthOnScreen_data();
    void strokeWidthOnScreen();
    // A copy (what the exported picture and the clipboard draw) draws as its
    // original and holds the same state, colour, name, number and stacking.
    void copiesDrawTheSame_data();
    void copiesDrawTheSame();
};

void tst_ItemLook::atZoomOne_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : kLooks)
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Builds the named scene, renders it and then either writes the picture or compares it with the
// stored one. In writing mode a row passes as soon as the file is saved, so nothing is compared in
// that run.
void tst_ItemLook::atZoomOne()
{
    QFETCH(QString, name);
    SceneFixture f;
    QVERIFY(f.show());
    build(name, &f.scene);
    QApplication::processEvents();
    // Both pictures are brought to RGB32, so the format a PNG happens to be loaded in cannot make
    // equal colours compare as different.
    const QImage shot = f.render().convertToFormat(QImage::Format_RGB32);
    // Only the presence of the variable counts: setting it to 0 or to nothing also writes the
    // pictures.
    if (qEnvironmentVariableIsSet("CALIVERN_WRITE_LOOKS")) {
        // QImage::save does not create folders, so the path has to exist first.
        QDir().mkpath(CALIVERN_LOOKS_DIR);
        QVERIFY(shot.save(lookPath(name)));
        return;
    }
    // A missing or unreadable file gives a null image, which stays null through the conversion and
    // fails on the next line with its path.
    const QImage approved = QImage(lookPath(name)).convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!approved.isNull(), qPrintable(lookPath(name)));
    // Equal sizes are required before the loop, which reads both images with the same coordinates.
    QCOMPARE(shot.size(), approved.size());
    // The increment runs for each differing pixel, but the position is stored only while the count
    // was still 0. With differences at (5, 2) and (1, 3) the result is 2 and (5, 2), as rows are
    // walked from the top.
    int differing = 0;
    QPoint first;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) != approved.pixel(x, y) && differing++ == 0)
                first = QPoint(x, y);
    QVERIFY2(differing == 0, qPrintable(QString("%1 pixels differ, the first at (%2, %3)")
                                            .arg(differing).arg(first.x()).arg(first.y())));
}

namespace {
// The program's own view over a black scene, at a given scale.
struct ZoomedView
{
    ZoomedView()
    {
        // A fixed scene rectangle keeps the view's scrolling range from growing with the items a
        // test adds.
        scene.setSceneRect(-600, -450, 1200, 900);
        view.setScene(&scene);
        // Without scroll bars and frame the viewport keeps the full size of the view at any zoom,
        // so positions in the shots stay comparable.
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setFrameShape(QFrame::NoFrame);
        view.setBackgroundBrush(Qt::black);
        view.resize(800, 600);
        view.show();
    }
    // Sets the zoom before centring, so that scene point (0, 0) is centred under the new scale.
    // The view stays at this scale afterwards, and a later mapFromScene answers for the latest
    // shot.
    QImage shot(double scale)
    {
        view.setZoomScale(scale);
        view.centerOn(0, 0);
        QApplication::processEvents();
        return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Declared before the view, so it is destroyed after it and the view never outlives its scene.
    QGraphicsScene scene;
    ElementsGraphicsView view;
};

// Rows of `area` that hold a pixel of the text's green.
int inkRows(const QImage &image, const QRect &area)
{
    int rows = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGreen(image.pixel(x, y)) > 100) {
                ++rows;
                // One bright pixel is enough for a row, so leaving the inner loop here counts the
                // row once however wide the text is.
                break;
            }
    return rows;
}

// How much of a full pixel of green a cut across a stroke holds.
double coverage(const QImage &image, const QPoint &from, const QPoint &to)
{
    double sum = 0;
    // The cut takes one sample per pixel along its longer axis, both ends included: from 4 above
    // to 4 below gives n = 8 and nine samples. The two points must differ, because the loop
    // divides by n.
    const int n = qMax(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
    for (int i = 0; i <= n; ++i) {
        // The multiplication comes first; i / n on its own would be integer division and give 0
        // until the last step.
        const QPoint p = from + (to - from) * i / n;
        // Green 205 counts as one full pixel, so soft edges add their share: samples of 102, 205
        // and 102 make about 2.
        sum += qGreen(image.pixel(p)) / 205.0;
    }
    return sum;
}
} // namespace

void tst_ItemLook::readableAtOtherZooms_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("smallest zoom of the wheel") << 0.5169;
    QTest::newRow("whole radiograph fitted") << 0.2;
    QTest::newRow("zoom 2") << 2.0;
}

// The degree text keeps its size on screen and every stroke stays at least
// a full pixel wide, where at zoom 1 a 1-pixel line would fade to nothing.
void tst_ItemLook::readableAtOtherZooms()
{
    QFETCH(double, scale);
    ZoomedView z;
    auto *angle = new AngleItem;
    angle->setAngleSize(160, 160);
    angle->setElementColor(kNormal);
    angle->setLineWidth(1);
    angle->setPos(-80, 0);
    z.scene.addItem(angle);
    addLine(&z.scene, { -400, -200 }, { 400, -200 }, kNormal, 1);

    // The area is fixed in screen pixels from the vertex, 78 columns by 26 rows, since the text
    // should not scale. The vertex is mapped through the view's present zoom, so this has to be
    // called before the next shot.
    auto textRows = [&](const QImage &image) {
        const QPoint v = z.view.mapFromScene(angle->mapToScene(angle->vertex()));
        return inkRows(image, QRect(v + QPoint(18, -26), v + QPoint(95, -1)));
    };
    const QImage one = z.shot(1.0);
    const int rowsAtOne = textRows(one);
    // Guards the comparison below: if the area missed the text, 0 rows against 0 rows would pass.
    QVERIFY2(rowsAtOne >= 8, qPrintable(QString::number(rowsAtOne)));
    const QImage other = z.shot(scale);
    QCOMPARE(angle->viewScale(), scale);
    const int rows = textRows(other);
    QVERIFY2(std::abs(rows - rowsAtOne) <= 1, qPrintable(QString("%1 rows of text against %2 at zoom 1").arg(rows).arg(rowsAtOne)));

    // A vertical cut through the 1-pixel line, and a horizontal one through
    // an arm halfway down.
    const QPoint onLine = z.view.mapFromScene(QPointF(0, -200));
    QVERIFY2(coverage(other, onLine - QPoint(0, 4), onLine + QPoint(0, 4)) >= 1.0,
             qPrintable(QString::number(coverage(other, onLine - QPoint(0, 4), onLine + QPoint(0, 4)))));
    // A horizontal cut through a slanted stroke is at least as long as the stroke is wide, so the
    // slant cannot make the reading too small.
    const QPoint onArm = z.view.mapFromScene(angle->mapToScene((angle->vertex() + angle->secondEnd()) / 2));
    QVERIFY2(coverage(other, onArm - QPoint(5, 0), onArm + QPoint(5, 0)) >= 1.0,
             qPrintable(QString::number(coverage(other, onArm - QPoint(5, 0), onArm + QPoint(5, 0)))));
}

void tst_ItemLook::strokeWidthOnScreen_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("onScreen");
    // At 1:1 a line is as wide as its own width in image pixels; at any
    // other zoom as wide in screen pixels, never thinner than 1.5.
    for (int width : { 1, 3, 6 }) {
        QTest::addRow("zoom 1, width %d", width) << 1.0 << width << double(width);
        // The lower limit matters for width 1 only, which becomes 1.5; widths 3 and 6 pass through
        // qMax unchanged.
        QTest::addRow("zoom 0.25, width %d", width) << 0.25 << width << qMax(1.5, double(width));
        QTest::addRow("zoom 2.8, width %d", width) << 2.8 << width << qMax(1.5, double(width));
        QTest::addRow("zoom 8, width %d", width) << 8.0 << width << qMax(1.5, double(width));
    }
}

void tst_ItemLook::strokeWidthOnScreen()
{
    QFETCH(double, scale);
    QFETCH(int, width);
    QFETCH(double, onScreen);
    ZoomedView z;
    // The line is long enough for its middle to stay clear of the ends: at zoom 0.25 it still
    // reaches 10 screen pixels to each side.
    addLine(&z.scene, { -40, 0 }, { 40, 0 }, kNormal, width);
    const QImage shot = z.shot(scale);
    const QPoint middle = z.view.mapFromScene(QPointF(0, 0));
    const double drawn = coverage(shot, middle - QPoint(0, 12), middle + QPoint(0, 12));
    // The tolerance leaves room for soft edges but still tells the limit from a plain line: where
    // 1.5 is expected, 1.15 to 1.85 passes and 1.0 does not.
    QVERIFY2(std::fabs(drawn - onScreen) <= 0.35,
             qPrintable(QString("%1 screen pixels wide, not %2").arg(drawn).arg(onScreen)));
}

void tst_ItemLook::copiesDrawTheSame_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dressed");
    // Without the hover rings: a copy is never hovered.
    for (const char *name : { "line-horizontal", "line-30-degrees", "line-45-degrees-widths", "ruler-horizontal",
                              "circles", "angle" }) {
        QTest::newRow(name) << QString::fromLatin1(name) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, named").arg(QLatin1String(name)))) << QString::fromLatin1(name)
                                                                                       << true;
    }
}

void tst_ItemLook::copiesDrawTheSame()
{
    QFETCH(QString, name);
    QFETCH(bool, dressed);
    SceneFixture f;
    QVERIFY(f.show());
    build(name, &f.scene);
    QList<IItemQGraphics *> originals;
    // The cast leaves out scene items that are not elements.
    for (QGraphicsItem *item : f.scene.items())
        if (auto *element = dynamic_cast<IItemQGraphics *>(item))
            originals << element;
    QVERIFY(!originals.isEmpty());
    quint64 id = 7;
    for (IItemQGraphics *e : qAsConst(originals)) {
        e->setElementId(id++);
        // The id has already been raised on the line before, so the first element has id 7 and z
        // value 4, the next id 8 and z value 4.5. Different values show whether a copy keeps its
        // own.
        e->setZValue(double(id) / 2);
        if (!dressed)
            continue;
        e->setName(QStringLiteral("股骨 %1").arg(id));
        if (auto *ruler = dynamic_cast<ScaleLineItem *>(e)) {
            // What a ruler keeps beyond its state: the sides marked beside it.
            ruler->setReversed(true);
            ruler->setMedialEnd(0);
        }
    }
    QApplication::processEvents();
    // Taken after ids, names and sides are set, so the picture holds everything the copies have to
    // reproduce.
    const QImage shot = f.render().convertToFormat(QImage::Format_RGB32);
    for (IItemQGraphics *e : qAsConst(originals)) {
        IItemQGraphics *copy = e->clone();
        QVERIFY(copy);
        QCOMPARE(ElementKinds::key(copy), ElementKinds::key(e));
        QVERIFY(copy->state() == e->state());
        QCOMPARE(copy->elementColor(), e->elementColor());
        QCOMPARE(copy->name(), e->name());
        QCOMPARE(copy->elementId(), e->elementId());
        QCOMPARE(copy->zValue(), e->zValue());
        if (auto *ruler = dynamic_cast<ScaleLineItem *>(e))
            QCOMPARE(static_cast<ScaleLineItem *>(copy)->medialEnd(), ruler->medialEnd());
        // The original is hidden, not deleted, so the pointers in the list stay valid. Once the
        // loop ends, only the copies are left to draw.
        e->setVisible(false);
        f.scene.addItem(copy);
    }
    QApplication::processEvents();
    const QImage copied = f.render().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(copied.size(), shot.size());
    int differing = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            differing += shot.pixel(x, y) != copied.pixel(x, y);
    QCOMPARE(differing, 0);
}

QTEST_MAIN(tst_ItemLook)
#include "tst_itemlook.moc"
