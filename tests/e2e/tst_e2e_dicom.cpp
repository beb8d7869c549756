// A DICOM radiograph named on the command line, as a PACS viewer or a file
// manager hands it over: the real executable in Xvfb, its decoding helper
// beside it, read back as pixels.
#include <QtTest>
#include <QApplication>
#include <QTemporaryDir>

#include "app/darkstyle.h"
#include "e2e/layouttwin.h"
#include "e2e/screenlayout.h"
#include "e2e/x11session.h"
#include "support/dicomfile.h"
#include "support/screencolours.h"

using namespace ScreenColours;
using namespace ScreenLayout;

namespace {
const QSize kScreen(1920, 1080);
const int kColumns = 1000, kRows = 800;

// Pixels brighter than `level` in `area`: text drawn over dark ground.
int bright(const QImage &shot, const QRect &area, int level = 150)
{
    int n = 0;
    const QRect r = area.intersected(shot.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += qGray(shot.pixel(x, y)) > level;
    return n;
}
} // namespace

class tst_E2eDicom : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void opensThroughTheFilesOwnWindow();
    void saysWhoseImageItIs();
    void lineReadsMillimetresFromTheFile();

private:
    QPoint imagePoint(int x, int y) const { return origin + QPoint(x - kColumns / 2, y - kRows / 2); }

    QTemporaryDir dir;
    X11Session session;
    QScopedPointer<LayoutTwin> twin;
    QImage opened;
    QPoint origin;
};

void tst_E2eDicom::initTestCase()
{
    QVERIFY(dir.isValid());
    // Three bands of 1000, 2000 and 3000 under a window from 2000 to 3000:
    // the middle band is black through the file's window, where a window over
    // the image's own values (1000 to 3000) would show it mid grey.
    DicomFile file(DicomFile::kDigitalXRay);
    file.setImage(kColumns, kRows, 16, 12, false, "MONOCHROME2");
    QVector<quint16> values;
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kColumns; ++x)
            values << quint16(x < 300 ? 1000 : x < 700 ? 2000 : 3000);
    file.setPixels(DicomFile::words(values));
    file.setText(0x0028, 0x1050, "DS", "2500");
    file.setText(0x0028, 0x1051, "DS", "1001");
    file.setText(0x0028, 0x0030, "DS", "0.25\\0.25");
    file.setText(0x0008, 0x0060, "CS", "DX");
    file.setText(0x0008, 0x0005, "CS", "ISO_IR 192");
    file.setText(0x0010, 0x0010, "PN", QStringLiteral("ZHANG^SAN=张^三").toUtf8());
    file.setText(0x0010, 0x0020, "LO", "P0042");
    file.setText(0x0020, 0x0020, "CS", "R\\F");
    // Named as archives name their files: no extension.
    const QString path = dir.filePath("IM000001");
    QVERIFY(file.save(path));

    QVERIFY2(session.start(kScreen.width(), kScreen.height()), qPrintable(session.error()));
    QVERIFY2(session.launch(CALIVERN_EXE, "Calivern", { path }), qPrintable(session.error()));
    twin.reset(new LayoutTwin(kScreen));
    // Scene (0, 0), the image's middle, is the middle of the canvas.
    origin = twin->rectOf("m_qfOperation_MainGuide").center();
    opened = session.waitForSettledScreen([&](const QImage &s) {
        return count(s, statusLine(s), kGreenTip, 40) > 20 && qGray(s.pixel(imagePoint(900, 400))) > 200;
    });
    QVERIFY2(!opened.isNull(), "the DICOM file was not shown with a green tip");
    if (qEnvironmentVariableIsSet("CALIVERN_E2E_SHOT"))
        opened.save(qEnvironmentVariable("CALIVERN_E2E_SHOT"));
}

void tst_E2eDicom::cleanupTestCase()
{
    twin.reset();
    session.stopProgram();
}

void tst_E2eDicom::opensThroughTheFilesOwnWindow()
{
    QVERIFY(qGray(opened.pixel(imagePoint(150, 400))) < 20);
    // 2000 is the window's lower end: black, not the mid grey of a window
    // over the image's own values.
    QVERIFY2(qGray(opened.pixel(imagePoint(500, 400))) < 20, qPrintable(QString::number(qGray(opened.pixel(imagePoint(500, 400))))));
    QVERIFY(qGray(opened.pixel(imagePoint(850, 400))) > 235);
}

void tst_E2eDicom::saysWhoseImageItIs()
{
    const QRect area = canvas(opened);
    // The patient's lines are light text in the top-left corner, over the
    // canvas and the image's black band; the top-right corner, right of the
    // image, holds nothing.
    QVERIFY2(bright(opened, QRect(area.topLeft() + QPoint(4, 4), QSize(220, 60))) > 60, "no patient text");
    const int right = imagePoint(kColumns, 0).x() + 4;
    QVERIFY(area.right() - right > 40);
    QCOMPARE(bright(opened, QRect(right, area.top() + 4, area.right() - right - 4, 60)), 0);
    // The patient's directions: rows run to the right (R at the right edge),
    // columns to the feet (F at the bottom).
    QVERIFY2(bright(opened, QRect(area.right() - 30, area.center().y() - 20, 28, 40)) > 5, "no letter at the right edge");
    QVERIFY2(bright(opened, QRect(area.center().x() - 20, area.bottom() - 30, 40, 28)) > 5, "no letter at the bottom");
}

void tst_E2eDicom::lineReadsMillimetresFromTheFile()
{
    // 400 pixels of 0.25 mm: 100.0 mm, from the file's pixel spacing.
    session.click(toolButton(opened, 0));
    session.drag(imagePoint(300, 100), imagePoint(700, 100));
    twin->showLineFromFile();
    const QRect source = twin->rectOf("m_qlLengthSource_ItemProperty");
    QVERIFY(source.isValid());
    const QImage s = session.waitForSettledScreen([&](const QImage &shot) {
        return count(shot, statusLine(shot), kGreenTip, 40) > 20 && bright(shot, source) > 20;
    });
    QVERIFY2(!s.isNull(), "the property panel does not name where the millimetres come from");
}

int main(int argc, char *argv[])
{
    // The twin lays out off screen; the program itself runs in Xvfb.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(new DarkStyle);
    tst_E2eDicom test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_e2e_dicom.moc"
