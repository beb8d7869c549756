/*
 * Drives the main window's information, about and help buttons as a user would and checks what
 * comes up. Each test gets a fresh MainGuide from init() and loses it in cleanup(), while the
 * temporary directory with the test image lasts for the whole run. Pop-ups are looked up among the
 * application's top-level widgets by title, buttons by object name inside the window. Help is
 * tested by catching the address handed to the desktop, so no viewer starts. One help test runs a
 * copy of this program as a child and reads that address from its output.
 */
#include <QtTest>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "app/aboutframe.h"
#include "app/darkstyle.h"
#include "app/mainguide.h"
#include "app/tipframe.h"
#include "canvas/elementsgraphicsview.h"
#include "chrome/framelesswindow.h"
#include "operation/opertaionframe.h"
#include "support/testsupport.h"

// Receives what the Help button asks the desktop to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    // Named as the string "open" in setUrlHandler, so it has to stay a slot that takes a QUrl;
    // renaming it breaks the tests only at run time.
    void open(const QUrl &url) { urls << url; }
};

class tst_Popups : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void informationWindow();
    void informationWindowIsModal();
    void informationWindowCloses_data();
    void informationWindowCloses();
    void aboutWindow();
    void helpOpensManualBesideProgram();
    void helpFromDirectoryWithSpacesAndChinese();
    void helpWithoutHandlerCarriesOn();

private:
    FramelessWindow *popup(const QString &title) const;
    // Searches the whole widget tree below the window and gives nullptr for an unknown name. Valid
    // only between init() and cleanup().
    QPushButton *button(const char *name) const { return window->findChild<QPushButton *>(name); }

    QTemporaryDir dir;
    // Owned by the fixture: made in init(), deleted in cleanup(), so no test may keep a pointer
    // into it.
    MainGuide *window = nullptr;
};

void tst_Popups::initTestCase()
{
    QApplication::setStyle(new DarkStyle);
    QVERIFY(TestSupport::writeImage(dir.filePath("image.png"), 300, 200));
}

void tst_Popups::init()
{
    window = new MainGuide(nullptr);
    window->resize(1200, 800);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void tst_Popups::cleanup()
{
    delete window;
}

// topLevelWidgets() lists hidden windows too, so a pop-up can be found before it was first shown.
// Gives nullptr when no frameless window bears the title.
FramelessWindow *tst_Popups::popup(const QString &title) const
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<FramelessWindow *>(w))
            if (f->titleText->text() == title)
                return f;
    return nullptr;
}

void tst_Popups::informationWindow()
{
    FramelessWindow *info = popup("信息");
    QVERIFY(info);
    QVERIFY(!info->isVisible());
    // The answer is set up before the click because mouseClick returns only after the button's
    // handlers have run. One answer serves two clicks: the first opens the image, the second must
    // be refused with the message.
    TestSupport::answerNextFileDialog(dir.filePath("image.png"));
    QTest::mouseClick(button("m_btnOpen_MenuBar"), Qt::LeftButton);
    QTest::mouseClick(button("m_btnOpen_MenuBar"), Qt::LeftButton);
    QVERIFY(info->isVisible());
    // 640 x 480 was asked for; the layout widens it only as far as the
    // message needs.
    QCOMPARE(info->size(), QSize(640, 480).expandedTo(info->minimumSizeHint()));
    // The comparison above would also pass for a window made taller by its hint, so the height is
    // pinned by itself. A hint of 700 x 200 would give 700 x 480.
    QCOMPARE(info->height(), 480);
    QVERIFY(info->testAttribute(Qt::WA_ShowModal));
    QVERIFY(info->minimizeButton->isHidden());
    QVERIFY(info->maximizeButton->isHidden());
    QVERIFY(info->restoreButton->isHidden());
    auto *tip = info->findChild<TipFrame *>();
    QVERIFY(tip);
    QCOMPARE(tip->tipText(), QString("当前有设计数据，请清除数据后操作！"));
    QVERIFY(TestSupport::widgetShows(tip, QColor(0x1C, 0xD6, 0x6C), 30));
    auto *status = window->findChild<QLabel *>("m_qlStatus_MainGuide");
    QCOMPARE(status->text(), QString("当前有设计数据，请清除数据后操作！"));
    // A refusal, in the refusal's colour.
    QCOMPARE(status->property("IsCorrect").toBool(), false);

    // Closed, moved while hidden, and shown again where it was left.
    info->move(210, 140);
    QTest::mouseClick(info->closeButton, Qt::LeftButton);
    QVERIFY(!info->isVisible());
    QTest::mouseClick(button("m_btnOpen_MenuBar"), Qt::LeftButton);
    QVERIFY(info->isVisible());
    QCOMPARE(info->pos(), QPoint(210, 140));
    QTest::mouseClick(info->closeButton, Qt::LeftButton);
}

void tst_Popups::informationWindowIsModal()
{
    TestSupport::answerNextFileDialog(dir.filePath("image.png"));
    QTest::mouseClick(button("m_btnOpen_MenuBar"), Qt::LeftButton);
    QTest::mouseClick(button("m_btnOpen_MenuBar"), Qt::LeftButton);
    FramelessWindow *info = popup("信息");
    QVERIFY(info->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(info));
    QVERIFY(QApplication::activeModalWidget() == info);
    // A click through the window system on "清除" is refused while it shows.
    auto *status = window->findChild<QLabel *>("m_qlStatus_MainGuide");
    // QTest::mouseClick hands the event straight to the widget and would pass by the modal block,
    // hence the click through the window system. Had it got through, the status would tell of
    // cleared data.
    TestSupport::click(button("m_btnClear_MenuBar"), QPoint(30, 30));
    QCOMPARE(status->text(), QString("当前有设计数据，请清除数据后操作！"));
    QTest::mouseClick(info->closeButton, Qt::LeftButton);
    QVERIFY(!info->isVisible());
    // The same click on the same point now works, which shows that the earlier one was stopped by
    // the modal window and not by a missed button.
    TestSupport::click(button("m_btnClear_MenuBar"), QPoint(30, 30));
    QCOMPARE(status->text(), QString("清空数据操作完成！"));
}

void tst_Popups::informationWindowCloses_data()
{
    QTest::addColumn<int>("key"); // 0: the button clicked
    QTest::newRow("确定") << 0;
    QTest::newRow("Esc") << int(Qt::Key_Escape);
    // Qt has separate codes for the main Return key and the keypad's Enter, so a handler for one
    // does not cover the other.
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

// The message is read and gone with one key, as a message box is; the
// canvas has the keyboard again.
void tst_Popups::informationWindowCloses()
{
    QFETCH(int, key);
    TestSupport::answerNextFileDialog(dir.filePath("image.png"));
    QTest::mouseClick(button("m_btnOpen_MenuBar"), Qt::LeftButton);
    QTest::mouseClick(button("m_btnOpen_MenuBar"), Qt::LeftButton);
    FramelessWindow *info = popup("信息");
    QVERIFY(info->isVisible());
    // Only the active window's widgets can hold the application's keyboard focus, so the focus
    // check below depends on this wait.
    QVERIFY(QTest::qWaitForWindowActive(info));
    auto *ok = info->findChild<QPushButton *>("m_btnOk_TipFrame");
    QVERIFY(ok);
    QVERIFY(ok->isVisible());
    QCOMPARE(ok->text(), QString("确定"));
    QVERIFY(ok->geometry().intersects(info->findChild<TipFrame *>()->rect()));
    // Focus arrives through the event loop; the comparison is retried until it does or the time
    // runs out.
    QTRY_COMPARE(QApplication::focusWidget(), ok);
    if (key == 0)
        QTest::mouseClick(ok, Qt::LeftButton);
    else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QVERIFY(!info->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
    // The canvas has the keyboard again.
    QCOMPARE(window->focusWidget(), static_cast<QWidget *>(window->findChild<ElementsGraphicsView *>()));
}

void tst_Popups::aboutWindow()
{
    FramelessWindow *about = popup("关于");
    QVERIFY(about);
    QVERIFY(!about->isVisible());
    QTest::mouseClick(button("m_btnAbout_MenuBar"), Qt::LeftButton);
    QVERIFY(about->isVisible());
    QCOMPARE(about->size(), QSize(428, 306).expandedTo(about->minimumSizeHint()));
    QVERIFY(about->testAttribute(Qt::WA_ShowModal));
    QVERIFY(about->minimizeButton->isHidden());
    QVERIFY(about->maximizeButton->isHidden());
    auto *frame = about->findChild<AboutFrame *>();
    QVERIFY(frame);
    auto text = [&](const char *name) { return frame->findChild<QLabel *>(name)->text(); };
    // Maps each label's top into the frame's coordinates, so labels can be compared even if they
    // sit in different nested parents.
    auto y = [&](const char *name) { return frame->findChild<QLabel *>(name)->mapTo(frame, QPoint()).y(); };
    QCOMPARE(text("m_qlTittleCp_About"), QString("软件版本"));
    // The project's version in CMake, the same that names the package.
    QCOMPARE(text("m_qlCp_About"), QStringLiteral("V" CALIVERN_VERSION));
    QCOMPARE(text("m_qlTittleName_About"), QString("软件名称"));
    QCOMPARE(text("m_qlName_About"), QString("Calivern"));
    QCOMPARE(text("m_qlTittleContent_About"), QString("软件简介"));
    QCOMPARE(text("m_qlContent_About"), QString("该产品主要解决在医学影像上进行的测量操作，\n提高手术前设计准确性，可靠性。"));
    QCOMPARE(text("m_qlTittleAbout_About"), QString("产品由Morvessa提供技术支持"));
    QVERIFY(text("m_qlTittleCopyright_About").contains("Morvessa"));
    QVERIFY(text("m_qlTittleCopyright_About").contains("2026"));
    QVERIFY(y("m_qlTittleCp_About") < y("m_qlTittleName_About"));
    QVERIFY(y("m_qlTittleName_About") < y("m_qlTittleContent_About"));
    QVERIFY(y("m_qlTittleContent_About") < y("m_qlTittleAbout_About"));
    QVERIFY(y("m_qlTittleAbout_About") < y("m_qlTittleCopyright_About"));
    QCOMPARE(frame->findChild<QLabel *>("m_qlTittleAbout_About")->alignment(), Qt::AlignCenter);

    about->move(300, 200);
    QTest::mouseClick(about->closeButton, Qt::LeftButton);
    QVERIFY(!about->isVisible());
    QTest::mouseClick(button("m_btnAbout_MenuBar"), Qt::LeftButton);
    QVERIFY(about->isVisible());
    QCOMPARE(about->pos(), QPoint(300, 200));
    QTest::mouseClick(about->closeButton, Qt::LeftButton);
}

void tst_Popups::helpOpensManualBesideProgram()
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    QTest::mouseClick(button("m_btnHelp_MenuBar"), Qt::LeftButton);
    // Taken off before the checks: a failing QCOMPARE returns at once, and the handler would then
    // point at a catcher that no longer exists.
    QDesktopServices::unsetUrlHandler("file");
    QCOMPARE(catcher.urls.size(), 1);
    const QUrl url = catcher.urls.first();
    QVERIFY(url.isLocalFile());
    QCOMPARE(url, QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/用户使用说明书.pdf"));
    // Used directly by the child run of the next test.
    if (qEnvironmentVariableIsSet("CALIVERN_PRINT_HELP_URL"))
        std::printf("HELP-URL %s\n", url.toEncoded().constData());
}

void tst_Popups::helpFromDirectoryWithSpacesAndChinese()
{
    // Keeps a run that has the variable set from starting yet another copy of itself.
    if (qEnvironmentVariableIsSet("CALIVERN_PRINT_HELP_URL"))
        QSKIP("running as the child");
    // Run this very test program again from a directory whose path has
    // spaces and Chinese characters.
    const QString folder = dir.filePath("病历 资料/测试 程序");
    QVERIFY(QDir().mkpath(folder));
    const QString copy = folder + "/tst_popups";
    // A real copy, not a symbolic link: on Linux Qt resolves the running program's path, and a
    // link would lead back to the build directory.
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    QProcess child;
    // setProcessEnvironment replaces everything the child would inherit, so the current
    // environment is taken first and the variable added to it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CALIVERN_PRINT_HELP_URL", "1");
    child.setProcessEnvironment(env);
    child.start(copy, { "helpOpensManualBesideProgram" });
    QVERIFY(child.waitForFinished(60000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    // A QtTest program exits with the number of failed tests, so 0 means the child's own checks
    // held.
    QCOMPARE(child.exitCode(), 0);
    const int at = out.indexOf("HELP-URL ");
    QVERIFY2(at >= 0, qPrintable(out));
    // The marker stands among QtTest's log lines. It is 9 characters long, so at + 9 is where the
    // address starts; the rest of that line is taken and decoded.
    const QUrl url = QUrl::fromEncoded(out.mid(at + 9).section('\n', 0, 0).trimmed().toUtf8());
    QCOMPARE(url.toLocalFile(), folder + "/用户使用说明书.pdf");
}

void tst_Popups::helpWithoutHandlerCarriesOn()
{
    // No viewer may start from a test: a handler that refuses everything.
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    // Counts hidden windows as well, so a message window created but not shown would be noticed at
    // the end.
    const int before = QApplication::topLevelWidgets().size();
    QTest::mouseClick(button("m_btnHelp_MenuBar"), Qt::LeftButton);
    // The second click shows that the button still works after the first.
    QTest::mouseClick(button("m_btnHelp_MenuBar"), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler("file");
    QCOMPARE(catcher.urls.size(), 2);
    int visiblePopups = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        visiblePopups += (w != window && w->isVisible()) ? 1 : 0;
    QCOMPARE(visiblePopups, 0);
    QCOMPARE(QApplication::topLevelWidgets().size(), before);
    QVERIFY(window->isVisible());
}

QTEST_MAIN(tst_Popups)
#include "tst_popups.moc"
