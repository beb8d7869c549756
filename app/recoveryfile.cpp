/*
 * Keeps one recovery copy at a fixed path in the user's data folder, with every function working
 * out that path through path().
 */
#include "app/recoveryfile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include "plan/planfile.h"

QString RecoveryFile::path()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("recovery.calivern"));
}

bool RecoveryFile::exists()
{
    return QFile::exists(path());
}

QByteArray RecoveryFile::read()
{
    QFile file(path());
    // A file over the limit is refused before any of it is loaded; the caller sees the same empty
    // result as for an unreadable one.
    if (!file.open(QIODevice::ReadOnly) || file.size() > PlanFile::kMaxBytes)
        return QByteArray();
    return file.readAll();
}

bool RecoveryFile::write(const QByteArray &bytes)
{
    const QString file = path();
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    // Writes go to a temporary file that replaces the old copy only at commit, so a failed step
    // leaves the earlier copy in place.
    QSaveFile out(file);
    // Unbuffered, so that a full disk is a failed write (see savePlanTo).
    return out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && out.write(bytes) == bytes.size() && out.commit();
}

void RecoveryFile::remove()
{
    QFile::remove(path());
}
