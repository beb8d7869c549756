#ifndef RECOVERYFILE_H
#define RECOVERYFILE_H

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

class QLockFile;

// One window's recovery copy: its plan written (whole or not at all) after
// edits not yet saved, in the user's data folder under a name of its own,
// and removed once the plan is saved, discarded or closed cleanly. A lock
// file beside it says that its window is alive; a copy whose lock can be
// taken lost its window to a crash, a kill or a power cut.
class RecoveryFile
{
public:
    // What a copy says about the plan beyond the plan itself: the file the
    // plan was last saved to (empty for none) with the SHA-256 of what was
    // written there, and whose image it is.
    struct Note
    {
        QString savedTo;
        QByteArray savedSha256;
        QString patient;
    };

    // A new copy for a window, its lock taken; nothing is written yet.
    RecoveryFile();
    // The lock goes; the copy stays if it was not removed.
    ~RecoveryFile();
    RecoveryFile(const RecoveryFile &) = delete;
    RecoveryFile &operator=(const RecoveryFile &) = delete;

    // The folder every window's copy is kept in.
    static QString folder();
    // Every copy whose window is gone, newest first, each claimed (its lock
    // held) so that no other window offers it meanwhile. Locks left without
    // a copy by a window that died before its first edit are cleared.
    static std::vector<std::unique_ptr<RecoveryFile>> claimOrphans();

    QString path() const;
    bool exists() const;
    // The copy's bytes: a plan file the plan reader opens as it is.
    QByteArray read() const;
    Note note() const;
    // When the copy was last written.
    QDateTime written() const;
    // The image's file name as the plan names it.
    QString imageName() const;
    bool write(const QByteArray &planBytes, const Note &note);
    void remove();

    // The plan's bytes without the note.
    static QByteArray planOf(const QByteArray &copy);

private:
    RecoveryFile(const QString &path, std::unique_ptr<QLockFile> lock);

    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

#endif // RECOVERYFILE_H
