#include <QtTest>
#include <QDir>
#include <QTemporaryDir>

#include "app/darkstyle.h"
#include "soak/soakdriver.h"
#include "support/dicomfile.h"
#include "support/testsupport.h"

// A long random sequence of user actions on the assembled main window, with
// the program's invariants checked after every action. The seed is printed;
// CALIVERN_SOAK_SEED repeats a run and CALIVERN_SOAK_ACTIONS lengthens it.
// CI (where CI is set) uses a fixed seed. CALIVERN_SOAK_REPLAY names a file
// with a reported sequence, to replay it alone.
class tst_Soak : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void randomUse();

private:
    // Good images whose file holds values no plan may: a window 1.7e308
    // wide and a spacing of a terametre, both left out when it opens.
    void addExtremeImages();
    QVector<SoakAction> shrink(QVector<SoakAction> actions);

    QTemporaryDir dir;
    QStringList good;
    QStringList bad;
};

void tst_Soak::initTestCase()
{
    QApplication::setStyle(new DarkStyle);
    good << dir.filePath("good.png");
    QVERIFY(TestSupport::writeImage(good.first(), 340, 240));
    // DICOM among them: a calibrated 16-bit radiograph (MONOCHROME1, its own
    // window, rectangular pixels) and a colour one without a scale.
    DicomFile grey;
    grey.setImage(300, 200, 16, 12, false, "MONOCHROME1");
    QVector<quint16> values;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            values << quint16((x * 13 + y * 7) % 4096);
    grey.setPixels(DicomFile::words(values));
    grey.setText(0x0028, 0x0030, "DS", "0.2\\0.3");
    grey.setText(0x0028, 0x1050, "DS", "2048");
    grey.setText(0x0028, 0x1051, "DS", "2048");
    grey.setText(0x0010, 0x0010, "PN", "SOAK^TEST");
    grey.setText(0x0020, 0x0020, "CS", "L\\F");
    good << dir.filePath("IM000001");
    QVERIFY(grey.save(good.last()));
    DicomFile colour;
    colour.setImage(320, 240, 8, 8, false, "RGB", 3);
    colour.setPixels(QByteArray(320 * 240 * 3, '\x60'));
    good << dir.filePath("colour.dcm");
    QVERIFY(colour.save(good.last()));
    QFile empty(dir.filePath("empty.png"));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    QFile text(dir.filePath("text.jpg"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not an image");
    text.close();
    bad << empty.fileName() << text.fileName();
    // DICOM files that are refused: no image, pixel data cut short.
    DicomFile report(DicomFile::kBasicTextReport);
    bad << dir.filePath("report.dcm");
    QVERIFY(report.save(bad.last()));
    const QByteArray whole = colour.bytes();
    QFile cut(dir.filePath("cut.dcm"));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    cut.write(whole.left(whole.size() - 1000));
    cut.close();
    bad << cut.fileName();
    addExtremeImages();
}

void tst_Soak::addExtremeImages()
{
    DicomFile extreme;
    extreme.setImage(300, 200, 16, 12, false, "MONOCHROME2");
    QVector<quint16> values;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            values << quint16((x * 5 + y * 11) % 4096);
    extreme.setPixels(DicomFile::words(values));
    extreme.setText(0x0028, 0x1050, "DS", "0");
    extreme.setText(0x0028, 0x1051, "DS", "1.7e308");
    extreme.setText(0x0028, 0x0030, "DS", "1e12\\1e12");
    good << dir.filePath("extreme.dcm");
    QVERIFY(extreme.save(good.last()));
}

QVector<SoakAction> tst_Soak::shrink(QVector<SoakAction> actions)
{
    // Greedy removal of ever smaller chunks while the failure stays, for at
    // most two minutes: the report must come out before the test's time is up.
    int replays = 0;
    QElapsedTimer clock;
    clock.start();
    auto more = [&] { return replays < 300 && clock.elapsed() < 120000; };
    for (int chunk = actions.size() / 2; chunk >= 1 && more(); chunk /= 2) {
        for (int start = 0; start + chunk <= actions.size() && more();) {
            QVector<SoakAction> candidate = actions;
            candidate.remove(start, chunk);
            ++replays;
            if (SoakDriver::replay(candidate, good, bad, nullptr) >= 0)
                actions = candidate;
            else
                start += chunk;
        }
    }
    return actions;
}

void tst_Soak::randomUse()
{
    // A new seed on every run at a desk; in CI a fixed one, so that a landing
    // never hangs on a sequence nobody has seen.
    quint32 seed = quint32(QDateTime::currentMSecsSinceEpoch() & 0x7fffffff) | 1u;
    if (qEnvironmentVariableIsSet("CALIVERN_SOAK_SEED"))
        seed = quint32(qEnvironmentVariable("CALIVERN_SOAK_SEED").toULong());
    else if (qEnvironmentVariableIsSet("CI"))
        seed = 20261213u;
#ifdef __SANITIZE_ADDRESS__
    // Under the sanitizers every action costs some fifteen times as much;
    // they look for memory faults, the plain build for breadth.
    const int usual = 6000;
#else
    const int usual = 20000;
#endif
    const int count = qEnvironmentVariableIntValue("CALIVERN_SOAK_ACTIONS") > 0
        ? qEnvironmentVariableIntValue("CALIVERN_SOAK_ACTIONS")
        : usual;
    qInfo("soak seed %u, %d actions (CALIVERN_SOAK_SEED=%u repeats it)", seed, count, seed);

    // A sequence that a report printed, one action a line, replayed as it is.
    if (qEnvironmentVariableIsSet("CALIVERN_SOAK_REPLAY")) {
        QFile file(qEnvironmentVariable("CALIVERN_SOAK_REPLAY"));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QVector<SoakAction> actions;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            SoakAction action;
            if (SoakAction::parse(line, &action))
                actions << action;
        }
        QString message;
        const int failed = SoakDriver::replay(actions, good, bad, &message);
        QVERIFY2(failed < 0, qPrintable(QString("action %1 of %2: %3").arg(failed).arg(actions.size()).arg(message)));
        return;
    }

    quint32 state = seed;
    QVector<SoakAction> done;
    done.reserve(count);
    QString broken;
    {
        SoakDriver driver(good, bad);
        for (int i = 0; i < count && broken.isEmpty(); ++i) {
            const SoakAction action = SoakDriver::randomAction(&state);
            done << action;
            driver.perform(action);
            broken = driver.check();
        }
        // The DICOM files were opened, not only refused (about one action
        // in two hundred opens a good image).
        if (broken.isEmpty() && count >= 5000) {
            QVERIFY2(driver.otherImagesOpened() > 0, "no DICOM file was opened");
            QVERIFY2(driver.plansReopened() > 0, "no plan was saved and opened again");
            QVERIFY2(driver.linesAnglesChecked() > 0, "no angle between two lines was made and checked");
            QVERIFY2(driver.osteotomiesChecked() > 0, "no osteotomy plan was made and checked");
            QVERIFY2(driver.attachmentsDragged() > 0, "no line hanging on landmarks was dragged with them");
            QVERIFY2(driver.guidedRunsFinished() > 0, "no guided analysis was clicked to its end");
        }
        qInfo("angles between two lines checked %d times, osteotomy plans %d times", driver.linesAnglesChecked(),
              driver.osteotomiesChecked());
        qInfo("%d plans saved and reopened, %d recovery copies compared", driver.plansReopened(),
              driver.recoveriesRead());
        qInfo("%d plans of a few thousand elements opened, cleared and brought back", driver.largePlansChecked());
        qInfo("%d lines hanging on landmarks dragged with them", driver.attachmentsDragged());
        qInfo("simulated corrections judged %d times", driver.simulationsJudged());
        qInfo("%d guided analyses clicked to their end", driver.guidedRunsFinished());
    }
    if (broken.isEmpty())
        return;
    // Said at once: shrinking replays the actions and may itself end badly.
    qWarning("seed %u: after %d actions: %s", seed, done.size(), qPrintable(broken));

    const QVector<SoakAction> shortest = shrink(done);
    QString report = QString("seed %1: after %2 actions: %3\nshortest failing sequence (%4 actions):\n")
                         .arg(seed).arg(done.size()).arg(broken).arg(shortest.size());
    for (const SoakAction &a : shortest)
        report += "  " + a.describe() + "\n";
    QFAIL(qPrintable(report));
}

QTEST_MAIN(tst_Soak)
#include "tst_soak.moc"
