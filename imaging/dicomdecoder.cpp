/*
 * Runs the helper once per call: the file's bytes go to its input, and its output is parsed only
 * after a normal exit with code 0. Failures on the way give Unreadable and leave the caller's
 * image alone.
 */
#include "imaging/dicomdecoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "imaging/dicomwire.h"

QString DicomDecoder::helperPath()
{
    // findExecutable adds the platform's suffix (.exe) where it has one.
    const QDir here(QCoreApplication::applicationDirPath());
    return QStandardPaths::findExecutable(QStringLiteral("calivern-dicom"),
                                          { here.path(), QDir::cleanPath(here.filePath(QStringLiteral(".."))),
                                            QDir::cleanPath(here.filePath(QStringLiteral("../lib/calivern"))) });
}

DicomLoader::Result DicomDecoder::decode(const QByteArray &bytes, DicomImage *image, QString *detail)
{
    const QString helper = helperPath();
    if (helper.isEmpty())
        return DicomLoader::Unreadable;
    QProcess process;
    // Its complaints are GDCM's; they mean nothing to the user.
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(helper, QStringList(), QIODevice::ReadWrite);
    if (!process.waitForStarted(10000))
        return DicomLoader::Unreadable;
    // One time budget covers writing and waiting: if writing takes 30 s, 90 s remain for the
    // helper to finish.
    QElapsedTimer clock;
    clock.start();
    process.write(bytes);
    // Takes effect once the pending bytes are written; the helper then sees the end of its input.
    process.closeWriteChannel();
    while (process.bytesToWrite() > 0 && clock.elapsed() < kTimeoutMs)
        process.waitForBytesWritten(1000);
    // At least 1 ms, because QProcess takes -1 as waiting without limit.
    if (!process.waitForFinished(int(qMax<qint64>(1, kTimeoutMs - clock.elapsed())))) {
        process.kill();
        process.waitForFinished(5000);
        return DicomLoader::Unreadable;
    }
    // A helper that died (GDCM gave up on the file) refuses the file.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return DicomLoader::Unreadable;
    DicomLoader::Result result = DicomLoader::Unreadable;
    QString said;
    DicomImage decoded;
    process.setReadChannel(QProcess::StandardOutput);
    if (!DicomWire::read(&process, &result, &said, &decoded))
        return DicomLoader::Unreadable;
    // The message is passed on for refusals too, the image only when loaded.
    if (detail)
        *detail = said;
    if (result == DicomLoader::Loaded)
        *image = decoded;
    return result;
}
