// The Debian package as a hospital's IT department installs it: made by
// CPack from this build, checked by lintian as Debian checks its own,
// unpacked into a throw-away root, its menu entry, AppStream metadata,
// manual pages and changelog validated, and the installed program started
// in a real X server, where its Help button must hand the installed manual
// to the desktop.
#include <QtTest>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "e2e/screenlayout.h"
#include "e2e/x11session.h"

namespace {
const QString kManual = QStringLiteral("用户使用说明书.pdf");
const QString kEntry = QStringLiteral("usr/share/applications/calivern.desktop");
const QString kMetainfo = QStringLiteral("usr/share/metainfo/org.morvessa.calivern.metainfo.xml");
const QString kChangelog = QStringLiteral("usr/share/doc/calivern/changelog.gz");
const QString kManPage = QStringLiteral("usr/share/man/man1/calivern.1.gz");
const QString kManPageZh = QStringLiteral("usr/share/man/zh_CN/man1/calivern.1.gz");

struct Run
{
    int code = -1;
    QString out;
    QString err;
};

Run run(const QString &program, const QStringList &args,
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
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

// man and groff as lintian runs them: UTF-8, 80 columns, no pager.
QProcessEnvironment manEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");
    env.insert("MANWIDTH", "80");
    env.insert("MANROFFSEQ", "");
    env.insert("MANPAGER", "cat");
    env.insert("PAGER", "cat");
    return env;
}

// A gzip file as Debian wants it in a package (gzip -9n): no file name and
// no time stamp in the header, so that the same sources give the same
// bytes, and compressed at the highest level.
QString gzipHeaderFault(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return path + ": " + file.errorString();
    const QByteArray h = file.read(10);
    if (h.size() < 10 || quint8(h[0]) != 0x1f || quint8(h[1]) != 0x8b)
        return path + ": not gzip";
    if (quint8(h[3]) & 0x08)
        return path + ": the original file name is stored (gzip without -n)";
    if (h.mid(4, 4) != QByteArray(4, '\0'))
        return path + ": a time stamp is stored (gzip without -n)";
    if (quint8(h[8]) != 2)
        return path + ": not compressed at the highest level (gzip without -9)";
    return QString();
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
    void lintianFindsNothing();
    void menuEntryIsValid();
    void appStreamMetadataIsValid();
    void changelogOfThisVersion();
    void manualPagesRender_data();
    void manualPagesRender();
    void iconsInTheirSizes_data();
    void iconsInTheirSizes();
    void installedProgramFindsItsManual();
    void planFilesAreKnown();
    void installedDecoderAnswers();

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
    QFile file(root + '/' + kEntry);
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
    // The DICOM decoder's GDCM comes from dpkg-shlibdeps as Qt does.
    for (const char *library : { "libqt5core5a", "libqt5gui5", "libqt5widgets5", "libqt5printsupport5", "libgdcm3.0" })
        QVERIFY2(depends.contains(QLatin1String(library)), qPrintable(depends));
    // The interface's glyphs: nothing links to a font, so it is named.
    QVERIFY2(depends.contains("fonts-wqy-microhei"), qPrintable(depends));
    // Qt's own texts (its dialogs' buttons) in Chinese, loaded, not linked.
    QVERIFY2(depends.contains("qttranslations5-l10n"), qPrintable(depends));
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
    QStringList expected = { "usr/bin/calivern", "usr/lib/calivern/calivern-dicom", kEntry, kChangelog, "usr/share/doc/calivern/copyright",
                             "usr/share/doc/calivern/" + kManual, "usr/share/doc-base/calivern.calivern-manual",
                             kManPage, kManPageZh, kMetainfo, "usr/share/mime/packages/calivern.xml",
                             "usr/share/icons/hicolor/scalable/apps/calivern.svg" };
    for (int size : { 16, 24, 32, 48, 64, 128, 256, 512 })
        expected << QString("usr/share/icons/hicolor/%1x%1/apps/calivern.png").arg(size);
    expected.sort();
    QCOMPARE(files, expected);
    QVERIFY(QFileInfo(root + "/usr/bin/calivern").isExecutable());
    QVERIFY(QFileInfo(root + "/usr/lib/calivern/calivern-dicom").isExecutable());
    QFile manual(root + "/usr/share/doc/calivern/" + kManual);
    QVERIFY(manual.open(QIODevice::ReadOnly));
    QCOMPARE(manual.read(5), QByteArray("%PDF-"));
}

void tst_Package::lintianFindsNothing()
{
    // Every tag lintian knows, informational ones included, one a line:
    // "W: calivern: no-manual-page [usr/bin/calivern]". As root, lintian
    // also says on stderr that it should not run as root; that is no tag.
    const Run lint = run("lintian", { "--display-info", "--tag-display-limit", "0", "--color", "never", deb });
    // 0: nothing at the level that fails; 1: something did. 2 and above:
    // lintian itself could not run, which must not pass for clean.
    QVERIFY2(lint.code == 0 || lint.code == 1, qPrintable(QString("lintian exited %1\n%2%3")
                                                               .arg(lint.code).arg(lint.out, lint.err)));
    // The package carries no tag at all, informational ones included (its
    // binary is stripped of the compilers' notes, its PDF manual registered
    // with doc-base). Overridden (O) and masked (M) tags and classifications
    // (C) are no findings; anything else is looked at, and fixed or
    // accepted here with its reason, before it stays.
    const QRegularExpression tag(QStringLiteral("^([A-Z]): [^:]+: \\S+"));
    QStringList faults;
    for (const QString &line : lint.out.split('\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = tag.match(line);
#ifdef CALIVERN_SANITIZED
        // The sanitizers replace glibc's checked copies with checks of
        // their own, so a sanitized build is made without them on purpose.
        if (line.contains(QLatin1String("hardening-no-fortify-functions")))
            continue;
#endif
        if (m.hasMatch() && !QStringList({ "O", "M", "C" }).contains(m.captured(1)))
            faults << line;
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    QCOMPARE(lint.code, 0);
}

// The package's type for plans, built into a MIME database as the desktop
// builds it: a plan is known by its name and by its content, and the menu
// entry opens it.
void tst_Package::planFilesAreKnown()
{
    QTemporaryDir mime;
    QVERIFY(QDir().mkpath(mime.filePath("packages")));
    QVERIFY(QFile::copy(root + "/usr/share/mime/packages/calivern.xml", mime.filePath("packages/calivern.xml")));
    const Run build = run("update-mime-database", { "-V", mime.path() });
    QVERIFY2(build.code == 0, qPrintable(build.out + build.err));
    QVERIFY2(!(build.out + build.err).contains("Error"), qPrintable(build.out + build.err));
    QFile type(mime.filePath("application/x-calivern-plan.xml"));
    QVERIFY(type.open(QIODevice::ReadOnly));
    const QByteArray described = type.readAll();
    QVERIFY(described.contains("Calivern 方案"));
    QFile globs(mime.filePath("globs2"));
    QVERIFY(globs.open(QIODevice::ReadOnly));
    QVERIFY(globs.readAll().contains("application/x-calivern-plan:*.calivern"));
    QFile magic(mime.filePath("magic"));
    QVERIFY(magic.open(QIODevice::ReadOnly));
    QVERIFY(magic.readAll().contains("\"format\": \"calivern-plan\""));
    QVERIFY(entryValue("MimeType").split(';').contains("application/x-calivern-plan"));
}

void tst_Package::menuEntryIsValid()
{
    const QString entry = root + '/' + kEntry;
    const Run check = run("desktop-file-validate", { entry });
    QVERIFY2(check.code == 0, qPrintable(check.out + check.err));
    // Not even a hint: one main category, every key as the desktop's
    // menus and software centres read it.
    QCOMPARE(check.out + check.err, QString());

    QCOMPARE(entryValue("Name"), QString("Calivern"));
    QVERIFY(entryValue("Name[zh_CN]").contains(QString::fromUtf8("医学影像")));
    QVERIFY(!entryValue("Comment").isEmpty());
    QCOMPARE(entryValue("Exec"), QString("calivern %f"));
    QCOMPARE(entryValue("MimeType"), QString("image/png;image/jpeg;application/dicom;application/x-calivern-plan;"));
    // One main category, Science, and the additional one that places the
    // program among the medical ones.
    QCOMPARE(entryValue("Categories"), QString("Science;MedicalSoftware;"));
    // What a search in the menu or a software centre finds it by.
    QVERIFY(entryValue("Keywords").contains("measure"));
    QVERIFY(entryValue("Keywords[zh_CN]").contains(QString::fromUtf8("测量")));
    // What the entry starts is on the package's PATH.
    QVERIFY(QFileInfo(root + "/usr/bin/" + entryValue("Exec").section(' ', 0, 0)).isExecutable());
}

void tst_Package::appStreamMetadataIsValid()
{
    const QString metainfo = root + '/' + kMetainfo;
    // Passes, and says nothing: no error, warning or note.
    const Run check = run("appstreamcli", { "validate", "--no-net", "--no-color", metainfo });
    QVERIFY2(check.code == 0, qPrintable(check.out + check.err));
    const QRegularExpression issue(QStringLiteral("^\\s*[EWIP]: "), QRegularExpression::MultilineOption);
    QVERIFY2(!(check.out + check.err).contains(issue), qPrintable(check.out + check.err));
    // As installed beside the menu entry: the launchable names an entry the
    // package has.
    const Run tree = run("appstreamcli", { "validate-tree", "--no-net", "--no-color", root });
    QVERIFY2(tree.code == 0, qPrintable(tree.out + tree.err));
    QVERIFY2(!(tree.out + tree.err).contains(issue), qPrintable(tree.out + tree.err));

    QFile file(metainfo);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString id, launchable, binary, release, nameZh;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("release")) {
            if (release.isEmpty())
                release = xml.attributes().value("version").toString();
        } else if (name == QLatin1String("id")) {
            id = xml.readElementText();
        } else if (name == QLatin1String("launchable")) {
            launchable = xml.readElementText();
        } else if (name == QLatin1String("binary")) {
            binary = xml.readElementText();
        } else if (name == QLatin1String("name") && xml.attributes().value("xml:lang") == QLatin1String("zh-CN")) {
            nameZh = xml.readElementText();
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // The file is named after the component.
    QCOMPARE(id + ".metainfo.xml", QFileInfo(metainfo).fileName());
    QCOMPARE(launchable, QFileInfo(kEntry).fileName());
    QCOMPARE(binary, QString("calivern"));
    QVERIFY(nameZh.contains(QString::fromUtf8("医学影像")));
    // The newest release is the version this package is.
    QCOMPARE(release, QString(CALIVERN_VERSION));
}

void tst_Package::changelogOfThisVersion()
{
    const QString changelog = root + '/' + kChangelog;
    const QString fault = gzipHeaderFault(changelog);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    const Run text = run("gzip", { "-dc", changelog });
    QCOMPARE(text.code, 0);
    QFile plain(work.filePath("changelog"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write(text.out.toUtf8());
    plain.close();
    // Debian's own reader takes it, and its newest entry is this version,
    // signed by the package's maintainer.
    const Run version = run("dpkg-parsechangelog", { "-l", plain.fileName(), "-S", "Version" });
    QVERIFY2(version.code == 0, qPrintable(version.err));
    QCOMPARE(version.out.trimmed(), QString(CALIVERN_VERSION));
    const Run maintainer = run("dpkg-parsechangelog", { "-l", plain.fileName(), "-S", "Maintainer" });
    QCOMPARE(maintainer.out.trimmed(), field("Maintainer"));
    const Run changes = run("dpkg-parsechangelog", { "-l", plain.fileName(), "-S", "Changes" });
    QVERIFY2(changes.out.contains("First release"), qPrintable(changes.out));
}

void tst_Package::manualPagesRender_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("nameSection");
    QTest::addColumn<QString>("word");
    QTest::newRow("en") << kManPage << "NAME" << "measuring tool for medical images";
    QTest::newRow("zh_CN") << kManPageZh << QString::fromUtf8("名称") << QString::fromUtf8("医学影像测量软件");
}

void tst_Package::manualPagesRender()
{
    QFETCH(QString, page);
    QFETCH(QString, nameSection);
    QFETCH(QString, word);
    const QString path = root + '/' + page;
    const QString fault = gzipHeaderFault(path);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    // As a user reads it.
    const Run shown = run("man", { "-l", path }, manEnvironment());
    QVERIFY2(shown.code == 0, qPrintable(shown.err));
    QVERIFY(!shown.out.trimmed().isEmpty());
    const QStringList lines = shown.out.split('\n');
    QVERIFY2(lines.contains(nameSection), qPrintable(shown.out));
    QVERIFY2(shown.out.contains("calivern - " + word), qPrintable(shown.out));
    // The version comes from CMake, the manual's place from the package.
    QVERIFY2(shown.out.contains("Calivern " CALIVERN_VERSION), qPrintable(shown.out));
    QVERIFY2(shown.out.contains("/usr/share/doc/calivern/" + kManual), qPrintable(shown.out));
    // The whatis entry that apropos and lintian read from the NAME section.
    const Run whatis = run("lexgrog", { path }, manEnvironment());
    QVERIFY2(whatis.code == 0 && whatis.out.contains("calivern - "), qPrintable(whatis.out + whatis.err));

    // groff has nothing to say about it, asked as lintian asks it.
    const Run warnings = run("man", { "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", path }, manEnvironment());
    QCOMPARE(warnings.code, 0);
    QCOMPARE(warnings.err, QString());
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

// The packaged decoder runs with the package's libraries and answers for a
// real DICOM file (pydicom's): the answer's mark, then "loaded" (0).
void tst_Package::installedDecoderAnswers()
{
    QFile file("/usr/lib/python3/dist-packages/pydicom/data/test_files/MR_small.dcm");
    QVERIFY2(file.open(QIODevice::ReadOnly), "pydicom's test files (python3-pydicom) are needed");
    QProcess decoder;
    decoder.start(root + "/usr/lib/calivern/calivern-dicom", QStringList());
    QVERIFY(decoder.waitForStarted(10000));
    decoder.write(file.readAll());
    decoder.closeWriteChannel();
    QVERIFY(decoder.waitForFinished(60000));
    QCOMPARE(decoder.exitCode(), 0);
    const QByteArray answer = decoder.readAllStandardOutput();
    QCOMPARE(answer.left(8), QByteArray("CDC1\0\0\0\0", 8));
}

QTEST_GUILESS_MAIN(tst_Package)
#include "tst_package.moc"
