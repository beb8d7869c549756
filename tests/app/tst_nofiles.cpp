#include <QtTest>
#include <QDirIterator>
#include <QFileDialog>
#include <QSettings>
#include <QTemporaryDir>

#include "app/application.h"

// The program writes no file of its own: Qt's file dialog keeps its history
// of folders (whose names may carry a patient's) only in memory.
class tst_NoFiles : public QObject
{
    Q_OBJECT
public:
    explicit tst_NoFiles(const QString &home)
        : m_home(home)
    {
    }

private Q_SLOTS:
    void fileDialogLeavesNothing();

private:
    QStringList filesUnderHome() const
    {
        QStringList files;
        QDirIterator it(m_home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }

    QString m_home;
};

void tst_NoFiles::fileDialogLeavesNothing()
{
    Application::keepQtSettingsInMemory();
    QTemporaryDir images;
    QFile(images.filePath("a.png")).open(QIODevice::WriteOnly);
    {
        QFileDialog dialog(nullptr, "选择医学影像", images.path(), "影像文件 files(*.png)");
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.selectFile(images.filePath("a.png"));
        QMetaObject::invokeMethod(&dialog, "accept");
    }
    QSettings qt(QSettings::UserScope, QStringLiteral("QtProject"));
    qt.setValue(QStringLiteral("probe"), 1);
    qt.sync();
    QCOMPARE(qt.status(), QSettings::AccessError);
    QCOMPARE(filesUnderHome(), QStringList());
}

int main(int argc, char *argv[])
{
    // A home of its own, before Qt looks for one.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    QApplication app(argc, argv);
    tst_NoFiles test(home.path());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_nofiles.moc"
