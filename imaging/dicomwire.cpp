/*
 * Carries a decoder's answer over a QDataStream: a magic number, the result, its detail and, for a
 * loaded image only, the image's fields, the patient and the bare pixel rows. The writing and
 * reading functions mirror each other, so a field added, moved or retyped in one needs the same
 * change in the other, and both must set the same stream version. The reader checks the dimensions
 * and format before it allocates the pixels, and refuses an answer that is too short or too long.
 */
#include "imaging/dicomwire.h"

#include <QDataStream>
#include <cmath>

#include "imaging/valuelimits.h"

namespace {
constexpr quint32 kMagic = 0x43444331; // "CDC1"

void writePatient(QDataStream &out, const DicomPatient &p)
{
    out << p.name << p.id << p.sex << p.age << p.studyDate << p.modality << p.bodyPart << p.rowDirection
        << p.columnDirection << p.laterality;
    // Counted by hand: a count read from the stream is checked before
    // anything is made of that size.
    out << qint32(p.orientation.size());
    for (const double c : p.orientation)
        out << c;
}

void readPatient(QDataStream &in, DicomPatient *p)
{
    in >> p->name >> p->id >> p->sex >> p->age >> p->studyDate >> p->modality >> p->bodyPart >> p->rowDirection
        >> p->columnDirection >> p->laterality;
    qint32 count = 0;
    in >> count;
    // The orientation is either absent or six cosines. A bad count or a cosine that is not finite
    // is reported through the stream's status, which readFrom tests right after this call.
    if (count != 0 && count != 6) {
        in.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    p->orientation.resize(count);
    for (double &c : p->orientation) {
        in >> c;
        if (!std::isfinite(c))
            in.setStatus(QDataStream::ReadCorruptData);
    }
}

// Needed beside the range checks, because NaN slips through them: a test such as v < 0 is false
// for it.
bool isReal(double v)
{
    return std::isfinite(v);
}
} // namespace

namespace {
void writeTo(QDataStream &out, DicomLoader::Result result, const QString &detail, const DicomImage &image)
{
    out.setVersion(QDataStream::Qt_5_12);
    out << kMagic << qint32(result) << detail;
    // A failure ends after its detail, and the reader insists that nothing follows.
    if (result != DicomLoader::Loaded)
        return;
    const QImage &pixels = image.pixels;
    out << qint32(pixels.width()) << qint32(pixels.height()) << qint32(pixels.format());
    out << image.valueSlope << image.valueIntercept << image.hasWindow << image.windowLow << image.windowHigh
        << qint32(image.frames) << image.millimetresPerPixel << qint32(image.scaleSource) << image.magnification
        << image.transferSyntax << image.windowIgnored << image.spacingIgnored;
    writePatient(out, image.patient);
    // The rows without their padding.
    const int rowBytes = pixels.width() * pixels.depth() / 8;
    // QImage aligns rows to four bytes: a Grayscale16 row five pixels wide takes 12 bytes in
    // memory, of which 10 are written. Samples go out in the machine's own byte order.
    for (int y = 0; y < pixels.height(); ++y)
        out.writeRawData(reinterpret_cast<const char *>(pixels.constScanLine(y)), rowBytes);
}
} // namespace

bool DicomWire::write(QIODevice *device, DicomLoader::Result result, const QString &detail, const DicomImage &image)
{
    QDataStream out(device);
    writeTo(out, result, detail, image);
    // The status keeps the first failure, so this one test covers all the writes before it.
    return out.status() == QDataStream::Ok;
}

namespace {
// The image is assigned only once everything has passed, but result and detail may already have
// changed when this returns false, so they count only after true.
bool readFrom(QDataStream &in, DicomLoader::Result *result, QString *detail, DicomImage *image)
{
    in.setVersion(QDataStream::Qt_5_12);
    quint32 magic = 0;
    qint32 code = -1;
    in >> magic >> code >> *detail;
    // The range is tested before the cast to Result, so a result code added outside Loaded to
    // Unreadable would be refused here.
    if (in.status() != QDataStream::Ok || magic != kMagic || code < DicomLoader::Loaded || code > DicomLoader::Unreadable)
        return false;
    *result = DicomLoader::Result(code);
    if (*result != DicomLoader::Loaded)
        return in.atEnd();
    qint32 width = 0, height = 0, format = 0, frames = 0, source = 0;
    DicomImage out;
    in >> width >> height >> format;
    in >> out.valueSlope >> out.valueIntercept >> out.hasWindow >> out.windowLow >> out.windowHigh >> frames
        >> out.millimetresPerPixel >> source >> out.magnification >> out.transferSyntax
        >> out.windowIgnored >> out.spacingIgnored;
    readPatient(in, &out.patient);
    const QImage::Format f = QImage::Format(format);
    // The status comes first, as it covers all the reads so far, the patient's included. The area
    // is multiplied in 64 bits so that it cannot wrap round and pass the limit.
    if (in.status() != QDataStream::Ok || width <= 0 || height <= 0 || width > DicomLoader::kMaxSide
        || height > DicomLoader::kMaxSide || qint64(width) * height > DicomLoader::kMaxPixels
        || (f != QImage::Format_Grayscale8 && f != QImage::Format_Grayscale16 && f != QImage::Format_RGB32)
        || frames < 1 || source < int(ScaleSource::None) || source > int(ScaleSource::Estimated) || !isReal(out.valueSlope)
        || out.valueSlope == 0.0 || !isReal(out.valueIntercept) || !isReal(out.windowLow) || !isReal(out.windowHigh)
        || !isReal(out.millimetresPerPixel) || out.millimetresPerPixel < 0 || !isReal(out.magnification)
        || out.magnification < 0)
        return false;
    out.frames = frames;
    out.scaleSource = ScaleSource(source);
    // The loader holds a window and a scale to the plan's limits; an answer
    // beyond them is no answer of the loader's.
    if ((out.hasWindow && !ValueLimits::windowFits(out.windowLow, out.windowHigh))
        || (out.scaleSource != ScaleSource::None && !ValueLimits::scaleFits(out.millimetresPerPixel)))
        return false;
    out.pixels = QImage(width, height, f);
    if (out.pixels.isNull())
        return false;
    const int rowBytes = width * out.pixels.depth() / 8;
    for (int y = 0; y < height; ++y) {
        if (in.readRawData(reinterpret_cast<char *>(out.pixels.scanLine(y)), rowBytes) != rowBytes)
            return false;
    }
    if (!in.atEnd())
        return false;
    *image = out;
    return true;
}
} // namespace

bool DicomWire::read(const QByteArray &bytes, DicomLoader::Result *result, QString *detail, DicomImage *image)
{
    QDataStream in(bytes);
    return readFrom(in, result, detail, image);
}

// Nothing here waits for more data: rows that have not arrived yet count as a short answer, so the
// device must already hold all of it.
bool DicomWire::read(QIODevice *device, DicomLoader::Result *result, QString *detail, DicomImage *image)
{
    QDataStream in(device);
    return readFrom(in, result, detail, image);
}
