// How every kind of element looks on the canvas. At zoom 1 the pictures are
// compared pixel for pixel with the approved ones in items/looks/; set
// CALIVERN_WRITE_LOOKS=1 to write them anew when a look is meant to change.
#include <QtTest>
#include <QDir>
#include <QGraphicsSceneHoverEvent>

#include "canvas/iitemqgraphics.h"
#include "items/angleitem.h"
#include "items/lineitem.h"
#include "items/lineplacement.h"
#include "items/scalelineitem.h"
#include "items/selectcircleitem.h"
#include "support/scenefixture.h"

namespace {
const QColor kNormal(65, 205, 82);
const QColor kSelected(215, 55, 39);

LineItem *addLine(QGraphicsScene *scene, QPointF a, QPointF b, const QColor &colour, int width = 3)
{
    auto *item = new LineItem;
    item->setLineColor(colour);
    item->setLineWidth(width);
    scene->addItem(item);
    layBetween(item, a, b);
    return item;
}

ScaleLineItem *addRuler(QGraphicsScene *scene, QPointF a, QPointF b, const QColor &colour)
{
    auto *item = new ScaleLineItem;
    item->setScaleLineColor(colour);
    scene->addItem(item);
    layBetween(item, a, b);
    return item;
}

// A hover straight to the item, wherever the scene would send it.
void hoverItem(QGraphicsItem *item, const QPointF &itemPoint)
{
    QGraphicsSceneHoverEvent hover(QEvent::GraphicsSceneHoverMove);
    hover.setPos(itemPoint);
    hover.setScenePos(item->mapToScene(itemPoint));
    item->scene()->sendEvent(item, &hover);
}

// The scenes whose looks are kept, by name.
void build(const QString &name, QGraphicsScene *scene)
{
    if (name == "line-horizontal") {
        addLine(scene, { -150, 0 }, { 150, 0 }, kNormal);
    } else if (name == "line-vertical") {
        addLine(scene, { 0, -150 }, { 0, 150 }, kNormal);
    } else if (name == "line-30-degrees") {
        addLine(scene, { -130, 75 }, { 130, -75 }, kSelected);
    } else if (name == "line-45-degrees-widths") {
        addLine(scene, { -100, -100 }, { 100, 100 }, kSelected, 1);
        addLine(scene, { -100, 100 }, { 100, -100 }, kNormal, 6);
    } else if (name == "ruler-with-ring") {
        ScaleLineItem *ruler = addRuler(scene, { -160, 90 }, { 160, -90 }, kSelected);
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
        big->setCircleColor(kNormal);
        big->setPos(60, 20);
        scene->addItem(big);
    } else if (name == "angle") {
        auto *angle = new AngleItem;
        angle->setAngleSize(160, 160);
        angle->setAngleColor(kNormal);
        angle->setPos(-80, -60);
        scene->addItem(angle);
    } else if (name == "angle-turned-with-ring") {
        auto *angle = new AngleItem;
        angle->setAngleSize(160, 160);
        angle->setAngleColor(kSelected);
        angle->setPos(-100, -80);
        scene->addItem(angle);
        angle->setAngle(47.5);
        hoverItem(angle, angle->vertex());
    }
}

const char *const kLooks[] = { "line-horizontal", "line-vertical", "line-30-degrees", "line-45-degrees-widths",
                               "ruler-with-ring", "ruler-horizontal", "circles", "angle",
                               "angle-turned-with-ring" };

QString lookPath(const QString &name)
{
    return QStringLiteral(CALIVERN_LOOKS_DIR "/") + name + QStringLiteral(".png");
}
} // namespace

class tst_ItemLook : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void atZoomOne_data();
    void atZoomOne();
};

void tst_ItemLook::atZoomOne_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : kLooks)
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_ItemLook::atZoomOne()
{
    QFETCH(QString, name);
    SceneFixture f;
    QVERIFY(f.show());
    build(name, &f.scene);
    QApplication::processEvents();
    const QImage shot = f.render().convertToFormat(QImage::Format_RGB32);
    if (qEnvironmentVariableIsSet("CALIVERN_WRITE_LOOKS")) {
        QDir().mkpath(CALIVERN_LOOKS_DIR);
        QVERIFY(shot.save(lookPath(name)));
        return;
    }
    const QImage approved = QImage(lookPath(name)).convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!approved.isNull(), qPrintable(lookPath(name)));
    QCOMPARE(shot.size(), approved.size());
    int differing = 0;
    QPoint first;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) != approved.pixel(x, y) && differing++ == 0)
                first = QPoint(x, y);
    QVERIFY2(differing == 0, qPrintable(QString("%1 pixels differ, the first at (%2, %3)")
                                            .arg(differing).arg(first.x()).arg(first.y())));
}

QTEST_MAIN(tst_ItemLook)
#include "tst_itemlook.moc"
