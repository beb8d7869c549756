#include "plan/recoveryfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>
#include <algorithm>

#include "plan/planfile.h"

namespace {

const char kNoteStart[] = "{\n    \"recovery\": ";

QString lockPath(const QString &copy)
{
    return copy + QStringLiteral(".lock");
}

// A window's lock is its own for as long as the window lives, however long
// that is: only a dead owner (or one on another machine that is gone) makes
// it stale, never its age.
std::unique_ptr<QLockFile> takeLock(const QString &copy)
{
    auto lock = std::make_unique<QLockFile>(lockPath(copy));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

QJsonObject rootOf(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

} // namespace

RecoveryFile::RecoveryFile()
{
    QDir().mkpath(folder());
    // A name no other window has or had: a new process may get the PID of
    // one that died, so the name does not come from it.
    for (int tries = 0; tries < 16 && !m_lock; ++tries) {
        const QString name = QStringLiteral("recovery-%1.calivern")
                                 .arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
        const QString candidate = QDir(folder()).filePath(name);
        if (QFile::exists(candidate) || QFile::exists(lockPath(candidate)))
            continue;
        m_lock = takeLock(candidate);
        m_path = candidate;
    }
}

RecoveryFile::RecoveryFile(const QString &path, std::unique_ptr<QLockFile> lock)
    : m_path(path)
    , m_lock(std::move(lock))
{
}

RecoveryFile::~RecoveryFile() = default;

QString RecoveryFile::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

std::vector<std::unique_ptr<RecoveryFile>> RecoveryFile::claimOrphans()
{
    std::vector<std::unique_ptr<RecoveryFile>> found;
    const QDir dir(folder());
    for (const QString &name :
         dir.entryList({ QStringLiteral("recovery-*.calivern"), QStringLiteral("recovery-*.calivern.lock") },
                       QDir::Files)) {
        const bool isLock = name.endsWith(QLatin1String(".lock"));
        const QString copy = dir.filePath(isLock ? name.chopped(5) : name);
        if (isLock && QFile::exists(copy))
            continue; // seen as the copy
        std::unique_ptr<QLockFile> lock = takeLock(copy);
        if (!lock)
            continue; // its window lives
        if (isLock)
            continue; // a lock without a copy: taken, and removed as it goes
        found.push_back(std::unique_ptr<RecoveryFile>(new RecoveryFile(copy, std::move(lock))));
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const std::unique_ptr<RecoveryFile> &a, const std::unique_ptr<RecoveryFile> &b) {
                         return a->written() > b->written();
                     });
    return found;
}

QString RecoveryFile::path() const
{
    return m_path;
}

bool RecoveryFile::exists() const
{
    return !m_path.isEmpty() && QFile::exists(m_path);
}

QByteArray RecoveryFile::read() const
{
    QFile file(m_path);
    if (m_path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > PlanFile::kMaxBytes)
        return QByteArray();
    return file.readAll();
}

RecoveryFile::Note RecoveryFile::note() const
{
    const QJsonObject o = rootOf(read()).value(QStringLiteral("recovery")).toObject();
    Note n;
    n.savedTo = o.value(QStringLiteral("savedTo")).toString();
    n.savedSha256 = o.value(QStringLiteral("savedSha256")).toString().toLatin1();
    n.patient = o.value(QStringLiteral("patient")).toString();
    return n;
}

QDateTime RecoveryFile::written() const
{
    return QFileInfo(m_path).lastModified();
}

QString RecoveryFile::imageName() const
{
    const QJsonObject image = rootOf(read()).value(QStringLiteral("image")).toObject();
    return QFileInfo(image.value(QStringLiteral("absolutePath")).toString()).fileName();
}

bool RecoveryFile::write(const QByteArray &planBytes, const Note &note)
{
    // Without its lock a copy could be another window's: nothing is written.
    if (!m_lock || !planBytes.startsWith('{') || !QDir().mkpath(folder()))
        return false;
    QJsonObject o;
    o.insert(QStringLiteral("savedTo"), note.savedTo);
    o.insert(QStringLiteral("savedSha256"), QString::fromLatin1(note.savedSha256));
    o.insert(QStringLiteral("patient"), note.patient);
    // The note on a line of its own at the top, where the plan reader passes
    // over it as a field it does not know and planOf() finds it again.
    QByteArray bytes = kNoteStart + QJsonDocument(o).toJson(QJsonDocument::Compact) + ',';
    bytes += planBytes.mid(1);
    QSaveFile out(m_path);
    // Unbuffered, so that a full disk is a failed write (see savePlanTo).
    return out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && out.write(bytes) == bytes.size() && out.commit();
}

void RecoveryFile::remove()
{
    if (!m_path.isEmpty())
        QFile::remove(m_path);
}

QByteArray RecoveryFile::planOf(const QByteArray &copy)
{
    if (!copy.startsWith(kNoteStart))
        return copy;
    const int end = copy.indexOf('\n', int(sizeof(kNoteStart) - 1));
    return end < 0 ? copy : '{' + copy.mid(end);
}
