#include "plan/planfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUndoStack>
#include <cmath>

#include "imaging/displaywindow.h"
#include "imaging/imagedigest.h"
#include "imaging/imageloader.h"
#include "imaging/openimage.h"
#include "plan/calibration.h"
#include "plan/plan.h"
#include "plan/plancanvas.h"
#include "plan/planfile.h"
#include "plan/recoveryfile.h"

PlanFiles::PlanFiles(Plan *plan, PlanCanvas *canvas)
    : m_plan(plan)
    , m_canvas(canvas)
    , m_keeper(plan, canvas)
{
}

PlanFiles::~PlanFiles() = default;

QString PlanFiles::planPath() const
{
    return m_planPath;
}

bool PlanFiles::isModified() const
{
    return m_canvas->openImage().isOpen() && !m_plan->history()->isClean();
}

QByteArray PlanFiles::planFileBytes(const QString &planPath) const
{
    return PlanFile::write(m_keeper.capture(m_canvas->openImage(), m_canvas->imageDigest(), planPath));
}

bool PlanFiles::refuseWithoutImage()
{
    if (m_canvas->openImage().isOpen())
        return false;
    Q_EMIT tip(TipLevel::Warning, tr("请载入医学影像后再做操作！"));
    return true;
}

bool PlanFiles::savePlan()
{
    if (m_planPath.isEmpty() || !m_canvas->openImage().isOpen())
        return savePlanAs();
    if (fileChanged()) {
        const int answer = m_askChangedFile ? m_askChangedFile() : 1;
        if (answer == 1)
            return savePlanAs();
        if (answer != 0)
            return false;
    }
    return savePlanTo(m_planPath);
}

bool PlanFiles::fileChanged() const
{
    // Gone is not changed: writing it again overwrites nobody's work.
    QFile file(m_planPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex() != m_planSha256;
}

bool PlanFiles::savePlanAs()
{
    if (refuseWithoutImage())
        return false;
    // Beside the image, under its name, unless the plan has a file already.
    const QFileInfo image(m_canvas->openImage().path());
    const QString offered = !m_planPath.isEmpty()
        ? m_planPath
        : image.absoluteDir().filePath(image.completeBaseName() + QStringLiteral(".calivern"));
    QString path = m_askSavePath ? m_askSavePath(offered) : QString();
    if (path.isEmpty())
        return false;
    if (!path.endsWith(QLatin1String(".calivern"), Qt::CaseInsensitive))
        path += QStringLiteral(".calivern");
    return savePlanTo(path);
}

bool PlanFiles::savePlanTo(const QString &path)
{
    if (refuseWithoutImage())
        return false;
    const QByteArray bytes = planFileBytes(path);
    QSaveFile file(path);
    // Unbuffered: a plan smaller than the buffer would otherwise be written
    // only by commit(), whose flush does not report a full disk.
    const bool saved = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        && file.write(bytes) == bytes.size() && file.commit();
    if (!saved) {
        // A short write may leave no error string; the refusal still says so.
        const QString why = file.errorString().isEmpty() ? tr("文件未能完整写入") : file.errorString();
        Q_EMIT tip(TipLevel::Warning, tr("方案保存失败：%1").arg(why));
        return false;
    }
    m_planPath = QFileInfo(path).absoluteFilePath();
    m_planSha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    m_plan->history()->setClean();
    Q_EMIT tip(TipLevel::Done, tr("方案已保存！"));
    Q_EMIT stateChanged();
    return true;
}

void PlanFiles::openFile(const QString &path)
{
    if (m_canvas->refuseWhileLoaded())
        return;
    // What is not a regular file is refused by its name, before any open:
    // a named pipe would block it, a device would be read without end.
    if (ImageLoader::isSpecialFile(path)) {
        Q_EMIT tip(TipLevel::Warning, OpenImage::refusal(OpenImage::NotRegularFile, QString()));
        return;
    }
    // A plan by its name or its first bytes; no name at all (two files
    // dropped) is refused as an unreadable image.
    QFile file(path);
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly) && PlanFile::looksLikePlan(path, file.peek(64)))
        openPlanFile(path);
    else if (m_canvas->loadImage(path))
        forgetPlanFile();
}

void PlanFiles::openPlanFile(const QString &path)
{
    if (ImageLoader::isSpecialFile(path)) {
        Q_EMIT tip(TipLevel::Warning, OpenImage::refusal(OpenImage::NotRegularFile, QString()));
        return;
    }
    // Its size first, from the name: a huge file is refused before it is
    // opened or read.
    if (QFileInfo(path).size() > PlanFile::kMaxBytes) {
        Q_EMIT tip(TipLevel::Warning, PlanFile::refusal(PlanFile::TooLarge, QString()));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Q_EMIT tip(TipLevel::Warning, tr("方案文件无法读取，请重新选择！"));
        return;
    }
    openPlan(file.read(PlanFile::kMaxBytes + 1), path);
}

QString PlanFiles::findImage(const PlanDocument &plan, const QString &planPath)
{
    // Beside the plan as it was, else where it was, else where the user
    // says it is now.
    QStringList places;
    if (!planPath.isEmpty() && !plan.image.relativePath.isEmpty())
        places << QFileInfo(planPath).absoluteDir().filePath(plan.image.relativePath);
    places << plan.image.absolutePath;
    for (const QString &place : qAsConst(places)) {
        // A pipe or a device where the image was is refused, never opened.
        if (ImageLoader::isSpecialFile(place)) {
            Q_EMIT tip(TipLevel::Warning, OpenImage::refusal(OpenImage::NotRegularFile, QString()));
            return QString();
        }
        if (!place.isEmpty() && QFileInfo(place).isFile())
            return place;
    }
    const QString chosen = m_locateImage ? m_locateImage(plan.image.absolutePath, planPath) : QString();
    if (chosen.isEmpty())
        Q_EMIT tip(TipLevel::Warning, tr("未找到方案的影像，未打开！"));
    return chosen;
}

bool PlanFiles::openPlan(const QByteArray &bytes, const QString &planPath, bool recovered)
{
    if (m_canvas->refuseWhileLoaded())
        return false;
    PlanDocument plan;
    QString why;
    const PlanFile::Result read = PlanFile::read(bytes, &plan, &why);
    if (read != PlanFile::Read) {
        Q_EMIT tip(TipLevel::Warning, PlanFile::refusal(read, why));
        return false;
    }
    const QString imagePath = findImage(plan, planPath);
    if (imagePath.isEmpty())
        return false;
    OpenImage image;
    const OpenImage::Result opened = image.open(imagePath);
    if (opened != OpenImage::Opened) {
        Q_EMIT tip(TipLevel::Warning, OpenImage::refusal(opened, image.detail()));
        return false;
    }
    const QByteArray digest = ImageDigest::sha256(image.source());
    // A plan saved when its 16-bit image was held at 8 bytes a pixel knows
    // it by that fingerprint; it is the same picture. Saved again, the plan
    // takes the fingerprint of today.
    auto formerMatches = [&] {
        const QByteArray former = image.formerSha256();
        return !former.isEmpty() && former == plan.image.sha256;
    };
    if (image.source().size() != plan.image.size || (digest != plan.image.sha256 && !formerMatches())) {
        Q_EMIT tip(TipLevel::Warning, tr("方案与影像不一致，未打开！"));
        return false;
    }

    m_canvas->showImage(image, digest);
    Calibration *calibration = m_plan->calibration();
    if (plan.scaleSource == ScaleSource::None)
        calibration->clear();
    else if (plan.scaleSource != ScaleSource::User && image.fileScaleSource() != ScaleSource::None
             && std::fabs(plan.millimetresPerPixel - image.fileMillimetresPerPixel())
                 <= 1e-9 * image.fileMillimetresPerPixel())
        // The file's own scale, as the image names it now (a plan written
        // before says only that it came from the file).
        calibration->set(image.fileMillimetresPerPixel(), image.fileScaleSource());
    else
        calibration->set(plan.millimetresPerPixel, plan.scaleSource);
    if (plan.windowSet)
        m_canvas->showWindow(DisplayWindow(plan.windowLow, plan.windowHigh));
    m_canvas->planDrawn(m_keeper.draw(plan));
    m_planPath = recovered ? QString() : QFileInfo(planPath).absoluteFilePath();
    m_planSha256 = recovered ? QByteArray() : QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    // A new history, at the state of the file; a recovered plan was never saved.
    m_plan->history()->clear();
    if (recovered)
        m_plan->history()->resetClean();
    Q_EMIT stateChanged();
    Q_EMIT tip(TipLevel::Done, recovered ? tr("方案已恢复！") : tr("方案已打开！"));
    return true;
}

void PlanFiles::forgetPlanFile()
{
    m_planPath.clear();
    m_planSha256.clear();
    Q_EMIT stateChanged();
}

void PlanFiles::setSaveDialog(std::function<QString(const QString &)> ask)
{
    m_askSavePath = std::move(ask);
}

void PlanFiles::setImageLocator(std::function<QString(const QString &, const QString &)> locate)
{
    m_locateImage = std::move(locate);
}

void PlanFiles::setChangedFileQuestion(std::function<int()> ask)
{
    m_askChangedFile = std::move(ask);
}

QByteArray PlanFiles::planFileSha256() const
{
    return m_planPath.isEmpty() ? QByteArray() : m_planSha256;
}

void PlanFiles::rememberPlanFile(const QString &path, const QByteArray &sha256)
{
    if (!m_canvas->openImage().isOpen())
        return;
    m_planPath = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    m_planSha256 = sha256;
    Q_EMIT stateChanged();
}

void PlanFiles::keepRecoveryIn(std::unique_ptr<RecoveryFile> copy)
{
    m_recovery = std::move(copy);
}

QString PlanFiles::recoveryPath() const
{
    return m_recovery ? m_recovery->path() : QString();
}

bool PlanFiles::writeRecovery(const QString &patient)
{
    if (!m_recovery)
        return false;
    if (!isModified()) {
        m_recovery->remove();
        return false;
    }
    RecoveryFile::Note note;
    note.savedTo = planPath();
    note.savedSha256 = planFileSha256();
    note.patient = patient;
    return m_recovery->write(planFileBytes(m_recovery->path()), note);
}

void PlanFiles::removeRecovery()
{
    if (m_recovery)
        m_recovery->remove();
}

bool PlanFiles::recover(std::unique_ptr<RecoveryFile> &copy)
{
    // Refused (its image gone, say), the copy stays for another try.
    if (!copy || !openPlan(copy->read(), copy->path(), true))
        return false;
    const RecoveryFile::Note note = copy->note();
    rememberPlanFile(note.savedTo, note.savedSha256);
    // This window owns the recovered copy now; its own, never written,
    // goes with its lock.
    m_recovery = std::move(copy);
    return true;
}
