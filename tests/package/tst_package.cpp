// The Debian package as a hospital's IT department installs it: made by
// CPack from this build, unpacked into a throw-away root, its menu entry
// validated, and the installed program started in a real X server, where
// its Help button must hand the installed manual to the desktop.
#include <QtTest>
#include <QTemporaryDir>

#include "e2e/screenlayout.h"
#include "e2e/x11session.h"

namespace {
const QString kManual = QStringLiteral("用户使用说明书.pdf");

struct Run
{
    int code = -1;
    QString out;
    QString err;
};

Run run(const QString &program, const QStringList &args, const QString &workDir = QString())
{
    QProcess p;
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(program, args);
    Run r;
    if (!p.waitForStarted(10000)) {
        r.err = program + ": " + p.errorString();
        return r;
    }
    p.waitForFinished(300000);
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}
} // namespace

class tst_Package : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void controlFields();
    void holdsExactlyWhatTheEntryAndHelpNeed();
    void menuEntryIsValid();
    void iconsInTheirSizes_data();
    void iconsInTheirSizes();
    void installedProgramFindsItsManual();

private:
    QString field(const QString &name) const;
    QString entryValue(const QString &key) const;

    QTemporaryDir work;
    QString deb;
    QString root;
    X11Session session;
};

void tst_Package::initTestCase()
{
    QVERIFY(work.isValid());
    const Run pack = run("cpack", { "--config", CALIVERN_BUILD_DIR "/CPackConfig.cmake", "-G", "DEB", "-B",
                                    work.filePath("out") });
    QVERIFY2(pack.code == 0, qPrintable(pack.out + pack.err));
    const QStringList debs = QDir(work.filePath("out")).entryList({ "*.deb" }, QDir::Files);
    QCOMPARE(debs.size(), 1);
    deb = work.filePath("out/" + debs.first());
    root = work.filePath("root");
    const Run unpack = run("dpkg", { "-x", deb, root });
    QVERIFY2(unpack.code == 0, qPrintable(unpack.err));
}

void tst_Package::cleanupTestCase()
{
    session.stopProgram();
}

QString tst_Package::field(const QString &name) const
{
    return run("dpkg-deb", { "-f", deb, name }).out.trimmed();
}

// The value of a key in the installed entry's main group.
QString tst_Package::entryValue(const QString &key) const
{
    QFile file(root + "/usr/share/applications/calivern.desktop");
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    for (const QString &line : lines)
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1);
    return QString();
}

void tst_Package::controlFields()
{
    QCOMPARE(field("Package"), QString("calivern"));
    // The project's version in CMake, the same that the About window shows.
    QCOMPARE(field("Version"), QString(CALIVERN_VERSION));
    QCOMPARE(field("Section"), QString("science"));
    QVERIFY(field("Maintainer").contains('<'));
    QVERIFY(!field("Description").isEmpty());
    const QString depends = field("Depends");
    for (const char *library : { "libqt5core5a", "libqt5gui5", "libqt5widgets5", "libqt5printsupport5" })
        QVERIFY2(depends.contains(QLatin1String(library)), qPrintable(depends));
    // The interface's glyphs: nothing links to a font, so it is named.
    QVERIFY2(depends.contains("fonts-wqy-microhei"), qPrintable(depends));
}

void tst_Package::holdsExactlyWhatTheEntryAndHelpNeed()
{
    // "-rw-r--r-- root/root  551 2026-12-14 03:41 ./usr/share/...": the path
    // is the last column; directories end in a slash.
    const Run list = run("dpkg-deb", { "-c", deb });
    QCOMPARE(list.code, 0);
    QStringList files;
    for (const QString &line : list.out.split('\n', Qt::SkipEmptyParts)) {
        const QString path = line.section(' ', -1);
        if (!path.endsWith('/'))
            files << path.mid(2);
    }
    files.sort();
    QStringList expected = { "usr/bin/calivern", "usr/share/applications/calivern.desktop",
                             "usr/share/doc/calivern/copyright", "usr/share/doc/calivern/" + kManual,
                             "usr/share/icons/hicolor/scalable/apps/calivern.svg" };
    for (int size : { 16, 24, 32, 48, 64, 128, 256, 512 })
        expected << QString("usr/share/icons/hicolor/%1x%1/apps/calivern.png").arg(size);
    expected.sort();
    QCOMPARE(files, expected);
    QVERIFY(QFileInfo(root + "/usr/bin/calivern").isExecutable());
    QFile manual(root + "/usr/share/doc/calivern/" + kManual);
    QVERIFY(manual.open(QIODevice::ReadOnly));
    QCOMPARE(manual.read(5), QByteArray("%PDF-"));
}

void tst_Package::menuEntryIsValid()
{
    const QString entry = root + "/usr/share/applications/calivern.desktop";
    const Run check = run("desktop-file-validate", { entry });
    QVERIFY2(check.code == 0, qPrintable(check.out + check.err));
    // Hints (several main categories, as asked for) are allowed; errors and
    // warnings are not.
    const QString said = check.out + check.err;
    QVERIFY2(!said.contains("error:") && !said.contains("warning:"), qPrintable(said));

    QCOMPARE(entryValue("Name"), QString("Calivern"));
    QVERIFY(entryValue("Name[zh_CN]").contains(QString::fromUtf8("医学影像")));
    QVERIFY(!entryValue("Comment").isEmpty());
    QCOMPARE(entryValue("Exec"), QString("calivern %f"));
    QCOMPARE(entryValue("MimeType"), QString("image/png;image/jpeg;"));
    QCOMPARE(entryValue("Categories"), QString("Graphics;MedicalSoftware;Science;"));
    // What the entry starts is on the package's PATH.
    QVERIFY(QFileInfo(root + "/usr/bin/" + entryValue("Exec").section(' ', 0, 0)).isExecutable());
}

void tst_Package::iconsInTheirSizes_data()
{
    QTest::addColumn<int>("size");
    for (int size : { 16, 32, 48, 128, 256, 512 })
        QTest::newRow(qPrintable(QString::number(size))) << size;
}

void tst_Package::iconsInTheirSizes()
{
    QFETCH(int, size);
    const QString icon = entryValue("Icon");
    QCOMPARE(icon, QString("calivern"));
    const QImage image(QString("%1/usr/share/icons/hicolor/%2x%2/apps/%3.png").arg(root).arg(size).arg(icon));
    QCOMPARE(image.size(), QSize(size, size));
    // The logo, not an empty square: its dark tile fills the middle.
    QVERIFY(qAlpha(image.pixel(size / 2, size / 2)) == 255);
}

void tst_Package::installedProgramFindsItsManual()
{
    // The desktop's document opener is replaced by one that writes down what
    // it was asked to open.
    QTemporaryDir tools;
    QVERIFY(tools.isValid());
    const QString opened = tools.filePath("opened.txt");
    QFile opener(tools.filePath("xdg-open"));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write(QString("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(opened).toUtf8());
    opener.close();
    opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    qputenv("PATH", tools.path().toUtf8() + ':' + qgetenv("PATH"));

    QVERIFY2(session.start(1920, 1080), qPrintable(session.error()));
    QVERIFY2(session.launch(root + "/usr/bin/calivern", "Calivern"), qPrintable(session.error()));
    QTRY_VERIFY_WITH_TIMEOUT(session.windowGeometry().size() == QSize(1920, 1080), 20000);
    session.click(ScreenLayout::helpButton());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(opened), 20000);
    QFile log(opened);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QUrl url = QUrl::fromEncoded(log.readLine().trimmed());
    QVERIFY2(url.isLocalFile(), qPrintable(url.toString()));
    QCOMPARE(QFileInfo(url.toLocalFile()).canonicalFilePath(),
             QFileInfo(root + "/usr/share/doc/calivern/" + kManual).canonicalFilePath());
}

QTEST_GUILESS_MAIN(tst_Package)
#include "tst_package.moc"
