// Builds the user manual: renders its figures with the program's own items
// and widgets (off screen), puts them into the Chinese text of manual.html
// and prints the whole to a PDF with the fonts embedded.
//
//   calivern_manual manual.html 用户使用说明书.pdf

#include <QApplication>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>
#include <cmath>
#include <cstdio>

#include "app/aboutframe.h"
#include "app/application.h"
#include "app/darkstyle.h"
#include "app/menubarframe.h"
#include "app/productinfo.h"
#include "app/questionframe.h"
#include "chrome/framelesswindow.h"
#include "canvas/backimageqgraphics.h"
#include "canvas/imageoverlay.h"
#include "imaging/dicomtext.h"
#include "items/angleitem.h"
#include "items/landmarkitem.h"
#include "items/leganalysisitem.h"
#include "operation/legguidefigure.h"
#include "operation/opertaionframe.h"
#include "operation/toolid.h"
#include "items/lineitem.h"
#include "items/linesangleitem.h"
#include "items/osteotomyitem.h"
#include "items/planning.h"
#include "items/lineplacement.h"
#include "items/scalelineitem.h"
#include "items/selectcircleitem.h"
#include "plan/calibration.h"
#include "plan/plan.h"
#include "plan/readings.h"
#include "imaging/displaywindow.h"
#include "report/planimage.h"
#include "panels/historyframe.h"
#include "panels/itempropertyframe.h"

namespace {

const QColor kNormal(65, 205, 82);
const QColor kSelected(215, 55, 39);
const QSize kFigure(420, 280);

// A radiograph-like backdrop: dark soft tissue with a brighter bone.
QPixmap backdrop()
{
    QImage image(kFigure, QImage::Format_RGB32);
    QPainter p(&image);
    QRadialGradient tissue(QPointF(210, 140), 260);
    tissue.setColorAt(0, QColor(70, 70, 70));
    tissue.setColorAt(1, QColor(20, 20, 20));
    p.fillRect(image.rect(), tissue);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QLinearGradient bone(QPointF(0, 0), QPointF(0, 280));
    bone.setColorAt(0, QColor(185, 185, 180));
    bone.setColorAt(1, QColor(140, 140, 135));
    p.setBrush(bone);
    QPainterPath shaft;
    shaft.addRoundedRect(QRectF(150, -20, 70, 330), 30, 30);
    shaft.addEllipse(QRectF(120, 150, 140, 110));
    p.drawPath(shaft.simplified());
    return QPixmap::fromImage(image);
}

// A scene centred on the origin, like the program's, with the backdrop.
QGraphicsScene *newScene()
{
    auto *scene = new QGraphicsScene(-kFigure.width() / 2, -kFigure.height() / 2, kFigure.width(), kFigure.height());
    auto *back = new BackImageQGraphics;
    back->setImage(backdrop().toImage());
    back->setSize(kFigure.width(), kFigure.height());
    back->setPos(-kFigure.width() / 2, -kFigure.height() / 2);
    scene->addItem(back);
    return scene;
}

QImage render(QGraphicsScene *scene, const QSize &size = kFigure)
{
    QImage image(size * 2, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    scene->render(&p, QRectF(image.rect()), scene->sceneRect());
    image.setDevicePixelRatio(2);
    return image;
}

LineItem *line(QGraphicsScene *scene, QPointF a, QPointF b, const QColor &colour)
{
    auto *item = new LineItem;
    item->setElementColor(colour);
    scene->addItem(item);
    layBetween(item, a, b);
    return item;
}

ScaleLineItem *ruler(QGraphicsScene *scene, QPointF a, QPointF b, const QColor &colour)
{
    auto *item = new ScaleLineItem;
    item->setElementColor(colour);
    scene->addItem(item);
    layBetween(item, a, b);
    return item;
}

// A vertex circle of a circle-point line, above the lines as in the program.
void vertexCircle(QGraphicsScene *scene, QPointF centre, const QColor &colour)
{
    auto *circle = new SelectCircleItem;
    circle->setSize(30, 30);
    circle->setElementColor(colour);
    circle->setZValue(1);
    circle->setPos(centre);
    scene->addItem(circle);
}

QImage lineFigure()
{
    QScopedPointer<QGraphicsScene> scene(newScene());
    line(scene.data(), { -150, -90 }, { 140, 100 }, kNormal);
    line(scene.data(), { -160, 70 }, { 150, -60 }, kSelected);
    return render(scene.data());
}

QImage circleLineFigure()
{
    QScopedPointer<QGraphicsScene> scene(newScene());
    ruler(scene.data(), { -170, 20 }, { 170, 20 }, kNormal);
    const QPointF a(-90, -95), b(110, 100);
    for (const QPointF &c : { a, b })
        vertexCircle(scene.data(), c, kSelected);
    line(scene.data(), a, b, kSelected);
    return render(scene.data());
}

// The weight-bearing line named, its name beside its second circle.
QImage namedLineFigure()
{
    QScopedPointer<QGraphicsScene> scene(newScene());
    ruler(scene.data(), { -170, 40 }, { 170, 40 }, kNormal);
    const QPointF a(-40, -120), b(30, 70);
    for (const QPointF &c : { a, b })
        vertexCircle(scene.data(), c, kNormal);
    LineItem *weightBearing = line(scene.data(), a, b, kNormal);
    weightBearing->setCirclePointLine(true);
    weightBearing->setName(QStringLiteral("负重线"));
    return render(scene.data());
}

QImage scaleLineFigure()
{
    QScopedPointer<QGraphicsScene> scene(newScene());
    ScaleLineItem *item = ruler(scene.data(), { -160, 90 }, { 160, -90 }, kSelected);
    // Show the ring that marks the end under the mouse.
    QGraphicsSceneHoverEvent hover(QEvent::GraphicsSceneHoverMove);
    hover.setPos(item->outline().at(0));
    scene->sendEvent(item, &hover);
    return render(scene.data());
}

// Two rulers crossed by a circle-point line: the ratio counts from the end
// marked "0", the left one unless the ruler was reversed.
QImage rulerZeroFigure()
{
    QScopedPointer<QGraphicsScene> scene(newScene());
    ruler(scene.data(), { -170, -50 }, { 170, -50 }, kNormal);
    ScaleLineItem *reversed = ruler(scene.data(), { -170, 70 }, { 170, 70 }, kSelected);
    reversed->setReversed(true);
    const QPointF a(-80, -120), b(-80, 125);
    for (const QPointF &c : { a, b }) {
        auto *circle = new SelectCircleItem;
        circle->setSize(24, 24);
        circle->setElementColor(kNormal);
        circle->setZValue(1);
        circle->setPos(c);
        scene->addItem(circle);
    }
    line(scene.data(), a, b, kNormal);
    return render(scene.data());
}

// A scale line laid along a calibration object of known size.
QImage calibrationFigure()
{
    QScopedPointer<QGraphicsScene> scene(newScene());
    auto *ball = scene->addEllipse(QRectF(-120, 40, 90, 90), QPen(QColor(230, 230, 225), 2), QBrush(QColor(215, 215, 210)));
    ball->setZValue(0.5);
    ScaleLineItem *item = ruler(scene.data(), { -120, 85 }, { -30, 85 }, kSelected);
    item->setZValue(1);
    line(scene.data(), { 60, -110 }, { 150, 110 }, kNormal);
    return render(scene.data());
}

QImage angleFigure()
{
    QScopedPointer<QGraphicsScene> scene(newScene());
    auto *angle = new AngleItem;
    angle->setAngleSize(160, 160);
    angle->setElementColor(kSelected);
    angle->setPos(-30 - 80, -100);
    scene->addItem(angle);
    angle->setAngle(47.5);
    return render(scene.data());
}

// A whole radiograph fitted on screen at a third of its size: the degree
// text keeps its size with a dark outline, the lines keep their width.
QImage zoomedFigure()
{
    const double scale = 0.3;
    const QSize big(int(kFigure.width() / scale), int(kFigure.height() / scale));
    QGraphicsScene scene(-big.width() / 2, -big.height() / 2, big.width(), big.height());
    auto *back = new BackImageQGraphics;
    back->setImage(backdrop().scaled(big, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).toImage());
    back->setSize(big.width(), big.height());
    back->setPos(-big.width() / 2, -big.height() / 2);
    scene.addItem(back);
    LineItem *axis = line(&scene, { -80, 420 }, { 30, -440 }, kNormal);
    auto *angle = new AngleItem;
    angle->setAngleSize(600, 600);
    angle->setElementColor(kSelected);
    angle->setPos(-20 - 300, -250);
    scene.addItem(angle);
    angle->setAngle(38.4);
    for (IItemQGraphics *item : { static_cast<IItemQGraphics *>(axis), static_cast<IItemQGraphics *>(angle) })
        item->setViewScale(scale);
    return render(&scene);
}

// The same radiograph-like picture as it opens and through a narrower
// display window: what a right drag for contrast does.
QImage windowFigure()
{
    const QImage grey = backdrop().toImage().convertToFormat(QImage::Format_Grayscale8);
    const QImage narrow = DisplayWindow(60, 180).apply(grey);
    QImage image(kFigure.width() * 2 + 20, kFigure.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.drawImage(0, 0, grey);
    p.drawImage(kFigure.width() + 20, 0, narrow);
    p.end();
    return image;
}

// A circle-point line with one vertex circle dragged off by a slip of the
// mouse, and the same line after Ctrl+Z.
QImage undoFigure()
{
    auto scene = [](const QPointF &slipped) {
        QScopedPointer<QGraphicsScene> s(newScene());
        const QPointF top(-20, 65);
        for (const QPointF &c : { top, slipped }) {
            auto *circle = new SelectCircleItem;
            circle->setSize(40, 40);
            circle->setElementColor(kSelected);
            circle->setZValue(1);
            circle->setPos(c);
            s->addItem(circle);
        }
        line(s.data(), top, slipped, kSelected);
        return render(s.data());
    };
    // Composed pixel for pixel: each half is drawn at its full resolution.
    QImage slip = scene(QPointF(120, -110));
    QImage back = scene(QPointF(10, -120));
    slip.setDevicePixelRatio(1);
    back.setDevicePixelRatio(1);
    QImage image(slip.width() * 2 + 40, slip.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.drawImage(0, 0, slip);
    p.drawImage(slip.width() + 40, 0, back);
    p.end();
    image.setDevicePixelRatio(2);
    return image;
}

// What Ctrl+C puts on the clipboard, made by the same code: the picture at
// its own size with every visible element in its normal colour, the one
// selected on the canvas included.
QImage planCopyFigure()
{
    QList<IItemQGraphics *> elements;
    LineItem axis;
    layBetween(&axis, QPointF(-10, -130), QPointF(-25, 120));
    axis.setElementColor(kSelected);
    ScaleLineItem ball;
    layBetween(&ball, QPointF(-170, 80), QPointF(-90, 80));
    AngleItem angle;
    angle.setAngleSize(160, 160);
    angle.setPos(60 - 80, -110);
    angle.setAngle(42.0);
    elements << &axis << &ball << &angle;
    const QImage picture = backdrop().toImage();
    return PlanImage::render(picture, QRectF(QPointF(-kFigure.width() / 2, -kFigure.height() / 2), QSizeF(kFigure)),
                             elements, kNormal, QPainter::Antialiasing);
}

// A DICOM radiograph on the canvas: whose image it is in the top-left
// corner and the patient's directions at the edges, over the view.
QImage dicomCanvasFigure()
{
    QScopedPointer<QGraphicsScene> scene(newScene());
    line(scene.data(), { -20, -130 }, { -5, 130 }, kNormal);
    QGraphicsView view(scene.data());
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setRenderHint(QPainter::Antialiasing);
    view.resize(kFigure);
    auto *overlay = new ImageOverlay(view.viewport());
    DicomPatient patient;
    patient.name = QStringLiteral("张三 (ZHANG SAN)");
    patient.id = QStringLiteral("P0042");
    patient.sex = QStringLiteral("M");
    patient.age = QStringLiteral("054Y");
    patient.studyDate = QStringLiteral("2026-12-14");
    patient.modality = QStringLiteral("DX");
    patient.bodyPart = QStringLiteral("LEG");
    patient.rowDirection = QStringLiteral("L");
    patient.columnDirection = QStringLiteral("F");
    const QStringList letters = DicomText::edgeLetters(patient);
    overlay->setText(DicomText::overlayLines(patient), letters.at(0), letters.at(1), letters.at(2), letters.at(3));
    overlay->setGeometry(QRect(QPoint(0, 0), kFigure));
    view.show();
    QApplication::processEvents();
    const QImage image = view.grab().toImage();
    view.hide();
    return image;
}

// ---- The osteotomy chapter: a synthetic long-leg view, portrait.

const QSize kLeg(300, 640);

// The leg's soft tissue, 300 wide and 640 high about the painter's origin,
// on a dark ground; the bones are drawn over it with the painter returned
// to antialiasing.
void paintTissue(QPainter &p, const QSize &size)
{
    p.translate(size.width() / 2, size.height() / 2);
    QLinearGradient tissue(QPointF(-150, 0), QPointF(150, 0));
    tissue.setColorAt(0, QColor(18, 18, 18));
    tissue.setColorAt(0.5, QColor(55, 55, 55));
    tissue.setColorAt(1, QColor(18, 18, 18));
    p.fillRect(QRectF(-150, -320, 300, 640), tissue);
    p.setRenderHint(QPainter::Antialiasing);
}

// The picture shown 1:1 under a figure's elements, its middle at the scene's
// origin.
void showBackdrop(QGraphicsScene *scene, const QImage &image)
{
    auto *back = new BackImageQGraphics;
    back->setImage(image);
    back->setSize(image.width(), image.height());
    back->setPos(-image.width() / 2, -image.height() / 2);
    scene->addItem(back);
}

// Soft tissue with a femur (head, neck, shaft, condyles) and a tibia.
QImage legBackdrop()
{
    QImage image(kLeg, QImage::Format_RGB32);
    QPainter p(&image);
    paintTissue(p, kLeg);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(176, 176, 170));
    QPainterPath femur;
    femur.addEllipse(QPointF(-40, -270), 24, 24);
    QPainterPath neck;
    neck.moveTo(-52, -262);
    neck.lineTo(-26, -286);
    neck.lineTo(10, -236);
    neck.lineTo(-8, -214);
    neck.closeSubpath();
    femur.addPath(neck);
    QPainterPath shaft;
    shaft.moveTo(-14, -240);
    shaft.lineTo(10, -236);
    shaft.lineTo(20, -30);
    shaft.lineTo(-18, -30);
    shaft.closeSubpath();
    femur.addPath(shaft);
    femur.addRoundedRect(QRectF(-44, -40, 84, 46), 18, 18);
    // Overlapping pieces fill as one bone.
    femur.setFillRule(Qt::WindingFill);
    p.drawPath(femur);
    p.setBrush(QColor(160, 160, 154));
    QPainterPath tibia;
    tibia.addRoundedRect(QRectF(-46, 14, 84, 34), 10, 10);
    QPainterPath tibiaShaft;
    tibiaShaft.moveTo(-26, 40);
    tibiaShaft.lineTo(22, 40);
    tibiaShaft.lineTo(30, 270);
    tibiaShaft.lineTo(8, 272);
    tibiaShaft.closeSubpath();
    tibia.addPath(tibiaShaft);
    tibia.addRoundedRect(QRectF(-2, 268, 46, 26), 8, 8);
    tibia.setFillRule(Qt::WindingFill);
    p.drawPath(tibia);
    return image;
}

// A plan on the long-leg view, made of the program's own elements and
// joined as the tools join them.
struct LegPlan
{
    LegPlan()
        : scene(-kLeg.width() / 2, -kLeg.height() / 2, kLeg.width(), kLeg.height())
        , plan(&scene)
        , readings(&plan)
    {
        showBackdrop(&scene, legBackdrop());
    }

    SelectCircleItem *circle(QPointF centre, double radius)
    {
        auto *c = new SelectCircleItem;
        c->setZValue(1);
        c->setElementColor(kNormal);
        c->setPos(centre);
        c->setSize(2 * radius, 2 * radius);
        plan.add(c, true);
        return c;
    }
    LineItem *circleLine(SelectCircleItem *, SelectCircleItem *)
    {
        const QList<SelectCircleItem *> pending = plan.pendingCircles();
        auto *l = new LineItem;
        l->setCirclePointLine(true);
        l->setElementColor(kNormal);
        plan.add(l);
        layBetween(l, pending.at(0)->pos(), pending.at(1)->pos());
        plan.join(l);
        plan.markFinished(l);
        return l;
    }
    LineItem *line(QPointF a, QPointF b)
    {
        auto *l = new LineItem;
        l->setElementColor(kNormal);
        plan.add(l);
        layBetween(l, a, b);
        plan.markFinished(l);
        return l;
    }
    ScaleLineItem *ruler(QPointF a, QPointF b)
    {
        auto *r = new ScaleLineItem;
        r->setElementColor(kNormal);
        plan.add(r);
        layBetween(r, a, b);
        plan.markFinished(r);
        return r;
    }
    LinesAngleItem *angle(IItemQGraphics *a, IItemQGraphics *b, QPointF onA, QPointF onB, const QColor &colour)
    {
        auto *item = new LinesAngleItem;
        item->setElementColor(colour);
        item->setInputs(a->elementId(), b->elementId(), onA, onB);
        plan.add(item);
        plan.markFinished(item);
        return item;
    }
    // Three points on a rim, drawn as the tool shows them while clicking.
    void clicks(const QList<QPointF> &points)
    {
        for (const QPointF &p : points) {
            QPainterPath cross;
            cross.moveTo(p + QPointF(-4, -4));
            cross.lineTo(p + QPointF(4, 4));
            cross.moveTo(p + QPointF(-4, 4));
            cross.lineTo(p + QPointF(4, -4));
            scene.addPath(cross, QPen(QColor(255, 210, 0), 1.5))->setZValue(10);
        }
    }
    QImage picture()
    {
        // Built up as the tools build it: the readings follow what the plan tells.
        plan.tell(plan.elements(), Plan::Whole);
        return render(&scene, kLeg);
    }

    QGraphicsScene scene;
    Plan plan;
    Readings readings;
};

const QPointF kHip(-40, -270), kKnee(-2, 8), kAnkle(20, 281);

QImage landmarksFigure()
{
    LegPlan leg;
    // The femoral head through three points on its rim; the ankle between
    // the two malleoli, its marks kept.
    QPointF centre;
    double radius = 0;
    const QPointF a = kHip + 24 * QPointF(std::cos(2.6), std::sin(2.6));
    const QPointF b = kHip + 24 * QPointF(std::cos(3.9), std::sin(3.9));
    const QPointF c = kHip + 24 * QPointF(std::cos(5.2), std::sin(5.2));
    Planning::circleThrough(a, b, c, &centre, &radius);
    SelectCircleItem *hip = leg.circle(centre, radius);
    leg.clicks({ a, b, c });
    SelectCircleItem *ankle = leg.circle(kAnkle, 12);
    ankle->setMarks(kAnkle + QPointF(-22, 2), kAnkle + QPointF(22, -2));
    leg.circleLine(hip, ankle);
    return leg.picture();
}

QImage deformityFigure()
{
    LegPlan leg;
    leg.circle(kHip, 24);
    leg.circle(kKnee, 10);
    LineItem *femur = leg.circleLine(nullptr, nullptr);
    leg.circle(kKnee, 10);
    leg.circle(kAnkle, 12);
    LineItem *tibia = leg.circleLine(nullptr, nullptr);
    LineItem *plateau = leg.line({ -58, 18 }, { 50, 12 });
    // The hip-knee-ankle angle between the two axes, and the medial
    // proximal tibial angle between the tibial axis and the plateau.
    leg.angle(femur, tibia, kKnee + (kHip - kKnee) * 0.3, kKnee + (kAnkle - kKnee) * 0.3, kSelected);
    leg.angle(tibia, plateau, kKnee + (kAnkle - kKnee) * 0.2, { -50, 18 }, kNormal);
    return leg.picture();
}

// Two landmarks, the femoral mechanical axis hanging on both, and the same
// axis after the hip's landmark was dragged: it followed.
QImage attachedFigure()
{
    LegPlan leg;
    auto landmark = [&](QPointF at, const QString &name) {
        auto *point = new LandmarkItem;
        point->setElementColor(kNormal);
        point->setPos(at);
        point->setName(name);
        leg.plan.add(point);
        leg.plan.markFinished(point);
        return point;
    };
    LandmarkItem *hip = landmark(kHip, QStringLiteral("股骨头中心"));
    LandmarkItem *knee = landmark(kKnee, QStringLiteral("膝关节中心"));
    LineItem *axis = leg.line(kHip, kKnee);
    axis->setAttachment(hip->elementId(), knee->elementId());
    axis->setElementColor(kSelected);
    // The hip dragged up and inwards: the axis is laid again by the readings.
    hip->setPos(kHip + QPointF(14, -10));
    leg.plan.reshaped(hip);
    return leg.picture();
}

// The complete plan: the weight-bearing line, the plateau ruler, the hinge
// and the cut, the planned line through 62.5 % and the wedge.
struct OsteotomyScene
{
    OsteotomyScene()
    {
        leg.circle(kHip, 24);
        leg.circle(kAnkle, 12);
        line = leg.circleLine(nullptr, nullptr);
        ruler = leg.ruler({ -46, 16 }, { 38, 16 });
        leg.plan.calibration()->set(0.8, ScaleSource::User);
        plan = new OsteotomyItem;
        plan->setElementColor(kSelected);
        plan->setInputs(line->elementId(), ruler->elementId());
        plan->setHinge({ 28, 44 });
        plan->setCutStart({ -40, 30 });
        // A picture says nothing of its sides: the user said the left leg,
        // whose medial side is on the image's left, where the ruler starts.
        plan->setLeg(Leg::Left);
        leg.plan.add(plan);
        leg.plan.markFinished(plan);
        leg.plan.tell({ plan }, Plan::Came);
    }
    LegPlan leg;
    LineItem *line = nullptr;
    ScaleLineItem *ruler = nullptr;
    OsteotomyItem *plan = nullptr;
};

// A varus left leg whose deformity is in the tibia (the plateau sinks
// medially), drawn around the landmarks the analysis is built on; its
// medial side is on the image's left.
// Wider than the other long-leg figures: the values stand beside the knee.
const QSize kAnalysisLeg(440, 640);
const QPointF kAxisHip(-10, -285), kAxisKnee(0, 0), kAxisAnkle(-20, 285);
const QPointF kCondyles[2] = { { -30, 4 }, { 30, 0 } };
const QPointF kPlateau[2] = { { -40, 17 }, { 40, 11 } };
const QPointF kPlafond[2] = { { -38, 275 }, { -2, 277 } };

QImage alignmentBackdrop()
{
    QImage image(kAnalysisLeg, QImage::Format_RGB32);
    image.fill(QColor(18, 18, 18));
    QPainter p(&image);
    paintTissue(p, kAnalysisLeg);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(176, 176, 170));
    QPainterPath femur;
    femur.addEllipse(kAxisHip, 22, 22);
    femur.addPolygon(QPolygonF({ { -24, -280 }, { 2, -300 }, { 34, -248 }, { 14, -226 } }));
    femur.addPolygon(QPolygonF({ { 8, -250 }, { 34, -244 }, { 18, -40 }, { -16, -40 } }));
    femur.addPolygon(QPolygonF({ { -36, -44 }, { 36, -46 }, { 35, -4 }, kCondyles[1], { 10, -2 }, { 0, -9 },
                                 { -10, 0 }, kCondyles[0], { -36, 0 } }));
    femur.setFillRule(Qt::WindingFill);
    p.drawPath(femur);
    p.setBrush(QColor(160, 160, 154));
    QPainterPath tibia;
    tibia.addPolygon(QPolygonF({ kPlateau[0], { -8, 14 }, { 0, 7 }, { 8, 12 }, kPlateau[1], { 40, 40 },
                                 { 12, 56 }, { -12, 56 }, { -42, 44 } }));
    tibia.addPolygon(QPolygonF({ { -12, 50 }, { 12, 50 }, { -4, 266 }, { -34, 266 } }));
    tibia.addPolygon(QPolygonF({ { -44, 262 }, { 2, 262 }, kPlafond[1], kPlafond[0], { -44, 280 } }));
    tibia.setFillRule(Qt::WindingFill);
    p.drawPath(tibia);
    p.setBrush(QColor(150, 150, 146));
    p.drawEllipse(QPointF(-20, 292), 22, 12);
    return image;
}

// The whole analysis on that leg: nine landmarks and the analysis built on
// them, the leg said by the file, the picture calibrated.
struct AnalysisScene
{
    AnalysisScene()
        : scene(-kAnalysisLeg.width() / 2, -kAnalysisLeg.height() / 2, kAnalysisLeg.width(), kAnalysisLeg.height())
        , plan(&scene)
        , readings(&plan)
    {
        showBackdrop(&scene, alignmentBackdrop());
        // The file says a left leg; the patient's left is the image's right.
        LegFrame frame;
        frame.towardLeft = QPointF(1, 0);
        frame.directionsFromFile = true;
        frame.laterality = 'L';
        plan.setLegFrame(frame);
        plan.calibration()->set(1.5, ScaleSource::User);
        const QPointF points[] = { kAxisHip,    kAxisKnee,   kCondyles[0], kCondyles[1], kPlateau[0],
                                   kPlateau[1], kAxisAnkle, kPlafond[0],  kPlafond[1] };
        const char *names[] = { "股骨头中心", "膝关节中心", "股骨内侧髁", "股骨外侧髁", "胫骨平台内侧缘",
                                "胫骨平台外侧缘", "踝关节中心", "远端胫骨关节面内侧", "远端胫骨关节面外侧" };
        QVector<quint64> ids;
        for (int i = 0; i < LegAnalysisItem::InputCount; ++i) {
            auto *point = new LandmarkItem;
            point->setElementColor(kNormal);
            point->setPos(points[i]);
            // Only the hip and the ankle are named on the figure: the knee's
            // values leave no room for more names there.
            if (i == LegAnalysisItem::HipCentre || i == LegAnalysisItem::AnkleCentre)
                point->setName(QString::fromUtf8(names[i]));
            plan.add(point);
            plan.markFinished(point);
            ids << point->elementId();
        }
        analysis = new LegAnalysisItem;
        analysis->setElementColor(kNormal);
        analysis->setInputs(ids);
        plan.add(analysis);
        plan.markFinished(analysis);
        plan.tell(plan.elements(), Plan::Whole);
    }
    QImage picture() { return render(&scene, kAnalysisLeg); }
    // An opening-wedge tibial plan on the analysis: the hinge in the lateral
    // cortex below the plateau, the cut from the medial side.
    OsteotomyItem *planOn(bool simulated)
    {
        auto *osteotomy = new OsteotomyItem;
        osteotomy->setElementColor(kSelected);
        osteotomy->setAnalysis(analysis->elementId());
        osteotomy->setHinge({ 30, 42 });
        osteotomy->setCutStart({ -38, 30 });
        plan.add(osteotomy);
        plan.markFinished(osteotomy);
        plan.tell({ osteotomy }, Plan::Came);
        osteotomy->setSimulated(simulated);
        return osteotomy;
    }

    QGraphicsScene scene;
    Plan plan;
    Readings readings;
    LegAnalysisItem *analysis = nullptr;
};

QImage grab(QWidget *w, const QSize &size)
{
    w->resize(size);
    w->show();
    QApplication::processEvents();
    const QImage image = w->grab().toImage();
    w->hide();
    return image;
}

// The figures drawn from scenes of the program's own items.
void addSceneFigures(QTextDocument *doc)
{
    const QList<QPair<const char *, QImage (*)()>> figures = {
        { "line", lineFigure },         { "circleline", circleLineFigure },   { "scaleline", scaleLineFigure },
        { "angle", angleFigure },       { "zoomed", zoomedFigure },           { "window", windowFigure },
        { "calibration", calibrationFigure }, { "undo", undoFigure },          { "plancopy", planCopyFigure },
        { "rulerzero", rulerZeroFigure }, { "dicomcanvas", dicomCanvasFigure }, { "namedline", namedLineFigure },
        { "landmarks", landmarksFigure }, { "deformity", deformityFigure }, { "attached", attachedFigure },
    };
    for (const auto &figure : figures)
        doc->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("figure:") + QLatin1String(figure.first)),
                         figure.second());
}

void addFigure(QTextDocument *doc, const char *name, const QImage &image)
{
    doc->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("figure:") + QLatin1String(name)), image);
}

// The figures of the program's own panels, in the states the text tells of.
void addPanelFigures(QTextDocument *doc)
{
    MenuBarFrame menu;
    const QImage menuBar = grab(&menu, QSize(688, 84));
    addFigure(doc, "menubar", menuBar);
    // Open, clear and the save button beside them.
    addFigure(doc, "savebutton", menuBar.copy(0, 0, 264, 84));

    // The questions, in their pop-ups as they are shown.
    auto question = [&](const char *name, const QString &title, const QString &text, const QStringList &answers) {
        FramelessWindow *window = FramelessWindow::popup(title, new QuestionFrame(text, answers));
        window->adjustSize();
        addFigure(doc, name, grab(window, window->size()));
        delete window;
    };
    question("closequestion", QStringLiteral("保存方案"), QStringLiteral("方案尚未保存，是否保存？"),
             { QStringLiteral("保存"), QStringLiteral("不保存"), QStringLiteral("取消") });
    question("recoveryquestion", QStringLiteral("恢复方案"),
             QStringLiteral("发现未保存的方案，是否恢复？\n影像：leg.png\n时间：2027-01-04 10:31:05"),
             { QStringLiteral("恢复"), QStringLiteral("不恢复") });

    LineItem l1, l2;
    l2.setCirclePointLine(true);
    ScaleLineItem s;
    AngleItem a;
    HistoryFrame history;
    for (IItemQGraphics *e : std::initializer_list<IItemQGraphics *>{ &l1, &s, &a, &l2 })
        history.slot_OnAddElementCompleted(e);
    history.slot_OnElementSelected(&a);
    addFigure(doc, "history", grab(&history, QSize(220, 240)));

    ItemPropertyFrame property;
    property.slot_OnAddElementCompleted(&l2);
    property.slot_OnLineCrossingChanged(&l2, true, 0.5, true, QString());
    property.slot_OnElementLengthChanged(&l2, 356.2);
    addFigure(doc, "property", grab(&property, QSize(320, 470)));
    property.slot_OnLineCrossingChanged(&l2, false, 0, true, QString());
    addFigure(doc, "nocrossing", grab(&property, QSize(320, 470)).copy(0, 0, 320, 150));
    // A ruler's panel: which end counts as 0 %, and its length.
    ItemPropertyFrame rulerPanel;
    rulerPanel.slot_OnAddElementCompleted(&s);
    rulerPanel.slot_OnElementLengthChanged(&s, 200.0);
    addFigure(doc, "rulerpanel", grab(&rulerPanel, QSize(320, 400)));
    // The length section of a line after calibration: 182.4 px at 0.25 mm a pixel.
    Calibration calibration;
    calibration.set(0.25);
    ItemPropertyFrame lengths;
    lengths.setCalibration(&calibration);
    lengths.slot_OnAddElementCompleted(&l1);
    lengths.slot_OnElementLengthChanged(&l1, 182.4);
    lengths.slot_OnLineCrossingChanged(&l1, true, 0.5, true, QString());
    addFigure(doc, "lengthpanel", grab(&lengths, QSize(320, 400)));

    // A line on a long-leg DX: millimetres at the detector, the hint to
    // calibrate on the ball under them.
    Calibration fileScale;
    fileScale.describeImage(true, 0.0);
    fileScale.set(0.143, ScaleSource::Detector);
    ItemPropertyFrame fromFile;
    fromFile.setCalibration(&fileScale);
    fromFile.slot_OnAddElementCompleted(&l1);
    fromFile.slot_OnElementLengthChanged(&l1, 2518.9);
    fromFile.slot_OnLineCrossingChanged(&l1, false, 0, true, QString());
    addFigure(doc, "dicomsource", grab(&fromFile, QSize(320, 400)));

    // A named circle-point line: its row and its name box.
    LineItem named;
    named.setCirclePointLine(true);
    named.setName(QStringLiteral("负重线"));
    HistoryFrame namedHistory;
    namedHistory.slot_OnAddElementCompleted(&l1);
    namedHistory.slot_OnAddElementCompleted(&named);
    ItemPropertyFrame namedPanel;
    namedPanel.slot_OnAddElementCompleted(&named);
    namedPanel.slot_OnLineCrossingChanged(&named, true, 0.625, true, QString());
    namedPanel.slot_OnElementLengthChanged(&named, 2310.4);
    const QImage rows = grab(&namedHistory, QSize(220, 140));
    const QImage panel = grab(&namedPanel, QSize(320, 250));
    QImage both(rows.width() + 20 + panel.width(), qMax(rows.height(), panel.height()), QImage::Format_RGB32);
    both.fill(Qt::white);
    {
        QPainter p(&both);
        p.drawImage(0, 0, rows);
        p.drawImage(rows.width() + 20, 0, panel);
    }
    addFigure(doc, "namepanel", both);

    // The osteotomy plan drawn, and its panel.
    OsteotomyScene osteotomy;
    addFigure(doc, "osteotomy", osteotomy.leg.picture());
    ItemPropertyFrame planPanel;
    planPanel.setCalibration(osteotomy.leg.plan.calibration());
    planPanel.slot_OnAddElementCompleted(osteotomy.plan);
    addFigure(doc, "osteotomypanel", grab(&planPanel, QSize(320, 400)));

    // The leg's alignment analysed, and its panel.
    AnalysisScene analysis;
    addFigure(doc, "leganalysis", analysis.picture());
    ItemPropertyFrame analysisPanel;
    analysisPanel.setCalibration(analysis.plan.calibration());
    analysisPanel.slot_OnAddElementCompleted(analysis.analysis);
    addFigure(doc, "analysispanel", grab(&analysisPanel, QSize(320, 560)));

    // The plan on the analysis, the corrected leg simulated, and its panel.
    AnalysisScene corrected;
    OsteotomyItem *correction = corrected.planOn(true);
    addFigure(doc, "simulated", corrected.picture());
    ItemPropertyFrame correctionPanel;
    correctionPanel.setCalibration(corrected.plan.calibration());
    correctionPanel.slot_OnAddElementCompleted(correction);
    addFigure(doc, "analysisplanpanel", grab(&correctionPanel, QSize(320, 720)));

    // The guide of the analysis at its first step, over the canvas of the
    // program's own window with the long-leg picture open.
    QTemporaryDir dir;
    const QString legFile = dir.filePath(QStringLiteral("leg.png"));
    alignmentBackdrop().save(legFile);
    OpertaionFrame canvas;
    canvas.resize(700, 500);
    canvas.show();
    canvas.openImageFile(legFile);
    canvas.slot_OnAddItem(ToolId::LegAnalysis);
    QApplication::processEvents();
    if (auto *guide = canvas.findChild<LegGuideFigure *>())
        addFigure(doc, "legguide", guide->grab().toImage());
    canvas.hide();

    AboutFrame about;
    addFigure(doc, "about", grab(&about, QSize(428, 306)));
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s manual.html output.pdf\n", argv[0]);
        return 2;
    }
    DarkStyle::initResources();
    QApplication::setStyle(new DarkStyle);

    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }

    QTextDocument doc;
    QFont font = QApplication::font();
    font.setPointSize(11);
    doc.setDefaultFont(font);
    doc.setDefaultStyleSheet(QStringLiteral("h1 { font-size: 22pt; } h2 { font-size: 15pt; color: #0c4a8a; } "
                                            "h3 { font-size: 12pt; } li { line-height: 130%; }"));
    addSceneFigures(&doc);
    addPanelFigures(&doc);

    // Line breaks in the source would show as spaces inside Chinese sentences;
    // the version is the build's, as in the About window.
    doc.setHtml(QString::fromUtf8(source.readAll())
                    .remove(QLatin1Char('\n'))
                    .replace(QStringLiteral("@VERSION@"), ProductInfo::version()));

    QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
    writer.setTitle(QStringLiteral("Calivern 用户使用说明书"));
    writer.setCreator(QStringLiteral("Calivern"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter);
    writer.setResolution(300);
    doc.print(&writer);
    return 0;
}
