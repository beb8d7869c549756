#include "app/application.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QSettings>
#include <QStringList>
#include <QTextCodec>
#include <QTranslator>

#include "app/darkstyle.h"
#include "app/logoprefetch.h"
#include "app/mainguide.h"

void Application::installLocaleCodec()
{
#ifdef Q_OS_WIN
    // GBK is the ANSI code page of the Chinese Windows desktops we ship to.
    if (QTextCodec *gbk = QTextCodec::codecForName("GBK"))
        QTextCodec::setCodecForLocale(gbk);
#else
    // Elsewhere file names are bytes in the system's own encoding (UTF-8):
    // a GBK locale codec would turn every Chinese path into one that does
    // not exist, so the system's codec stays.
#endif
}

bool Application::installQtTranslations()
{
    // The whole interface is Chinese whatever the system's locale, so Qt's
    // dialogs are too. Looked for beside the program first (a Windows
    // installation), then where Qt keeps them (Debian's qttranslations5-l10n).
    const QStringList folders{ QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
                               QLibraryInfo::location(QLibraryInfo::TranslationsPath) };
    for (const QString &folder : folders) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(QStringLiteral("qt_zh_CN"), folder)) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
        delete translator;
    }
    return false;
}

void Application::keepQtSettingsInMemory()
{
    // A folder inside the program's own file can never be made, so Qt's
    // settings files are never written; where settings are native (the
    // registry on Windows) this changes nothing.
    const QString nowhere = QCoreApplication::applicationFilePath() + QStringLiteral("/settings");
    for (QSettings::Format format : { QSettings::NativeFormat, QSettings::IniFormat }) {
        QSettings::setPath(format, QSettings::UserScope, nowhere);
        QSettings::setPath(format, QSettings::SystemScope, nowhere);
    }
}

MainGuide *Application::createMainWindow()
{
    DarkStyle::initResources();
    // The logo decodes on a worker thread while the style and the window are made.
    LogoPrefetch::start();
    QApplication::setStyle(new DarkStyle);
    return new MainGuide(nullptr);
}

int Application::run(int argc, char *argv[])
{
    installLocaleCodec();
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);

    QApplication app(argc, argv);
    installQtTranslations();
    keepQtSettingsInMemory();
    MainGuide *window = createMainWindow();
    window->showMaximized();
    window->offerRecovery();
    // `calivern PATH` opens PATH as the open button would; nothing else on
    // the command line means anything.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1)
        window->openImageFile(arguments.at(1));
    const int code = app.exec();
    delete window;
    return code;
}
