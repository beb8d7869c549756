#include <QtTest>
#include <QFrame>
#include <QScreen>
#include <QScrollBar>
#include <QGraphicsScene>
#include <QGraphicsRectItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QMimeData>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include "app/application.h"
#include "app/darkstyle.h"
#include "app/logoprefetch.h"
#include "app/mainguide.h"
#include "app/menubarframe.h"
#include "operation/opertaionframe.h"
#include "operation/toolkinds.h"
#include "plan/planfiles.h"
#include "imaging/displaywindow.h"
#include "plan/plan.h"
#include "panels/historyframe.h"
#include "canvas/backimageqgraphics.h"
#include "canvas/elementsgraphicsview.h"
#include "items/angleitem.h"
#include "support/testsupport.h"

class tst_MainGuide : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void formLayout();
    void titleAndFlags();
    void statusLineFollowsTips_data();
    void statusLineFollowsTips();
    void toolsThroughMenuBar();
    void everyKeyChoosesItsTool_data();
    void everyKeyChoosesItsTool();
    void maximizeButtonAlwaysMaximizes();
    void closeButtonCloses();
    void viewportPaintsAloneWithTheSamePixels();
    void logoWithAndWithoutPrefetch_data();
    void logoWithAndWithoutPrefetch();
    void droppedFiles_data();
    void droppedFiles();
    void specialFilesRefusedAtOnce_data();
    void specialFilesRefusedAtOnce();
    void fitWholeImage_data();
    void fitWholeImage();
    void opensWholeOnlyWhenLarger_data();
    void opensWholeOnlyWhenLarger();
    void wheelFloorAfterFit();
    void keysInAnEditorStayThere();
    void panCreatesNothing_data();
    void panCreatesNothing();
    void spaceAfterAButtonClick();
    void keyRRestoresTheWindow();
    void zoomKeys_data();
    void zoomKeys();
    void centredHowEverOpened_data();
    void centredHowEverOpened();
    void clearedCanvasHasNoScrollBars();
    void qtDialogsSpeakChinese();
    void newAngleArmsOnScreen_data();
    void newAngleArmsOnScreen();

private:
    // Drops `paths` on the canvas, as the window system delivers a drop.
    void dropPaths(const QStringList &paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        ElementsGraphicsView *view = window->findChild<OpertaionFrame *>()->view();
        const QPoint at = view->mapTo(window, view->rect().center());
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &drop);
    }
    // Opens the image through the open button and its file dialog.
    void openThroughDialog(const QString &path)
    {
        TestSupport::answerNextFileDialog(path);
        QTest::mouseClick(child<QPushButton>("m_btnOpen_MenuBar"), Qt::LeftButton);
        QVERIFY(TestSupport::takePendingAnswer());
    }
    template<typename T> T *child(const char *name) const
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }

    // Where the image's middle is on the canvas, from the canvas's middle,
    // in screen pixels.
    QPointF offCentre() const
    {
        // mapFromScene() gives the scene rectangle in viewport pixels with the current zoom and
        // scroll applied, so the difference is (0, 0) for a centred image at any zoom.
        auto *operation = window->findChild<OpertaionFrame *>();
        ElementsGraphicsView *view = operation->view();
        const QRectF shown = view->mapFromScene(operation->plan()->scene()->sceneRect()).boundingRect();
        return shown.center() - QRectF(view->viewport()->rect()).center();
    }

    // Written once by initTestCase() and then shared; the folder goes with the test object. Tests
    // may add files of their own to it.
    QTemporaryDir dir;
    // Belongs to the running test. A test that deletes it must set it to null or to a new window,
    // because cleanup() deletes whatever it points to.
    MainGuide *window = nullptr;
};

void tst_MainGuide::initTestCase()
{
    QApplication::setStyle(new DarkStyle);
    // The canvas is about 740 x 634 pixels in a 1280 x 800 window. The 200 x 100 image fits into
    // it at 1:1, while the two long ones exceed it on both axes and so need scrolling or fitting.
    QVERIFY(TestSupport::writeImage(dir.filePath("image.png"), 200, 100));
    QVERIFY(TestSupport::writeImage(dir.filePath("long2000x6000.png"), 2000, 6000));
    QVERIFY(TestSupport::writeImage(dir.filePath("ct128.png"), 128, 128));
    QVERIFY(TestSupport::writeImage(dir.filePath("long1200x6000.png"), 1200, 6000));
}

void tst_MainGuide::init()
{
    window = new MainGuide(nullptr);
    // formLayout() counts on this very size, both in the 800 it subtracts from and in the 1280 the
    // menu bar must stay under.
    window->resize(1280, 800);
    window->show();
    // Layouts get their final geometry and grabs get real pixels once the window is exposed. If it
    // fails here, the test function itself is skipped.
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void tst_MainGuide::cleanup()
{
    // Null is fine here, as after a test that has already deleted its window.
    delete window;
}

void tst_MainGuide::formLayout()
{
    QCOMPARE(window->objectName(), QString("MainGuide"));
    // A width or height of -1 means that this side follows the layout and is not checked.
    struct Fixed { const char *name; int width; int height; };
    const Fixed fixed[] = {
        { "m_qfTittle_MainGuide", -1, 38 }, { "m_qfMenu_MainGuide", -1, 96 },
        { "m_qfHistory_MainGuide", 220, -1 }, { "m_qfProperty_MainGuide", 320, -1 },
        { "m_qfStatus_MainGuide", -1, 32 }, { "m_qlTittleIcon_MainGuide", 32, 32 },
        { "m_btnMin_MainGuide", -1, 36 }, { "m_btnMax_MainGuide", -1, 36 }, { "m_btnClose_MainGuide", -1, 36 },
        { "m_qlStatus_MainGuide", -1, 30 },
    };
    for (const Fixed &f : fixed) {
        QWidget *w = child<QWidget>(f.name);
        QVERIFY2(w, f.name);
        if (f.width >= 0)
            QCOMPARE(w->width(), f.width);
        if (f.height >= 0)
            QCOMPARE(w->height(), f.height);
    }
    // The operation frame fills its host; the canvas takes the rest of the height.
    auto *host = child<QFrame>("m_qfOperation_MainGuide");
    auto *operation = window->findChild<OpertaionFrame *>();
    QVERIFY(operation);
    QCOMPARE(operation->parentWidget(), host);
    QCOMPARE(operation->geometry(), host->rect());
    const QRect working = child<QFrame>("m_qfOperate_MainGuide")->contentsRect();
    // The canvas gets what the two side panels leave: the history at 220 and the properties at 320
    // take 540 of the working width.
    QCOMPARE(host->width(), working.width() - 220 - 320);
    QCOMPARE(host->height(), working.height());
    // Title, menu and status bars have fixed heights, so 800 - 38 - 96 - 32 = 634 pixels remain
    // for the working area.
    QCOMPARE(child<QFrame>("m_qfOperate_MainGuide")->height(), 800 - 38 - 96 - 32);
    // The menu bar keeps its width at the left of its host.
    auto *menu = window->findChild<MenuBarFrame *>();
    QVERIFY(menu);
    QCOMPARE(menu->parentWidget(), child<QFrame>("m_qfMenu_MainGuide"));
    QCOMPARE(menu->x(), 0);
    QVERIFY(menu->width() < 1280);

    // These dynamic properties are plain names to the compiler; a style sheet selects by them, so
    // a misspelt one would change the look without an error.
    for (const char *name : { "m_qfHistory_MainGuide", "m_qfOperation_MainGuide", "m_qfProperty_MainGuide" })
        QCOMPARE(child<QFrame>(name)->property("IsNoBorder").toBool(), true);
    QCOMPARE(child<QFrame>("m_qfMenu_MainGuide")->property("Is1stMenu").toBool(), true);
    QCOMPARE(child<QPushButton>("m_btnClose_MainGuide")->property("IsCloseButton").toBool(), true);
    QCOMPARE(child<QPushButton>("m_btnMax_MainGuide")->property("IsMaxButton").toBool(), true);
    QCOMPARE(child<QPushButton>("m_btnMin_MainGuide")->property("IsMinButton").toBool(), true);
    QVERIFY(child<QLabel>("m_qlCurPosInfo_MainGuide")->text().isEmpty());
}

void tst_MainGuide::titleAndFlags()
{
    QCOMPARE(window->windowTitle(), QString("  Calivern"));
    QCOMPARE(child<QLabel>("m_qlTittle_MainGuide")->text(), QString("  Calivern"));
    const QPixmap logo = child<QLabel>("m_qlTittleIcon_MainGuide")->pixmap(Qt::ReturnByValue);
    QVERIFY(!logo.isNull());
    // The label must hold a picture already scaled to its own 32 x 32 pixels, not the full logo.
    QCOMPARE(logo.size(), QSize(32, 32));
    QVERIFY(!window->windowIcon().isNull());
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags & Qt::FramelessWindowHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    auto *status = child<QLabel>("m_qlStatus_MainGuide");
    QCOMPARE(status->text(), QString("就绪..."));
    QCOMPARE(status->property("IsCorrect").toBool(), true);
}

void tst_MainGuide::statusLineFollowsTips_data()
{
    // Level 0 is a refusal and any other level a confirmation, which is also how the test maps it
    // to "IsCorrect".
    QTest::addColumn<int>("level");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("refusal") << 0 << QColor(0xFF, 0x46, 0x00);
    QTest::newRow("confirmation") << 1 << QColor(0x1C, 0xD6, 0x6C);
}

void tst_MainGuide::statusLineFollowsTips()
{
    QFETCH(int, level);
    QFETCH(QColor, colour);
    auto *operation = window->findChild<OpertaionFrame *>();
    auto *status = child<QLabel>("m_qlStatus_MainGuide");
    // Go through the other colour first, so the change itself is checked.
    Q_EMIT operation->signal_OnTipChanged(level ? TipLevel::Warning : TipLevel::Done, QStringLiteral("xxxxxxxx"));
    Q_EMIT operation->signal_OnTipChanged(TipLevel(level), QStringLiteral("MMMMMMMM"));
    QCOMPARE(status->text(), QString("MMMMMMMM"));
    QCOMPARE(status->property("IsCorrect").toBool(), level != 0);
    QVERIFY2(TestSupport::widgetShows(status, colour, 40), "status text is not drawn in its level's colour");
}

void tst_MainGuide::toolsThroughMenuBar()
{
    auto *status = child<QLabel>("m_qlStatus_MainGuide");
    // No image is loaded yet, so the tool is refused with a tip in the refusal state.
    QTest::mouseClick(child<QPushButton>("m_btnLine_MenuBar"), Qt::LeftButton);
    QCOMPARE(status->text(), QString("请载入医学影像后再做操作！"));
    QCOMPARE(status->property("IsCorrect").toBool(), false);

    TestSupport::answerNextFileDialog(dir.filePath("image.png"));
    QTest::mouseClick(child<QPushButton>("m_btnOpen_MenuBar"), Qt::LeftButton);
    QCOMPARE(status->text(), QString("加载医学影像完成！"));
    QCOMPARE(status->property("IsCorrect").toBool(), true);

    const QList<QPair<const char *, QString>> tools = {
        { "m_btnLine_MenuBar", "单击拖拽添加辅助线！" },
        { "m_btnCircleLine_MenuBar", "单击后添加第一个顶点圆，双击圆内后确定！" },
        { "m_btnScaleLine_MenuBar", "单击拖拽添加比例尺！" },
        { "m_btnAngle_MenuBar", "单击后添加角度！" },
    };
    // The tools are clicked one after the other with nothing drawn between them, so each click
    // must also replace the tool that is still waiting and its tip.
    for (const auto &tool : tools) {
        QTest::mouseClick(child<QPushButton>(tool.first), Qt::LeftButton);
        QCOMPARE(status->text(), tool.second);
    }
    QTest::mouseClick(child<QPushButton>("m_btnClear_MenuBar"), Qt::LeftButton);
    QCOMPARE(status->text(), QString("清空数据操作完成！"));
}

void tst_MainGuide::everyKeyChoosesItsTool_data()
{
    QTest::addColumn<ToolId>("tool");
    QTest::addColumn<int>("modifiers");
    for (const ToolKind &kind : ToolKinds::all()) {
        QTest::newRow(qPrintable(QString("%1 %2").arg(QKeySequence(kind.key).toString(), kind.button))) << kind.id
                                                                                                       << 0;
        QTest::newRow(qPrintable(QString("keypad %1").arg(QKeySequence(kind.key).toString())))
            << kind.id << int(Qt::KeypadModifier);
    }
}

// A tool's key in the window chooses its tool exactly as its button does:
// the same tool, the same highlight, the same word in the status line.
void tst_MainGuide::everyKeyChoosesItsTool()
{
    QFETCH(ToolId, tool);
    QFETCH(int, modifiers);
    const ToolKind *kind = ToolKinds::of(tool);
    QVERIFY(kind);
    openThroughDialog(dir.filePath("image.png"));
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto *operation = window->findChild<OpertaionFrame *>();
    auto *status = child<QLabel>("m_qlStatus_MainGuide");
    auto *button = child<QPushButton>(kind->button);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(operation->activeTool(), tool);
    const QString clicked = status->text();
    QVERIFY(!clicked.isEmpty());
    QTest::keyClick(window, Qt::Key_Escape);
    QCOMPARE(operation->activeTool(), ToolId::None);
    QVERIFY(!button->property("IsSelected").toBool());

    QTest::keyClick(window, kind->key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(operation->activeTool(), tool);
    QCOMPARE(status->text(), clicked);
    for (const ToolKind &other : ToolKinds::all())
        QCOMPARE(child<QPushButton>(other.button)->property("IsSelected").toBool(), other.id == tool);
    // With Ctrl held the digit is no tool key (Ctrl+1 is the actual size).
    QTest::keyClick(window, Qt::Key_Escape);
    QTest::keyClick(window, kind->key, Qt::ControlModifier);
    QCOMPARE(operation->activeTool(), ToolId::None);
}

void tst_MainGuide::maximizeButtonAlwaysMaximizes()
{
    QTest::mouseClick(child<QPushButton>("m_btnMax_MainGuide"), Qt::LeftButton);
    QVERIFY(window->windowState() & Qt::WindowMaximized);
    // The second click is the point of the test: the button does not toggle back to the normal
    // size.
    QTest::mouseClick(child<QPushButton>("m_btnMax_MainGuide"), Qt::LeftButton);
    QVERIFY(window->windowState() & Qt::WindowMaximized);
}

void tst_MainGuide::closeButtonCloses()
{
    QTest::mouseClick(child<QPushButton>("m_btnClose_MainGuide"), Qt::LeftButton);
    // Closing leaves the object alive, so it can still be asked here and cleanup() can delete it
    // as usual.
    QVERIFY(!window->isVisible());
}


void tst_MainGuide::logoWithAndWithoutPrefetch_data()
{
    // The number picks the branch in the test: 0 starts no prefetch, 1 starts one before each
    // window, 2 has the first window made by Application, and 3 starts two before the first
    // window.
    QTest::addColumn<int>("way");
    QTest::newRow("decoded by the window") << 0;
    QTest::newRow("prefetched on a worker") << 1;
    QTest::newRow("made by the start-up path") << 2;
    QTest::newRow("prefetch started twice") << 3;
}

// The icons are the same pictures whichever thread decoded the logo, and a
// prefetch serves exactly one window: the next one decodes for itself.
void tst_MainGuide::logoWithAndWithoutPrefetch()
{
    QFETCH(int, way);
    // The start-up path sets the application style; no window may outlive
    // the style it was polished with.
    delete window;
    window = nullptr;
    // Images are compared pixel by pixel in one common format, so both sides are converted; a
    // difference in format alone would make equal pictures unequal.
    const QImage expected = QImage(":/darkstyle/logo.png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVERIFY(!expected.isNull());
    // Nearest-pixel scaling gives the same result each time, so the title icon can be compared
    // exactly.
    const QImage expectedTitle =
        QPixmap::fromImage(expected).scaled(32, 32, Qt::KeepAspectRatio, Qt::FastTransformation).toImage();

    // The second round shows what a used-up prefetch leaves behind. In row 3 two starts come
    // before the first window and none before the second, which must still get the full logo.
    for (int round = 0; round < 2; ++round) {
        // The second window prefetches again only in the "prefetched" row.
        const int starts = way == 1 ? 1 : (way == 3 && round == 0 ? 2 : 0);
        MainGuide *made = nullptr;
        if (way == 2 && round == 0) {
            made = Application::createMainWindow();
        } else {
            for (int i = 0; i < starts; ++i)
                LogoPrefetch::start();
            made = new MainGuide(nullptr);
        }
        const QPixmap title = made->findChild<QLabel *>("m_qlTittleIcon_MainGuide")->pixmap(Qt::ReturnByValue);
        QCOMPARE(title.toImage().convertToFormat(expectedTitle.format()), expectedTitle);
        const QIcon icon = made->windowIcon();
        // One size only, the logo's own: the window icon holds the undivided picture and leaves
        // the scaling to whoever shows it.
        QCOMPARE(icon.availableSizes(), QList<QSize>{ QSize(1072, 1072) });
        QCOMPARE(icon.pixmap(QSize(1072, 1072)).toImage().convertToFormat(expected.format()), expected);
        delete made;
    }
    // Nothing is left pending for a later window.
    QCOMPARE(LogoPrefetch::take().convertToFormat(expected.format()), expected);
}

namespace {
// Counts the paint events that reach the watched widgets.
class PaintCounter : public QObject
{
public:
    QSet<QObject *> watched;
    int count = 0;
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched.contains(object))
            ++count;
        return false;
    }
};
} // namespace

// The view's viewport paints its own style-sheet background, so a repaint of
// the canvas does not repaint the window, the frames and the view beneath
// it; and the screen shows the same pixels as when Qt paints them all.
void tst_MainGuide::viewportPaintsAloneWithTheSamePixels()
{
    window->resize(1000, 700);
    auto *frame = window->findChild<OpertaionFrame *>();
    QVERIFY(frame);
    ElementsGraphicsView *view = frame->view();
    QWidget *port = view->viewport();
    QVERIFY(port->testAttribute(Qt::WA_OpaquePaintEvent));
    // Something of the scene, partly under the large hint.
    frame->plan()->scene()->addRect(-150, -40, 300, 80, QPen(Qt::green, 3), QBrush(QColor(200, 30, 30)));
    QApplication::processEvents();

    // Repaints the whole window first, then takes what is really on screen. A QWidget::grab()
    // would render the widgets afresh and could not show how they were composed.
    auto shot = [&] {
        window->repaint();
        QApplication::processEvents();
        return window->screen()->grabWindow(window->winId()).toImage();
    };
    const QImage opaque = shot();

    PaintCounter counter;
    counter.watched = { window, frame, view, window->findChild<QFrame *>("m_qfOperation_MainGuide") };
    qApp->installEventFilter(&counter);
    // repaint() paints before it returns, so the count is complete on the next line. The viewport
    // itself is not watched; just the widgets beneath it are.
    port->repaint();
    QCOMPARE(counter.count, 0);

    // As Qt paints it by itself: the ancestors first, then the viewport.
    port->setAttribute(Qt::WA_OpaquePaintEvent, false);
    const QImage byQt = shot();
    // The shot above repainted the whole window and was counted too, so the counter starts again.
    // The count above zero then proves that the filter does see ancestor paints, which gives the
    // earlier zero its meaning.
    counter.count = 0;
    port->repaint();
    QVERIFY(counter.count > 0);
    qApp->removeEventFilter(&counter);
    port->setAttribute(Qt::WA_OpaquePaintEvent, true);

    QCOMPARE(opaque.size(), byQt.size());
    QVERIFY(opaque == byQt);
    // The picture is not empty: the style sheet's background and the item.
    const QPoint centre = port->mapTo(window, port->rect().center());
    // The centre lies inside the red rectangle and (5, 5) well outside it, where the background
    // has to show.
    QCOMPARE(QColor(opaque.pixel(centre)), QColor(200, 30, 30));
    QCOMPARE(QColor(opaque.pixel(port->mapTo(window, QPoint(5, 5)))), QColor(45, 48, 52));

    // An opaque viewport scrolls by moving what is on screen and painting
    // only the uncovered strip; the result is what a full repaint gives.
    QGraphicsScene *scene = frame->plan()->scene();
    // The twelve ellipses run diagonally from (-2400, -1800) to (2000, 1500). That stretches the
    // scene far beyond the canvas on both axes, so that there is room to scroll and something to
    // see on the way.
    for (int i = 0; i < 12; ++i)
        scene->addEllipse(-2400 + i * 400, -1800 + i * 300, 90, 60, QPen(Qt::yellow, 2), QBrush(QColor(20, 90, 200)));
    QApplication::processEvents();
    // Unlike shot() it forces no repaint, so it catches the picture just as scrolling left it.
    auto grabScreen = [&] {
        QApplication::processEvents();
        return window->screen()->grabWindow(window->winId()).toImage();
    };
    QVERIFY(view->horizontalScrollBar()->maximum() > 1000 && view->verticalScrollBar()->maximum() > 1000);
    // One step sideways, one upwards and one on both axes, so that uncovered strips appear along
    // different edges.
    for (const QPoint &step : { QPoint(137, 0), QPoint(0, -91), QPoint(-260, 45) }) {
        const QImage before = grabScreen();
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value() + step.x());
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + step.y());
        const QImage scrolled = grabScreen();
        // Were the scroll bars at their limit, nothing would move and the comparison below would
        // prove nothing.
        QVERIFY(scrolled != before);
        window->repaint();
        QVERIFY2(scrolled == grabScreen(), qPrintable(QString("after scrolling by %1, %2").arg(step.x()).arg(step.y())));
    }
}

void tst_MainGuide::droppedFiles_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("loadedBefore");
    QTest::addColumn<QString>("tip");
    QVERIFY(QDir(dir.path()).mkpath("folder"));
    QFile text(dir.filePath("notes.png"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    const QString opened("加载医学影像完成！");
    const QString unreadable("影像文件无法读取，请重新选择！");
    QTest::newRow("one image") << QStringList("image.png") << false << opened;
    QTest::newRow("while an image is loaded") << QStringList("image.png") << true << "当前有设计数据，请清除数据后操作！";
    QTest::newRow("two files") << QStringList({ "image.png", "image.png" }) << false << unreadable;
    QTest::newRow("a folder") << QStringList("folder") << false << QString("不是普通文件，未打开！");
    QTest::newRow("a file that is no image") << QStringList("notes.png") << false << unreadable;
}

// A file dropped anywhere on the window, the canvas too, opens as if chosen
// in the file dialog, and is refused the same ways.
void tst_MainGuide::droppedFiles()
{
    QFETCH(QStringList, names);
    QFETCH(bool, loadedBefore);
    QFETCH(QString, tip);
    auto *operation = window->findChild<OpertaionFrame *>();
    if (loadedBefore) {
        TestSupport::answerNextFileDialog(dir.filePath("image.png"));
        QTest::mouseClick(child<QPushButton>("m_btnOpen_MenuBar"), Qt::LeftButton);
        QVERIFY(TestSupport::takePendingAnswer());
    }
    const QString pathBefore = operation->imagePath();
    // Qt hands a drag to the first widget under it that takes drops.
    ElementsGraphicsView *view = operation->view();
    QWidget *target = window->childAt(view->mapTo(window, view->rect().center()));
    while (target && !target->isWindow() && !target->acceptDrops())
        target = target->parentWidget();
    QCOMPARE(target, static_cast<QWidget *>(window));

    QStringList paths;
    for (const QString &name : names)
        paths << dir.filePath(name);
    QSignalSpy infos(operation, &OpertaionFrame::signal_OnShowImportantInfo);
    dropPaths(paths);
    auto *status = child<QLabel>("m_qlStatus_MainGuide");
    QCOMPARE(status->text(), tip);
    QCOMPARE(infos.count(), loadedBefore ? 1 : 0);
    if (tip == "加载医学影像完成！")
        QCOMPARE(operation->imagePath(), dir.filePath("image.png"));
    else
        QCOMPARE(operation->imagePath(), pathBefore);
    // The information window goes with the next test's window.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != window && w->isVisible())
            w->hide();
}

namespace {
// Puts something that is not a regular file at `path`: a named pipe, a
// socket, a folder, or a symlink to a device. False when this system cannot.
bool makeSpecial(const QString &kind, const QString &path)
{
    if (kind == "folder")
        return QDir().mkpath(path);
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    if (kind == "named pipe")
        return ::mkfifo(name.constData(), 0600) == 0;
    if (kind == "socket") {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        if (size_t(name.size()) >= sizeof address.sun_path)
            return false;
        qstrcpy(address.sun_path, name.constData());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        if (fd >= 0)
            ::close(fd);
        return bound;
    }
    if (kind == "/dev/zero" || kind == "/dev/urandom")
        return QFile::link(kind, path);
#endif
    return false;
}
} // namespace

void tst_MainGuide::specialFilesRefusedAtOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("entry");
    for (const char *kind : { "named pipe", "/dev/zero", "/dev/urandom", "socket", "folder" })
        for (const char *entry : { "argument", "drop", "dialog", "plan's image" }) {
            // The file dialog opens a folder rather than choose it.
            if (qstrcmp(kind, "folder") != 0 || qstrcmp(entry, "dialog") != 0)
                QTest::addRow("%s by %s", kind, entry) << QString(kind) << QString(entry);
        }
}

// A named pipe would block the open before the window paints, a device be
// read without end: each is refused by its name alone, however it comes,
// and nothing opens. A hang here is the fault (ctest's timeout ends it).
void tst_MainGuide::specialFilesRefusedAtOnce()
{
    QFETCH(QString, kind);
    QFETCH(QString, entry);
    QTemporaryDir here;
    QVERIFY(here.isValid());
    // Named .png, as a file a user would open.
    const QString path = here.filePath("x.png");
    QString planPath;
    if (entry == "plan's image") {
        // A plan made on a real image, whose image is then replaced.
        planPath = here.filePath("x.calivern");
        QVERIFY(TestSupport::writeImage(path, 40, 30));
        {
            OpertaionFrame maker;
            maker.openImageFile(path);
            QCOMPARE(maker.imagePath(), path);
            QFile plan(planPath);
            QVERIFY(plan.open(QIODevice::WriteOnly));
            plan.write(maker.planFiles()->planFileBytes(planPath));
        }
        QVERIFY(QFile::remove(path));
    }
    if (!makeSpecial(kind, path))
        QSKIP("this system cannot make one");

    auto *operation = window->findChild<OpertaionFrame *>();
    QSignalSpy tips(operation, &OpertaionFrame::signal_OnTipChanged);
    if (entry == "argument") {
        window->openImageFile(path); // as `calivern PATH` does
    } else if (entry == "drop") {
        dropPaths({ path });
    } else if (entry == "dialog") {
        openThroughDialog(path);
    } else {
        // No dialog may ask for the image: the refusal is at once.
        bool asked = false;
        operation->planFiles()->setImageLocator([&asked](const QString &, const QString &) {
            asked = true;
            return QString();
        });
        openThroughDialog(planPath);
        QVERIFY(!asked);
    }
    QCOMPARE(tips.count(), 1);
    QCOMPARE(tips.at(0).at(0).toInt(), 0);
    QCOMPARE(tips.at(0).at(1).toString(), QString("不是普通文件，未打开！"));
    QCOMPARE(child<QLabel>("m_qlStatus_MainGuide")->text(), QString("不是普通文件，未打开！"));
    QVERIFY(operation->imagePath().isEmpty());
    QVERIFY(operation->plan()->scene()->items().isEmpty());
    // The window goes on: a real image opens next.
    openThroughDialog(dir.filePath("image.png"));
    QCOMPARE(operation->imagePath(), dir.filePath("image.png"));
}

namespace {
// One notch of a usual wheel is 120 units. The event is sent straight to the viewport and handled
// before the call returns, so the zoom can be read right afterwards.
void ctrlWheel(QWidget *viewport, bool up)
{
    const QPoint at = viewport->rect().center();
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, up ? 120 : -120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
}
} // namespace

void tst_MainGuide::fitWholeImage_data()
{
    QTest::addColumn<QSize>("size");
    // This image is limited by the canvas width and the next by its height, so both axes of the
    // fit are exercised. Their scales come to about 0.09 and 0.1.
    QTest::newRow("wide, 8192 x 2048") << QSize(8192, 2048);
    QTest::newRow("a long leg, 2000 x 6000") << QSize(2000, 6000);
}

// F shows the whole image, centred and touching the canvas on one axis;
// Ctrl+1 goes back to 1:1 and Ctrl+0 fits again.
void tst_MainGuide::fitWholeImage()
{
    QFETCH(QSize, size);
    const QString path = dir.filePath(QString("long%1x%2.png").arg(size.width()).arg(size.height()));
    if (!QFile::exists(path))
        QVERIFY(TestSupport::writeImage(path, size.width(), size.height()));
    openThroughDialog(path);
    auto *operation = window->findChild<OpertaionFrame *>();
    ElementsGraphicsView *view = operation->view();
    auto fitted = [&] {
        QApplication::processEvents();
        const QRect port = view->viewport()->rect();
        const QRect shown = view->mapFromScene(operation->plan()->scene()->sceneRect()).boundingRect();
        return port.adjusted(-1, -1, 1, 1).contains(shown)
            && (std::abs(shown.width() - port.width()) <= 2 || std::abs(shown.height() - port.height()) <= 2);
    };
    // Larger than the canvas, it opens whole, as F shows it.
    QVERIFY(fitted());
    const double opened = view->zoomScale();
    QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
    QVERIFY(!fitted());
    QTest::keyClick(window, Qt::Key_F);
    QVERIFY(fitted());
    QCOMPARE(view->zoomScale(), opened);
    QVERIFY(view->zoomScale() < 0.5);
    QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(view->zoomScale(), 1.0);
    QCOMPARE(view->transform().m11(), 1.0);
    QVERIFY(!fitted());
    QTest::keyClick(window, Qt::Key_0, Qt::ControlModifier);
    QVERIFY(fitted());
    // A step in and out about the middle of the canvas.
    const double atFit = view->zoomScale();
    QTest::keyClick(window, Qt::Key_Equal, Qt::ControlModifier);
    QVERIFY(view->zoomScale() > atFit);
    QTest::keyClick(window, Qt::Key_Minus, Qt::ControlModifier);
    QVERIFY(std::fabs(view->zoomScale() - atFit) < 1e-9 * atFit);
}

void tst_MainGuide::opensWholeOnlyWhenLarger_data()
{
    // The image's size against the canvas's (without scroll bars), in pixels.
    QTest::addColumn<QSize>("more");
    QTest::addColumn<bool>("fitted");
    QTest::newRow("as large as the canvas") << QSize(0, 0) << false;
    QTest::newRow("a pixel wider") << QSize(1, 0) << true;
    QTest::newRow("a pixel taller") << QSize(0, 1) << true;
    QTest::newRow("much smaller") << QSize(-400, -300) << false;
    QTest::newRow("twice as wide") << QSize(-1, -2) << true;
}

// An image larger than the canvas on either axis opens whole, as F shows it;
// one that fits opens 1:1. Centred either way.
void tst_MainGuide::opensWholeOnlyWhenLarger()
{
    QFETCH(QSize, more);
    QFETCH(bool, fitted);
    ElementsGraphicsView *view = window->findChild<OpertaionFrame *>()->view();
    const QSize canvas = view->maximumViewportSize();
    // (-1, -2): twice the canvas's width, half its height.
    const QSize size = more == QSize(-1, -2) ? QSize(2 * canvas.width(), canvas.height() / 2) : canvas + more;
    const QString path = dir.filePath(QString("open%1x%2.png").arg(size.width()).arg(size.height()));
    QVERIFY(TestSupport::writeImage(path, size.width(), size.height()));
    openThroughDialog(path);
    QApplication::processEvents();
    // Where the image lies on the canvas, in viewport pixels.
    const QRectF image = window->findChild<OpertaionFrame *>()->plan()->scene()->sceneRect();
    const QRectF shown = view->mapFromScene(image).boundingRect();
    const QRectF port = view->viewport()->rect();
    if (fitted) {
        const double expected
            = std::min(double(canvas.width()) / size.width(), double(canvas.height()) / size.height());
        QVERIFY(std::fabs(view->zoomScale() - expected) < 1e-12);
        QVERIFY(port.adjusted(-1, -1, 1, 1).contains(shown));
        QVERIFY(std::fabs(shown.width() - port.width()) <= 2 || std::fabs(shown.height() - port.height()) <= 2);
        QVERIFY(!view->verticalScrollBar()->isVisible() && !view->horizontalScrollBar()->isVisible());
    } else {
        QCOMPARE(view->zoomScale(), 1.0);
        QCOMPARE(view->transform(), QTransform());
        QVERIFY(std::fabs(shown.width() - size.width()) <= 1 && std::fabs(shown.height() - size.height()) <= 1);
    }
    QVERIFY2(offCentre().manhattanLength() <= 1.0,
             qPrintable(QString("%1, %2 pixels off the middle").arg(offCentre().x()).arg(offCentre().y())));
}

// Fitted below the wheel's smallest zoom, the wheel comes back down to the
// whole image and no further; 1:1 brings the usual limits back.
void tst_MainGuide::wheelFloorAfterFit()
{
    openThroughDialog(dir.filePath("long2000x6000.png"));
    ElementsGraphicsView *view = window->findChild<OpertaionFrame *>()->view();
    QWidget *port = view->viewport();
    // Opened fitted; at 1:1 the wheel has its usual floor.
    QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(view->zoomScale(), 1.0);
    // Without a fit: 17 steps down from 1:1, then no further.
    for (int i = 0; i < 17; ++i)
        ctrlWheel(port, false);
    const double floor = view->zoomScale();
    QVERIFY(std::fabs(floor - 0.5169) < 1e-3);
    ctrlWheel(port, false);
    QCOMPARE(view->zoomScale(), floor);

    QTest::keyClick(window, Qt::Key_F);
    const double fitted = view->zoomScale();
    QVERIFY(fitted < floor);
    for (int i = 0; i < 3; ++i)
        ctrlWheel(port, true);
    QVERIFY(view->zoomScale() > fitted * 1.1);
    for (int i = 0; i < 3; ++i)
        ctrlWheel(port, false);
    QVERIFY(std::fabs(view->zoomScale() - fitted) < 1e-9 * fitted);
    QCOMPARE(view->transform().m11(), view->zoomScale());
    ctrlWheel(port, false);
    QVERIFY(std::fabs(view->zoomScale() - fitted) < 1e-9 * fitted);

    QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
    for (int i = 0; i < 17; ++i)
        ctrlWheel(port, false);
    QVERIFY(std::fabs(view->zoomScale() - floor) < 1e-9);
    ctrlWheel(port, false);
    QVERIFY(std::fabs(view->zoomScale() - floor) < 1e-9);
}

void tst_MainGuide::keysInAnEditorStayThere()
{
    openThroughDialog(dir.filePath("image.png"));
    auto *operation = window->findChild<OpertaionFrame *>();
    operation->slot_OnAddItem(ToolId::Angle);
    ElementsGraphicsView *view = operation->view();
    TestSupport::click(view->viewport(), view->viewport()->rect().center());
    auto *box = child<QDoubleSpinBox>("m_qsAngle_ItemProperty");
    QVERIFY(box->isVisible());
    QApplication::setActiveWindow(window);
    box->setFocus();
    QVERIFY(box->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_0, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(view->zoomScale(), 1.0);
    QCOMPARE(view->transform().m11(), 1.0);
}

void tst_MainGuide::panCreatesNothing_data()
{
    QTest::addColumn<bool>("middle");
    QTest::newRow("middle button") << true;
    QTest::newRow("left button with Space held") << false;
}

// A pan scrolls the canvas whatever tool is active, and creates nothing.
void tst_MainGuide::panCreatesNothing()
{
    QFETCH(bool, middle);
    openThroughDialog(dir.filePath("long2000x6000.png"));
    auto *operation = window->findChild<OpertaionFrame *>();
    ElementsGraphicsView *view = operation->view();
    // At 1:1, where the long leg reaches beyond the canvas.
    QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
    QSignalSpy completed(operation, &OpertaionFrame::signal_OnAddElementCompleted);
    operation->slot_OnAddItem(ToolId::Line);
    QWidget *port = view->viewport();
    const QPoint from = port->rect().center();
    const QPoint to = from + QPoint(-60, -90);
    const QPointF sceneAtCentre = view->mapToScene(from);
    if (!middle)
        QTest::keyPress(window, Qt::Key_Space);
    const Qt::MouseButton button = middle ? Qt::MiddleButton : Qt::LeftButton;
    TestSupport::press(port, from, button);
    for (int i = 1; i <= 3; ++i)
        TestSupport::move(port, from + (to - from) * i / 3);
    TestSupport::release(port, to, button);
    if (!middle)
        QTest::keyRelease(window, Qt::Key_Space);
    // The image moved with the mouse: what was under `from` is under `to`.
    QVERIFY(QLineF(view->mapToScene(to), sceneAtCentre).length() < 2);
    QVERIFY(operation->plan()->items().isEmpty());
    QCOMPARE(completed.count(), 0);
    // The tool is still there for the next plain left drag.
    TestSupport::drag(port, from, from + QPoint(50, 50));
    QCOMPARE(operation->plan()->items().size(), 1);
}

// Space, held to pan, right after a button or a check box was clicked does
// not press it again.
void tst_MainGuide::spaceAfterAButtonClick()
{
    openThroughDialog(dir.filePath("image.png"));
    // The window has the keyboard again once the dialog is gone.
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto *operation = window->findChild<OpertaionFrame *>();
    auto space = [&] {
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QTest::keyClick(focus, Qt::Key_Space);
    };
    auto *angleTool = child<QPushButton>("m_btnAngle_MenuBar");
    // Through the window, as the window system delivers a click.
    TestSupport::click(angleTool, angleTool->rect().center());
    QCOMPARE(operation->activeTool(), ToolId::Angle);
    QVERIFY(!angleTool->hasFocus());
    TestSupport::click(operation->view()->viewport(), operation->view()->viewport()->rect().center());
    QCOMPARE(operation->plan()->items().size(), 1);
    QCOMPARE(operation->activeTool(), ToolId::None);
    space();
    QCOMPARE(operation->activeTool(), ToolId::None);
    QCOMPARE(child<QLabel>("m_qlStatus_MainGuide")->text(), QString("添加角度完成！"));

    auto *check = window->findChild<HistoryFrame *>()->findChild<QCheckBox *>();
    QVERIFY(check);
    TestSupport::click(check, QPoint(9, 9));
    QVERIFY(!operation->plan()->items().first()->isVisible());
    space();
    QVERIFY(!operation->plan()->items().first()->isVisible());
}

// R on the window brings back the first brightness and contrast exactly.
void tst_MainGuide::keyRRestoresTheWindow()
{
    QImage deep(300, 200, QImage::Format_Grayscale16);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            reinterpret_cast<quint16 *>(deep.scanLine(y))[x] = quint16(300 + 7 * x + 3 * y);
    QVERIFY(deep.save(dir.filePath("deep.png")));
    openThroughDialog(dir.filePath("deep.png"));
    OpertaionFrame *operation = window->findChild<OpertaionFrame *>();
    const DisplayWindow first = operation->displayWindow();
    const QImage shown = operation->shownImage();
    QVERIFY(!first.isIdentity());
    QWidget *port = operation->view()->viewport();
    const QPoint from = port->rect().center();
    TestSupport::press(port, from, Qt::RightButton);
    TestSupport::move(port, from + QPoint(-50, 30));
    TestSupport::release(port, from + QPoint(-50, 30), Qt::RightButton);
    // The drag's effect is waited for, since it need not be there when the events return.
    QTRY_VERIFY(!(operation->displayWindow() == first));
    // Makes sure that the picture itself has changed, so that its return below means something.
    QVERIFY(operation->shownImage() != shown);
    QTest::keyClick(window, Qt::Key_R);
    QVERIFY(operation->displayWindow() == first);
    // Compared without tolerance: R must restore the first window itself, not something close to
    // it.
    QCOMPARE(operation->shownImage(), shown);
}

void tst_MainGuide::zoomKeys_data()
{
    QTest::addColumn<QString>("image");
    QTest::newRow("a 128-pixel CT") << "ct128.png";
    QTest::newRow("a long leg, 2000 x 6000") << "long2000x6000.png";
}

// Ctrl+= and Ctrl+- step by 1.25 times, up to 16 times and down to the
// scale that fits the image; the wheel then steps on from where they left
// it, never jumping back into its own range.
void tst_MainGuide::zoomKeys()
{
    QFETCH(QString, image);
    openThroughDialog(dir.filePath(image));
    ElementsGraphicsView *view = window->findChild<OpertaionFrame *>()->view();
    QApplication::setActiveWindow(window);
    // Worked out before any key is pressed, as the scale at which zooming out has to end.
    const double fitted = view->fittedScale(window->findChild<OpertaionFrame *>()->plan()->scene()->sceneRect());
    double before = view->zoomScale();
    for (int press = 0; press < 40; ++press) {
        QTest::keyClick(window, Qt::Key_Equal, Qt::ControlModifier);
        const double now = view->zoomScale();
        // From 1:1 the twelfth press gives about 14.55. The thirteenth would give 18.19 and is
        // held at 16, where the remaining presses must stay.
        QVERIFY(std::fabs(now - qMin(before * 1.25, 16.0)) < 1e-9 * now);
        QCOMPARE(view->transform().m11(), now);
        before = now;
    }
    QCOMPARE(view->zoomScale(), 16.0);
    // The wheel's step out goes on from 16, and its step in stays there.
    QWidget *port = view->viewport();
    ctrlWheel(port, true);
    QCOMPARE(view->zoomScale(), 16.0);
    ctrlWheel(port, false);
    // One notch divides by 2.718 to the power 0.04, about 1.041, which takes 16 to about 15.37. A
    // wheel that first pulled the zoom into its own range would land far lower.
    QVERIFY(std::fabs(view->zoomScale() - 16.0 / std::pow(2.718, 2.0 / 50.0)) < 1e-9);
    // More presses than needed: from 15.37 down to about 0.1 takes some 23 steps of 1.25, and the
    // rest must change nothing.
    for (int press = 0; press < 60; ++press) {
        QTest::keyClick(window, Qt::Key_Minus, Qt::ControlModifier);
        before = view->zoomScale();
    }
    QVERIFY(std::fabs(view->zoomScale() - fitted) < 1e-9 * fitted);
    QTest::keyClick(window, Qt::Key_Minus, Qt::ControlModifier);
    QVERIFY(std::fabs(view->zoomScale() - fitted) < 1e-9 * fitted);
    // Fitted, the whole image is in the canvas, in its middle.
    QVERIFY(offCentre().manhattanLength() <= 1.0);
}

void tst_MainGuide::centredHowEverOpened_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("by argument, before the window has its size") << "argument";
    QTest::newRow("by drop") << "drop";
    QTest::newRow("through the dialog") << "dialog";
    QTest::newRow("fitted with F") << "fit";
}

void tst_MainGuide::centredHowEverOpened()
{
    QFETCH(QString, how);
    // Larger than the canvas on both axes at 1:1, so centring it takes scrolling in both
    // directions.
    const QString path = dir.filePath("long1200x6000.png");
    if (how == "argument") {
        // As at start-up: opened, then shown at the window's final size.
        delete window;
        window = new MainGuide(nullptr);
        // Opened while the window is neither shown nor sized. The later resize to 1400 x 900
        // changes the canvas once more, and the image's middle has to follow both times.
        window->openImageFile(path);
        window->resize(1280, 800);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->resize(1400, 900);
        QApplication::processEvents();
    } else if (how == "drop") {
        // The event does not own the data, so the data must live until sendEvent() returns and is
        // deleted here.
        auto *data = new QMimeData;
        data->setUrls({ QUrl::fromLocalFile(path) });
        QDropEvent drop(QPointF(400, 400), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &drop);
        delete data;
    } else {
        openThroughDialog(path);
        if (how == "fit")
            QTest::keyClick(window, Qt::Key_F);
    }
    QApplication::processEvents();
    // Whole-pixel rectangles can have their middle on a half pixel, so up to one pixel in total, x
    // and y added, counts as centred.
    QVERIFY2(offCentre().manhattanLength() <= 1.0,
             qPrintable(QString("%1, %2 pixels off the middle").arg(offCentre().x()).arg(offCentre().y())));
}

void tst_MainGuide::clearedCanvasHasNoScrollBars()
{
    openThroughDialog(dir.filePath("long2000x6000.png"));
    ElementsGraphicsView *view = window->findChild<OpertaionFrame *>()->view();
    QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
    QApplication::processEvents();
    QVERIFY(view->verticalScrollBar()->isVisible());
    QTest::mouseClick(child<QPushButton>("m_btnClear_MenuBar"), Qt::LeftButton);
    QApplication::processEvents();
    QVERIFY(!view->verticalScrollBar()->isVisible());
    QVERIFY(!view->horizontalScrollBar()->isVisible());
    // Undone, the image and its scroll bars are back.
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    QVERIFY(view->verticalScrollBar()->isVisible());
}

void tst_MainGuide::qtDialogsSpeakChinese()
{
    QVERIFY(Application::installQtTranslations());
    // The contexts are Qt's own class names, so these texts come from Qt's translations and not
    // from the program's.
    QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), QString("打印"));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Open"), QString("打开"));
}

void tst_MainGuide::newAngleArmsOnScreen_data()
{
    QTest::addColumn<QString>("image");
    // A count of 0 stays at 1:1, a positive one zooms in that many steps, and a negative one fits
    // the image with F.
    QTest::addColumn<int>("zoomPresses");
    QTest::newRow("1:1") << "image.png" << 0;
    QTest::newRow("zoomed in") << "image.png" << 3;
    QTest::newRow("a long leg fitted") << "long2000x6000.png" << -1;
}

// A new angle is as large on screen at any zoom as at 1:1 (made 160 pixels
// square): on a fitted long leg it stays a readable size, on a small image
// zoomed in it does not run off it.
void tst_MainGuide::newAngleArmsOnScreen()
{
    QFETCH(QString, image);
    QFETCH(int, zoomPresses);
    openThroughDialog(dir.filePath(image));
    auto *operation = window->findChild<OpertaionFrame *>();
    ElementsGraphicsView *view = operation->view();
    if (zoomPresses < 0)
        QTest::keyClick(window, Qt::Key_F);
    for (int i = 0; i < zoomPresses; ++i)
        QTest::keyClick(window, Qt::Key_Equal, Qt::ControlModifier);
    operation->slot_OnAddItem(ToolId::Angle);
    TestSupport::click(view->viewport(), view->viewport()->rect().center());
    AngleItem *angle = nullptr;
    for (QGraphicsItem *item : operation->plan()->scene()->items())
        if (auto *a = dynamic_cast<AngleItem *>(item))
            angle = a;
    QVERIFY(angle);
    // The arms of an angle made at 1:1, where a scene unit is a screen pixel.
    AngleItem reference;
    reference.setAngleSize(160, 160);
    const double arm = QLineF(reference.vertex(), reference.firstEnd()).length();
    const QPointF v = view->mapFromScene(angle->mapToScene(angle->vertex()));
    for (const QPointF &end : { angle->firstEnd(), angle->secondEnd() }) {
        const double onScreen = QLineF(v, view->mapFromScene(angle->mapToScene(end))).length();
        QVERIFY2(std::fabs(onScreen - arm) <= 1.5,
                 qPrintable(QString("an arm of %1 screen pixels, not %2").arg(onScreen).arg(arm)));
    }
}

QTEST_MAIN(tst_MainGuide)
#include "tst_mainguide.moc"
