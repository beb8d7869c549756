#include "benchprobes.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QUndoStack>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <gdcmImage.h>
#include <gdcmImageReader.h>

#include "app/application.h"
#include "app/darkstyle.h"
#include "app/mainguide.h"
#include "canvas/backimageqgraphics.h"
#include "canvas/elementsgraphicsview.h"
#include "items/angleitem.h"
#include "plan/calibration.h"
#include "items/lineitem.h"
#include "items/correctionsimulation.h"
#include "items/landmarkitem.h"
#include "items/leganalysisitem.h"
#include "items/osteotomyitem.h"
#include "items/scalelineitem.h"
#include "items/selectcircleitem.h"
#include "imaging/displaywindow.h"
#include "imaging/imageloader.h"
#include "operation/opertaionframe.h"
#include "plan/planfiles.h"
#include "report/planreport.h"
#include "plan/circlepointline.h"
#include "plan/elementkinds.h"
#include "plan/plan.h"
#include "plan/planfile.h"
#include "panels/itempropertyframe.h"
#include "measureclock.h"

namespace BenchProbes {
namespace {

// A vertex circle confirmed, as a double click inside it does.
void confirmCircle(SelectCircleItem *circle)
{
    Q_EMIT circle->signal_OnItemDoubleClicked(circle, circle->circleRect().center());
}

const QSize kView(1920, 1080);

qint64 statusKb(const char *key)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLongLong();
    return 0;
}

// Set when a probe reported -1 ms: what it measured did not happen. The
// probe then exits non-zero, so that neither the runner nor
// bench/instructions.sh takes its counts for a measurement.
bool g_reportedFailure = false;

void report(double ms)
{
    if (ms < 0)
        g_reportedFailure = true;
    std::printf("ms %.3f\nrss %lld\npeak %lld\n", ms, statusKb("VmRSS:"), statusKb("VmHWM:"));
    std::fflush(stdout);
}

// The program's operation frame at the benchmark's view size, the dark
// style on, as the program runs it.
OpertaionFrame *programFrame()
{
    DarkStyle::initResources();
    QApplication::setStyle(new DarkStyle);
    auto *frame = new OpertaionFrame;
    frame->resize(kView);
    frame->show();
    QApplication::processEvents();
    return frame;
}

// Answers the next file dialog with `path` once it shows, and starts `clock`
// at that moment.
void answerNextDialog(QTimer *answer, const QString &path, MeasureClock *clock)
{
    answer->setInterval(5);
    QObject::connect(answer, &QTimer::timeout, [=] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QFileDialog *>(w))
                if (dialog->isVisible()) {
                    answer->stop();
                    dialog->findChild<QLineEdit *>("fileNameEdit")->setText(path);
                    clock->start();
                    QMetaObject::invokeMethod(dialog, "accept");
                    return;
                }
    });
    answer->start();
}

// Opens `path` through the real open slot; the clock starts when the file
// dialog is answered. Returns the elapsed time at the end of one full paint.
double openThroughProgram(OpertaionFrame *frame, const QString &path)
{
    MeasureClock clock;
    QTimer answer;
    answerNextDialog(&answer, path, &clock);
    frame->slot_OnOpenImage(false);
    // An image larger than the canvas now opens fitted; the probes measure
    // the first paint at 1:1 as the bare view paints it, and start from 1:1.
    frame->showActualSize();
    frame->view()->viewport()->repaint();
    const double ms = clock.nsecsElapsed() / 1e6;
    // A refused file is quick; it must not pass for a fast open.
    return frame->imagePath() == path ? ms : -1;
}

QGraphicsView *bareView(QGraphicsScene *scene)
{
    auto *view = new QGraphicsView(scene);
    view->setFrameShape(QFrame::NoFrame);
    view->setRenderHint(QPainter::Antialiasing, true);
    view->resize(kView);
    view->show();
    QApplication::processEvents();
    return view;
}

// The bare program's picture: the image as a pixmap, centred in the bare
// view, painted once.
void paintBare(QGraphicsScene *scene, QGraphicsView *view, QImage image)
{
    const QPixmap pixmap = QPixmap::fromImage(std::move(image));
    scene->addPixmap(pixmap)->setPos(-pixmap.width() / 2, -pixmap.height() / 2);
    scene->setSceneRect(-pixmap.width() / 2, -pixmap.height() / 2, pixmap.width(), pixmap.height());
    view->centerOn(0, 0);
    view->viewport()->repaint();
}

// A mouse event straight to the view's viewport, as the window system sends it.
void mouse(QWidget *viewport, QEvent::Type type, const QPoint &pos, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, viewport->mapToGlobal(pos),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

struct Populated
{
    OpertaionFrame *frame;
    SelectCircleItem *circle;
    AngleItem *angle;
    ScaleLineItem *ruler;
};

// `count` elements (100 unless said) of mixed kinds over the image, made by
// the program's own workflows through the view: on a frame of its own, or
// on `frame` (of a main window) whose image is already open.
Populated populate(const QString &image, double zoomSteps, OpertaionFrame *frame = nullptr, int count = 100)
{
    Populated p{ frame ? frame : programFrame(), nullptr, nullptr, nullptr };
    if (!frame)
        openThroughProgram(p.frame, image);
    frame = p.frame;
    QWidget *vp = frame->view()->viewport();
    auto click = [&](const QPointF &s) {
        const QPoint v = frame->view()->mapFromScene(s);
        mouse(vp, QEvent::MouseButtonPress, v, Qt::LeftButton);
        mouse(vp, QEvent::MouseButtonRelease, v, Qt::NoButton);
    };
    auto drag = [&](const QPointF &a, const QPointF &b) {
        mouse(vp, QEvent::MouseButtonPress, frame->view()->mapFromScene(a), Qt::LeftButton);
        mouse(vp, QEvent::MouseMove, frame->view()->mapFromScene(b), Qt::LeftButton);
        mouse(vp, QEvent::MouseButtonRelease, frame->view()->mapFromScene(b), Qt::NoButton);
    };
    for (int i = 0; i < count; ++i) {
        // Beyond the first hundred the grid again, a little shifted.
        const double x = -800 + (i % 10) * 160 + (i / 100) * 3, y = -420 + (i / 10 % 10) * 90 + (i / 100) * 2;
        switch (i % 4) {
        case 0:
            p.frame->slot_OnAddItem(ToolId::Line);
            drag({ x, y }, { x + 120, y + 60 });
            break;
        case 1:
            p.frame->slot_OnAddItem(ToolId::ScaleLine);
            drag({ x, y + 70 }, { x + 130, y + 10 });
            break;
        case 2:
            p.frame->slot_OnAddItem(ToolId::Angle);
            click({ x + 60, y });
            break;
        default:
            p.frame->slot_OnAddItem(ToolId::CirclePointLine);
            click({ x, y });
            confirmCircle(frame->plan()->pendingCircles().first());
            click({ x + 110, y + 70 });
            confirmCircle(frame->plan()->pendingCircles().first());
            break;
        }
    }
    for (IItemQGraphics *e : frame->plan()->items()) {
        if (!p.circle && e->elementType() == ElementType::Circle)
            p.circle = static_cast<SelectCircleItem *>(e);
        if (!p.angle && e->elementType() == ElementType::Angle)
            p.angle = static_cast<AngleItem *>(e);
    }
    p.ruler = frame->plan()->rulers().first();
    if (zoomSteps < 0) {
        // The whole image fitted into the view.
        p.frame->fitImage();
    } else {
        for (int i = 0; i < int(zoomSteps); ++i)
            frame->view()->zoomOut(2.0);
        frame->view()->centerOn(p.circle);
    }
    QApplication::processEvents();
    return p;
}

// The limit for B2 and B3: one full repaint of a bare view of the same size
// over the same image with 100 plain line, ellipse and text items.
int bareRepaint(const QString &image, double zoomSteps, int repeats)
{
    QImageReader reader(image);
    const QPixmap pixmap = QPixmap::fromImage(reader.read());
    QGraphicsScene scene;
    auto *back = scene.addPixmap(pixmap);
    back->setPos(-pixmap.width() / 2, -pixmap.height() / 2);
    const QPen pen(QColor(65, 205, 82), 3);
    for (int i = 0; i < 100; ++i) {
        const double x = -800 + (i % 10) * 160, y = -420 + (i / 10) * 90;
        switch (i % 3) {
        case 0:
            scene.addLine(x, y, x + 120, y + 60, pen);
            break;
        case 1:
            scene.addEllipse(x, y, 20, 20, pen);
            break;
        default:
            scene.addSimpleText(QStringLiteral("60.0\u00b0"))->setPos(x, y);
        }
    }
    QGraphicsView *view = bareView(&scene);
    const double s = std::pow(2.718, (1.0 - 2.0 * zoomSteps) / 50.0);
    if (zoomSteps > 0)
        view->setTransform(QTransform::fromScale(s, s));
    view->centerOn(-800, -420);
    QApplication::processEvents();
    for (int i = 0; i < repeats; ++i) {
        MeasureClock clock;
        clock.start();
        view->viewport()->update();
        view->viewport()->repaint();
        report(clock.nsecsElapsed() / 1e6);
    }
    delete view;
    return 0;
}

// A press at `at`, then `repeats` measured steps of a zigzag drag (each a
// move and the repaint it causes; with `panel`, the property panel's labels
// painted too), then the release.
void measureDragSteps(QWidget *vp, QPoint at, int repeats, bool panel)
{
    mouse(vp, QEvent::MouseButtonPress, at, Qt::LeftButton);
    vp->repaint();
    for (int i = 0; i < repeats; ++i) {
        at += QPoint(i % 2 ? -3 : 3, 2);
        MeasureClock clock;
        clock.start();
        mouse(vp, QEvent::MouseMove, at, Qt::LeftButton);
        vp->repaint();
        // The panel's changed labels, painted as the event loop would.
        if (panel)
            QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        report(clock.nsecsElapsed() / 1e6);
    }
    mouse(vp, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// With `panel`, the property panel is wired as in the main window and
// calibrated, so that each step of a vertex circle also tells the panel the
// line's crossing and its length in millimetres, and the panel repaints.
int dragProbe(const QString &image, double zoomSteps, const QString &what, int repeats, bool panel)
{
    Populated p = populate(image, zoomSteps);
    OpertaionFrame *frame = p.frame;
    ItemPropertyFrame *property = nullptr;
    if (panel) {
        property = new ItemPropertyFrame;
        property->resize(320, 900);
        property->setCalibration(p.frame->calibration());
        p.frame->calibration()->set(0.25);
        QObject::connect(p.frame, &OpertaionFrame::signal_OnElementSelected, property,
                         &ItemPropertyFrame::slot_OnElementSelected);
        QObject::connect(p.frame, &OpertaionFrame::signal_OnLineCrossingChanged, property,
                         &ItemPropertyFrame::slot_OnLineCrossingChanged);
        QObject::connect(p.frame, &OpertaionFrame::signal_OnElementLengthChanged, property,
                         &ItemPropertyFrame::slot_OnElementLengthChanged);
        property->show();
        QApplication::processEvents();
    }
    ElementsGraphicsView *view = frame->view();
    QWidget *vp = view->viewport();
    QPointF grip;
    if (what == "circle") {
        grip = p.circle->scenePos() + QPointF(2, 2);
    } else if (what == "angle") {
        grip = p.angle->mapToScene(p.angle->secondEnd());
    } else {
        const QPolygonF o = p.ruler->outline();
        grip = p.ruler->mapToScene(o.at(0)) - QPointF(1, 1);
    }
    if (zoomSteps >= 0)
        view->centerOn(grip);
    QApplication::processEvents();
    QPoint at = view->mapFromScene(grip);
    // Hover first, so that the handle is armed, then press.
    mouse(vp, QEvent::MouseMove, at + QPoint(1, 0), Qt::NoButton);
    mouse(vp, QEvent::MouseMove, at, Qt::NoButton);
    measureDragSteps(vp, at, repeats, property != nullptr);
    if (property && !property->findChild<QLabel *>("m_qlLengthValue_ItemProperty")->text().endsWith(QStringLiteral("毫米")))
        std::fprintf(stderr, "the panel did not show the dragged line's length\n");
    delete property;
    return 0;
}

// B13: a step of the ankle circle of a weight-bearing line among 100
// elements; with `planned`, an osteotomy plan on that line and the first
// ruler, and two angles between two lines on the line, all made with the
// planning tools' clicks, follow every step.
int plannedDragProbe(const QString &image, bool planned, int repeats)
{
    Populated p = populate(image, 0);
    OpertaionFrame *frame = p.frame;
    Plan *plan = frame->plan();
    ElementsGraphicsView *view = frame->view();
    QWidget *vp = view->viewport();
    LineItem *line = nullptr;
    for (LineItem *l : plan->lines()) {
        if (plan->circlesOf(l).size() == 2) {
            line = l;
            break;
        }
    }
    if (!line)
        return 1;
    SelectCircleItem *ankle = plan->circlesOf(line).at(1);
    auto click = [&](const QPointF &s) {
        const QPoint v = view->mapFromScene(s);
        mouse(vp, QEvent::MouseButtonPress, v, Qt::LeftButton);
        mouse(vp, QEvent::MouseButtonRelease, v, Qt::NoButton);
    };
    const QLineF axis = plan->endsOf(line);
    view->centerOn(axis.pointAt(0.5));
    QApplication::processEvents();
    // The plateau: a ruler across the line below its middle, in both runs.
    const QPointF across = QPointF(-axis.dy(), axis.dx()) / axis.length();
    const QPointF plateau = axis.pointAt(0.6);
    frame->slot_OnAddItem(ToolId::ScaleLine);
    {
        const QPoint a = view->mapFromScene(plateau - across * 45), b = view->mapFromScene(plateau + across * 45);
        mouse(vp, QEvent::MouseButtonPress, a, Qt::LeftButton);
        mouse(vp, QEvent::MouseMove, b, Qt::LeftButton);
        mouse(vp, QEvent::MouseButtonRelease, b, Qt::NoButton);
    }
    ScaleLineItem *ruler = plan->rulers().last();
    if (planned) {
        // Another line on screen, for the second angle.
        LineItem *other = nullptr;
        QPointF onOther;
        for (LineItem *l : plan->lines()) {
            for (double t : { 0.5, 0.4, 0.6, 0.3, 0.7 }) {
                const QPoint v = view->mapFromScene(plan->endsOf(l).pointAt(t));
                const QList<QGraphicsItem *> under = view->items(v);
                if (l != line && vp->rect().contains(v) && !under.isEmpty() && under.first() == l) {
                    other = l;
                    onOther = plan->endsOf(l).pointAt(t);
                    break;
                }
            }
            if (other)
                break;
        }
        if (!other)
            return 1;
        frame->slot_OnAddItem(ToolId::Osteotomy);
        click(axis.pointAt(0.3));
        click(plan->endsOf(ruler).pointAt(0.2));
        click(axis.pointAt(0.7) + across * 25);
        click(axis.pointAt(0.7) - across * 25);
        // A PNG says nothing of its sides: told the leg whose medial side the
        // ruler starts from (the patient's right on the image's left).
        if (auto *osteotomy = dynamic_cast<OsteotomyItem *>(plan->elements().last())) {
            const QLineF zeroFirst = static_cast<ScaleLineItem *>(ruler)->countingEnds();
            osteotomy->setLeg(zeroFirst.p1().x() < zeroFirst.p2().x() ? Leg::Left : Leg::Right);
            frame->slot_OnOsteotomyLegEdited(osteotomy);
        }
        frame->slot_OnAddItem(ToolId::LinesAngle);
        click(axis.pointAt(0.4));
        click(plan->endsOf(ruler).pointAt(0.85));
        frame->slot_OnAddItem(ToolId::LinesAngle);
        click(axis.pointAt(0.2));
        click(onOther);
        int derived = 0;
        for (IItemQGraphics *e : plan->elements())
            derived += e->dependsOnOthers() && std::isfinite(e->shownAngle()) ? 1 : 0;
        // All three made and showing their numbers.
        if (derived != 3) {
            for (IItemQGraphics *e : plan->elements())
                if (e->dependsOnOthers())
                    std::fprintf(stderr, "%s: %s\n", qPrintable(ElementKinds::key(e)), qPrintable(e->readingText()));
            std::fprintf(stderr, "the planning elements were not made (%d)\n", derived);
            return 1;
        }
    }
    QApplication::processEvents();
    QPoint at = view->mapFromScene(ankle->scenePos() + QPointF(2, 2));
    mouse(vp, QEvent::MouseMove, at, Qt::NoButton);
    measureDragSteps(vp, at, repeats, false);
    if (planned) {
        // Still a plan and two angles at the end: steps that had refused the
        // plan would have drawn less than a surgeon sees.
        int shown = 0;
        for (IItemQGraphics *e : plan->elements())
            shown += e->dependsOnOthers() && std::isfinite(e->shownAngle()) ? 1 : 0;
        if (shown != 3) {
            std::fprintf(stderr, "the drag left %d of the three planning elements with a reading\n", shown);
            return 1;
        }
    }
    return 0;
}

// B14: a drag step of the femoral head centre on a long-leg film at the
// fitted view. With `full`, the leg's nine landmarks, their analysis and an
// osteotomy plan made on the analysis with the tool's clicks, its simulation
// on; the drag takes the head centre's landmark, so every step analyses and
// plans again and turns the image's distal part anew. Without, the plan
// alone on a weight-bearing line and a plateau ruler, the drag taking the
// line's hip circle.
int simulatedDragProbe(const QString &image, bool full, int repeats)
{
    OpertaionFrame *frame = programFrame();
    if (openThroughProgram(frame, image) < 0)
        return 1;
    frame->fitImage();
    QApplication::processEvents();
    Plan *plan = frame->plan();
    ElementsGraphicsView *view = frame->view();
    QWidget *vp = view->viewport();
    auto click = [&](const QPointF &s) {
        const QPoint v = view->mapFromScene(s);
        mouse(vp, QEvent::MouseButtonPress, v, Qt::LeftButton);
        mouse(vp, QEvent::MouseButtonRelease, v, Qt::NoButton);
    };
    // A left leg centred on the film (the image's centre is the scene's
    // origin), its medial side to the image's left.
    const QRectF film = plan->scene()->sceneRect();
    const double h = film.height();
    const QPointF hip(0, -0.43 * h), knee(60, 0), ankle(120, 0.45 * h);
    const QPointF plateau[2] = { QPointF(-70, 20), QPointF(190, 20) };
    const QPointF hinge(170, 110), cut(-50, 90);
    OsteotomyItem *osteotomy = nullptr;
    QGraphicsItem *dragged = nullptr;
    if (full) {
        // The guided run, clicked as a surgeon clicks it: the head's rim,
        // the knee, the leg, the condyles, the plateau, the malleoli and the
        // plafond.
        frame->slot_OnAddItem(ToolId::LegAnalysis);
        const double r = 0.02 * h;
        for (double turn : { 0.0, 2.0, 4.0 })
            click(hip + r * QPointF(std::cos(turn), std::sin(turn)));
        click(knee);
        if (auto *left = frame->findChild<QPushButton *>("m_btnLegGuideLeft_OperationFrame")) {
            if (left->isVisible())
                left->click();
        }
        const QPointF rest[] = { QPointF(-60, -30), QPointF(180, -30), plateau[0],  plateau[1],
                                 ankle + QPointF(-60, -10), ankle + QPointF(60, -10), ankle + QPointF(-50, -25),
                                 ankle + QPointF(50, -25) };
        for (const QPointF &p : rest)
            click(p);
        LegAnalysisItem *analysis = nullptr;
        LandmarkItem *head = nullptr;
        for (IItemQGraphics *e : plan->elements()) {
            if (auto *a = const_cast<LegAnalysisItem *>(LegAnalysisItem::from(e)))
                analysis = a;
            if (LandmarkItem::from(e) && e->name() == QStringLiteral("股骨头中心"))
                head = const_cast<LandmarkItem *>(LandmarkItem::from(e));
        }
        if (!analysis || !head || !analysis->lacking().isEmpty()) {
            std::fprintf(stderr, "the guided analysis was not made: %s\n", analysis ? qPrintable(analysis->lacking()) : "none");
            return 1;
        }
        // With an analysis that reads, the tool plans on it: the hinge, then
        // the cut's start.
        frame->slot_OnAddItem(ToolId::Osteotomy);
        click(hinge);
        click(cut);
        osteotomy = dynamic_cast<OsteotomyItem *>(plan->elements().last());
        if (!osteotomy || !osteotomy->onAnalysis() || osteotomy->analysis() != analysis->elementId()) {
            std::fprintf(stderr, "the plan was not made on the analysis\n");
            return 1;
        }
        osteotomy->setSimulated(true);
        if (!osteotomy->simulation() || !osteotomy->simulation()->shows()) {
            std::fprintf(stderr, "the simulation does not show\n");
            return 1;
        }
        dragged = head;
    } else {
        frame->slot_OnAddItem(ToolId::CirclePointLine);
        click(hip);
        confirmCircle(plan->pendingCircles().first());
        click(ankle);
        confirmCircle(plan->pendingCircles().first());
        LineItem *line = plan->lines().isEmpty() ? nullptr : plan->lines().last();
        if (!line || plan->circlesOf(line).size() != 2)
            return 1;
        frame->slot_OnAddItem(ToolId::ScaleLine);
        {
            const QPoint a = view->mapFromScene(plateau[0]), b = view->mapFromScene(plateau[1]);
            mouse(vp, QEvent::MouseButtonPress, a, Qt::LeftButton);
            mouse(vp, QEvent::MouseMove, b, Qt::LeftButton);
            mouse(vp, QEvent::MouseButtonRelease, b, Qt::NoButton);
        }
        ScaleLineItem *ruler = plan->rulers().last();
        frame->slot_OnAddItem(ToolId::Osteotomy);
        click(plan->endsOf(line).pointAt(0.3));
        click(plan->endsOf(ruler).pointAt(0.2));
        click(hinge);
        click(cut);
        osteotomy = dynamic_cast<OsteotomyItem *>(plan->elements().last());
        if (!osteotomy)
            return 1;
        const QLineF zeroFirst = ruler->countingEnds();
        osteotomy->setLeg(zeroFirst.p1().x() < zeroFirst.p2().x() ? Leg::Left : Leg::Right);
        frame->slot_OnOsteotomyLegEdited(osteotomy);
        dragged = plan->circlesOf(line).at(0);
    }
    if (!osteotomy->reads()) {
        std::fprintf(stderr, "the plan was not made: %s\n", qPrintable(osteotomy->readingText()));
        return 1;
    }
    QApplication::processEvents();
    const double alpha = osteotomy->result().alpha;
    // A landmark is taken inside its ring, beside the analysis's line that
    // runs through its centre (the line takes a press on itself).
    QPoint at = view->mapFromScene(dragged->scenePos()) + (full ? QPoint(int(LandmarkItem::kRing), 0) : QPoint());
    mouse(vp, QEvent::MouseMove, at + QPoint(1, 0), Qt::NoButton);
    mouse(vp, QEvent::MouseMove, at, Qt::NoButton);
    // The press must take the head itself, not something lying over it.
    mouse(vp, QEvent::MouseButtonPress, at, Qt::LeftButton);
    const bool took = plan->scene()->mouseGrabberItem() == dragged;
    mouse(vp, QEvent::MouseButtonRelease, at, Qt::NoButton);
    if (!took) {
        std::fprintf(stderr, "the press did not take the femoral head centre\n");
        return 1;
    }
    vp->repaint();
    measureDragSteps(vp, at, repeats, false);
    // Every step planned again: the correction moved with the head.
    if (osteotomy->result().alpha == alpha || !osteotomy->reads()
        || (full && (!osteotomy->simulation() || !osteotomy->simulation()->shows()
                     || std::fabs(osteotomy->simulation()->turnDegrees() - osteotomy->result().alpha) > 1e-9))) {
        std::fprintf(stderr, "the drag did not move the plan and its simulation (%g %g %g, head %g %g)\n", alpha,
                     osteotomy->result().alpha, osteotomy->simulation() ? osteotomy->simulation()->turnDegrees() : -1.0,
                     dragged->scenePos().x(), dragged->scenePos().y());
        return 1;
    }
    return 0;
}

// The release that ends a vertex-circle drag among 100 elements: the drag
// becomes one edit in the history there.
int releaseProbe(const QString &image, int repeats)
{
    Populated p = populate(image, 0);
    OpertaionFrame *frame = p.frame;
    QWidget *vp = frame->view()->viewport();
    int failed = 0;
    for (int i = 0; i < repeats; ++i) {
        QPoint at = frame->view()->mapFromScene(p.circle->scenePos() + QPointF(2, 2));
        mouse(vp, QEvent::MouseMove, at, Qt::NoButton);
        mouse(vp, QEvent::MouseButtonPress, at, Qt::LeftButton);
        // The circle must be what the press took: a drag that walked it onto
        // another circle pressed that one's rim, which a short drag leaves as
        // it was (nothing to undo, rightly).
        const bool grabbed = frame->view()->scene()->mouseGrabberItem() == static_cast<QGraphicsItem *>(p.circle);
        // There and back, so that the circle stays where it was put among the
        // others however many releases are measured.
        for (int k = 0; k < 3; ++k) {
            at += i % 2 ? QPoint(-2, -1) : QPoint(2, 1);
            mouse(vp, QEvent::MouseMove, at, Qt::LeftButton);
        }
        vp->repaint();
        const int before = frame->undoStack()->count();
        MeasureClock clock;
        clock.start();
        mouse(vp, QEvent::MouseButtonRelease, at, Qt::NoButton);
        vp->repaint();
        const double ms = clock.nsecsElapsed() / 1e6;
        const bool pushed = frame->undoStack()->count() == before + 1;
        if (!grabbed || !pushed) {
            std::fprintf(stderr, "release %d: %s\n", i,
                         grabbed ? "the drag pushed no undo step" : "the press did not take the circle");
            ++failed;
        }
        report(grabbed && pushed ? ms : -1);
    }
    return failed ? 1 : 0;
}

// Ctrl+C's picture of a plan of 100 elements on the clipboard; or, bare, the
// floor of any annotated copy: the shown image converted into a colour
// picture of its own.
int copyProbe(const QString &image, bool bare, int repeats)
{
    Populated p = populate(image, 0);
    OpertaionFrame *frame = p.frame;
    for (int i = 0; i < repeats; ++i) {
        MeasureClock clock;
        clock.start();
        bool ok = false;
        if (bare) {
            QImage picture = frame->shownImage().convertToFormat(QImage::Format_RGB32);
            picture.detach();
            ok = !picture.isNull();
        } else {
            p.frame->report()->copyPlanImage();
            ok = QApplication::clipboard()->image().size() == frame->shownImage().size();
        }
        const double ms = clock.nsecsElapsed() / 1e6;
        report(ok ? ms : -1);
    }
    return 0;
}

// The main window with its record and property panel, the image open.
MainGuide *programWindow(const QString &image)
{
    DarkStyle::initResources();
    QApplication::setStyle(new DarkStyle);
    auto *window = new MainGuide;
    window->resize(kView);
    window->show();
    QApplication::processEvents();
    openThroughProgram(window->findChild<OpertaionFrame *>(), image);
    return window;
}

// With `undo`: "清除" of a plan of 100 elements taken back, to the painted
// window with every record row; without: the same plan drawn through the
// tools in the first place.
int planProbe(const QString &image, bool undo)
{
    MainGuide *window = programWindow(image);
    auto *frame = window->findChild<OpertaionFrame *>();
    MeasureClock clock;
    clock.start();
    populate(image, 0, frame);
    window->repaint();
    double ms = clock.nsecsElapsed() / 1e6;
    if (undo) {
        frame->slot_OnClearData(false);
        QApplication::processEvents();
        clock.start();
        frame->undo();
        window->repaint();
        ms = clock.nsecsElapsed() / 1e6;
        if (frame->plan()->elements().size() != 100)
            ms = -1;
    }
    report(ms);
    delete window;
    return 0;
}

// B12: a plan of 1000 elements saved (`repeats` times, the image's
// fingerprint taken at the first), and opened from the file's bytes to the
// window painted with every element and record row.
int planFileProbe(const QString &image, const QString &planPath, bool open, int repeats)
{
    MainGuide *window = programWindow(image);
    auto *frame = window->findChild<OpertaionFrame *>();
    populate(image, -1, frame, 1000);
    frame->planFiles()->savePlanTo(planPath);
    if (!open) {
        for (int i = 0; i < repeats; ++i) {
            MeasureClock clock;
            clock.start();
            const bool saved = frame->planFiles()->savePlanTo(planPath);
            report(saved ? clock.nsecsElapsed() / 1e6 : -1);
        }
        delete window;
        return 0;
    }
    QFile file(planPath);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    for (int i = 0; i < repeats; ++i) {
        // "清除" as the user clears: the record and the panel hear of it.
        window->findChild<QPushButton *>("m_btnClear_MenuBar")->click();
        QApplication::processEvents();
        MeasureClock clock;
        clock.start();
        const bool opened = frame->planFiles()->openPlan(bytes, planPath);
        window->repaint();
        const double ms = clock.nsecsElapsed() / 1e6;
        report(opened && frame->plan()->elements().size() == 1000 ? ms : -1);
    }
    delete window;
    return 0;
}

// The limits for B12: the same data written by QJsonDocument and a
// QSaveFile; and read back by QJsonDocument, the image decoded, the same
// items made in a scene and painted in a bare view.
int planFileBare(const QString &image, const QString &planPath, bool open, int repeats)
{
    QFile file(planPath);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = file.readAll();
    const QJsonObject data = QJsonDocument::fromJson(bytes).object();
    for (int i = 0; i < repeats; ++i) {
        // The window is there before the file is read, as the program's is.
        QGraphicsScene scene;
        QGraphicsView *view = open ? bareView(&scene) : nullptr;
        MeasureClock clock;
        clock.start();
        if (!open) {
            QSaveFile out(planPath + ".bare");
            out.open(QIODevice::WriteOnly);
            out.write(QJsonDocument(data).toJson(QJsonDocument::Indented));
            report(out.commit() ? clock.nsecsElapsed() / 1e6 : -1);
            continue;
        }
        const QJsonArray elements = QJsonDocument::fromJson(bytes).object().value("elements").toArray();
        QImageReader reader(image);
        const QPixmap pixmap = QPixmap::fromImage(reader.read());
        scene.addPixmap(pixmap)->setPos(-pixmap.width() / 2, -pixmap.height() / 2);
        scene.setSceneRect(-pixmap.width() / 2, -pixmap.height() / 2, pixmap.width(), pixmap.height());
        // The same items, straight from the parsed values: no checks, no
        // plan, no record.
        auto point = [](const QJsonValue &v) {
            const QJsonArray a = v.toArray();
            return QPointF(a.at(0).toDouble(), a.at(1).toDouble());
        };
        for (const QJsonValue &v : elements) {
            const QJsonObject e = v.toObject();
            ElementState s;
            s.pos = point(e.value("position"));
            s.width = e.value("width").toInt();
            s.visible = e.value("visible").toBool();
            const QJsonArray body = e.value("body").toArray();
            s.body = QRectF(body.at(0).toDouble(), body.at(1).toDouble(), body.at(2).toDouble(), body.at(3).toDouble());
            s.turn = e.value("turn").toDouble();
            s.centre = point(e.value("turnCentre"));
            s.vertex = point(e.value("vertex"));
            s.first = point(e.value("first"));
            s.second = point(e.value("second"));
            s.angle = e.value("angle").toDouble();
            const QPointF size = point(e.value("size"));
            s.size = QSizeF(size.x(), size.y());
            IItemQGraphics *item = ElementKinds::create(e.value("kind").toString());
            scene.addItem(item);
            item->setState(s);
            for (const QJsonValue &c : e.value("circles").toArray()) {
                auto *circle = new SelectCircleItem;
                ElementState cs;
                cs.pos = point(c.toObject().value("centre"));
                const double r = c.toObject().value("radius").toDouble();
                cs.size = QSizeF(2 * r, 2 * r);
                cs.width = c.toObject().value("width").toInt();
                scene.addItem(circle);
                circle->setState(cs);
            }
        }
        // Fitted as the program fits it, strokes and text drawn for that scale.
        view->fitInView(scene.sceneRect(), Qt::KeepAspectRatio);
        for (QGraphicsItem *item : scene.items())
            if (auto *element = dynamic_cast<IItemQGraphics *>(item))
                element->setViewScale(view->transform().m11());
        view->viewport()->repaint();
        report(clock.nsecsElapsed() / 1e6);
        delete view;
    }
    return 0;
}

// One step of brightness and contrast on the program: a right-button move to
// the repainted frame, the re-windowing it queues included.
int windowProbe(const QString &image, int repeats)
{
    OpertaionFrame *frame = programFrame();
    openThroughProgram(frame, image);
    QWidget *vp = frame->view()->viewport();
    QPoint at = vp->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, vp->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(vp, &press);
    vp->repaint();
    for (int i = 0; i < repeats; ++i) {
        at += QPoint(i % 2 ? -3 : 4, 2);
        MeasureClock clock;
        clock.start();
        QMouseEvent move(QEvent::MouseMove, at, vp->mapToGlobal(at), Qt::NoButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
        QApplication::processEvents();
        vp->repaint();
        report(clock.nsecsElapsed() / 1e6);
    }
    return 0;
}

// The limit for B7: a bare program that applies a 65536-entry table to the
// same 16-bit image, makes the pixmap and paints one frame of a bare view.
int windowBare(const QString &image, int repeats)
{
    QImageReader reader(image);
    const QImage source = reader.read();
    QGraphicsScene scene;
    auto *item = scene.addPixmap(QPixmap());
    item->setPos(-source.width() / 2, -source.height() / 2);
    scene.setSceneRect(-source.width() / 2, -source.height() / 2, source.width(), source.height());
    QGraphicsView *view = bareView(&scene);
    view->centerOn(0, 0);
    QVector<uchar> table(65536);
    for (int i = 0; i < repeats; ++i) {
        MeasureClock clock;
        clock.start();
        const int low = 100 + i, high = 2200 + 3 * i;
        for (int v = 0; v < 65536; ++v)
            table[v] = uchar(qBound(0, (v - low) * 255 / (high - low), 255));
        QImage shown(source.size(), QImage::Format_Grayscale8);
        for (int y = 0; y < source.height(); ++y) {
            const auto *in = reinterpret_cast<const quint16 *>(source.constScanLine(y));
            uchar *out = shown.scanLine(y);
            for (int x = 0; x < source.width(); ++x)
                out[x] = table.at(in[x]);
        }
        item->setPixmap(QPixmap::fromImage(std::move(shown)));
        view->viewport()->repaint();
        report(clock.nsecsElapsed() / 1e6);
    }
    delete view;
    return 0;
}

int hoverProbe(const QString &image, double zoomSteps, int repeats)
{
    Populated p = populate(image, zoomSteps);
    ElementsGraphicsView *view = p.frame->view();
    QWidget *vp = view->viewport();
    const QPointF inside = p.angle->mapToScene(p.angle->vertex()) + QPointF(0, 60);
    view->centerOn(inside);
    QApplication::processEvents();
    QPoint at = view->mapFromScene(inside);
    for (int i = 0; i < repeats; ++i) {
        at += QPoint(i % 2 ? -2 : 2, 0);
        MeasureClock clock;
        clock.start();
        mouse(vp, QEvent::MouseMove, at, Qt::NoButton);
        vp->repaint();
        report(clock.nsecsElapsed() / 1e6);
    }
    return 0;
}

} // namespace

// ---------------------------------------------------------------- B16

// One block of every kind of element, drawn through the tools about the
// scene's origin on `frame` (the image open at 1:1): a circle-point line, a
// ruler across it, an osteotomy plan on both, an angle between the two, a
// plain line and an angle.
bool drawBlock(OpertaionFrame *frame)
{
    ElementsGraphicsView *view = frame->view();
    QWidget *vp = view->viewport();
    Plan *plan = frame->plan();
    view->centerOn(0, 0);
    QApplication::processEvents();
    auto click = [&](const QPointF &s) {
        const QPoint v = view->mapFromScene(s);
        mouse(vp, QEvent::MouseButtonPress, v, Qt::LeftButton);
        mouse(vp, QEvent::MouseButtonRelease, v, Qt::NoButton);
    };
    auto drag = [&](const QPointF &a, const QPointF &b) {
        mouse(vp, QEvent::MouseButtonPress, view->mapFromScene(a), Qt::LeftButton);
        mouse(vp, QEvent::MouseMove, view->mapFromScene(b), Qt::LeftButton);
        mouse(vp, QEvent::MouseButtonRelease, view->mapFromScene(b), Qt::NoButton);
    };
    frame->slot_OnAddItem(ToolId::CirclePointLine);
    click({ 0, -60 });
    confirmCircle(plan->pendingCircles().first());
    click({ 0, 60 });
    confirmCircle(plan->pendingCircles().first());
    if (plan->lines().size() != 1)
        return false;
    LineItem *axisLine = plan->lines().first();
    const QLineF axis = plan->endsOf(axisLine);
    const QPointF across = QPointF(-axis.dy(), axis.dx()) / axis.length();
    const QPointF plateau = axis.pointAt(0.6);
    frame->slot_OnAddItem(ToolId::ScaleLine);
    drag(plateau - across * 45, plateau + across * 45);
    if (plan->rulers().size() != 1)
        return false;
    ScaleLineItem *ruler = plan->rulers().first();
    frame->slot_OnAddItem(ToolId::Osteotomy);
    click(axis.pointAt(0.3));
    click(plan->endsOf(ruler).pointAt(0.2));
    click(axis.pointAt(0.7) + across * 25);
    click(axis.pointAt(0.7) - across * 25);
    if (auto *osteotomy = dynamic_cast<OsteotomyItem *>(plan->elements().last())) {
        const QLineF zeroFirst = ruler->countingEnds();
        osteotomy->setLeg(zeroFirst.p1().x() < zeroFirst.p2().x() ? Leg::Left : Leg::Right);
        frame->slot_OnOsteotomyLegEdited(osteotomy);
    }
    frame->slot_OnAddItem(ToolId::LinesAngle);
    click(axis.pointAt(0.4));
    click(plan->endsOf(ruler).pointAt(0.85));
    frame->slot_OnAddItem(ToolId::Line);
    drag({ 70, -60 }, { 110, 40 });
    frame->slot_OnAddItem(ToolId::Angle);
    click({ -80, -20 });
    int derived = 0;
    for (IItemQGraphics *e : plan->elements())
        derived += e->dependsOnOthers() && std::isfinite(e->shownAngle()) ? 1 : 0;
    return plan->elements().size() == 6 && derived == 2;
}

// A plan of `count` elements on `image`: the block above again and again on
// a grid over the image, each copy's inputs its own copy's elements.
int makeBigPlan(const QString &image, int count, const QString &planPath)
{
    MainGuide *window = programWindow(image);
    auto *frame = window->findChild<OpertaionFrame *>();
    if (!drawBlock(frame)) {
        std::fprintf(stderr, "the block of every kind was not drawn\n");
        return 1;
    }
    PlanDocument block;
    if (PlanFile::read(frame->planFiles()->planFileBytes(planPath), &block) != PlanFile::Read)
        return 1;
    PlanDocument plan = block;
    plan.elements.clear();
    const int size = block.elements.size();
    const double step = 100;
    const QSize area = block.image.size;
    const int columns = qMax(1, int((area.width() - step) / step));
    for (int copy = 0; plan.elements.size() < count; ++copy) {
        const QPointF shift((copy % columns) * step - (columns - 1) * step / 2,
                            (copy / columns) * step - area.height() / 2 + step);
        for (PlanDocument::Element e : qAsConst(block.elements)) {
            if (plan.elements.size() == count)
                break;
            auto move = [&](ElementState &s) {
                s.pos += shift;
                for (QPointF &m : s.marks)
                    m += shift;
            };
            move(e.state);
            for (ElementState &c : e.circles)
                move(c);
            if (!e.state.inputs.isEmpty()) {
                e.state.firstPick += shift;
                e.state.pick += shift;
                e.state.hinge += shift;
                e.state.cutStart += shift;
                for (quint64 &input : e.state.inputs)
                    if (input > 0)
                        input += quint64(copy * size);
            }
            plan.elements << e;
        }
    }
    QSaveFile out(planPath);
    out.open(QIODevice::WriteOnly);
    out.write(PlanFile::write(plan));
    const bool written = out.commit();
    delete window;
    return written ? 0 : 1;
}

// B16: the plan at `planPath` (`count` elements) opened to the painted main
// window, then "清除" to the painted window, then its undo; one sample each.
// With `more`: one line drawn beside them, deleted, and the plan saved.
int bigPlanProbe(const QString &planPath, int count, bool more)
{
    DarkStyle::initResources();
    QApplication::setStyle(new DarkStyle);
    auto *window = new MainGuide;
    window->resize(kView);
    window->show();
    QApplication::processEvents();
    auto *frame = window->findChild<OpertaionFrame *>();
    QFile file(planPath);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = file.readAll();
    std::printf("base %lld\n", statusKb("VmRSS:"));
    MeasureClock clock;
    clock.start();
    const bool opened = frame->planFiles()->openPlan(bytes, planPath);
    // What the event loop owes the window (the record's layout, the texts'
    // placement) is part of opening it.
    QApplication::processEvents();
    window->repaint();
    double ms = clock.nsecsElapsed() / 1e6;
    report(opened && frame->plan()->elements().size() == count ? ms : -1);
    QApplication::processEvents();
    if (more) {
        ElementsGraphicsView *view = frame->view();
        QWidget *vp = view->viewport();
        frame->slot_OnAddItem(ToolId::Line);
        const QPoint a = view->mapFromScene(QPointF(-30, -30)), b = view->mapFromScene(QPointF(30, 10));
        clock.start();
        mouse(vp, QEvent::MouseButtonPress, a, Qt::LeftButton);
        mouse(vp, QEvent::MouseMove, b, Qt::LeftButton);
        mouse(vp, QEvent::MouseButtonRelease, b, Qt::NoButton);
        window->repaint();
        ms = clock.nsecsElapsed() / 1e6;
        report(frame->plan()->elements().size() == count + 1 ? ms : -1);
        QApplication::processEvents();
        clock.start();
        frame->slot_OnDeleteItem(frame->plan()->elements().last());
        window->repaint();
        ms = clock.nsecsElapsed() / 1e6;
        report(frame->plan()->elements().size() == count ? ms : -1);
        QApplication::processEvents();
        clock.start();
        const bool saved = frame->planFiles()->savePlanTo(planPath + ".saved");
        ms = clock.nsecsElapsed() / 1e6;
        report(saved ? ms : -1);
        QFile::remove(planPath + ".saved");
    }
    clock.start();
    window->findChild<QPushButton *>("m_btnClear_MenuBar")->click();
    QApplication::processEvents();
    window->repaint();
    ms = clock.nsecsElapsed() / 1e6;
    report(frame->plan()->elements().isEmpty() ? ms : -1);
    clock.start();
    frame->undo();
    QApplication::processEvents();
    window->repaint();
    ms = clock.nsecsElapsed() / 1e6;
    report(frame->plan()->elements().size() == count ? ms : -1);
    delete window;
    return 0;
}

int runProbe(const QString &probe, const QStringList &args)
{
    const QString file = args.value(0);
    if (probe == "open-program") {
        OpertaionFrame *frame = programFrame();
        const qint64 before = statusKb("VmRSS:");
        const double ms = openThroughProgram(frame, file);
        std::printf("base %lld\n", before);
        report(ms);
        return 0;
    }
    if (probe == "dialog-only") {
        // The same file dialog call as the open slot's, from the same frame,
        // answered the same way: what the dialog itself costs once answered.
        OpertaionFrame *frame = programFrame();
        MeasureClock clock;
        QTimer answer;
        answerNextDialog(&answer, file, &clock);
        const QString chosen = QFileDialog::getOpenFileName(frame, QObject::tr("选择医学影像"), QStringLiteral("."),
                                                            QObject::tr("医学影像 (*.jpg *.jpeg *.png *.dcm *.dicom);;影像文件 files(*.jpg);;影像文件 files(*.png);;所有文件 (*)"));
        report(chosen == file ? clock.nsecsElapsed() / 1e6 : -1);
        return 0;
    }
    if (probe == "load-program") {
        // The program's loader and display window without the file dialog.
        MeasureClock clock;
        clock.start();
        QImage image;
        ImageLoader::load(file, &image);
        const QImage shown = DisplayWindow::defaultFor(image).apply(image);
        report(shown.isNull() ? -1 : clock.nsecsElapsed() / 1e6);
        return 0;
    }
    if (probe == "window-step")
        return windowProbe(file, args.value(1).toInt());
    if (probe == "window-bare")
        return windowBare(file, args.value(1).toInt());
    if (probe == "open-bare-dicom") {
        // The floor for a DICOM file: GDCM's own read and decode of it, the
        // pixels as a 16-bit picture, one paint of them in a bare view.
        QGraphicsScene scene;
        QGraphicsView *view = bareView(&scene);
        const qint64 before = statusKb("VmRSS:");
        MeasureClock clock;
        clock.start();
        gdcm::ImageReader reader;
        reader.SetFileName(QFile::encodeName(file).constData());
        if (!reader.Read()) {
            report(-1);
            return 0;
        }
        const gdcm::Image &dicom = reader.GetImage();
        const int w = int(dicom.GetDimension(0)), h = int(dicom.GetDimension(1));
        QImage image(w, h, QImage::Format_Grayscale16);
        std::vector<char> buffer(dicom.GetBufferLength());
        if (!dicom.GetBuffer(buffer.data()) || buffer.size() < std::size_t(w) * h * 2) {
            report(-1);
            return 0;
        }
        for (int y = 0; y < h; ++y)
            std::memcpy(image.scanLine(y), buffer.data() + std::size_t(y) * w * 2, std::size_t(w) * 2);
        paintBare(&scene, view, std::move(image));
        const double ms = clock.nsecsElapsed() / 1e6;
        std::printf("base %lld\n", before);
        report(ms);
        return 0;
    }
    if (probe == "open-bare" || probe == "decode-only") {
        QGraphicsScene scene;
        QGraphicsView *view = probe == "open-bare" ? bareView(&scene) : nullptr;
        const qint64 before = statusKb("VmRSS:");
        MeasureClock clock;
        clock.start();
        QImageReader reader(file);
        QImage image = reader.read();
        if (view)
            paintBare(&scene, view, std::move(image));
        const double ms = clock.nsecsElapsed() / 1e6;
        std::printf("base %lld\n", before);
        report(ms);
        return 0;
    }
    if (probe == "drag")
        return dragProbe(file, args.value(1).toDouble(), args.value(2), args.value(3).toInt(), false);
    if (probe == "drag-panel")
        return dragProbe(file, args.value(1).toDouble(), args.value(2), args.value(3).toInt(), true);
    if (probe == "drag-planned" || probe == "drag-unplanned")
        return plannedDragProbe(file, probe == "drag-planned", args.value(1).toInt());
    if (probe == "drag-simulated" || probe == "drag-unsimulated")
        return simulatedDragProbe(file, probe == "drag-simulated", args.value(1).toInt());
    if (probe == "copy-plan" || probe == "copy-bare")
        return copyProbe(file, probe == "copy-bare", args.value(1).toInt());
    if (probe == "release")
        return releaseProbe(file, args.value(1).toInt());
    if (probe == "plan-save" || probe == "plan-open")
        return planFileProbe(file, args.value(1), probe == "plan-open", args.value(2).toInt());
    if (probe == "plan-save-bare" || probe == "plan-open-bare")
        return planFileBare(file, args.value(1), probe == "plan-open-bare", args.value(2).toInt());
    if (probe == "plan-undo-clear" || probe == "plan-draw")
        return planProbe(file, probe == "plan-undo-clear");
    if (probe == "plan-make")
        return makeBigPlan(file, args.value(1).toInt(), args.value(2));
    if (probe == "plan-big-open" || probe == "plan-big-edit")
        return bigPlanProbe(file, args.value(1).toInt(), probe == "plan-big-edit");
    if (probe == "hover")
        return hoverProbe(file, args.value(1).toDouble(), args.value(2).toInt());
    if (probe == "repaint-bare")
        return bareRepaint(file, args.value(1).toDouble(), args.value(2).toInt());
    if (probe.startsWith("startup-")) {
        // Start-up as the entry point does it, to the first painted frame.
        MeasureClock clock;
        clock.start();
        QWidget *window = nullptr;
        if (probe == "startup-program") {
            Application::installLocaleCodec();
            window = Application::createMainWindow();
        } else if (probe == "startup-bare-text") {
            // The floor for any window with text: the same minimal window
            // with one line in the program's font, which loads the font
            // configuration and a CJK font as the program must.
            window = new QWidget;
            QFont font = QApplication::font();
            font.setFamily(QStringLiteral("微软雅黑"));
            font.setPointSize(12);
            auto *label = new QLabel(QStringLiteral("就绪..."), window);
            label->setFont(font);
        } else {
            window = new QWidget;
        }
        window->showMaximized();
        window->repaint();
        report(clock.nsecsElapsed() / 1e6);
        delete window;
        return 0;
    }
    std::fprintf(stderr, "unknown probe %s\n", qPrintable(probe));
    return 2;
}

int run(const QString &probe, const QStringList &args)
{
    const int code = runProbe(probe, args);
    return code != 0 ? code : g_reportedFailure ? 1 : 0;
}

} // namespace BenchProbes
