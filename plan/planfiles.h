#ifndef PLANFILES_H
#define PLANFILES_H

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "plan/plankeeper.h"
#include "plan/tiplevel.h"

class Plan;
class PlanCanvas;
class RecoveryFile;

// The plan's file: where the plan was last saved to or opened from, whether
// it has changes not saved (the history away from its clean state), saving
// it whole or not at all, opening a plan with its image, and the recovery
// copy of what was never saved. The questions it asks the user are handed
// in; what it shows goes through the canvas.
class PlanFiles : public QObject
{
    Q_OBJECT
public:
    PlanFiles(Plan *plan, PlanCanvas *canvas);
    ~PlanFiles() override;

    // The file the plan was last saved to or opened from (empty for none).
    QString planPath() const;
    // An image is open and its plan has changes not saved: the history is
    // not where it was at the last save or open.
    bool isModified() const;
    // The plan as its file holds it, the image named from `planPath`'s folder.
    QByteArray planFileBytes(const QString &planPath) const;
    // Ctrl+S: to the plan's own file, else where the user chooses; Ctrl+Shift+S
    // always where the user chooses. False when nothing was saved. A plan
    // file changed by another program since it was last saved or opened here
    // is overwritten only when the changed-file question says so.
    bool savePlan();
    bool savePlanAs();
    // Writes the plan to `path` whole or not at all: whatever fails (a full
    // disk, a folder not writable), the old file stays as it was and the
    // status line says why.
    bool savePlanTo(const QString &path);
    // A file chosen, dropped or named on the command line: a plan by its
    // name or its first bytes, opened with its image; else an image, which
    // then has no plan file. Refused while an image is open.
    void openFile(const QString &path);
    // A plan file by its name: refused unread when it is no regular file or
    // larger than a plan may be.
    void openPlanFile(const QString &path);
    // A plan from a file's bytes (a plan file, or the recovery copy): its
    // image from `planPath`'s folder, else where the file says it was, else
    // where the user says; refused unless its pixels are the plan's.
    // `recovered`: it holds changes never saved.
    bool openPlan(const QByteArray &bytes, const QString &planPath, bool recovered = false);
    // Where the user would save the plan, asked with the place offered; an
    // empty answer saves nothing. Nothing is saved as while unset.
    void setSaveDialog(std::function<QString(const QString &offered)> ask);
    // Asked where a plan's image is when it is in neither place the plan
    // names (`missing`: where it was; `planPath`: the plan being opened);
    // an empty answer gives up, as an unset locator does.
    void setImageLocator(std::function<QString(const QString &missing, const QString &planPath)> locate);
    // Asked when Ctrl+S finds the plan's file changed by another program:
    // 0 overwrites it, 1 saves where the user chooses, anything else saves
    // nothing. Unset, the plan is saved where the user chooses.
    void setChangedFileQuestion(std::function<int()> ask);

    // SHA-256 (hex) of the plan's file as last saved or opened here (empty
    // without a file).
    QByteArray planFileSha256() const;
    // A recovered plan's file: where it was last saved and what was written
    // there, so that Ctrl+S saves there again, asking first if it changed.
    void rememberPlanFile(const QString &path, const QByteArray &sha256);

    // The window's recovery copy, its lock held for as long as this lives
    // (none until given one: nothing is written then).
    void keepRecoveryIn(std::unique_ptr<RecoveryFile> copy);
    QString recoveryPath() const;
    // The plan written to the copy while it has changes not saved, with
    // whose image it is; otherwise the copy goes.
    bool writeRecovery(const QString &patient);
    void removeRecovery();
    // Opens an orphaned copy as a recovered plan, with the file it was last
    // saved to; this then keeps it as its own. False, the copy left with
    // the caller, when the plan did not open.
    bool recover(std::unique_ptr<RecoveryFile> &copy);

Q_SIGNALS:
    // What the status line says.
    void tip(TipLevel level, const QString &text);
    // The plan's file, or whether it has unsaved changes, changed.
    void stateChanged();

private:
    // An image opened by itself: the plan has no file.
    void forgetPlanFile();
    // The tip for an action that needs an image, when there is none.
    bool refuseWithoutImage();
    // The plan's file no longer holds what this window last wrote or read.
    bool fileChanged() const;
    // Where the plan's image is now: empty, having said why, when it is not
    // to be had.
    QString findImage(const PlanDocument &plan, const QString &planPath);

    Plan *const m_plan;
    PlanCanvas *const m_canvas;
    PlanKeeper m_keeper;
    QString m_planPath;
    // SHA-256 (hex) of the plan's file as this window last wrote or read it:
    // a file that no longer has it was changed by another program.
    QByteArray m_planSha256;
    std::function<QString(const QString &)> m_askSavePath;
    std::function<QString(const QString &, const QString &)> m_locateImage;
    std::function<int()> m_askChangedFile;
    std::unique_ptr<RecoveryFile> m_recovery;
};

#endif // PLANFILES_H
