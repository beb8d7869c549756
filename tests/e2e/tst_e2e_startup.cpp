#include <QtTest>

#include "e2e/x11session.h"

class tst_E2eStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void windowFillsScreenWithoutFrame();
    void darkLookAndGlyphs();
    void startWithAPath_data();
    void startWithAPath();
    void longImageFittedWhole();

private:
    bool near(const QColor &a, const QColor &b, int tolerance = 6) const
    {
        return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
            && std::abs(a.blue() - b.blue()) <= tolerance;
    }

    X11Session session;
    QImage shot;
    QTemporaryDir dir;
};

void tst_E2eStartup::initTestCase()
{
    QVERIFY2(session.start(1920, 1080), qPrintable(session.error()));
    QVERIFY2(session.launch(CALIVERN_EXE, "Calivern"), qPrintable(session.error()));
    // The window is shown; wait for the maximized frame to be painted, and
    // painted through, as the checks below read the whole of it.
    QTRY_VERIFY_WITH_TIMEOUT(session.windowGeometry().size() == QSize(1920, 1080), 20000);
    shot = session.waitForSettledScreen(
        [&](const QImage &s) { return near(s.pixelColor(1000, 1075), QColor(0x36, 0x36, 0x36)); });
    QVERIFY2(!shot.isNull(), "the maximized window was not painted");
}

void tst_E2eStartup::cleanupTestCase()
{
    session.stopProgram();
}

void tst_E2eStartup::windowFillsScreenWithoutFrame()
{
    QCOMPARE(session.windowGeometry(), QRect(0, 0, 1920, 1080));
    QCOMPARE(shot.size(), QSize(1920, 1080));
    // No window-system frame: the program's own title strip starts at the
    // very top and its status strip ends at the very bottom.
    QVERIFY(near(shot.pixelColor(900, 0), QColor(0x36, 0x36, 0x36)));
    QVERIFY(near(shot.pixelColor(900, 1079), QColor(0x36, 0x36, 0x36)));
}

void tst_E2eStartup::darkLookAndGlyphs()
{
    // The menu strip below the 38 px title strip.
    QVERIFY(near(shot.pixelColor(1500, 38 + 48), QColor(0x2E, 0x2E, 0x2F)));
    // The menu icons are drawn: the open button's folder is yellow.
    bool folder = false;
    for (int y = 38; y < 38 + 96 && !folder; ++y)
        for (int x = 0; x < 100 && !folder; ++x)
            folder = near(shot.pixelColor(x, y), QColor(0xf6, 0xc5, 0x43), 30);
    QVERIFY2(folder, "the open button's folder is not drawn");
    // "就绪..." is drawn in green glyphs in the status line.
    int green = 0;
    for (int y = 1048; y < 1080; ++y)
        for (int x = 0; x < 200; ++x)
            green += near(shot.pixelColor(x, y), QColor(0x1C, 0xD6, 0x6C), 40) ? 1 : 0;
    QVERIFY2(green > 20, qPrintable(QString("only %1 green status pixels").arg(green)));
}

void tst_E2eStartup::startWithAPath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("opens");
    QImage film(600, 400, QImage::Format_Grayscale8);
    film.fill(90);
    QVERIFY(film.save(dir.filePath("film.png")));
    QTest::newRow("an image") << "film.png" << true;
    QTest::newRow("a missing file") << "missing.png" << false;
}

// `calivern PATH` opens PATH as the open button would; a path that cannot be
// read gives the usual tip, and the program runs on.
void tst_E2eStartup::startWithAPath()
{
    QFETCH(QString, name);
    QFETCH(bool, opens);
    session.stopProgram();
    QVERIFY2(session.launch(CALIVERN_EXE, "Calivern", { dir.filePath(name) }), qPrintable(session.error()));
    const QColor tip = opens ? QColor(0x1C, 0xD6, 0x6C) : QColor(0xFF, 0x46, 0x00);
    const QColor image(90, 90, 90);
    const QImage s = session.waitForScreen([&](const QImage &screen) {
        int tipPixels = 0;
        for (int y = 1048; y < 1080; ++y)
            for (int x = 0; x < 400; ++x)
                tipPixels += near(screen.pixelColor(x, y), tip, 40) ? 1 : 0;
        // The canvas is the middle column: its centre shows the image or not.
        const QPoint centre(220 + (1920 - 220 - 320) / 2, 134 + (1080 - 134 - 32) / 2);
        return tipPixels > 20 && near(screen.pixelColor(centre + QPoint(0, 150)), image, 3) == opens;
    });
    QVERIFY2(!s.isNull(), opens ? "the image was not shown with a green tip" : "no orange tip, or an image was shown");
}

// A long-leg view named on the command line opens whole: hip and ankle are
// both on screen at once. Ctrl+1 shows its middle at 1:1, F the whole again.
void tst_E2eStartup::longImageFittedWhole()
{
    QImage leg(1500, 5000, QImage::Format_Grayscale8);
    // Greys that nothing else on the screen shows: hip, shaft, ankle.
    leg.fill(140);
    for (int y = 0; y < 300; ++y) {
        memset(leg.scanLine(y), 200, 1500);
        memset(leg.scanLine(4999 - y), 80, 1500);
    }
    QVERIFY(leg.save(dir.filePath("leg.png")));
    session.stopProgram();
    QVERIFY2(session.launch(CALIVERN_EXE, "Calivern", { dir.filePath("leg.png") }), qPrintable(session.error()));
    const QRect canvas(221, 135, 1920 - 221 - 321, 1080 - 135 - 33);
    auto count = [&](const QImage &s, int grey) {
        int n = 0;
        for (int y = canvas.top(); y <= canvas.bottom(); y += 2)
            for (int x = canvas.left(); x <= canvas.right(); x += 2)
                n += near(s.pixelColor(x, y), QColor(grey, grey, grey), 3) ? 1 : 0;
        return n;
    };
    // Fitted as the window ends up: 912 px of canvas for 5000 image pixels,
    // the hip's and the ankle's 300 rows each some 54 px high.
    QImage s = session.waitForSettledScreen(
        [&](const QImage &screen) { return count(screen, 200) > 100 && count(screen, 80) > 100; });
    QVERIFY2(!s.isNull(), "the long leg did not open whole");
    // The key goes to the window with the focus.
    QVERIFY2(session.waitForActive(session.windowId()), "the main window did not get the focus");
    session.key("ctrl+1");
    s = session.waitForSettledScreen([&](const QImage &screen) { return count(screen, 140) > 1000; });
    QVERIFY2(!s.isNull(), "Ctrl+1 did not show the image's middle");
    QCOMPARE(count(s, 200), 0);
    QCOMPARE(count(s, 80), 0);
    session.key("f");
    s = session.waitForScreen([&](const QImage &screen) { return count(screen, 200) > 100 && count(screen, 80) > 100; });
    QVERIFY2(!s.isNull(), "F did not bring hip and ankle on screen");
}

QTEST_GUILESS_MAIN(tst_E2eStartup)
#include "tst_e2e_startup.moc"
