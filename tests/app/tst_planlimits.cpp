#include <QtTest>
#include <QApplication>
#include <QBuffer>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QWheelEvent>

#include "app/darkstyle.h"
#include "app/mainguide.h"
#include "plan/recoveryfile.h"
#include "canvas/elementsgraphicsview.h"
#include "imaging/displaywindow.h"
#include "items/scalelineitem.h"
#include "items/selectcircleitem.h"
#include "operation/opertaionframe.h"
#include "plan/planfiles.h"
#include "panels/historyframe.h"
#include "panels/historyitem.h"
#include "panels/itempropertyframe.h"
#include "plan/calibration.h"
#include "plan/plan.h"
#include "plan/planfile.h"
#include "support/dicomfile.h"
#include "support/testsupport.h"
#include "support/windowfixture.h"

namespace {
using TestSupport::readFile;
using TestSupport::writeFile;

constexpr int kColumns = 300, kRows = 200;

// A 12-bit radiograph whose values run over all of 0..4095, with whatever
// window, rescale and spacing a row gives (none where empty).
QByteArray radiograph(const QByteArray &centre, const QByteArray &width, const QByteArray &slope,
                      const QByteArray &spacing)
{
    DicomFile file;
    file.setImage(kColumns, kRows, 16, 12, false, "MONOCHROME2");
    QVector<quint16> values;
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kColumns; ++x)
            values << quint16((x * 13 + y * 7) % 4096);
    file.setPixels(DicomFile::words(values));
    if (!centre.isEmpty()) {
        file.setText(0x0028, 0x1050, "DS", centre);
        file.setText(0x0028, 0x1051, "DS", width);
    }
    if (!slope.isEmpty()) {
        file.setText(0x0028, 0x1053, "DS", slope);
        file.setText(0x0028, 0x1052, "DS", "0");
    }
    if (!spacing.isEmpty())
        file.setText(0x0028, 0x0030, "DS", spacing);
    return file.bytes();
}

QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.scanLine(y)[x] = uchar((x + y) % 200 + 30);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void ctrlWheel(QWidget *viewport)
{
    const QPoint at = viewport->rect().center();
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
}
} // namespace

// Every extreme a file or the user can bring in: what the program makes of
// it is said, and whatever plan it then writes, as a file or as the
// recovery copy, opens again as the same plan.
class tst_PlanLimits : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void extremesReopen_data();
    void extremesReopen();

private:
    QString lengthShown() const
    {
        return fx->property->findChild<QLabel *>("m_qlLengthValue_ItemProperty")->text();
    }
    bool statusIsCorrect() const
    {
        return fx->window->findChild<QLabel *>("m_qlStatus_MainGuide")->property("IsCorrect").toBool();
    }

    QTemporaryDir dir;
    WindowFixture *fx = nullptr;
};

void tst_PlanLimits::initTestCase()
{
    QApplication::setStyle(new DarkStyle);
    TestSupport::clearRecoveryCopies();
}

void tst_PlanLimits::cleanup()
{
    delete fx;
    fx = nullptr;
    TestSupport::clearRecoveryCopies();
}

void tst_PlanLimits::extremesReopen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // What the status line says once the image is opened, and whether in
    // the colour of a correct step (level 1) or of a refusal (level 0).
    QTest::addColumn<QString>("opened");
    QTest::addColumn<bool>("correct");
    // The line drawn, and what the length section says of it at the end
    // (not looked at where empty).
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<QString>("lineText");
    // A calibration tried on a ruler (no ruler for 0 millimetres), after
    // as many zoom steps in, and whether it is taken.
    QTest::addColumn<int>("zoomSteps");
    QTest::addColumn<QLineF>("ruler");
    QTest::addColumn<double>("millimetres");
    QTest::addColumn<bool>("calibrates");

    const QString loaded = QStringLiteral("加载医学影像完成！");
    const QString badWindow = QStringLiteral("影像自带的窗宽窗位不合理，已按灰度分布设置。");
    const QString badSpacing = QStringLiteral("影像的像素间距不合理（应在 0.001–100 毫米之间），已忽略，长度以像素计。");
    const QByteArray none;
    const QLineF line(-100, 0, 100, 0), noRuler;
    auto dicom = [&](const char *tag, const QByteArray &centre, const QByteArray &width, const QByteArray &slope,
                     const QByteArray &spacing, const QString &opened, const QString &lineText) {
        QTest::newRow(tag) << "image.dcm" << radiograph(centre, width, slope, spacing) << opened << true << line
                           << lineText << 0 << noRuler << 0.0 << false;
    };
    dicom("a sound window and spacing", "2048", "4096", none, "0.5\\0.5", loaded, "100.0 毫米");
    dicom("a window 1.7e308 wide", "0", "1.7e308", none, none, badWindow, "200.0 像素");
    dicom("a window centred at 1e10", "1e10", "400", none, none, badWindow, "200.0 像素");
    dicom("a window centred at -1e10", "-1e10", "400", none, none, badWindow, "200.0 像素");
    dicom("a window of width 0", "2048", "0", none, none, badWindow, "200.0 像素");
    dicom("a window of negative width", "2048", "-400", none, none, badWindow, "200.0 像素");
    dicom("a window whose width is no number", "2048", "NaN", none, none, badWindow, "200.0 像素");
    dicom("rescale slope 1e-300", "2048", "4096", "1e-300", none, badWindow, "200.0 像素");
    dicom("Pixel Spacing 1e12", none, none, none, "1e12\\1e12", badSpacing, "200.0 像素");
    dicom("Pixel Spacing 1e-12", none, none, none, "1e-12\\1e-12", badSpacing, "200.0 像素");
    dicom("Pixel Spacing 0", none, none, none, "0\\0", badSpacing, "200.0 像素");
    dicom("Pixel Spacing negative", none, none, none, "-0.5\\-0.5", badSpacing, "200.0 像素");
    // Every pixel the same value: a window of one value, which has no width.
    DicomFile flat;
    flat.setImage(kColumns, kRows, 16, 12, false, "MONOCHROME2");
    flat.setPixels(DicomFile::words(QVector<quint16>(kColumns * kRows, 1000)));
    QTest::newRow("every pixel 1000") << "image.dcm" << flat.bytes() << loaded << true << line << "200.0 像素" << 0
                                      << noRuler << 0.0 << false;
    QTest::newRow("rescale slope 1e300")
        << "image.dcm" << radiograph("2048", "4096", "1e300", none)
        << QStringLiteral("DICOM 像素值换算（斜率/截距）不合理，无法载入！") << false << line << QString() << 0
        << noRuler << 0.0 << false;

    // From the interface: a ruler too short or too long for the length typed.
    const QByteArray plain = radiograph(none, none, none, none);
    QTest::newRow("2000 mm on a ruler under a pixel long, zoomed in")
        << "image.dcm" << plain << loaded << true << line << "200.0 像素" << 25 << QLineF(0, 0, 0.7, 0) << 2000.0
        << false;
    QTest::newRow("0.1 mm on a ruler 11 800 pixels long")
        << "wide.png" << png(12000, 100) << loaded << true << QLineF(-100, -20, 100, 20) << QString() << 0
        << QLineF(-5900, 0, 5900, 0) << 0.1 << false;
    // Near the limit, and a line whose length one decimal would print as
    // nothing.
    QTest::newRow("0.3 mm on 200 pixels")
        << "image.dcm" << plain << loaded << true << QLineF(-10, 30, 10, 30) << "< 0.1 毫米" << 0
        << QLineF(-100, 0, 100, 0) << 0.3 << true;
}

void tst_PlanLimits::extremesReopen()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, opened);
    QFETCH(bool, correct);
    QFETCH(QLineF, line);
    QFETCH(QString, lineText);
    QFETCH(int, zoomSteps);
    QFETCH(QLineF, ruler);
    QFETCH(double, millimetres);
    QFETCH(bool, calibrates);

    const QString image = dir.filePath(name);
    QVERIFY(writeFile(image, bytes));
    fx = new WindowFixture(image);
    QCOMPARE(fx->status(), opened);
    QCOMPARE(statusIsCorrect(), correct);
    if (!correct) {
        // Refused: nothing opened.
        QVERIFY(!fx->ready());
        QVERIFY(!fx->operation->hasImage());
        return;
    }
    QVERIFY(fx->ready());
    // The first window lies over the values the file holds.
    const DisplayWindow first = fx->operation->firstDisplayWindow();
    if (name.endsWith(".dcm")) {
        QVERIFY2(first.low() >= 0 && first.high() <= 4095 && first.low() < first.high(),
                 qPrintable(QStringLiteral("%1 to %2").arg(first.low()).arg(first.high())));
    }

    fx->drawLine(line.p1(), line.p2());
    QCOMPARE(fx->plan->elements().size(), 1);
    if (millimetres > 0) {
        for (int i = 0; i < zoomSteps; ++i)
            ctrlWheel(fx->view->viewport());
        ScaleLineItem *drawn = fx->drawScaleLine(ruler.p1(), ruler.p2());
        QVERIFY(drawn);
        const double pixels = drawn->laidEnds().length();
        QVERIFY(pixels > 0);
        const double factor = millimetres / pixels;
        const bool scaledBefore = fx->operation->calibration()->isSet();
        const int steps = fx->operation->undoStack()->count();
        fx->property->findChild<QDoubleSpinBox *>("m_qsRealLength_ItemProperty")->setValue(millimetres);
        fx->property->findChild<QPushButton *>("m_btnCalibrate_ItemProperty")->click();
        if (calibrates) {
            QVERIFY(statusIsCorrect());
            QVERIFY2(fx->status().startsWith("标定完成：1 像素 = "), qPrintable(fx->status()));
            QVERIFY(std::fabs(fx->operation->calibration()->millimetresPerPixel() - factor) <= 1e-12 * factor);
            QCOMPARE(fx->operation->undoStack()->count(), steps + 1);
        } else {
            // Said with the factor it would have been, and nothing changed:
            // no scale, no step to undo.
            QVERIFY(!statusIsCorrect());
            const QRegularExpressionMatch said =
                QRegularExpression("^标定结果不合理：1 像素 = ([0-9.]+) 毫米（应在 0.001–100 毫米之间）$")
                    .match(fx->status());
            QVERIFY2(said.hasMatch(), qPrintable(fx->status()));
            QVERIFY2(std::fabs(said.captured(1).toDouble() - factor) <= 1e-4 * factor,
                     qPrintable(QStringLiteral("%1 said, %2 made").arg(said.captured(1)).arg(factor)));
            QVERIFY(!said.captured(1).contains('e'));
            QCOMPARE(fx->operation->calibration()->isSet(), scaledBefore);
            QCOMPARE(fx->operation->undoStack()->count(), steps);
        }
    }
    // The line, chosen in the record, read in the length section.
    TestSupport::click(fx->history->rows().at(0)->findChild<QLabel *>(), QPoint(5, 5));
    if (!lineText.isEmpty())
        QCOMPARE(lengthShown(), lineText);

    // The recovery copy, as the window writes it after an edit.
    const QString copy = fx->window->recoveryPath();
    QTRY_COMPARE_WITH_TIMEOUT(RecoveryFile::planOf(readFile(copy)), fx->operation->planFiles()->planFileBytes(copy), 3000);
    const QByteArray recovery = readFile(copy);
    PlanDocument read;
    QString why;
    QVERIFY2(PlanFile::read(RecoveryFile::planOf(recovery), &read, &why) == PlanFile::Read, qPrintable(why));
    const auto states = fx->planStates();
    const DisplayWindow shown = fx->operation->displayWindow();

    // Saved, cleared, opened: the same plan, the same bytes.
    const QString path = dir.filePath("plan.calivern");
    QFile::remove(path);
    QVERIFY(fx->operation->planFiles()->savePlanTo(path));
    QCOMPARE(fx->status(), QString("方案已保存！"));
    const QByteArray saved = readFile(path);
    fx->button("m_btnClear_MenuBar");
    QVERIFY(!fx->operation->hasImage());
    fx->window->openImageFile(path);
    QCOMPARE(fx->status(), QString("方案已打开！"));
    QVERIFY(fx->planStates() == states);
    QCOMPARE(fx->operation->displayWindow(), shown);
    QCOMPARE(fx->operation->planFiles()->planFileBytes(path), saved);

    // The window gone without closing, its copy left as it was written:
    // the next start offers it, and it opens as the same plan.
    delete fx;
    fx = nullptr;
    QVERIFY(writeFile(copy, recovery));
    fx = new WindowFixture(QString());
    QString asked;
    TestSupport::answerNextQuestion(0, &asked);
    fx->window->offerRecovery();
    QVERIFY(asked.startsWith("发现未保存的方案，是否恢复？"));
    QCOMPARE(fx->status(), QString("方案已恢复！"));
    QVERIFY(fx->planStates() == states);
    QCOMPARE(fx->operation->displayWindow(), shown);
    QCOMPARE(fx->operation->planFiles()->planFileBytes(copy), RecoveryFile::planOf(recovery));
}

QTEST_MAIN(tst_PlanLimits)
#include "tst_planlimits.moc"
