// Calivern benchmarks: each figure of the program beside the physical limit
// it is held against, measured in turns (A B A B ...) in fresh processes.
//
//   calivern_bench [--runs N] [--data DIR]
//
// Makes its own test images, prints a table of medians, the ratio of each
// pair and the peak memory. Timings here are measurements, never pass/fail.
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextStream>
#include <QApplication>
#include <algorithm>
#include <limits>
#include <cstdio>

#include <vector>

#include <gdcmImageWriter.h>

#include "benchprobes.h"

namespace {

// Set when a probe crashed, failed or printed nothing: its row is not a
// measurement, and the runner says so in its exit code.
bool g_probeFailed = false;

struct Sample
{
    double ms = 0;
    qint64 rssKb = 0;
    qint64 peakKb = 0;
    qint64 baseKb = 0;
};

// Not a number when any figure is missing or failed (a failed probe gives
// NaN, or a negative memory figure): such a row is not a measurement.
double median(QVector<double> v)
{
    if (v.isEmpty() || std::any_of(v.cbegin(), v.cend(), [](double x) { return !(x >= 0); }))
        return std::numeric_limits<double>::quiet_NaN();
    std::sort(v.begin(), v.end());
    const int n = v.size();
    return n % 2 ? v.at(n / 2) : (v.at(n / 2 - 1) + v.at(n / 2)) / 2;
}

// Runs one probe in a fresh process; every sample it printed.
QVector<Sample> probe(const QStringList &args, double *wallMs = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    QElapsedTimer wall;
    wall.start();
    p.start(QCoreApplication::applicationFilePath(), QStringList{ "--probe" } + args);
    p.waitForStarted();
    QVector<Sample> samples;
    Sample current;
    qint64 base = 0;
    bool firstLine = true;
    QByteArray pending;
    while (p.state() != QProcess::NotRunning || p.bytesAvailable()) {
        if (!p.canReadLine() && !p.waitForReadyRead(60000) && p.state() == QProcess::NotRunning && !p.canReadLine())
            break;
        while (p.canReadLine()) {
            const QList<QByteArray> f = p.readLine().trimmed().split(' ');
            if (f.size() < 2)
                continue;
            if (f[0] == "ms") {
                if (firstLine && wallMs)
                    *wallMs = wall.nsecsElapsed() / 1e6;
                firstLine = false;
                current.ms = f[1].toDouble();
            } else if (f[0] == "rss") {
                current.rssKb = f[1].toLongLong();
            } else if (f[0] == "base") {
                base = f[1].toLongLong();
            } else if (f[0] == "peak") {
                current.peakKb = f[1].toLongLong();
                current.baseKb = base;
                samples << current;
            }
        }
    }
    p.waitForFinished(120000);
    // A probe reports -1 ms when what it measured did not happen (a file
    // refused, a dialog not answered).
    const bool refused = std::any_of(samples.cbegin(), samples.cend(), [](const Sample &s) { return s.ms < 0; });
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || samples.isEmpty() || refused) {
        std::fprintf(stderr, "probe %s failed\n", qPrintable(args.join(' ')));
        g_probeFailed = true;
        // One sample that no figure survives: its time is not a number and
        // its memory below the process's own before, so that every row made
        // from it reads as failed rather than as the other samples' median.
        Sample failed;
        failed.ms = std::numeric_limits<double>::quiet_NaN();
        failed.rssKb = failed.peakKb = -1;
        if (wallMs)
            *wallMs = failed.ms;
        return { failed };
    }
    return samples;
}

double medianMs(const QVector<Sample> &s)
{
    QVector<double> v;
    for (const Sample &x : s)
        v << x.ms;
    return median(v);
}

// Greyscale test radiograph: smooth anatomy-like shading with fine noise.
bool makeImage(const QString &path, int w, int h, bool colour, int quality = -1)
{
    if (QFile::exists(path))
        return true;
    QImage image(w, h, colour ? QImage::Format_RGB32 : QImage::Format_Grayscale8);
    QRandomGenerator rng(1234);
    for (int y = 0; y < h; ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const double dx = (x - w / 2.0) / w, dy = (y - h / 2.0) / h;
            int v = int(200 - 300 * (dx * dx + dy * dy)) + int(rng.bounded(9)) - 4;
            if (std::abs(x - w / 2) < w / 12)
                v += 40;
            v = qBound(0, v, 255);
            if (colour)
                reinterpret_cast<QRgb *>(line)[x] = qRgb(v, v * 9 / 10, v * 8 / 10);
            else
                line[x] = uchar(v);
        }
    }
    QImageWriter writer(path);
    if (quality > 0)
        writer.setQuality(quality);
    return writer.write(image);
}

// A 16-bit grey test radiograph whose values span 12 bits (100 to 4000).
bool makeImage16(const QString &path, int w, int h)
{
    if (QFile::exists(path))
        return true;
    QImage image(w, h, QImage::Format_Grayscale16);
    QRandomGenerator rng(4321);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<quint16 *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double dx = (x - w / 2.0) / w, dy = (y - h / 2.0) / h;
            const int v = int(3200 - 4800 * (dx * dx + dy * dy)) + int(rng.bounded(60)) - 30;
            line[x] = quint16(qBound(100, v, 4000));
        }
    }
    return image.save(path);
}

// A 16-bit colour PNG with alpha, as a scanner or an editor may export a
// photographed film: smooth, so that it is quick to write.
bool makeImage64(const QString &path, int w, int h)
{
    if (QFile::exists(path))
        return true;
    QImage image(w, h, QImage::Format_RGBA64);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgba64 *>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgba64(quint16(x * 16), quint16(y * 16), quint16((x + y) * 8), 65535);
    }
    return image.save(path);
}

// A 16-bit DICOM radiograph (DX, 12 bits stored, pixel spacing), written
// uncompressed by GDCM's writer, like the 16-bit PNG's pixels.
bool makeDicom16(const QString &path, int w, int h)
{
    if (QFile::exists(path))
        return true;
    gdcm::ImageWriter writer;
    gdcm::Image &image = writer.GetImage();
    image.SetNumberOfDimensions(2);
    image.SetDimension(0, unsigned(w));
    image.SetDimension(1, unsigned(h));
    image.SetPixelFormat(gdcm::PixelFormat(1, 16, 12, 11, 0));
    image.SetPhotometricInterpretation(gdcm::PhotometricInterpretation::MONOCHROME2);
    image.SetTransferSyntax(gdcm::TransferSyntax::ExplicitVRLittleEndian);
    const double spacing[2] = { 0.143, 0.143 };
    image.SetSpacing(spacing);
    std::vector<quint16> pixels(std::size_t(w) * h);
    QRandomGenerator rng(4321);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x - w / 2.0) / w, dy = (y - h / 2.0) / h;
            const int v = int(3200 - 4800 * (dx * dx + dy * dy)) + int(rng.bounded(60)) - 30;
            pixels[std::size_t(y) * w + x] = quint16(qBound(100, v, 4000));
        }
    gdcm::DataElement data(gdcm::Tag(0x7fe0, 0x0010));
    data.SetByteValue(reinterpret_cast<const char *>(pixels.data()), uint32_t(pixels.size() * 2));
    image.SetDataElement(data);
    gdcm::DataSet &ds = writer.GetFile().GetDataSet();
    gdcm::DataElement modality(gdcm::Tag(0x0008, 0x0060));
    modality.SetByteValue("DX", 2);
    ds.Insert(modality);
    writer.SetFileName(QFile::encodeName(path).constData());
    return writer.Write();
}

// The same file re-encoded by gdcmconv (-J: JPEG lossless, -K: JPEG 2000).
bool transcodeDicom(const QString &from, const QString &to, const QString &option)
{
    if (QFile::exists(to))
        return true;
    QProcess conv;
    conv.start(QStringLiteral("gdcmconv"), { option, from, to });
    return conv.waitForFinished(600000) && conv.exitStatus() == QProcess::NormalExit && conv.exitCode() == 0;
}

struct Row
{
    QString name;
    QString limitName;
    double program = 0;
    double limit = 0;
    QString unit = "ms";
    QString note;
};

void printTable(const QVector<Row> &rows, QTextStream &out)
{
    out << QString("%1 | %2 | %3 | %4 | %5\n")
               .arg("benchmark", -46).arg("program", 12).arg("limit", 12).arg("ratio", 7).arg("note");
    out << QString(46, '-') << "-|-" << QString(12, '-') << "-|-" << QString(12, '-') << "-|-" << QString(7, '-')
        << "-|-----\n";
    for (const Row &r : rows) {
        if (!(r.program >= 0) || !(r.limit >= 0)) {
            out << QString("%1 | %2 | %3 | %4 | %5\n")
                       .arg(r.name, -46)
                       .arg("failed", 12)
                       .arg("failed", 12)
                       .arg("-", 7)
                       .arg("a probe of this row failed (above); no figure");
            continue;
        }
        out << QString("%1 | %2 | %3 | %4 | %5\n")
                   .arg(r.name, -46)
                   .arg(QString::number(r.program, 'f', r.unit == "MB" ? 0 : 2) + " " + r.unit, 12)
                   .arg(QString::number(r.limit, 'f', r.unit == "MB" ? 0 : 2) + " " + r.unit, 12)
                   .arg(r.limit > 0 ? QString::number(r.program / r.limit, 'f', 3) : QString("-"), 7)
                   .arg(r.note);
    }
    out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--probe") == 0) {
        QApplication app(argc, argv);
        QStringList args = app.arguments().mid(2);
        const QString name = args.takeFirst();
        return BenchProbes::run(name, args);
    }

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({ "runs", "Turns of each pair (default 5).", "N", "5" });
    parser.addOption({ "data", "Folder for the generated images.", "DIR", QDir::tempPath() + "/calivern-bench" });
    parser.addOption({ "only", "Only these benchmarks, e.g. B1,B5 (default all).", "LIST", "B1,B2,B3,B4,B5,B6,B7,B8,B9,B10,B11,B12,B13,B14,B16" });
    parser.process(app);
    const int runs = qMax(1, parser.value("runs").toInt());
    const QString data = parser.value("data");
    const QStringList only = parser.value("only").toUpper().split(',');
    const auto wanted = [&](const char *b) { return only.contains(QLatin1String(b)); };
    QDir().mkpath(data);
    QTextStream out(stdout);

    const QString png4k = data + "/gray4096.png", jpg4k = data + "/gray4096.jpg", png8k = data + "/gray8192.png",
                  rgbJpg = data + "/rgb2500x2000.jpg", png16 = data + "/gray16-4096.png",
                  png16big = data + "/gray16-8192.png", dicom16 = data + "/dx16-3000.dcm",
                  dicomJpeg = data + "/dx16-3000-jpeg.dcm", dicomJ2k = data + "/dx16-3000-j2k.dcm",
                  dicom16big = data + "/dx16-8192.dcm", png64 = data + "/rgba16-4096.png",
                  png16leg = data + "/gray16-2000x6000.png";
    // Start-up alone needs no image.
    if (wanted("B1") || wanted("B2") || wanted("B3") || wanted("B4") || wanted("B6") || wanted("B7") || wanted("B8") || wanted("B9")
        || wanted("B10") || wanted("B11") || wanted("B12") || wanted("B13") || wanted("B14") || wanted("B16")) {
        out << "Making test images in " << data << " ...\n";
        out.flush();
        if (!makeImage(png4k, 4096, 4096, false) || !makeImage(jpg4k, 4096, 4096, false, 92)
            || !makeImage(png8k, 8192, 8192, false) || !makeImage(rgbJpg, 2500, 2000, true, 92)
            || !makeImage16(png16, 4096, 4096) || (wanted("B4") && !makeImage16(png16big, 8192, 8192))
            || (wanted("B14") && !makeImage16(png16leg, 2000, 6000))
            || (wanted("B4") && !makeImage64(png64, 4096, 4096))
            || ((wanted("B1") || wanted("B4")) && !makeDicom16(dicom16, 3000, 3000))
            || (wanted("B4") && !makeDicom16(dicom16big, 8192, 8192))
            || (wanted("B1") && (!transcodeDicom(dicom16, dicomJpeg, "-J") || !transcodeDicom(dicom16, dicomJ2k, "-K")))) {
            out << "could not write the test images\n";
            return 1;
        }
    }

    QVector<Row> rows;
    // B1: open to the first painted frame, against a bare decode-and-paint.
    const QList<QPair<QString, QString>> images = { { "4096x4096 grey PNG", png4k }, { "4096x4096 grey JPEG q92", jpg4k },
                                                    { "8192x8192 grey PNG", png8k }, { "2500x2000 RGB JPEG", rgbJpg } };
    Sample open8k;
    qint64 barePeak8k = 0;
    for (const auto &img : images) {
        if (!wanted("B1") && !(wanted("B4") && img.second == png8k))
            continue;
        QVector<double> prog, bare, decode, loader, dialog;
        for (int i = 0; i < runs; ++i) {
            const QVector<Sample> a = probe({ "open-program", img.second });
            const QVector<Sample> b = probe({ "open-bare", img.second });
            const QVector<Sample> c = probe({ "decode-only", img.second });
            const QVector<Sample> l = probe({ "load-program", img.second });
            const QVector<Sample> f = probe({ "dialog-only", img.second });
            if (a.isEmpty() || b.isEmpty() || c.isEmpty() || l.isEmpty() || f.isEmpty())
                continue;
            dialog << f.first().ms;
            prog << a.first().ms;
            bare << b.first().ms;
            decode << c.first().ms;
            loader << l.first().ms;
            if (img.second == png8k) {
                open8k = a.first();
                barePeak8k = b.first().peakKb - b.first().baseKb;
            }
        }
        rows << Row{ "B1 open " + img.first, "bare decode+pixmap+paint", median(prog), median(bare), "ms",
                     QString("decode only %1 ms, ratio to it %2; program's loader without the dialog %3 ms; "
                             "file dialog closing %4 ms")
                         .arg(median(decode), 0, 'f', 2)
                         .arg(median(decode) > 0 ? median(prog) / median(decode) : 0, 0, 'f', 3)
                         .arg(median(loader), 0, 'f', 2)
                         .arg(median(dialog), 0, 'f', 2) };
    }

    // B1 for DICOM: open to the first paint of a 3000 x 3000 16-bit
    // radiograph, against GDCM's own read and decode plus one paint.
    const QList<QPair<QString, QString>> dicoms = { { "uncompressed", dicom16 }, { "JPEG lossless", dicomJpeg },
                                                    { "JPEG 2000", dicomJ2k } };
    for (const auto &file : dicoms) {
        if (!wanted("B1"))
            break;
        QVector<double> prog, bare;
        for (int i = 0; i < runs; ++i) {
            const QVector<Sample> a = probe({ "open-program", file.second });
            const QVector<Sample> b = probe({ "open-bare-dicom", file.second });
            if (a.isEmpty() || b.isEmpty())
                continue;
            prog << a.first().ms;
            bare << b.first().ms;
        }
        rows << Row{ "B1 open 3000x3000 16-bit DICOM, " + file.first, "GDCM read+decode+pixmap+paint", median(prog),
                     median(bare), "ms", "goal 1.15" };
    }

    // B2 and B3: a drag step and a hover move with 100 elements, against one
    // full repaint of a bare view with 100 plain items.
    const int steps = 30;
    for (const auto &zoom : { qMakePair(QString("zoom 1"), 0.0), qMakePair(QString("smallest zoom"), 17.0) }) {
        if (!wanted("B2") && !wanted("B3"))
            break;
        QVector<double> limit;
        QMap<QString, QVector<double>> drags;
        QVector<double> hover;
        for (int i = 0; i < runs; ++i) {
            for (const QString what : { "circle", "angle", "ruler" })
                drags[what] << medianMs(probe({ "drag", png4k, QString::number(zoom.second), what, QString::number(steps) }));
            limit << medianMs(probe({ "repaint-bare", png4k, QString::number(zoom.second), QString::number(steps) }));
            hover << medianMs(probe({ "hover", png4k, QString::number(zoom.second), QString::number(steps) }));
        }
        const QMap<QString, QString> names = { { "circle", "vertex circle" }, { "angle", "angle handle" },
                                               { "ruler", "scale-line end" } };
        for (auto it = drags.cbegin(); it != drags.cend(); ++it)
            rows << Row{ "B2 drag " + names.value(it.key()) + ", " + zoom.first, "bare full repaint",
                         median(it.value()), median(limit), "ms", "100 elements, 1920x1080 view" };
        rows << Row{ "B3 hover move, " + zoom.first, "bare full repaint", median(hover), median(limit), "ms",
                     "100 elements, 1920x1080 view" };
    }

    // B4: memory after opening the 8192x8192 grey PNG.
    if (wanted("B4")) {
        const double pixelBytesKb = 8192.0 * 8192.0 * 4.0 / 1024.0;
        rows << Row{ "B4 resident memory after open (8192 PNG)", "pixmap pixel bytes",
                     double(open8k.rssKb - open8k.baseKb) / 1024.0, pixelBytesKb / 1024.0, "MB",
                     QString("process total %1 MB").arg(open8k.rssKb / 1024) };
        rows << Row{ "B4 peak memory during open (8192 PNG)", "pixmap pixel bytes",
                     double(open8k.peakKb - open8k.baseKb) / 1024.0, pixelBytesKb / 1024.0, "MB",
                     QString("bare program's peak %1 MB").arg(barePeak8k / 1024) };
    }

    // B4 in bytes a pixel: what the program holds steadily after opening a
    // grey image, beside the pixels' own bytes (1 for 8-bit, 2 for 16-bit).
    if (wanted("B4")) {
        QVector<double> grey16, colour;
        for (int i = 0; i < runs; ++i) {
            const QVector<Sample> a = probe({ "open-program", png16big });
            if (!a.isEmpty())
                grey16 << double(a.first().rssKb - a.first().baseKb) * 1024.0 / (8192.0 * 8192.0);
            const QVector<Sample> c = probe({ "open-program", rgbJpg });
            if (!c.isEmpty())
                colour << double(c.first().rssKb - c.first().baseKb) * 1024.0 / (2500.0 * 2000.0);
        }
        rows << Row{ "B4 steady bytes a pixel, 8-bit grey (8192 PNG)", "1 byte a pixel",
                     double(open8k.rssKb - open8k.baseKb) * 1024.0 / (8192.0 * 8192.0), 1.0, "B/px",
                     "goal 1.5" };
        rows << Row{ "B4 steady bytes a pixel, 16-bit grey (8192 PNG)", "2 bytes a pixel", median(grey16), 2.0,
                     "B/px", "goal 3.5 (1.75 in ratio)" };
        rows << Row{ "B4 steady bytes a pixel, colour (2500x2000 JPEG)", "4 bytes a pixel", median(colour), 4.0,
                     "B/px", "the decoded picture is what is shown" };
        // 16-bit colour is held at 8 bits a channel: steady (the view's
        // halved copies included) and peak beside the 4 bytes a pixel it is
        // held at.
        QVector<double> colour64, colour64Peak;
        for (int i = 0; i < runs; ++i) {
            const QVector<Sample> a = probe({ "open-program", png64 });
            if (a.isEmpty())
                continue;
            colour64 << double(a.first().rssKb - a.first().baseKb) * 1024.0 / (4096.0 * 4096.0);
            colour64Peak << double(a.first().peakKb - a.first().baseKb) * 1024.0 / (4096.0 * 4096.0);
        }
        rows << Row{ "B4 steady bytes a pixel, 16-bit colour (4096 PNG)", "4 bytes a pixel", median(colour64), 4.0,
                     "B/px", "held at 8 bits a channel" };
        rows << Row{ "B4 peak bytes a pixel, 16-bit colour (4096 PNG)", "4 bytes a pixel", median(colour64Peak), 4.0,
                     "B/px", "the decoder's 8 bytes a pixel and the 4 held, for a moment" };
        // Measured on an 8192 image as the PNG rows are: the tiles the view
        // holds (some 12 MB at this view's size, whatever the image) are
        // then no longer most of the difference. The 3000 radiograph of B1
        // is shown beside it with that fixed share included.
        QVector<double> dicom, dicomSmall;
        for (int i = 0; i < runs; ++i) {
            const QVector<Sample> a = probe({ "open-program", dicom16big });
            if (!a.isEmpty())
                dicom << double(a.first().rssKb - a.first().baseKb) * 1024.0 / (8192.0 * 8192.0);
            const QVector<Sample> b = probe({ "open-program", dicom16 });
            if (!b.isEmpty())
                dicomSmall << double(b.first().rssKb - b.first().baseKb) * 1024.0 / (3000.0 * 3000.0);
        }
        rows << Row{ "B4 steady bytes a pixel, 16-bit DICOM (8192)", "2 bytes a pixel", median(dicom), 2.0, "B/px",
                     "goal 3.5 (1.75 in ratio)" };
        rows << Row{ "B4 steady bytes a pixel, 16-bit DICOM (3000)", "2 bytes a pixel", median(dicomSmall), 2.0,
                     "B/px", "the view's tiles included; no goal" };
    }

    // B6: a drag step at the fitted scale of the 8192 image, against the same
    // step at scale 1: the halved copies keep a shrunk repaint as cheap.
    if (wanted("B6")) {
        QVector<double> fitted, one;
        for (int i = 0; i < runs; ++i) {
            fitted << medianMs(probe({ "drag", png8k, "-1", "circle", QString::number(steps) }));
            one << medianMs(probe({ "drag", png8k, "0", "circle", QString::number(steps) }));
        }
        rows << Row{ "B6 drag vertex circle, 8192 image fitted", "same step at scale 1", median(fitted), median(one),
                     "ms", "100 elements, 1920x1080 view" };
    }

    // B8: a drag step of a vertex circle with the property panel showing its
    // line's crossing and calibrated length, against the same step without it.
    if (wanted("B8")) {
        QVector<double> shown, bare;
        for (int i = 0; i < runs; ++i) {
            shown << medianMs(probe({ "drag-panel", png4k, "0", "circle", QString::number(steps) }));
            bare << medianMs(probe({ "drag", png4k, "0", "circle", QString::number(steps) }));
        }
        rows << Row{ "B8 drag vertex circle, panel with length", "same step without the panel", median(shown),
                     median(bare), "ms", "100 elements, calibrated, panel repainted" };
    }

    // B9: the release that ends a drag, where the drag becomes one edit in
    // the undo history, against one step of the same drag.
    if (wanted("B9")) {
        QVector<double> release, step;
        for (int i = 0; i < runs; ++i) {
            release << medianMs(probe({ "release", png4k, QString::number(steps) }));
            step << medianMs(probe({ "drag", png4k, "0", "circle", QString::number(steps) }));
        }
        rows << Row{ "B9 release of a vertex-circle drag (history)", "one step of the drag", median(release),
                     median(step), "ms", "100 elements; the states compared and one command pushed" };
    }

    // B10: undo of "清除" with a plan of 100 elements, the record's rows and
    // the panels included, against drawing the same plan with the tools.
    if (wanted("B10")) {
        QVector<double> undo, draw;
        for (int i = 0; i < runs; ++i) {
            undo << medianMs(probe({ "plan-undo-clear", png4k }));
            draw << medianMs(probe({ "plan-draw", png4k }));
        }
        rows << Row{ "B10 undo of the clear, 100 elements", "drawing the 100 elements", median(undo), median(draw), "ms",
                     "main window, record and property panel" };
    }

    // B11: Ctrl+C's annotated picture of a 4096 image with 100 elements, on
    // the clipboard, against the image alone converted to a colour picture.
    if (wanted("B11")) {
        QVector<double> copy, bare;
        for (int i = 0; i < runs; ++i) {
            copy << medianMs(probe({ "copy-plan", png4k, "5" }));
            bare << medianMs(probe({ "copy-bare", png4k, "5" }));
        }
        rows << Row{ "B11 copy of the annotated 4096 image", "the image as a colour picture", median(copy),
                     median(bare), "ms", "100 elements drawn at scale 1, put on the clipboard" };
    }

    // B12: a plan of 1000 elements saved, and opened from the file's bytes to
    // the painted window, against QJsonDocument writing and parsing the same
    // data (the image decoded and the same items made and painted).
    if (wanted("B12")) {
        const QString plan = data + "/plan1000.calivern";
        // The plan is what is measured: its image is small, so that decoding
        // and fingerprinting it (B1's business) do not hide the plan's cost.
        const QString png1k = data + "/gray1024.png";
        if (!makeImage(png1k, 1024, 1024, false)) {
            out << "could not write the test images\n";
            return 1;
        }
        QVector<double> save, saveBare, open, openBare;
        for (int i = 0; i < runs; ++i) {
            save << medianMs(probe({ "plan-save", png1k, plan, "5" }));
            saveBare << medianMs(probe({ "plan-save-bare", png1k, plan, "5" }));
            open << medianMs(probe({ "plan-open", png1k, plan, "3" }));
            openBare << medianMs(probe({ "plan-open-bare", png1k, plan, "3" }));
        }
        rows << Row{ "B12 save a plan of 1000 elements", "QJsonDocument write + QSaveFile", median(save),
                     median(saveBare), "ms", "goal 1.5; the image's fingerprint taken at the first save" };
        rows << Row{ "B12 open a plan of 1000 elements", "parse + decode + the same items painted", median(open),
                     median(openBare), "ms", "goal 1.5; 1024 grey PNG decoded and fingerprinted, record rows included" };
    }

    // B13: a drag step of the ankle circle with an osteotomy plan and two
    // angles between two lines built on its line, against the same step
    // among the same 100 elements without them.
    if (wanted("B13")) {
        QVector<double> planned, unplanned;
        for (int i = 0; i < runs; ++i) {
            planned << medianMs(probe({ "drag-planned", png4k, "200" }));
            unplanned << medianMs(probe({ "drag-unplanned", png4k, "200" }));
        }
        rows << Row{ "B13 drag the ankle circle of a planned osteotomy", "the same step without the plan",
                     median(planned), median(unplanned), "ms",
                     "goal 1.1; 100 elements, an osteotomy plan and two angles between two lines follow it" };
    }

    // B14: a drag step of the femoral head centre with the leg's analysis, an
    // osteotomy plan and its simulation on, against the same step with the
    // plan alone, on a long-leg film at the fitted view.
    if (wanted("B14")) {
        QVector<double> simulated, plain;
        for (int i = 0; i < runs; ++i) {
            simulated << medianMs(probe({ "drag-simulated", png16leg, "200" }));
            plain << medianMs(probe({ "drag-unsimulated", png16leg, "200" }));
        }
        rows << Row{ "B14 drag the head centre, analysis and simulation on", "the same step with the plan alone",
                     median(simulated), median(plain), "ms",
                     "goal 1.3 and one 60 Hz frame (16.7 ms); 2000x6000 16-bit PNG, fitted" };
    }

    // B16: plans at the reader's limit. A plan of 10 000 elements of every
    // kind opened to the painted main window, then "清除" and its undo,
    // against ten times the same for 1 000 elements; and what the program
    // holds for each element above the image (the same image opened by a
    // plan without elements). The plans are made by the program's tools
    // once, in a process of their own, and tiled over the 4096 image.
    if (wanted("B16")) {
        const QList<int> counts = { 0, 1000, 10000 };
        for (int count : counts) {
            const QString plan = QString("%1/plan%2.calivern").arg(data).arg(count);
            if (QFile::exists(plan))
                continue;
            QProcess make;
            make.setProcessEnvironment([] {
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert("QT_QPA_PLATFORM", "offscreen");
                return env;
            }());
            make.start(QCoreApplication::applicationFilePath(),
                       { "--probe", "plan-make", png4k, QString::number(count), plan });
            if (!make.waitForFinished(600000) || make.exitCode() != 0) {
                out << "could not make the plan of " << count << " elements\n";
                return 1;
            }
        }
        QMap<int, QVector<double>> open, clear, undo, rss;
        for (int i = 0; i < runs; ++i) {
            for (int count : counts) {
                const QVector<Sample> s = probe(
                    { "plan-big-open", QString("%1/plan%2.calivern").arg(data).arg(count), QString::number(count) });
                if (s.size() != 3) {
                    // Failed or cut short: the rows it feeds read as failed.
                    for (auto *figures : { &open, &clear, &undo, &rss })
                        (*figures)[count] << -1.0;
                    continue;
                }
                open[count] << s.at(0).ms;
                clear[count] << s.at(1).ms;
                undo[count] << s.at(2).ms;
                // Held once the window is painted again after the undo: every
                // element, its row and the pictures kept.
                rss[count] << double(s.at(2).rssKb);
            }
        }
        const QString note = "goal 1.3; 4096 grey PNG, every kind, main window with record and panels";
        rows << Row{ "B16 open a plan of 10 000 elements", "10 x the plan of 1 000", median(open[10000]),
                     10 * median(open[1000]), "ms",
                     QString("%1; image alone %2 ms").arg(note).arg(median(open[0]), 0, 'f', 1) };
        rows << Row{ "B16 clear of 10 000 elements", "10 x the clear of 1 000", median(clear[10000]),
                     10 * median(clear[1000]), "ms", note };
        rows << Row{ "B16 undo of the clear, 10 000 elements", "10 x the undo for 1 000", median(undo[10000]),
                     10 * median(undo[1000]), "ms", note };
        rows << Row{ "B16 resident memory an element (10 000)", "20 KB an element",
                     (median(rss[10000]) - median(rss[0])) / 10000.0, 20.0, "KB",
                     QString("above the image opened by an empty plan; 1 000 elements: %1 KB an element")
                         .arg((median(rss[1000]) - median(rss[0])) / 1000.0, 0, 'f', 1) };
    }

    // B7: one brightness/contrast step on a 16-bit 4096 image, against a bare
    // table, pixmap and paint.
    if (wanted("B7")) {
        QVector<double> program, bare;
        for (int i = 0; i < runs; ++i) {
            program << medianMs(probe({ "window-step", png16, "10" }));
            bare << medianMs(probe({ "window-bare", png16, "10" }));
        }
        rows << Row{ "B7 window step, 16-bit 4096 grey", "bare table+pixmap+paint", median(program), median(bare),
                     "ms", "right-button move to the repainted frame" };
    }

    // B5: start-up to the first painted frame, process start included.
    QVector<double> startProgram, startBare, startText;
    for (int i = 0; i < runs && wanted("B5"); ++i) {
        double a = 0, b = 0, t = 0;
        probe({ "startup-program" }, &a);
        probe({ "startup-bare" }, &b);
        probe({ "startup-bare-text" }, &t);
        startProgram << a;
        startBare << b;
        startText << t;
    }
    if (wanted("B5"))
        rows << Row{ "B5 start-up to first painted frame", "minimal Widgets window", median(startProgram),
                     median(startBare), "ms",
                     QString("maximized, offscreen platform; the minimal window with one line of CJK text "
                             "%1 ms, ratio to it %2")
                         .arg(median(startText), 0, 'f', 2)
                         .arg(median(startText) > 0 ? median(startProgram) / median(startText) : 0, 0, 'f', 3) };

    out << "\n";
    printTable(rows, out);
    return g_probeFailed ? 1 : 0;
}
