// DICOM files read as a radiograph must be read: the stored values with the
// modality's line applied, the file's window, millimetres from its spacing,
// whose image it is; and every file that cannot be read so is refused, never
// shown with invented pixels. The files are written here byte by byte (and
// re-encoded with gdcmconv), or come from pydicom's test files, whose values
// another reader (pydicom, Pillow) decodes for comparison.

#include <QBuffer>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>
#include <QtEndian>
#include <cmath>
#include <functional>

#include "imaging/dicomdecoder.h"
#include "imaging/dicomloader.h"
#include "imaging/dicomtext.h"
#include "imaging/gdcmreading.h"
#include "imaging/jpeg2000.h"
#include "imaging/openimage.h"
#include "imaging/patientsides.h"
#include "plan/calibration.h"
#include "support/dicomfile.h"
#include "support/losslessjpegwriter.h"

// Known pixel values go into DICOM bytes, the bytes go through the decoder, and the picture that
// comes back is held against the same formula or against another reader. A slot ending in `_data`
// fills a table and the slot of the same name runs once for each row; the metatypes declared here
// let enum values stand in those tables. The loader runs in this process through load(), in the
// helper process through DicomDecoder::decode, and beside GDCM alone through GdcmReading::decode.
// Inputs that could stop the process go to the helper. The files made on the way lie in one
// temporary folder.
Q_DECLARE_METATYPE(DicomFile::Syntax)
Q_DECLARE_METATYPE(DicomLoader::Result)
Q_DECLARE_METATYPE(ScaleSource)
Q_DECLARE_METATYPE(Jpeg2000::Outcome)

namespace {

// The folder where Debian's python3-pydicom package installs its test files. corpus() joins a file
// name to it and fails, rather than skips, when the file is not there.
const char *const kCorpus = "/usr/lib/python3/dist-packages/pydicom/data/test_files";

// A stored value for every pixel: fine structure everywhere, and the
// range's two ends at the first two pixels.
int storedAt(int x, int y, int frame, int bits, bool isSigned)
{
    // The count of different values: 4096 for 12 bits. With 16 bits it is 65536, which an int
    // holds without overflow.
    const int range = 1 << bits;
    // Neighbours differ in both directions, so a shifted row, swapped axes or a wrong stride
    // changes the value. Pixel (2, 3) of frame 0 gives 194 + 93 + 0 + 6 * 13 = 365, which stays
    // 365 in 12 bits and becomes 109 in 8. Frame 1 adds 1009 and gives 1374, so reading the wrong
    // frame shows as well.
    int v = (x * 97 + y * 31 + frame * 1009 + (x * y) % 7 * 13) % range;
    // The formula already gives 0 here in frame 0; the line matters for later frames, where it
    // would give 1009 and so on.
    if (x == 0 && y == 0)
        v = 0;
    // Tests rely on this pixel holding the largest value: openedByContent() expects it darker than
    // pixel (0, 0), and the JPEG 2000 tests read it to see whether the full depth came through.
    if (x == 1 && y == 0)
        v = range - 1;
    // Moves the range down by half: 12-bit values 0 to 4095 become -2048 to 2047, with the two
    // ends still at the first two pixels.
    return isSigned ? v - range / 2 : v;
}

// A smooth picture with one sharp square: what lossy codecs keep well.
int smoothAt(int x, int y, int bits)
{
    // 4095 for 12 bits, 255 for 8. The picture scales with the depth, so one formula serves both.
    const int top = (1 << bits) - 1;
    // Covers columns 20 to 39 and rows 12 to 29. ownJpeg2000() compares pixel (30, 20) inside it
    // with (10, 20) outside, so moving the square means moving those points too.
    const bool square = x >= 20 && x < 40 && y >= 12 && y < 30;
    // In 12 bits the square is 3071, while the slope behind it runs from 409 at (0, 0) to 1817 at
    // (63, 47). The square therefore stands out everywhere in a 64 x 48 picture, and a lossy codec
    // that flattens the image cannot pass unnoticed.
    return square ? top * 3 / 4 : int(top * (0.1 + 0.5 * (x + y) / 160.0));
}

// Grey pixels as the file stores them: `bitsStored` of `bitsAllocated`,
// the bits above them set to noise (unsigned) or the sign (signed) as old
// files have them.
QByteArray greyPixels(int columns, int rows, int frames, int bitsAllocated, int bitsStored, bool isSigned,
                      const std::function<int(int, int, int)> &value)
{
    // Samples are appended frame after frame, row after row, left to right, the order in which
    // DICOM stores uncompressed pixels.
    QByteArray out;
    for (int f = 0; f < frames; ++f)
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x) {
                // `value` gets column, row and frame in that order and may return a negative
                // number; the packing below turns it into the stored bit pattern.
                const int v = value(x, y, f);
                if (bitsAllocated == 8) {
                    // The cast keeps the low byte, so -1 is stored as 0xff. `bitsStored` plays no
                    // part on this path: an 8-bit sample fills its byte.
                    out.append(char(quint8(v)));
                    continue;
                }
                // Keeps the stored bits only: -1 in 12 bits becomes 0x0fff. The shift is done on
                // an unsigned int, so 16 stored bits give the mask 0xffff instead of an overflow.
                quint16 word = quint16(v) & quint16((1u << bitsStored) - 1);
                // With 12 stored bits a negative value gets 0xf000 above it, and an unsigned one
                // gets 0xa000. A reader that forgets to mask an unsigned sample would see it 40960
                // too high, far outside the test's tolerance. With 16 stored bits there is nothing
                // above to fill.
                if (bitsStored < 16)
                    word |= isSigned ? (v < 0 ? quint16(0xffffu << bitsStored) : 0) : quint16(0xa000u & (0xffffu << bitsStored));
                out += DicomFile::words({ word });
            }
    return out;
}

// A complete file whose pixels follow storedAt(), so a test can work out any pixel's expected
// value from its position instead of keeping a copy of the data.
DicomFile greyFile(int columns, int rows, int bitsAllocated, int bitsStored, bool isSigned, const QByteArray &photometric,
                   int frames = 1)
{
    DicomFile file;
    file.setImage(columns, rows, bitsAllocated, bitsStored, isSigned, photometric, 1, frames);
    // The pixels are made with the same depth and sign that setImage() has just put in the header.
    // A test that wants the two to disagree changes one of them afterwards, as the refused files
    // do.
    file.setPixels(greyPixels(columns, rows, frames, bitsAllocated, bitsStored, isSigned,
                              [&](int x, int y, int f) { return storedAt(x, y, f, bitsStored, isSigned); }));
    return file;
}

// The value a decoded grey pixel stands for, through the modality's line.
double modalityAt(const DicomImage &image, int x, int y)
{
    // For grey pictures only. Comparing through the slope and intercept, not the raw pixel, lets
    // the decoder choose its own pixel encoding: an inverted or offset picture still gives the
    // right modality value when its line undoes the change.
    const QImage &p = image.pixels;
    // A 16-bit picture is read as whole words, so `x` counts pixels and not bytes; other grey
    // pictures are read a byte a pixel. constScanLine() finds the row start, which takes care of
    // the padding QImage puts at the end of rows.
    const int v = p.format() == QImage::Format_Grayscale16 ? reinterpret_cast<const quint16 *>(p.constScanLine(y))[x]
                                                           : p.constScanLine(y)[x];
    return image.valueSlope * v + image.valueIntercept;
}

// Decodes in the test's own process. An assertion failing inside a codec would end the whole test
// run, so headers broken in ways that GDCM does not survive are given to DicomDecoder::decode
// instead.
DicomLoader::Result load(const QByteArray &bytes, DicomImage *image, QString *detail = nullptr)
{
    // Stands in when the caller passes null because the answer alone matters to it.
    DicomImage dummy;
    return DicomLoader::loadBytes(bytes, image ? image : &dummy, detail);
}

// Looks the tool up on the PATH; the empty string means it is not installed, which initTestCase()
// turns into a failure before the other tests start.
QString gdcmconv()
{
    return QStandardPaths::findExecutable(QStringLiteral("gdcmconv"));
}

// Re-encodes `in` with gdcmconv's `options`.
bool transcode(const QString &in, const QString &out, const QStringList &options)
{
    // Local to the call: when the wait below runs out of time, the QProcess destructor kills the
    // tool, so none is left running behind the test.
    QProcess p;
    p.start(gdcmconv(), options + QStringList{ in, out });
    // A tool that did not start, took over a minute, crashed or returned an error code all come
    // out as false. The exit code is looked at after the exit status because it means nothing for
    // a crashed process.
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// An unreadable file comes back as empty bytes. Callers need no check of their own, since the
// loader does not accept empty input and their comparison with Loaded then fails.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The largest difference between two decoded pictures, sample by sample;
// -1 when their sizes or kinds differ.
double largestDifference(const DicomImage &a, const DicomImage &b)
{
    // The -1 must be caught by the caller: it is below any tolerance, so a test that only asks for
    // `difference <= tolerance` would pass on pictures of different sizes. Two null pictures would
    // give 0, which is why the callers first compare both results with Loaded.
    if (a.pixels.size() != b.pixels.size() || a.pixels.isGrayscale() != b.pixels.isGrayscale())
        return -1;
    double largest = 0;
    for (int y = 0; y < a.pixels.height(); ++y)
        for (int x = 0; x < a.pixels.width(); ++x) {
            if (a.pixels.isGrayscale()) {
                // Grey is measured in modality values. With a rescale slope of 2, a pixel that is
                // 3 stored steps off counts as 6, and a tolerance given in stored steps has to be
                // scaled to match.
                largest = qMax(largest, std::fabs(modalityAt(a, x, y) - modalityAt(b, x, y)));
            } else {
                const QRgb p = a.pixels.pixel(x, y), q = b.pixels.pixel(x, y);
                // The worst of the three channels counts, so an error in blue alone is not
                // averaged away by a correct red and green. The template argument is spelt out
                // because `largest` is a double and the channel differences are ints.
                largest = qMax<double>(largest, qMax(qAbs(qRed(p) - qRed(q)),
                                                     qMax(qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q)))));
            }
        }
    return largest;
}

// YBR_FULL to RGB as the standard defines it.
QRgb rgbOfYbr(int y, int cb, int cr)
{
    // Rounds first, then limits to a byte. A luminance of 250 with a red difference of 255 comes
    // to about 428 and is held at 255; without the limit qRgb would keep the low bits only and
    // give a wrong colour.
    auto clamp = [](double v) { return qBound(0, int(std::lround(v)), 255); };
    // Both differences are centred on 128: with cb = cr = 128 the three channels equal `y`, a
    // plain grey.
    return qRgb(clamp(y + 1.402 * (cr - 128)), clamp(y - 0.344136 * (cb - 128) - 0.714136 * (cr - 128)),
                clamp(y + 1.772 * (cb - 128)));
}

// Each channel has to lie within the tolerance by itself. Alpha is left out, since the picture's
// format decides it and DICOM pixels carry none.
bool closeColour(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// A JPEG 2000 codestream of `values` (one grey component of `precision`
// bits) made by OpenJPEG's own encoder with `options`; empty on failure.
QByteArray openJpegStream(const QString &dir, const QVector<int> &values, int columns, int rows, int precision,
                          bool isSigned, const QStringList &options)
{
    // The two names are the same in each call, so a call overwrites what the one before it left.
    // That works because the tests run one after another and the stream is read back into memory
    // before returning.
    const QString raw = dir + "/opj-input.rawl", out = dir + "/opj-output.j2k";
    QFile file(raw);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray samples;
    // The raw layout opj_compress expects for a .rawl file: one byte a sample up to 8 bits,
    // otherwise two with the low byte first. 0x0abc is written as bc 0a, and -1 as ff ff, two's
    // complement serving signed samples without a case of its own.
    for (int v : values) {
        if (precision <= 8) {
            samples.append(char(v));
        } else {
            samples.append(char(v & 0xff));
            samples.append(char((v >> 8) & 0xff));
        }
    }
    file.write(samples);
    // Closing flushes the buffered samples to disk; the encoder would otherwise find a short or
    // empty file.
    file.close();
    // Takes away the stream of the call before. If the encoder then fails to write one, there is
    // no old stream that could be taken for the new one.
    QFile::remove(out);
    QProcess p;
    // The -F argument describes the headerless input as width, height, components, bits and sign,
    // for example "64,48,1,12,u". Its size and depth have to match the samples written above, as
    // the raw file itself says nothing about them.
    p.start(QStandardPaths::findExecutable(QStringLiteral("opj_compress")),
            QStringList{ "-i", raw, "-o", out, "-F",
                         QStringLiteral("%1,%2,1,%3,%4").arg(columns).arg(rows).arg(precision).arg(isSigned ? "s" : "u") }
                + options);
    // The caller is told of a failure by an empty array and is expected to check for it before
    // using the stream.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return readAll(out);
}

} // namespace

// Qt Test finds the private slots by name and runs them in the order declared, pairing `x_data`
// with `x`. No test reads a file that another one left: each writes what it needs again, so a
// single test can be run alone from the command line.
class TestDicom : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other slots. When it fails, Qt Test does not run the test functions at
    // all.
    void initTestCase();
    void greyValues_data();
    void greyValues();
    void fileWindow_data();
    void fileWindow();
    void spacing_data();
    void spacing();
    void orientation_data();
    void orientation();
    void laterality_data();
    void laterality();
    void colour_data();
    void colour();
    void refused_data();
    void refused();
    void transcoded_data();
    void transcoded();
    void colourJpeg();
    void ownLosslessJpeg_data();
    void ownLosslessJpeg();
    void ownLosslessJpegBroken_data();
    void ownLosslessJpegBroken();
    void ownJpeg2000_data();
    void ownJpeg2000();
    void ownJpeg2000Streams_data();
    void ownJpeg2000Streams();
    void codecCutShort_data();
    void codecCutShort();
    void codestreamAgainstHeader_data();
    void codestreamAgainstHeader();
    void names_data();
    void names();
    void firstOfManyFrames();
    void openedByContent();
    // Covers the trip between processes: a field of DicomImage that is not carried across would be
    // right in here and wrong in the running program.
    void helperProcessAnswersAsTheLoader();
    void corpus_data();
    void corpus();

private:
    // Deleted with its contents when the test object goes. Several tests build file names from the
    // current row's name, so a row name with a slash in it would point into a folder that does not
    // exist and the save would fail.
    QTemporaryDir m_dir;
};

void TestDicom::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Checked once up front so that a missing tool gives one clear message instead of many failed
    // rows. opj_compress and pydicom are not looked for here; the tests that use them report their
    // absence themselves.
    QVERIFY2(!gdcmconv().isEmpty(), "gdcmconv (libgdcm-tools) is needed to make the encoded files");
    QVERIFY2(!DicomDecoder::helperPath().isEmpty(), "the decoding helper calivern-dicom was not built");
}

// The rows vary one property at a time: byte order and VR encoding, depth, sign, photometric
// interpretation, rescale line, lookup table. A failing row then points to the step of the
// decoding that went wrong.
void TestDicom::greyValues_data()
{
    QTest::addColumn<DicomFile::Syntax>("syntax");
    QTest::addColumn<int>("allocated");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("isSigned");
    QTest::addColumn<QByteArray>("photometric");
    QTest::addColumn<double>("slope");
    QTest::addColumn<double>("intercept");
    QTest::addColumn<bool>("modalityLut");

    const auto L = DicomFile::ExplicitLittle, I = DicomFile::ImplicitLittle, B = DicomFile::ExplicitBig;
    // This row and the next two hold the same pixels and differ in the transfer syntax alone, so
    // when one of them fails by itself, the reading of byte order or implicit VRs is at fault and
    // not the pixel arithmetic.
    QTest::newRow("16u12 explicit LE") << L << 16 << 12 << false << QByteArray("MONOCHROME2") << 1.0 << 0.0 << false;
    QTest::newRow("16u12 implicit LE") << I << 16 << 12 << false << QByteArray("MONOCHROME2") << 1.0 << 0.0 << false;
    QTest::newRow("16u12 explicit BE") << B << 16 << 12 << false << QByteArray("MONOCHROME2") << 1.0 << 0.0 << false;
    QTest::newRow("16u16") << L << 16 << 16 << false << QByteArray("MONOCHROME2") << 1.0 << 0.0 << false;
    // The extremes after rescaling are -2048 - 1024 = -3072 and 2047 - 1024 = 1023, so the result
    // has to keep its sign through the intercept.
    QTest::newRow("16s12 CT rescale") << L << 16 << 12 << true << QByteArray("MONOCHROME2") << 1.0 << -1024.0 << false;
    // A fractional slope over the full 16 bits: stored 32767 stands for 16483.5. A decoder that
    // rounded modality values to integers would miss it by a half.
    QTest::newRow("16s16 slope 0.5") << B << 16 << 16 << true << QByteArray("MONOCHROME2") << 0.5 << 100.0 << false;
    QTest::newRow("8u8") << L << 8 << 8 << false << QByteArray("MONOCHROME2") << 1.0 << 0.0 << false;
    QTest::newRow("8u8 explicit BE") << B << 8 << 8 << false << QByteArray("MONOCHROME2") << 1.0 << 0.0 << false;
    // Signed bytes cannot be shown in an 8-bit grey picture as they stand; greyValues() expects a
    // 16-bit picture for this row, unlike for the unsigned 8-bit ones.
    QTest::newRow("8s8") << L << 8 << 8 << true << QByteArray("MONOCHROME2") << 1.0 << 0.0 << false;
    QTest::newRow("8u8 MONOCHROME1") << L << 8 << 8 << false << QByteArray("MONOCHROME1") << 1.0 << 0.0 << false;
    // Inversion and rescaling together: stored 0 stands for -500 and 4095 for 7690, while the
    // picture's own slope has to be negative because the larger value is shown darker.
    QTest::newRow("16u12 MONOCHROME1 rescale") << L << 16 << 12 << false << QByteArray("MONOCHROME1") << 2.0 << -500.0
                                               << false;
    QTest::newRow("16s14 MONOCHROME1 implicit") << I << 16 << 14 << true << QByteArray("MONOCHROME1") << 1.0 << 0.0
                                                << false;
    // A lookup table takes the place of the slope and intercept. Ten stored bits give 1024
    // possible inputs, the number of entries the test writes, so no value falls outside the table.
    QTest::newRow("16u10 modality LUT") << L << 16 << 10 << false << QByteArray("MONOCHROME2") << 1.0 << 0.0 << true;
}

void TestDicom::greyValues()
{
    QFETCH(DicomFile::Syntax, syntax);
    QFETCH(int, allocated);
    QFETCH(int, stored);
    QFETCH(bool, isSigned);
    QFETCH(QByteArray, photometric);
    QFETCH(double, slope);
    QFETCH(double, intercept);
    QFETCH(bool, modalityLut);

    // Odd on purpose of coverage: a row of 67 bytes is padded to 68 in a QImage and one of 134 to
    // 136, so code that ignores the padding shears the picture. The 8-bit pixel data has 67 * 41 =
    // 2747 bytes, an odd length that DICOM has to pad.
    const int columns = 67, rows = 41;
    DicomFile file = greyFile(columns, rows, allocated, stored, isSigned, photometric);
    // The two elements are left out for the identity line, so the rows with slope 1 and intercept
    // 0 also cover files that have no rescale at all.
    if (slope != 1.0 || intercept != 0.0) {
        file.setText(0x0028, 0x1053, "DS", QByteArray::number(slope));
        file.setText(0x0028, 0x1052, "DS", QByteArray::number(intercept));
    }
    // A table from 10-bit values to 16-bit ones: each output is 3v + 7.
    QVector<quint16> table;
    if (modalityLut) {
        // Covers 0 to 1023, which become 7 to 3076. Neither a straight copy of the stored value
        // nor a plain slope of 3 gives the right answer.
        for (int v = 0; v < 1024; ++v)
            table << quint16(3 * v + 7);
        // A sequence item is built as a DicomFile as well. The SOP class and instance UIDs
        // describe a whole file, not an item within it, so they are taken out.
        DicomFile lut;
        lut.remove(0x0008, 0x0016);
        lut.remove(0x0008, 0x0018);
        // The descriptor holds the number of entries, the stored value the first entry belongs to,
        // and the bits of an entry.
        lut.setBinary(0x0028, 0x3002, "US", DicomFile::words({ 1024, 0, 16 }));
        lut.setBinary(0x0028, 0x3006, "OW", DicomFile::words(table));
        file.setSequence(0x0028, 0x3000, { lut });
    }

    DicomImage image;
    QCOMPARE(load(file.bytes(syntax), &image), DicomLoader::Loaded);
    QCOMPARE(image.pixels.size(), QSize(columns, rows));
    // The format is checked besides the values because modalityAt() would hide a needless change
    // of depth: the slope and intercept can make up for it.
    QCOMPARE(image.pixels.format(),
             allocated == 8 && !isSigned ? QImage::Format_Grayscale8 : QImage::Format_Grayscale16);
    // MONOCHROME1 is shown inverted: the larger value, the darker.
    QCOMPARE(image.valueSlope < 0, photometric == "MONOCHROME1");
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            const int v = storedAt(x, y, 0, stored, isSigned);
            // The table is indexed by the stored value directly, which holds because its first
            // entry belongs to 0 and the row is unsigned. At pixel (2, 3) that is 365, so 3 * 365
            // + 7 = 1102 is expected.
            const double expected = modalityLut ? table.at(v) : slope * v + intercept;
            if (std::fabs(modalityAt(image, x, y) - expected) > 1e-6)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2): %3, expected %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(modalityAt(image, x, y))
                                     .arg(expected)));
        }
}

// Three outcomes are told apart: a window that is used, none in the file, and one in the file that
// cannot be used. The last two both leave `hasWindow` false, so `ignored` has a column of its own.
void TestDicom::fileWindow_data()
{
    QTest::addColumn<QByteArray>("photometric");
    QTest::addColumn<bool>("isSigned");
    QTest::addColumn<QByteArray>("slope");
    QTest::addColumn<double>("intercept");
    QTest::addColumn<QByteArray>("centre");
    QTest::addColumn<QByteArray>("width");
    QTest::addColumn<bool>("voiLut");
    QTest::addColumn<bool>("hasWindow");
    // The window's ends in modality values.
    QTest::addColumn<double>("low");
    // The ends follow DICOM's linear formula, centre - 0.5 ± (width - 1) / 2. Centre and width
    // give whole numbers at both ends when the width is even, which lets the test compare them
    // exactly.
    QTest::addColumn<double>("high");
    // A window given that cannot be right: left out, and said to be.
    QTest::addColumn<bool>("ignored");

    const QByteArray M2("MONOCHROME2"), M1("MONOCHROME1"), one("1");
    // 1000 - 0.5 = 999.5, and (400 - 1) / 2 = 199.5 either side of it gives 800 and 1199.
    QTest::newRow("centre and width") << M2 << false << one << 0.0 << QByteArray("1000") << QByteArray("400") << false
                                      << true << 800.0 << 1199.0 << false;
    // The first pair, 40 and 350, gives -135 and 214. The window is already in modality values, so
    // the intercept of -1024 must not be added to it a second time.
    QTest::newRow("the first of several, rescaled") << M2 << true << one << -1024.0 << QByteArray("40\\400")
                                                    << QByteArray("350\\1500") << false << true << -135.0 << 214.0
                                                    << false;
    // The same formula, 2047.5 ± 511.5. In the picture's own values the two ends change places
    // because its slope is negative; the table lists them in modality values, lowest first.
    QTest::newRow("MONOCHROME1") << M1 << false << one << 0.0 << QByteArray("2048") << QByteArray("1024") << false
                                 << true << 1536.0 << 2559.0 << false;
    // Without a centre and width, the range of inputs the table covers serves as the window: 256
    // entries from 100 on reach to 355.
    QTest::newRow("VOI LUT") << M2 << false << one << 0.0 << QByteArray() << QByteArray() << true << true << 100.0
                             << 355.0 << false;
    // The counterpart of the refused windows below: nothing was given, so nothing may be reported
    // as ignored.
    QTest::newRow("none") << M2 << false << one << 0.0 << QByteArray() << QByteArray() << false << false << 0.0 << 0.0
                          << false;
    // Past the values' ends by less than their whole range, as a lung
    // window over a CT's values is.
    QTest::newRow("a lung window past the lowest value")
        << M2 << false << one << -1024.0 << QByteArray("-600") << QByteArray("1500") << false << true << -1350.0
        << 149.0 << false;
    // The linear formula needs a width of at least 1; with 0 the upper end would come out below
    // the lower one.
    QTest::newRow("width below one") << M2 << false << one << 0.0 << QByteArray("100") << QByteArray("0") << false
                                     << false << 0.0 << 0.0 << true;
    QTest::newRow("negative width") << M2 << false << one << 0.0 << QByteArray("100") << QByteArray("-400") << false
                                    << false << 0.0 << 0.0 << true;
    // NaN makes each ordered comparison false, so a check written as `width < 1` would let it
    // through. This row holds the code to a form that catches it.
    QTest::newRow("width no number") << M2 << false << one << 0.0 << QByteArray("100") << QByteArray("NaN") << false
                                     << false << 0.0 << 0.0 << true;
    // Still a finite double, so looking for infinity alone does not find it. The window has to be
    // weighed against the values in the file.
    QTest::newRow("1.7e308 wide") << M2 << false << one << 0.0 << QByteArray("0") << QByteArray("1.7e308") << false
                                  << false << 0.0 << 0.0 << true;
    // Finite and of a sensible width, but billions away from values that lie between 0 and 4095;
    // the next row does the same below them.
    QTest::newRow("centre 1e10") << M2 << false << one << 0.0 << QByteArray("1e10") << QByteArray("400") << false
                                 << false << 0.0 << 0.0 << true;
    QTest::newRow("centre -1e10") << M2 << false << one << 0.0 << QByteArray("-1e10") << QByteArray("400") << false
                                  << false << 0.0 << 0.0 << true;
    // Runs from 5800 to 6199 while the largest 12-bit value is 4095: the whole picture would come
    // out in one shade.
    QTest::newRow("above every value") << M2 << false << one << 0.0 << QByteArray("6000") << QByteArray("400") << false
                                       << false << 0.0 << 0.0 << true;
    // This one does contain the values, but reaches from -7952 to 12047 around a range of 4096.
    // The lung window further up passes its lowest value of -1024 by 326 only and is kept.
    QTest::newRow("far wider than the values") << M2 << false << one << 0.0 << QByteArray("2048")
                                               << QByteArray("20000") << false << false << 0.0 << 0.0 << true;
    // Sound in modality values, beyond 1e300 in the pixels' own.
    QTest::newRow("rescale slope 1e-300") << M2 << false << QByteArray("1e-300") << 0.0 << QByteArray("2048")
                                          << QByteArray("4096") << false << false << 0.0 << 0.0 << true;
}

void TestDicom::fileWindow()
{
    QFETCH(QByteArray, photometric);
    QFETCH(bool, isSigned);
    QFETCH(QByteArray, slope);
    QFETCH(double, intercept);
    QFETCH(QByteArray, centre);
    QFETCH(QByteArray, width);
    QFETCH(bool, voiLut);
    QFETCH(bool, hasWindow);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(bool, ignored);

    DicomFile file = greyFile(32, 24, 16, 12, isSigned, photometric);
    // The slope is compared as text because the column holds the bytes to be written, such as
    // "1e-300", which go into the file unchanged.
    if (intercept != 0.0 || slope != "1") {
        file.setText(0x0028, 0x1052, "DS", QByteArray::number(intercept));
        file.setText(0x0028, 0x1053, "DS", slope);
    }
    // An empty centre means no window elements at all; the width is written only along with it.
    if (!centre.isEmpty()) {
        file.setText(0x0028, 0x1050, "DS", centre);
        file.setText(0x0028, 0x1051, "DS", width);
    }
    if (voiLut) {
        DicomFile lut;
        lut.remove(0x0008, 0x0016);
        lut.remove(0x0008, 0x0018);
        // The entries are all 0 because the test looks at the range of inputs alone: 256 entries,
        // the first for stored value 100, with outputs of 12 bits.
        lut.setBinary(0x0028, 0x3002, "US", DicomFile::words({ 256, 100, 12 }));
        lut.setBinary(0x0028, 0x3006, "OW", DicomFile::words(QVector<quint16>(256, 0)));
        file.setSequence(0x0028, 0x3010, { lut });
    }
    DicomImage image;
    QCOMPARE(load(file.bytes(), &image), DicomLoader::Loaded);
    // Checked on the loader's result first, then on the helper's and on the opened file's. The
    // first of the three that differs shows where the window got lost.
    QCOMPARE(image.hasWindow, hasWindow);
    QCOMPARE(image.windowIgnored, ignored);
    // The helper process says the same.
    DicomImage there;
    QCOMPARE(DicomDecoder::decode(file.bytes(), &there), DicomLoader::Loaded);
    QCOMPARE(there.hasWindow, hasWindow);
    QCOMPARE(there.windowIgnored, ignored);

    // What the program shows first is that window, whatever the pixels' scale.
    const QString path = m_dir.filePath(QStringLiteral("window-%1").arg(QTest::currentDataTag()));
    // Saved under the row's name, so that a failing row's file is not written over by the next one
    // while the test runs.
    QVERIFY(file.save(path));
    OpenImage opened;
    QCOMPARE(opened.open(path), OpenImage::Opened);
    QCOMPARE(opened.fileWindowIgnored(), ignored);
    // A window that was ignored and one that was not there lead to the same first view, the
    // default for the picture's values; the flag checked above is what tells them apart.
    if (!hasWindow) {
        QCOMPARE(opened.firstWindow(), DisplayWindow::defaultFor(opened.source()));
        return;
    }
    // The window is held in the picture's pixel values. Taking it back through the slope and
    // intercept gives modality values, the unit the table uses.
    const double a = image.valueSlope * image.windowLow + image.valueIntercept;
    const double b = image.valueSlope * image.windowHigh + image.valueIntercept;
    // Sorted before comparing: under MONOCHROME1 the slope is negative, so the low end in pixel
    // values is the high end in modality values.
    QCOMPARE(qMin(a, b), low);
    QCOMPARE(qMax(a, b), high);
    QCOMPARE(opened.firstWindow(), DisplayWindow(image.windowLow, image.windowHigh));
    // Right after opening, the window in use has to be the first window, with nothing else having
    // moved it.
    QCOMPARE(opened.window(), opened.firstWindow());
}

namespace {

// What pydicom reads of a file's scale, directions and side (see
// dicomreference.py): keyword to its values joined by "\".
QMap<QString, QString> referenceTags(const QString &path)
{
    // Stays empty when python or the script fails, which the caller treats as an error and not as
    // a file without tags.
    QMap<QString, QString> tags;
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), { QFINDTESTDATA("dicomreference.py"), QStringLiteral("--tags"), path });
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return tags;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        // Split at the first equals sign, so a value may itself contain one. Lines without one, or
        // with nothing before it, are passed over; the empty piece after the last newline is among
        // them.
        const int equals = line.indexOf('=');
        if (equals > 0)
            tags.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
    }
    return tags;
}

// Multiple decimal values as numbers, for a comparison that does not
// depend on how they were written.
QVector<double> numbersOf(const QString &values)
{
    // "0.2\\0.10" in the source is the text 0.2\0.10 and gives {0.2, 0.1}. Text that is no number
    // counts as 0.
    QVector<double> numbers;
    for (const QString &v : values.split(QLatin1Char('\\'), Qt::SkipEmptyParts))
        numbers << v.toDouble();
    return numbers;
}

// For numbers that may have been printed with a different count of digits on the way through
// another program; the order and the count of the values still have to agree.
bool sameNumbers(const QVector<double> &a, const QVector<double> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        // The bound is 1e-12 up to a size of 1 and grows with the value above that: about 1 for
        // 1e12. Written as "not within" instead of "greater than", so that a NaN on either side
        // counts as different.
        if (!(std::fabs(a.at(i) - b.at(i)) <= 1e-12 * std::max(1.0, std::fabs(a.at(i)))))
            return false;
    }
    return true;
}

// Every decimal element the test wrote, as pydicom reads it back from the
// saved file: the file says what the table claims it says.
void checkAgainstPydicom(const DicomFile &file, const QString &path, const QMap<QString, QByteArray> &written)
{
    // QVERIFY and QCOMPARE leave this function only, not the test that called it, though the
    // failure is recorded. The tests call it as their last step, so nothing runs on after a
    // failure here.
    QVERIFY(file.save(path));
    const QMap<QString, QString> read = referenceTags(path);
    QVERIFY2(!read.isEmpty(), "pydicom (python3-pydicom) read nothing of the file");
    // Goes through what the test wrote, not what pydicom read, so further elements in the file do
    // no harm. One that pydicom did not find gives an empty string and fails the comparison.
    for (auto w = written.constBegin(); w != written.constEnd(); ++w) {
        const QString theirs = read.value(w.key());
        const QString ours = QString::fromLatin1(w.value());
        // Codes and letters are compared as text, without the blanks around them. The others are
        // decimals, where "0.1480" and "0.148" are the same value and comparing them as text would
        // fail.
        if (w.key() == QLatin1String("Modality") || w.key().contains(QLatin1String("Laterality"))
            || w.key() == QLatin1String("BodyPartExamined") || w.key() == QLatin1String("PatientOrientation")
            || w.key() == QLatin1String("PixelSpacingCalibrationType"))
            QCOMPARE(theirs, ours.trimmed());
        else
            QVERIFY2(sameNumbers(numbersOf(theirs), numbersOf(ours)),
                     qPrintable(QStringLiteral("%1: pydicom reads %2, written %3").arg(w.key(), theirs, ours)));
    }
}

} // namespace

// Which spacing applies depends on the modality, on whether the pixel spacing differs from the
// detector's, and on the magnification factor. The rows go through these combinations first, then
// through pixels that are not square, then through spacings that are refused.
void TestDicom::spacing_data()
{
    QTest::addColumn<QByteArray>("modality");
    QTest::addColumn<QByteArray>("pixelSpacing");
    QTest::addColumn<QByteArray>("imagerSpacing");
    QTest::addColumn<QByteArray>("magnification");
    QTest::addColumn<QByteArray>("calibrationType");
    QTest::addColumn<ScaleSource>("source");
    // The spacing between rows and between columns the lengths must use.
    QTest::addColumn<double>("rowSpacing");
    QTest::addColumn<double>("columnSpacing");
    // The single scale of the picture as shown. Where the two spacings differ clearly it is the
    // smaller of them, and the picture is stretched along the other axis.
    QTest::addColumn<double>("millimetres");
    // How far each pixel is stretched across and down.
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("down");
    // What the length section and the copied table say, and whether the
    // length section asks for a calibration on the ball.
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("hint");
    // Whether the file's spacing was left out as impossible, and said to be.
    QTest::addColumn<bool>("ignored");

    const QByteArray none;
    const QString calibrated = QStringLiteral("影像像素间距（已校准）");
    const QString detector = QStringLiteral("探测器像素间距（未校正放大）");
    // Builds the label expected for a divided spacing. The factor is passed as the text that
    // should be read, so the rows also settle how it is rounded and that closing zeros are
    // dropped.
    auto estimated = [](const char *factor) { return QStringLiteral("探测器像素间距 ÷ 放大系数 %1（估计）").arg(factor); };
    // In a CT the pixel spacing is measured in the patient, so it applies as it is and no
    // calibration is asked for.
    QTest::newRow("CT: pixel spacing in the patient")
        << QByteArray("CT") << QByteArray("0.5\\0.5") << none << none << none << ScaleSource::FileSpacing << 0.5 << 0.5
        << 0.5 << 1 << 1 << calibrated << false << false;
    QTest::newRow("MR: pixel spacing in the patient")
        << QByteArray("MR") << QByteArray("0.8\\0.8") << none << none << none << ScaleSource::FileSpacing << 0.8 << 0.8
        << 0.8 << 1 << 1 << calibrated << false << false;
    // The calibration type says that the pixel spacing was corrected. It is used as written, 0.14,
    // although a detector spacing and a factor are there that would give another value.
    QTest::newRow("DX: pixel spacing with a calibration type")
        << QByteArray("DX") << QByteArray("0.14\\0.14") << QByteArray("0.16\\0.16") << QByteArray("1.15")
        << QByteArray("GEOMETRY") << ScaleSource::FileSpacing << 0.14 << 0.14 << 0.14 << 1 << 1 << calibrated << false << false;
    // The detector sees the bone enlarged. Dividing 0.2 mm by 1.15 gives about 0.174 mm in the
    // patient, marked as an estimate because the factor itself is one.
    QTest::newRow("DX: detector divided by 1.15")
        << QByteArray("DX") << none << QByteArray("0.2\\0.2") << QByteArray("1.15") << none << ScaleSource::Estimated
        << 0.2 / 1.15 << 0.2 / 1.15 << 0.2 / 1.15 << 1 << 1 << estimated("1.15") << false << false;
    QTest::newRow("DX: factor 1.20 reads 1.2")
        << QByteArray("DX") << none << QByteArray("0.15\\0.15") << QByteArray("1.20") << none << ScaleSource::Estimated
        << 0.125 << 0.125 << 0.125 << 1 << 1 << estimated("1.2") << false << false;
    // The label is shortened to three decimals but the division is not: 0.2 / 1.1234 is expected,
    // not 0.2 / 1.123.
    QTest::newRow("DX: factor 1.1234 reads 1.123")
        << QByteArray("DX") << none << QByteArray("0.2\\0.2") << QByteArray("1.1234") << none << ScaleSource::Estimated
        << 0.2 / 1.1234 << 0.2 / 1.1234 << 0.2 / 1.1234 << 1 << 1 << estimated("1.123") << false << false;
    // A factor of exactly 1 is a statement too: the scale equals the detector's, but counts as
    // estimated and asks for no calibration.
    QTest::newRow("DX: factor 1 reads 1")
        << QByteArray("DX") << none << QByteArray("0.2\\0.2") << QByteArray("1.000") << none << ScaleSource::Estimated
        << 0.2 << 0.2 << 0.2 << 1 << 1 << estimated("1") << false << false;
    QTest::newRow("CR: detector, not corrected")
        << QByteArray("CR") << none << QByteArray("0.2\\0.2") << none << none << ScaleSource::Detector << 0.2 << 0.2
        << 0.2 << 1 << 1 << detector << true << false;
    // A pixel spacing that merely repeats the detector's shows no correction, so the scale is the
    // detector's and the hint to calibrate stays.
    QTest::newRow("DX: pixel spacing equal to the detector's")
        << QByteArray("DX") << QByteArray("0.148\\0.148") << QByteArray("0.148\\0.148") << none << none
        << ScaleSource::Detector << 0.148 << 0.148 << 0.148 << 1 << 1 << detector << true << false;
    // The same case with other digits. Comparing the two elements as text would take this for a
    // corrected spacing.
    QTest::newRow("DX: equal, written with other digits")
        << QByteArray("DX") << QByteArray("0.1480\\0.14800") << QByteArray("0.148\\0.148") << none << none
        << ScaleSource::Detector << 0.148 << 0.148 << 0.148 << 1 << 1 << detector << true << false;
    // Equal spacings mean the factor has not been applied yet, so it is applied here: 0.2 / 1.25 =
    // 0.16.
    QTest::newRow("DX: equal, and a factor the device did not apply")
        << QByteArray("DX") << QByteArray("0.2\\0.2") << QByteArray("0.2\\0.2") << QByteArray("1.25") << none
        << ScaleSource::Estimated << 0.16 << 0.16 << 0.16 << 1 << 1 << estimated("1.25") << false << false;
    // Here 0.16 is already 0.2 / 1.25. Dividing the pixel spacing once more would give 0.128, so
    // the result must stay at 0.16.
    QTest::newRow("DX: pixel spacing is the detector's divided by the factor")
        << QByteArray("DX") << QByteArray("0.16\\0.16") << QByteArray("0.2\\0.2") << QByteArray("1.25") << none
        << ScaleSource::Estimated << 0.16 << 0.16 << 0.16 << 1 << 1 << estimated("1.25") << false << false;
    QTest::newRow("DX: pixel spacing corrected by the device")
        << QByteArray("DX") << QByteArray("0.1\\0.1") << QByteArray("0.2\\0.2") << none << none
        << ScaleSource::FileSpacing << 0.1 << 0.1 << 0.1 << 1 << 1 << calibrated << false << false;
    // The factor would give 0.2 / 1.1, about 0.182, which is not the 0.1 in the file. The pixel
    // spacing was therefore corrected in some other way and is taken as it is.
    QTest::newRow("DX: corrected otherwise than by the factor")
        << QByteArray("DX") << QByteArray("0.1\\0.1") << QByteArray("0.2\\0.2") << QByteArray("1.1") << none
        << ScaleSource::FileSpacing << 0.1 << 0.1 << 0.1 << 1 << 1 << calibrated << false << false;
    // In a projection image a pixel spacing alone does not say where it was measured. It is taken
    // as the detector's, the reading that still asks for a calibration.
    QTest::newRow("DX: pixel spacing alone is at the detector")
        << QByteArray("DX") << QByteArray("0.25\\0.25") << none << none << none << ScaleSource::Detector << 0.25
        << 0.25 << 0.25 << 1 << 1 << detector << true << false;
    QTest::newRow("MG: pixel spacing alone is not divided again")
        << QByteArray("MG") << QByteArray("0.1\\0.1") << none << QByteArray("1.1") << none << ScaleSource::Detector
        << 0.1 << 0.1 << 0.1 << 1 << 1 << detector << true << false;
    // A projection can enlarge but not shrink, so 0.8 is dropped. Dividing by it would turn 0.2
    // into 0.25.
    QTest::newRow("DX: a factor under 1 is none")
        << QByteArray("DX") << none << QByteArray("0.2\\0.2") << QByteArray("0.8") << none << ScaleSource::Detector
        << 0.2 << 0.2 << 0.2 << 1 << 1 << detector << true << false;
    QTest::newRow("DX: no spacing at all")
        << QByteArray("DX") << none << none << QByteArray("1.15") << none << ScaleSource::None << 0.0 << 0.0 << 0.0
        << 1 << 1 << QString() << true << false;
    // A detector spacing means nothing for a CT slice. It is not reported as ignored, because
    // nothing impossible was written, and there is no hint, because a CT is not a projection.
    QTest::newRow("detector spacing of a CT is no scale")
        << QByteArray("CT") << none << QByteArray("0.2\\0.2") << none << none << ScaleSource::None << 0.0 << 0.0 << 0.0
        << 1 << 1 << QString() << false << false;
    // DICOM gives the spacing between rows first. Rows 0.2 apart and columns 0.1 apart need each
    // row shown twice, so 20 rows become 40 and a pixel is 0.1 mm both ways.
    QTest::newRow("rows twice as far apart")
        << QByteArray("OT") << QByteArray("0.2\\0.1") << none << none << none << ScaleSource::FileSpacing << 0.2 << 0.1
        << 0.1 << 1 << 2 << calibrated << false << false;
    QTest::newRow("columns three times as far apart")
        << QByteArray("DX") << none << QByteArray("0.1\\0.3") << none << none << ScaleSource::Detector << 0.1 << 0.3
        << 0.1 << 3 << 1 << detector << true << false;
    // Both spacings are divided, to 0.08 and 0.24, so the ratio of 3 and with it the stretching
    // stay as in the row before.
    QTest::newRow("columns three times as far apart, divided")
        << QByteArray("DX") << none << QByteArray("0.1\\0.3") << QByteArray("1.25") << none << ScaleSource::Estimated
        << 0.08 << 0.24 << 0.08 << 3 << 1 << estimated("1.25") << false << false;
    // A ratio of 1.004 counts as square: stretching by whole pixels cannot express it. The
    // distance check in spacing() allows for the half percent this may cost.
    QTest::newRow("within half a percent: square")
        << QByteArray("OT") << QByteArray("0.1\\0.1004") << none << none << none << ScaleSource::FileSpacing << 0.1
        << 0.1004 << 0.1004 << 1 << 1 << calibrated << false << false;
    // Something was written but cannot be a spacing, so `ignored` is true, unlike in the rows
    // where the element is missing.
    QTest::newRow("zero spacing") << QByteArray("OT") << QByteArray("0\\0") << none << none << none << ScaleSource::None
                                  << 0.0 << 0.0 << 0.0 << 1 << 1 << QString() << false << true;
    QTest::newRow("spacing that is no number")
        << QByteArray("OT") << QByteArray("abc\\def") << none << none << none << ScaleSource::None << 0.0 << 0.0 << 0.0
        << 1 << 1 << QString() << false << true;
    // Beyond 0.001-100 mm a pixel no plan holds the scale: none, and said.
    QTest::newRow("a terametre a pixel")
        << QByteArray("CT") << QByteArray("1e12\\1e12") << none << none << none << ScaleSource::None << 0.0 << 0.0
        << 0.0 << 1 << 1 << QString() << false << true;
    QTest::newRow("a picometre a pixel")
        << QByteArray("CT") << QByteArray("1e-12\\1e-12") << none << none << none << ScaleSource::None << 0.0 << 0.0
        << 0.0 << 1 << 1 << QString() << false << true;
    QTest::newRow("negative spacing")
        << QByteArray("OT") << QByteArray("-0.2\\-0.2") << none << none << none << ScaleSource::None << 0.0 << 0.0
        << 0.0 << 1 << 1 << QString() << false << true;
    // One impossible side rejects the pair; the sound 0.2 is not used for both directions.
    QTest::newRow("one side beyond the range")
        << QByteArray("OT") << QByteArray("0.2\\150") << none << none << none << ScaleSource::None << 0.0 << 0.0
        << 0.0 << 1 << 1 << QString() << false << true;
    // The range is applied after the division: 0.005 would do by itself, but 0.005 / 10 = 0.0005
    // lies under 0.001.
    QTest::newRow("the detector's divided below a thousandth")
        << QByteArray("DX") << none << QByteArray("0.005\\0.005") << QByteArray("10") << none << ScaleSource::None
        << 0.0 << 0.0 << 0.0 << 1 << 1 << QString() << true << true;
    // The limits themselves belong to the range, here 100 and in the next row 0.001.
    QTest::newRow("at the upper limit, 100")
        << QByteArray("CT") << QByteArray("100\\100") << none << none << none << ScaleSource::FileSpacing << 100.0
        << 100.0 << 100.0 << 1 << 1 << calibrated << false << false;
    QTest::newRow("DX: a thousandth at the detector")
        << QByteArray("DX") << none << QByteArray("0.001\\0.001") << none << none << ScaleSource::Detector << 0.001
        << 0.001 << 0.001 << 1 << 1 << detector << true << false;
}

void TestDicom::spacing()
{
    QFETCH(QByteArray, modality);
    QFETCH(QByteArray, pixelSpacing);
    QFETCH(QByteArray, imagerSpacing);
    QFETCH(QByteArray, magnification);
    QFETCH(QByteArray, calibrationType);
    QFETCH(ScaleSource, source);
    QFETCH(double, rowSpacing);
    QFETCH(double, columnSpacing);
    QFETCH(double, millimetres);
    QFETCH(int, across);
    QFETCH(int, down);
    QFETCH(QString, label);
    QFETCH(bool, hint);
    QFETCH(bool, ignored);

    const int columns = 30, rows = 20;
    DicomFile file = greyFile(columns, rows, 8, 8, false, "MONOCHROME2");
    QMap<QString, QByteArray> written;
    // An empty value means that the element is left out of the file. What is written is also noted
    // under its pydicom keyword, for the check at the end.
    auto put = [&](quint16 group, quint16 element, const char *vr, const QByteArray &value, const char *keyword) {
        if (value.isEmpty())
            return;
        file.setText(group, element, vr, value);
        written.insert(QString::fromLatin1(keyword), value);
    };
    put(0x0008, 0x0060, "CS", modality, "Modality");
    put(0x0028, 0x0030, "DS", pixelSpacing, "PixelSpacing");
    put(0x0018, 0x1164, "DS", imagerSpacing, "ImagerPixelSpacing");
    put(0x0018, 0x1114, "DS", magnification, "EstimatedRadiographicMagnificationFactor");
    put(0x0028, 0x0A02, "CS", calibrationType, "PixelSpacingCalibrationType");
    DicomImage image;
    QCOMPARE(load(file.bytes(), &image), DicomLoader::Loaded);
    QCOMPARE(image.scaleSource, source);
    QCOMPARE(image.spacingIgnored, ignored);
    // Rounding in the division may leave the last digits different, so the scale is held to a
    // billionth of a millimetre instead of compared for equality.
    QVERIFY2(std::fabs(image.millimetresPerPixel - millimetres) < 1e-9, qPrintable(QString::number(image.millimetresPerPixel)));
    // The factor is handed on only where it was used. Otherwise the label below could name a
    // division that did not take place.
    QCOMPARE(image.magnification > 0, source == ScaleSource::Estimated);
    // 30 x 20 stored pixels become 90 x 20 with `across` 3, or 30 x 40 with `down` 2.
    QCOMPARE(image.pixels.size(), QSize(columns * across, rows * down));
    // Each stored pixel repeated, never blended with its neighbour.
    for (int y = 0; y < image.pixels.height(); ++y)
        for (int x = 0; x < image.pixels.width(); ++x)
            QCOMPARE(int(image.pixels.constScanLine(y)[x]), storedAt(x / across, y / down, 0, 8, false));

    // Named as the length section and the table name it.
    Calibration scale;
    // The label and the hint depend on more than the scale: whether the modality is a projection,
    // and which factor was divided by.
    scale.describeImage(DicomText::isProjection(image.patient.modality), image.magnification);
    scale.set(image.millimetresPerPixel, image.scaleSource);
    QCOMPARE(scale.sourceText(), label);
    QCOMPARE(scale.magnificationUncorrected(), hint);
    // The helper process says the same.
    DicomImage there;
    // These are compared with the loader's own numbers, exactly: the trip between the processes
    // must not cost a single digit.
    QCOMPARE(DicomDecoder::decode(file.bytes(), &there), DicomLoader::Loaded);
    QCOMPARE(there.scaleSource, image.scaleSource);
    QCOMPARE(there.millimetresPerPixel, image.millimetresPerPixel);
    QCOMPARE(there.magnification, image.magnification);
    QCOMPARE(there.spacingIgnored, image.spacingIgnored);

    if (source != ScaleSource::None) {
        // A distance on the shown picture, in its millimetres a pixel, is the
        // distance between the same two detector pixels at the spacing that
        // applies.
        const QPoint a(3, 2), b(27, 17);
        // The two points are 24 columns and 15 rows apart. With 0.2 between rows and 0.1 between
        // columns that is hypot(2.4, 3.0), about 3.84 mm; in the stretched picture it is hypot(24,
        // 30) pixels of 0.1 mm, the same length.
        const double physical = std::hypot((b.x() - a.x()) * columnSpacing, (b.y() - a.y()) * rowSpacing);
        const double shown = std::hypot((b.x() - a.x()) * across, (b.y() - a.y()) * down) * image.millimetresPerPixel;
        // Half a percent is what the rule for nearly square pixels may cost. For 0.1 and 0.1004
        // the difference along this line is about 0.11 percent.
        QVERIFY2(std::fabs(shown - physical) <= 0.005 * physical,
                 qPrintable(QStringLiteral("%1 mm shown, %2 mm in the file").arg(shown).arg(physical)));
    }
    checkAgainstPydicom(file, m_dir.filePath(QStringLiteral("spacing.dcm")), written);
}

// DICOM's axes run to the patient's left, to the back and to the head. Each row of the table gives
// the letters for the way the image's rows and columns run, then the letters at its four edges,
// then the patient's left as a direction in the picture.
void TestDicom::orientation_data()
{
    QTest::addColumn<QByteArray>("patientOrientation");
    QTest::addColumn<QByteArray>("imageOrientation");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("column");
    // Left, right, top and bottom edges.
    QTest::addColumn<QStringList>("edges");
    // Towards the patient's left in the picture; (0, 0) for none.
    QTest::addColumn<QPointF>("left");

    const QByteArray none;
    const QStringList blank = { QString(), QString(), QString(), QString() };
    // Rows run along +x, the patient's left, and columns along +y, the back. The right and bottom
    // edges carry those letters, and the left and top edges their opposites.
    QTest::newRow("axial CT") << none << QByteArray("1\\0\\0\\0\\1\\0") << "L"
                              << "P" << QStringList({ "R", "L", "A", "P" }) << QPointF(1, 0);
    QTest::newRow("coronal DX, written with cosines only")
        << none << QByteArray("1\\0\\0\\0\\0\\-1") << "L"
        << "F" << QStringList({ "R", "L", "H", "F" }) << QPointF(1, 0);
    // With the row cosine at -1 the picture is seen from the back, so the left of the patient is
    // at the left edge and the direction is (-1, 0).
    QTest::newRow("coronal, seen from behind")
        << none << QByteArray("-1\\0\\0\\0\\0\\-1") << "R"
        << "F" << QStringList({ "L", "R", "H", "F" }) << QPointF(-1, 0);
    // Turned 30° in the coronal plane: rows go left and down, columns down
    // and to the right.
    QTest::newRow("coronal, turned 30 degrees")
        << none << QByteArray("0.8660254\\0\\-0.5\\-0.5\\0\\-0.8660254") << "LF"
        << "FR" << QStringList({ "RH", "LF", "HL", "FR" }) << QPointF(0.8660254, -0.5);
    // Letters are ordered by size: 0.64 to the back, 0.6 to the left and 0.48 to the feet give
    // PLF. The direction to the left takes the x parts of the row and the column, (0.6, 0), and is
    // scaled to length 1.
    QTest::newRow("oblique on three axes")
        << none << QByteArray("0.6\\0.64\\-0.48\\0\\0.6\\0.8") << "PLF"
        << "HP" << QStringList({ "ARH", "PLF", "FA", "HP" }) << QPointF(1, 0);
    // The row leans to the back by 0.199, too little for a second letter, while the 0.48 in the
    // row above did get one.
    QTest::newRow("a tilt of 11 degrees gets no letter")
        << none << QByteArray("0.98\\0.198997\\0\\0\\0\\-1") << "L"
        << "F" << QStringList({ "R", "L", "H", "F" }) << QPointF(1, 0);
    // Neither the rows nor the columns have a part along the patient's x axis, so no direction in
    // the picture leads to the left.
    QTest::newRow("lateral view: the left runs through the image")
        << none << QByteArray("0\\1\\0\\0\\0\\-1") << "P"
        << "F" << QStringList({ "A", "P", "H", "F" }) << QPointF();
    // Real files carry cosines with few digits. Lengths of 0.999 and 1.005, and an angle slightly
    // off 90 degrees, are still accepted.
    QTest::newRow("cosines rounded by the writer")
        << none << QByteArray("0.999\\0.001\\0\\0\\0.004\\-1.005") << "L"
        << "F" << QStringList({ "R", "L", "H", "F" }) << QPointF(1, 0);
    // The two elements contradict each other here: the cosines would give L and P. The letters
    // written by the device win.
    QTest::newRow("patient orientation before the cosines")
        << QByteArray("R\\F") << QByteArray("1\\0\\0\\0\\1\\0") << "R"
        << "F" << QStringList({ "L", "R", "H", "F" }) << QPointF(-1, 0);
    QTest::newRow("patient orientation alone") << QByteArray("L\\F") << none << "L"
                                               << "F" << QStringList({ "R", "L", "H", "F" }) << QPointF(1, 0);
    QTest::newRow("patient orientation of a lateral view") << QByteArray("A\\F") << none << "A"
                                                           << "F" << QStringList({ "P", "A", "H", "F" }) << QPointF();
    // From here on the cosines are unusable, and the answer is blank edges and no direction, while
    // the file itself still loads.
    QTest::newRow("five numbers") << none << QByteArray("1\\0\\0\\0\\1") << QString() << QString() << blank << QPointF();
    QTest::newRow("seven numbers") << none << QByteArray("1\\0\\0\\0\\1\\0\\0") << QString() << QString() << blank
                                   << QPointF();
    QTest::newRow("not unit") << none << QByteArray("2\\0\\0\\0\\1\\0") << QString() << QString() << blank << QPointF();
    // Both vectors have length 1, so it is their product of 0.707 instead of 0 that gives them
    // away.
    QTest::newRow("not at right angles") << none << QByteArray("1\\0\\0\\0.7071068\\0.7071068\\0") << QString()
                                         << QString() << blank << QPointF();
    QTest::newRow("no number") << none << QByteArray("1\\0\\0\\0\\1\\abc") << QString() << QString() << blank
                               << QPointF();
    // 1e999 is beyond what a double holds and cannot be a cosine, even where the text itself
    // parses.
    QTest::newRow("infinite") << none << QByteArray("1e999\\0\\0\\0\\1\\0") << QString() << QString() << blank
                              << QPointF();
    // The product of two zero vectors is 0, as for a right angle, so the check of their lengths
    // has to catch this row.
    QTest::newRow("all zero") << none << QByteArray("0\\0\\0\\0\\0\\0") << QString() << QString() << blank << QPointF();
    QTest::newRow("nothing said") << none << none << QString() << QString() << blank << QPointF();
}

void TestDicom::orientation()
{
    QFETCH(QByteArray, patientOrientation);
    QFETCH(QByteArray, imageOrientation);
    QFETCH(QString, row);
    QFETCH(QString, column);
    QFETCH(QStringList, edges);
    QFETCH(QPointF, left);

    DicomFile file = greyFile(12, 10, 8, 8, false, "MONOCHROME2");
    file.setText(0x0008, 0x0060, "CS", "DX");
    // Left out when empty, so these rows cover a missing element and not one that is there with no
    // value.
    if (!patientOrientation.isEmpty())
        file.setText(0x0020, 0x0020, "CS", patientOrientation);
    if (!imageOrientation.isEmpty())
        file.setText(0x0020, 0x0037, "DS", imageOrientation);
    DicomImage image;
    QCOMPARE(load(file.bytes(), &image), DicomLoader::Loaded);
    QCOMPARE(image.patient.rowDirection, row);
    QCOMPARE(image.patient.columnDirection, column);
    // The letters at the edges come from the two directions checked just above; a failure here
    // alone means that the opposites were formed wrongly.
    QCOMPARE(DicomText::edgeLetters(image.patient), edges);
    const std::optional<QPointF> towardLeft = PatientSides::towardPatientLeft(image.patient);
    // A null point in the table means "no direction"; the optional has to be empty exactly then.
    // The comparison below needs a value and is guarded for the same reason.
    QCOMPARE(towardLeft.has_value(), !left.isNull());
    if (towardLeft) {
        // The table may give the direction at any length, but the answer has to have length 1, so
        // the expected one is scaled first.
        const QPointF unit = left / std::hypot(left.x(), left.y());
        QVERIFY2(std::hypot(towardLeft->x() - unit.x(), towardLeft->y() - unit.y()) < 1e-6,
                 qPrintable(QStringLiteral("(%1, %2)").arg(towardLeft->x()).arg(towardLeft->y())));
    }
    // Through the helper process the same.
    DicomImage there;
    QCOMPARE(DicomDecoder::decode(file.bytes(), &there), DicomLoader::Loaded);
    QCOMPARE(there.patient.rowDirection, row);
    QCOMPARE(there.patient.columnDirection, column);
    QCOMPARE(there.patient.orientation, image.patient.orientation);

    // Collected for pydicom after the loader's checks, with the values that pydicom cannot read as
    // numbers left out.
    QMap<QString, QByteArray> written;
    if (!patientOrientation.isEmpty())
        written.insert(QStringLiteral("PatientOrientation"), patientOrientation);
    // pydicom keeps what it cannot read as text; only numbers compare.
    if (!imageOrientation.isEmpty() && !imageOrientation.contains("abc") && !imageOrientation.contains("e999"))
        written.insert(QStringLiteral("ImageOrientationPatient"), imageOrientation);
    checkAgainstPydicom(file, m_dir.filePath(QStringLiteral("orientation.dcm")), written);
}

// Three elements can name the side, and they are asked in this order: the image's own laterality,
// the series' laterality, then words in the body part. Several rows set two of them to different
// sides to settle who wins.
void TestDicom::laterality_data()
{
    QTest::addColumn<QByteArray>("imageLaterality");
    QTest::addColumn<QByteArray>("laterality");
    QTest::addColumn<QByteArray>("bodyPart");
    QTest::addColumn<QString>("side");

    const QByteArray none;
    QTest::newRow("image laterality L") << QByteArray("L") << none << QByteArray("KNEE") << "L";
    QTest::newRow("image laterality R") << QByteArray("R") << none << none << "R";
    QTest::newRow("image laterality B") << QByteArray("B") << none << none << "B";
    // U states that the part has no pair, which is not the same as a side; the side stays empty as
    // if nothing had been written.
    QTest::newRow("unpaired is no side") << QByteArray("U") << none << none << QString();
    QTest::newRow("laterality R") << none << QByteArray("R") << none << "R";
    QTest::newRow("the image's own side first") << QByteArray("L") << QByteArray("R") << none << "L";
    // The body part says left and the image laterality right: free text gives way to the coded
    // element.
    QTest::newRow("image laterality before the body part") << QByteArray("R") << none << QByteArray("LEFT KNEE") << "R";
    QTest::newRow("laterality before the body part") << none << QByteArray("L") << QByteArray("RKNEE") << "L";
    QTest::newRow("LEFT KNEE") << none << none << QByteArray("LEFT KNEE") << "L";
    QTest::newRow("KNEE LEFT") << none << none << QByteArray("KNEE LEFT") << "L";
    QTest::newRow("KNEE_RIGHT") << none << none << QByteArray("KNEE_RIGHT") << "R";
    // A single letter joined to the name of a limb counts as a side, as LLEG does in the next row.
    QTest::newRow("RKNEE") << none << none << QByteArray("RKNEE") << "R";
    QTest::newRow("LLEG") << none << none << QByteArray("LLEG") << "L";
    QTest::newRow("L KNEE") << none << none << QByteArray("L KNEE") << "L";
    QTest::newRow("RT LEG") << none << none << QByteArray("RT LEG") << "R";
    QTest::newRow("lower case") << none << none << QByteArray("right leg") << "R";
    // Both sides at once come out as B, whether written as one word or, in the next row, as left
    // and right together.
    QTest::newRow("BILATERAL KNEES") << none << none << QByteArray("BILATERAL KNEES") << "B";
    QTest::newRow("LEFT AND RIGHT LEG") << none << none << QByteArray("LEFT AND RIGHT LEG") << "B";
    // The letter stands for a part of the spine here. Reading it as a side would mark a film of
    // the lower back as a left one.
    QTest::newRow("L SPINE is lumbar") << none << none << QByteArray("L SPINE") << QString();
    QTest::newRow("LSPINE is lumbar") << none << none << QByteArray("LSPINE") << QString();
    // These three begin with R or L as ordinary words. The first letter may count only when what
    // follows it is a body part by itself.
    QTest::newRow("RIBS") << none << none << QByteArray("RIBS") << QString();
    QTest::newRow("LEG") << none << none << QByteArray("LEG") << QString();
    QTest::newRow("LOWER LIMB") << none << none << QByteArray("LOWER LIMB") << QString();
    QTest::newRow("nothing said") << none << none << none << QString();
}

void TestDicom::laterality()
{
    QFETCH(QByteArray, imageLaterality);
    QFETCH(QByteArray, laterality);
    QFETCH(QByteArray, bodyPart);
    QFETCH(QString, side);

    DicomFile file = greyFile(12, 10, 8, 8, false, "MONOCHROME2");
    file.setText(0x0008, 0x0060, "CS", "DX");
    // Filled along with the file, so that pydicom is asked about just those elements the row has
    // written.
    QMap<QString, QByteArray> written;
    if (!imageLaterality.isEmpty()) {
        file.setText(0x0020, 0x0062, "CS", imageLaterality);
        written.insert(QStringLiteral("ImageLaterality"), imageLaterality);
    }
    if (!laterality.isEmpty()) {
        file.setText(0x0020, 0x0060, "CS", laterality);
        written.insert(QStringLiteral("Laterality"), laterality);
    }
    if (!bodyPart.isEmpty()) {
        file.setText(0x0018, 0x0015, "CS", bodyPart);
        written.insert(QStringLiteral("BodyPartExamined"), bodyPart);
    }
    DicomImage image;
    QCOMPARE(load(file.bytes(), &image), DicomLoader::Loaded);
    QCOMPARE(image.patient.laterality, side);
    DicomImage there;
    QCOMPARE(DicomDecoder::decode(file.bytes(), &there), DicomLoader::Loaded);
    QCOMPARE(there.patient.laterality, side);
    checkAgainstPydicom(file, m_dir.filePath(QStringLiteral("laterality.dcm")), written);
}

// Besides the colour spaces, the rows vary how samples lie in the file: interleaved or in planes,
// 8 or 16 bits, shared colour differences, or indexes into a palette.
void TestDicom::colour_data()
{
    QTest::addColumn<QByteArray>("photometric");
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("planar");
    QTest::addColumn<DicomFile::Syntax>("syntax");

    QTest::newRow("RGB") << QByteArray("RGB") << 8 << false << DicomFile::ExplicitLittle;
    QTest::newRow("RGB planar") << QByteArray("RGB") << 8 << true << DicomFile::ExplicitLittle;
    QTest::newRow("RGB explicit BE") << QByteArray("RGB") << 8 << false << DicomFile::ExplicitBig;
    QTest::newRow("RGB 16-bit") << QByteArray("RGB") << 16 << false << DicomFile::ExplicitLittle;
    QTest::newRow("YBR_FULL") << QByteArray("YBR_FULL") << 8 << false << DicomFile::ExplicitLittle;
    QTest::newRow("YBR_FULL_422") << QByteArray("YBR_FULL_422") << 8 << false << DicomFile::ExplicitLittle;
    QTest::newRow("PALETTE COLOR") << QByteArray("PALETTE COLOR") << 8 << false << DicomFile::ExplicitLittle;
    QTest::newRow("PALETTE COLOR 16-bit") << QByteArray("PALETTE COLOR") << 16 << false << DicomFile::ImplicitLittle;
}

void TestDicom::colour()
{
    QFETCH(QByteArray, photometric);
    QFETCH(int, bits);
    QFETCH(bool, planar);
    QFETCH(DicomFile::Syntax, syntax);

    const int columns = 24, rows = 10;
    // Gives 0 to 255, different for each channel: at (3, 2) it is 82, 167 and 252. Swapped
    // channels therefore show as a difference and not as a similar colour.
    auto channel = [&](int x, int y, int c) { return (x * 11 + y * 23 + c * 85 + (x ^ y) * 3) % 256; };
    QVector<QRgb> expected(columns * rows);
    QByteArray pixels;
    DicomFile file;
    if (photometric == "PALETTE COLOR") {
        // Stored values from `first` up pick entries of three tables.
        const int first = bits == 8 ? 0 : 100, entries = 256;
        file.setImage(columns, rows, bits, bits, false, photometric);
        // Elements 1101 to 1103 describe the tables for red, green and blue, and 1201 to 1203 hold
        // their entries.
        for (int c = 0; c < 3; ++c) {
            QVector<quint16> table;
            // The entry's high byte is the colour and its low byte filling. For i = 10 the three
            // high bytes are 114, 228 and 86, which is what the picture must show; 0x7f rounds
            // down as well, so dropping and rounding the low byte agree.
            for (int i = 0; i < entries; ++i)
                table << quint16(((i * (c + 1) * 37) % 256) << 8 | 0x7f);
            // In the 16-bit row the first entry belongs to stored value 100, so a reader that uses
            // the stored value itself as the index is off by 100 entries.
            file.setBinary(0x0028, quint16(0x1101 + c), "US", DicomFile::words({ quint16(entries), quint16(first), 16 }));
            file.setBinary(0x0028, quint16(0x1201 + c), "OW", DicomFile::words(table));
        }
        QVector<quint16> values;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x) {
                // `i` is the index into the table. The stored value is that plus `first`, and the
                // expected colour is worked out from the index alone.
                const int i = (x * 7 + y * 13) % entries;
                values << quint16(first + i);
                expected[y * columns + x] = qRgb((i * 37) % 256, (i * 74) % 256, (i * 111) % 256);
            }
        // In the 8-bit case `first` is 0, so each value up to 255 fits in the byte it is cut to.
        if (bits == 8)
            for (quint16 v : values)
                pixels.append(char(v));
        else
            pixels = DicomFile::words(values);
    } else if (photometric == "YBR_FULL_422") {
        // Two luminances, then the pair's shared blue and red differences.
        file.setImage(columns, rows, 8, 8, false, photometric, 3);
        // Goes on by two pixels at a time, so the number of columns has to be even; 24 is.
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; x += 2) {
                // Both pixels of the pair take the differences computed at the left one. The
                // expected colours use the same shared values, so no averaging enters the
                // comparison.
                const int y0 = channel(x, y, 0), y1 = channel(x + 1, y, 0), cb = channel(x, y, 1), cr = channel(x, y, 2);
                pixels.append(char(y0)).append(char(y1)).append(char(cb)).append(char(cr));
                expected[y * columns + x] = rgbOfYbr(y0, cb, cr);
                expected[y * columns + x + 1] = rgbOfYbr(y1, cb, cr);
            }
    } else {
        file.setImage(columns, rows, bits, bits, false, photometric, 3);
        // Planar configuration 1: all red samples, then all green, then all blue. The other rows
        // leave it to setImage().
        if (planar)
            file.setUShort(0x0028, 0x0006, 1);
        QVector<quint16> samples(columns * rows * 3);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x) {
                const int p = y * columns + x;
                const int a = channel(x, y, 0), b = channel(x, y, 1), c = channel(x, y, 2);
                const int s[3] = { a, b, c };
                // With 240 pixels, the green sample of pixel 5 is number 245 in planes and number
                // 16 interleaved. In 16 bits the colour is the high byte, and 0x55 below it must
                // not reach the picture.
                for (int k = 0; k < 3; ++k)
                    samples[planar ? k * columns * rows + p : p * 3 + k] = quint16(bits == 16 ? s[k] << 8 | 0x55 : s[k]);
                expected[p] = photometric == "YBR_FULL" ? rgbOfYbr(a, b, c) : qRgb(a, b, c);
            }
        if (bits == 8)
            for (quint16 v : qAsConst(samples))
                pixels.append(char(v));
        else
            pixels = DicomFile::words(samples);
    }
    file.setPixels(pixels);

    DicomImage image;
    QCOMPARE(load(file.bytes(syntax), &image), DicomLoader::Loaded);
    QCOMPARE(image.pixels.size(), QSize(columns, rows));
    QVERIFY(!image.pixels.isGrayscale());
    // The standard's YBR formulas round: one step either way.
    const int tolerance = photometric.startsWith("YBR") ? 1 : 0;
    // The first pixel out of tolerance ends the test with its place and both colours in
    // hexadecimal.
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            if (!closeColour(image.pixels.pixel(x, y), expected.at(y * columns + x), tolerance))
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2): %3, expected %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(image.pixels.pixel(x, y), 6, 16)
                                     .arg(expected.at(y * columns + x), 6, 16)));
}

// The rows tell the refusals apart, since the program gives a different message for each: no
// image, values out of bounds, data missing, too large, a kind not supported, damaged, or not
// DICOM at all.
void TestDicom::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<DicomLoader::Result>("result");
    QTest::addColumn<QString>("detail");

    // A sound DICOM file that simply holds no pixels, so the answer is NoImage and not an error in
    // reading.
    DicomFile report(DicomFile::kBasicTextReport);
    report.setText(0x0008, 0x0060, "CS", "SR");
    report.setText(0x0010, 0x0010, "PN", "DOE^JOHN");
    QTest::newRow("a report without an image") << report.bytes() << DicomLoader::NoImage << QString();

    // Values no window can hold, whatever the file's window says.
    auto rescaled = [](const QByteArray &slope, const QByteArray &intercept) {
        DicomFile file = greyFile(16, 16, 16, 12, false, "MONOCHROME2");
        file.setText(0x0028, 0x1053, "DS", slope);
        file.setText(0x0028, 0x1052, "DS", intercept);
        return file.bytes();
    };
    // 4095 * 1e300 is still a finite double, while the next row's 4095 * 1e305 is not. Both have
    // to be refused, so a check for infinity alone is not enough.
    QTest::newRow("rescale slope 1e300") << rescaled("1e300", "0") << DicomLoader::BadRescale << QString();
    QTest::newRow("rescale to infinity") << rescaled("1e305", "0") << DicomLoader::BadRescale << QString();
    QTest::newRow("intercept of two billion") << rescaled("1", "2e9") << DicomLoader::BadRescale << QString();

    // The two rows below cut this file at its end, where its 64 * 64 * 2 = 8192 bytes of pixels
    // lie.
    const QByteArray whole = greyFile(64, 64, 16, 12, false, "MONOCHROME2").bytes();
    QTest::newRow("pixel data cut short by a byte") << whole.left(whole.size() - 1) << DicomLoader::Incomplete
                                                    << QString();
    // Takes off 2048 bytes, which are the last 16 of the 64 rows of 128 bytes.
    QTest::newRow("pixel data cut in half") << whole.left(whole.size() - 64 * 32) << DicomLoader::Incomplete
                                            << QString();
    DicomFile short_ = greyFile(64, 64, 16, 12, false, "MONOCHROME2");
    // The element is whole here and states its true length; it is the header that promises 8192
    // bytes where 60 rows give 7680. The length has to be held against the picture's size, not
    // just against the end of the file.
    short_.setPixels(greyPixels(64, 60, 1, 16, 12, false, [](int x, int y, int) { return x + y; }));
    QTest::newRow("pixel data shorter than its rows") << short_.bytes() << DicomLoader::Incomplete << QString();
    DicomFile frames = greyFile(16, 16, 16, 12, false, "MONOCHROME2");
    // One frame of 16 x 16 has 512 bytes, and three would need 1536. Showing the one that is there
    // would hide that the file has lost the others.
    frames.setText(0x0028, 0x0008, "IS", "3");
    QTest::newRow("three frames promised, one given") << frames.bytes() << DicomLoader::Incomplete << QString();

    // A header that asks for more than any radiograph has, over a few
    // bytes of pixels: refused before anything is allocated.
    DicomFile bomb;
    // Both sides are below 32767, so it is the total that has to be refused: 30000 * 30000 * 2
    // bytes * 1000 frames is 1.8 * 10^12 bytes. Worked out in 32 bits, that product would
    // overflow.
    bomb.setImage(30000, 30000, 16, 16, false, "MONOCHROME2", 1, 1000);
    bomb.setPixels(QByteArray(32, '\1'));
    QTest::newRow("header bomb: 30000 x 30000 x 1000 frames") << bomb.bytes() << DicomLoader::TooLarge << QString();
    DicomFile wide;
    // Here the total is small and the data complete, 80000 bytes, so the refusal comes from the
    // length of one side alone.
    wide.setImage(40000, 2, 8, 8, false, "MONOCHROME2");
    wide.setPixels(QByteArray(80000, '\1'));
    QTest::newRow("a side over 32767") << wide.bytes() << DicomLoader::TooLarge << QString();
    DicomFile empty;
    // A picture of no area: nothing to show, and a divisor of 0 for code that works out rows from
    // lengths.
    empty.setImage(0, 10, 8, 8, false, "MONOCHROME2");
    empty.setPixels(QByteArray(10, '\1'));
    QTest::newRow("no columns") << empty.bytes() << DicomLoader::Unreadable << QString();

    // Lengths that do not fit are refused before anything is allocated at
    // their size (GDCM allocates a value before reading it).
    QByteArray hugePixels = greyFile(16, 16, 16, 12, false, "MONOCHROME2").bytes();
    const int pixelsAt = hugePixels.lastIndexOf(QByteArray("\xE0\x7F\x10\x00OW", 6));
    // In explicit VR an OW element has its tag in 4 bytes, the VR in 2, 2 reserved and then the
    // 32-bit length, hence offset 8. The new length is 0xfffffff0 and not 0xffffffff, which would
    // mean "undefined length" and be read in another way.
    hugePixels.replace(pixelsAt + 8, 4, QByteArray("\xF0\xFF\xFF\xFF", 4));
    QTest::newRow("pixel data declaring 4 GB") << hugePixels << DicomLoader::Incomplete << QString();
    // An element after the pixel data that claims 0xfffffff0 bytes with 64 behind it. The damage
    // lies outside the pixels, so the answer is Unreadable where the row before gave Incomplete.
    const QByteArray hugeText = greyFile(16, 16, 16, 12, false, "MONOCHROME2").bytes()
        + QByteArray("\xE1\x7F\x10\x00UT\x00\x00\xF0\xFF\xFF\xFF", 12) + QByteArray(64, 'x');
    QTest::newRow("an element declaring 4 GB") << hugeText << DicomLoader::Unreadable << QString();
    DicomFile nested = greyFile(8, 8, 8, 8, false, "MONOCHROME2");
    DicomFile inner;
    inner.remove(0x0008, 0x0016);
    inner.remove(0x0008, 0x0018);
    inner.setText(0x0008, 0x0100, "SH", "T-1");
    // Each turn wraps the item made so far in one more sequence, and the file adds a last one
    // around them. Code that reads sequences by recursion needs a limit before its stack runs out.
    for (int depth = 0; depth < 40; ++depth) {
        DicomFile outer;
        outer.remove(0x0008, 0x0016);
        outer.remove(0x0008, 0x0018);
        outer.setSequence(0x0008, 0x1115, { inner });
        inner = outer;
    }
    nested.setSequence(0x0008, 0x1115, { inner });
    QTest::newRow("sequences 40 deep") << nested.bytes() << DicomLoader::Unreadable << QString();

    DicomFile wideBits;
    // The detail names what is not supported, 32 bits by 1 sample, so that the message can tell
    // the user.
    wideBits.setImage(8, 8, 32, 32, false, "MONOCHROME2");
    wideBits.setPixels(QByteArray(8 * 8 * 4, '\1'));
    QTest::newRow("32 bits a sample") << wideBits.bytes() << DicomLoader::Unsupported << QStringLiteral("32 位 × 1");
    DicomFile mpeg;
    mpeg.setImage(16, 16, 8, 8, false, "YBR_PARTIAL_420", 3);
    // The content of the fragment does not matter: the transfer syntax alone is enough to refuse
    // the file, and its UID is the detail expected.
    mpeg.setFragments({ QByteArray(64, '\x42') });
    QTest::newRow("MPEG-2") << mpeg.bytes(DicomFile::Encapsulated, "1.2.840.10008.1.2.4.100") << DicomLoader::Unsupported
                            << QStringLiteral("1.2.840.10008.1.2.4.100");

    QTest::newRow("empty") << QByteArray() << DicomLoader::NotDicom << QString();
    QTest::newRow("text") << QByteArray("not a radiograph\n") << DicomLoader::NotDicom << QString();
    // The marker after 128 bytes makes it DICOM, so an empty rest counts as damaged. Without the
    // marker, as in the two rows before, the answer is NotDicom.
    QTest::newRow("the marker and nothing else") << QByteArray(128, '\0') + "DICM" << DicomLoader::Unreadable << QString();
    const QByteArray header = greyFile(8, 8, 8, 8, false, "MONOCHROME2").bytes();
    // 128 bytes of preamble and 4 of marker leave 38 bytes of the meta group, too few for it to be
    // complete.
    QTest::newRow("cut short in the meta group") << header.left(170) << DicomLoader::Unreadable << QString();
}

// Through the helper process, as the program reads them: GDCM stops its
// process on many broken headers (a file cut short in its header fails one
// of its assertions), which must refuse the file, not end the program.
void TestDicom::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(DicomLoader::Result, result);
    QFETCH(QString, detail);

    DicomImage image;
    // A picture of a size that no file here has, put in before the call. If it is still there
    // afterwards, a refusal has left the caller's image alone.
    image.pixels = QImage(3, 3, QImage::Format_Grayscale8);
    QString said;
    QCOMPARE(DicomDecoder::decode(bytes, &image, &said), result);
    // Rows without a detail do not look at the text at all, so an unexpected message there goes
    // unnoticed by this test.
    if (!detail.isEmpty())
        QCOMPARE(said, detail);
    // Nothing of a refused file reaches the caller.
    QCOMPARE(image.pixels.size(), QSize(3, 3));
}

// Each row names a base picture, the options for gdcmconv and the transfer syntax that must come
// out. Lossless rows use the rough picture, where a single wrong value shows; those through lossy
// JPEG use the smooth one, which such a codec can keep.
void TestDicom::transcoded_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("syntax");
    // 0 for lossless encodings: every value as the uncompressed file's.
    QTest::addColumn<double>("tolerance");

    const QString grey16 = "grey16", signed16 = "signed16", grey8 = "grey8", rgb8 = "rgb8", smooth12 = "smooth12",
                  smooth8 = "smooth8";
    QTest::newRow("implicit VR") << grey16 << QStringList{ "-M" } << "1.2.840.10008.1.2" << 0.0;
    QTest::newRow("deflated") << grey16 << QStringList{ "-d" } << "1.2.840.10008.1.2.1.99" << 0.0;
    QTest::newRow("RLE, 16-bit") << grey16 << QStringList{ "-R" } << "1.2.840.10008.1.2.5" << 0.0;
    QTest::newRow("RLE, signed") << signed16 << QStringList{ "-R" } << "1.2.840.10008.1.2.5" << 0.0;
    QTest::newRow("RLE, colour") << rgb8 << QStringList{ "-R" } << "1.2.840.10008.1.2.5" << 0.0;
    QTest::newRow("JPEG lossless, 16-bit") << grey16 << QStringList{ "-J" } << "1.2.840.10008.1.2.4.70" << 0.0;
    QTest::newRow("JPEG lossless, signed") << signed16 << QStringList{ "-J" } << "1.2.840.10008.1.2.4.70" << 0.0;
    QTest::newRow("JPEG lossless, 8-bit") << grey8 << QStringList{ "-J" } << "1.2.840.10008.1.2.4.70" << 0.0;
    QTest::newRow("JPEG lossless, colour") << rgb8 << QStringList{ "-J" } << "1.2.840.10008.1.2.4.70" << 0.0;
    QTest::newRow("JPEG-LS lossless, 16-bit") << grey16 << QStringList{ "-L" } << "1.2.840.10008.1.2.4.80" << 0.0;
    QTest::newRow("JPEG-LS lossless, colour") << rgb8 << QStringList{ "-L" } << "1.2.840.10008.1.2.4.80" << 0.0;
    QTest::newRow("JPEG 2000 lossless, 16-bit") << grey16 << QStringList{ "-K" } << "1.2.840.10008.1.2.4.90" << 0.0;
    QTest::newRow("JPEG 2000 lossless, signed") << signed16 << QStringList{ "-K" } << "1.2.840.10008.1.2.4.90" << 0.0;
    QTest::newRow("JPEG 2000 lossless, colour") << rgb8 << QStringList{ "-K" } << "1.2.840.10008.1.2.4.90" << 0.0;
    // Lossy: close to the original, as the encoder's quality allows.
    QTest::newRow("JPEG baseline, 8-bit") << smooth8 << QStringList{ "-J", "-Y" } << "1.2.840.10008.1.2.4.50" << 8.0;
    // 128 of 4095 is about 3 percent, the same share as the 8 of 255 allowed for the 8-bit row
    // above.
    QTest::newRow("JPEG extended, 12-bit") << smooth12 << QStringList{ "-J", "-Y" } << "1.2.840.10008.1.2.4.51"
                                           << 128.0;
    // This codec limits the error of each pixel, and "-e 2" sets that limit to 2. The tolerance is
    // the same number, so here it checks a promise of the format and not a guess at quality.
    QTest::newRow("JPEG-LS near lossless") << grey16 << QStringList{ "-L", "-Y", "-e", "2" } << "1.2.840.10008.1.2.4.81"
                                           << 2.0;
    // Lossy JPEG 2000 comes from pydicom's files (gdcmconv's lossy JPEG 2000
    // encoder writes a flat picture here, which every reader decodes so).
}

void TestDicom::transcoded()
{
    QFETCH(QString, base);
    QFETCH(QStringList, options);
    QFETCH(QString, syntax);
    QFETCH(double, tolerance);

    const int columns = 64, rows = 48;
    DicomFile file;
    if (base == "rgb8") {
        file.setImage(columns, rows, 8, 8, false, "RGB", 3);
        QByteArray pixels;
        // The channels are the same pattern moved by 5 columns each: pixel (0, 0) is 0, 229 and
        // 202. An exchange of channels cannot go unseen.
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                for (int c = 0; c < 3; ++c)
                    pixels.append(char(storedAt(x + c * 5, y, 0, 8, false)));
        file.setPixels(pixels);
    } else if (base.startsWith("smooth")) {
        const int bits = base == "smooth12" ? 12 : 8;
        // 12-bit values lie in 16-bit words, and the picture's formula has to use the stored
        // depth, not the allocated one.
        file.setImage(columns, rows, bits == 8 ? 8 : 16, bits, false, "MONOCHROME2");
        file.setPixels(greyPixels(columns, rows, 1, bits == 8 ? 8 : 16, bits, false,
                                  [&](int x, int y, int) { return smoothAt(x, y, bits); }));
    } else {
        // Despite its name, "grey16" has 12 stored bits in 16-bit words; "signed16" uses the full
        // 16.
        file = base == "grey8" ? greyFile(columns, rows, 8, 8, false, "MONOCHROME2")
                               : greyFile(columns, rows, 16, base == "signed16" ? 16 : 12, base == "signed16",
                                          "MONOCHROME2");
    }
    // The name and the spacing are there to show after the decoding that the rest of the header
    // survived the new encoding.
    file.setText(0x0010, 0x0010, "PN", "TEST^TRANSCODED");
    file.setText(0x0028, 0x0030, "DS", "0.25\\0.25");

    // Rows with the same base write the same file again; the encoded file is named after the row
    // instead.
    const QString original = m_dir.filePath(QStringLiteral("%1.dcm").arg(base));
    const QString encoded = m_dir.filePath(QStringLiteral("encoded-%1.dcm").arg(QTest::currentDataTag()));
    QVERIFY(file.save(original));
    QVERIFY2(transcode(original, encoded, options), "gdcmconv failed");

    DicomImage reference, image;
    QCOMPARE(load(readAll(original), &reference), DicomLoader::Loaded);
    QCOMPARE(load(readAll(encoded), &image), DicomLoader::Loaded);
    // Really encoded so: else this would compare the original with itself.
    QCOMPARE(image.transferSyntax, syntax);
    QCOMPARE(image.patient.name, QStringLiteral("TEST TRANSCODED"));
    QCOMPARE(image.millimetresPerPixel, 0.25);
    // The reference is the uncompressed file read by the same loader, so this test concerns the
    // codec. Whether the uncompressed values are right is greyValues()'s business.
    const double difference = largestDifference(image, reference);
    // Has to come before the tolerance: the -1 for pictures that do not match is smaller than it.
    QVERIFY2(difference >= 0, "sizes or kinds differ");
    QVERIFY2(difference <= tolerance, qPrintable(QStringLiteral("largest difference %1").arg(difference)));
}

// Colour baseline JPEG as cameras and secondary captures write it: a JFIF
// stream in luminance and colour differences (YBR_FULL_422), written here by
// Qt's JPEG writer and compared with Qt's own reading of the same stream.
// (gdcmconv labels the YBR stream it writes from RGB as RGB.)
void TestDicom::colourJpeg()
{
    // Three channels that move in different ways: where red is 191 in the square, green is 251 and
    // blue 64. The addition does not wrap, so the picture stays smooth enough for JPEG.
    QImage picture(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(smoothAt(x, y, 8), (smoothAt(x, y, 8) + 60) % 256, 255 - smoothAt(x, y, 8)));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(92);
    QVERIFY(writer.write(picture));
    // The reference is the stream as Qt decodes it, not `picture`. What the encoder lost is then
    // the same on both sides, and only the difference between the decoders is left.
    const QImage expected = QImage::fromData(jpeg, "jpg").convertToFormat(QImage::Format_RGB32);
    QVERIFY(!expected.isNull());

    DicomFile file;
    file.setImage(64, 48, 8, 8, false, "YBR_FULL_422", 3);
    // The JPEG stream goes in unchanged as one fragment; the header has to call it YBR, since that
    // is how a JFIF stream stores colour.
    file.setFragments({ jpeg });
    DicomImage image;
    QCOMPARE(load(file.bytes(DicomFile::Encapsulated, "1.2.840.10008.1.2.4.50"), &image), DicomLoader::Loaded);
    QCOMPARE(image.transferSyntax, QStringLiteral("1.2.840.10008.1.2.4.50"));
    QCOMPARE(image.pixels.size(), expected.size());
    // Two JPEG decoders differ in their rounding and in how they spread the
    // colour differences over pixel pairs, by a few steps.
    int largest = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb a = image.pixels.pixel(x, y), b = expected.pixel(x, y);
            largest = qMax(largest, qMax(qAbs(qRed(a) - qRed(b)), qMax(qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b)))));
        }
    QVERIFY2(largest <= 6, qPrintable(QStringLiteral("largest difference %1").arg(largest)));
}

// Lossless JPEG is decoded by the program's own code (radiographs come so
// more than any other way): every predictor, a point transform, restart
// intervals, a table a component, a frame in several fragments, each held
// against the uncompressed file and against GDCM's decoding of the same file.
void TestDicom::ownLosslessJpeg_data()
{
    QTest::addColumn<int>("bitsStored");
    QTest::addColumn<bool>("isSigned");
    QTest::addColumn<bool>("colour");
    // JPEG's selection value 1 to 7. With 100 to the left, 110 above and 104 above left, 1 to 3
    // predict these in turn, 4 gives 100 + 110 - 104 = 106, 5 gives 103, 6 gives 108 and 7 gives
    // 105.
    QTest::addColumn<int>("predictor");
    // The number of low bits the encoder drops from each sample and the decoder puts back as
    // zeros.
    QTest::addColumn<int>("pointTransform");
    // The decoder starts its prediction afresh after each such interval; 0 means one interval for
    // the whole picture.
    QTest::addColumn<int>("restartRows");
    QTest::addColumn<int>("fragments");
    QTest::addColumn<bool>("fill"); // fill bytes before the restart markers
    QTest::newRow("first order, 16-bit signed") << 16 << true << false << 1 << 0 << 0 << 1 << false;
    QTest::newRow("above, 12-bit") << 12 << false << false << 2 << 0 << 0 << 1 << false;
    QTest::newRow("above left, 12-bit") << 12 << false << false << 3 << 0 << 0 << 1 << false;
    QTest::newRow("plane, 16-bit") << 16 << false << false << 4 << 0 << 0 << 1 << false;
    QTest::newRow("left and half the slope, 16-bit signed") << 16 << true << false << 5 << 0 << 0 << 1 << false;
    QTest::newRow("above and half the slope, 12-bit") << 12 << false << false << 6 << 0 << 0 << 1 << false;
    QTest::newRow("mean, 16-bit") << 16 << false << false << 7 << 0 << 0 << 1 << false;
    QTest::newRow("8-bit grey") << 8 << false << false << 4 << 0 << 0 << 1 << false;
    QTest::newRow("colour, two tables") << 8 << false << true << 6 << 0 << 0 << 1 << false;
    QTest::newRow("point transform") << 12 << false << false << 5 << 3 << 0 << 1 << false;
    QTest::newRow("restart every 5 rows") << 16 << false << false << 4 << 0 << 5 << 1 << false;
    QTest::newRow("restart every row, colour") << 8 << false << true << 7 << 0 << 1 << 1 << false;
    // 40 rows in steps of 4 make ten intervals with nine markers between them. The markers count
    // from 0 to 7, so the ninth has to be number 0 again.
    QTest::newRow("nine restarts (markers wrap)") << 12 << false << false << 1 << 0 << 4 << 1 << false;
    QTest::newRow("fill bytes before restart markers") << 16 << false << false << 4 << 0 << 3 << 1 << true;
    QTest::newRow("three fragments") << 16 << false << false << 1 << 0 << 0 << 3 << false;
}

void TestDicom::ownLosslessJpeg()
{
    QFETCH(int, bitsStored);
    QFETCH(bool, isSigned);
    QFETCH(bool, colour);
    QFETCH(int, predictor);
    QFETCH(int, pointTransform);
    QFETCH(int, restartRows);
    QFETCH(int, fragments);
    QFETCH(bool, fill);

    const int columns = 37, rows = 40, samples = colour ? 3 : 1;
    const int allocated = bitsStored > 8 ? 16 : 8;
    // Stored values whose point-transformed bits are zero, as a lossless
    // encoder with a point transform gives them back.
    QVector<quint16> values;
    // The mask turns signed values into their stored bit pattern, and the two shifts clear the
    // bits that the point transform loses: 365 with a transform of 3 becomes 45 and then 360.
    // Without this the lossless comparison could not give 0.
    auto valueAt = [&](int x, int y, int c) {
        const int v = storedAt(x + 5 * c, y, 0, bitsStored, isSigned);
        return int(quint16(v) & ((1u << bitsStored) - 1)) >> pointTransform << pointTransform;
    };
    // One sample of each component before the next pixel, the order both the uncompressed file and
    // the writer take.
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            for (int c = 0; c < samples; ++c)
                values << quint16(valueAt(x, y, c));

    DicomFile file;
    file.setImage(columns, rows, allocated, bitsStored, isSigned, colour ? "RGB" : "MONOCHROME2", samples);
    QByteArray stored;
    for (quint16 v : values) {
        // Signed values as the file stores them, the sign above the stored bits.
        quint16 word = v;
        if (isSigned && bitsStored < 16 && (v >> (bitsStored - 1)) & 1)
            word |= quint16(0xffffu << bitsStored);
        if (allocated == 8)
            stored.append(char(word));
        else
            stored += DicomFile::words({ word });
    }
    // The same DicomFile first holds the plain pixels for the reference and then, further down,
    // the fragments. Both versions therefore share one header.
    file.setPixels(stored);
    DicomImage reference;
    QCOMPARE(load(file.bytes(), &reference), DicomLoader::Loaded);

    LosslessJpegWriter writer;
    writer.columns = columns;
    writer.rows = rows;
    writer.components = samples;
    writer.precision = bitsStored;
    writer.predictor = predictor;
    writer.pointTransform = pointTransform;
    writer.restartRows = restartRows;
    writer.fillBeforeMarkers = fill;
    const QByteArray stream = writer.write(values);
    QList<QByteArray> pieces;
    // Fragments are whole items of even length; only the last is padded.
    const int piece = stream.size() / fragments & ~1;
    for (int i = 0; i < fragments; ++i)
        pieces << stream.mid(i * piece, i == fragments - 1 ? -1 : piece);
    file.setFragments(pieces);
    // The syntax ending in .70 is reserved for the first predictor; streams with another one have
    // to be labelled .57.
    const QByteArray syntax = predictor == 1 && pointTransform == 0 ? "1.2.840.10008.1.2.4.70" : "1.2.840.10008.1.2.4.57";
    const QByteArray bytes = file.bytes(DicomFile::Encapsulated, syntax);

    // Decoded here, not handed on to GDCM.
    DicomImage ours, viaLoader, gdcms;
    // Starts as something other than the expected answer, so that Loaded can only have come from
    // the call.
    DicomLoader::Result result = DicomLoader::Unreadable;
    QVERIFY(DicomLoader::needsCodec(bytes));
    // True means that the program's own decoder has dealt with the file. Asking the loader alone
    // would not show it, since that falls back on GDCM without saying so.
    QVERIFY(DicomLoader::loadWithoutCodec(bytes, &ours, nullptr, &result));
    QCOMPARE(result, DicomLoader::Loaded);
    QCOMPARE(ours.transferSyntax, QString::fromLatin1(syntax));
    // The usual way in has to give the same picture as the direct call above.
    QCOMPARE(load(bytes, &viaLoader), DicomLoader::Loaded);
    QCOMPARE(largestDifference(viaLoader, ours), 0.0);
    QCOMPARE(largestDifference(ours, reference), 0.0);
    // GDCM reads the same stream to the same values.
    QCOMPARE(GdcmReading::decode(bytes, &gdcms, nullptr, nullptr), DicomLoader::Loaded);
    QCOMPARE(largestDifference(gdcms, ours), 0.0);
    QCOMPARE(ours.pixels.format(), gdcms.pixels.format());
}

// Streams that break their own rules: the program's decoder trusts none of
// their samples and hands the file to GDCM (in its helper), whose checks
// refuse it or decode it as before.
void TestDicom::ownLosslessJpegBroken_data()
{
    // Each fault is a name that ownLosslessJpegBroken() turns into one change to a sound stream,
    // so that nothing else is wrong with it.
    QTest::addColumn<QString>("fault");
    QTest::newRow("cut short") << "cut";
    QTest::newRow("restart markers out of order") << "restart";
    QTest::newRow("a restart marker without its FF") << "marker";
    QTest::newRow("a code no table has") << "code";
    QTest::newRow("two predictors' worth of rows") << "rows";
    QTest::newRow("no tables") << "tables";
    // 16000 x 16000 samples in a stream of a few kilobytes: refused before
    // half a gigabyte is set aside for them.
    QTest::newRow("a picture far larger than its stream") << "bomb";
}

void TestDicom::ownLosslessJpegBroken()
{
    QFETCH(QString, fault);
    const int columns = 32, rows = 24;
    QVector<quint16> values;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            values << quint16(storedAt(x, y, 0, 12, false));
    LosslessJpegWriter writer;
    writer.columns = columns;
    writer.rows = rows;
    writer.precision = 12;
    // The two faults in the restart markers need a stream that has some: 24 rows in steps of 4
    // give six intervals and five markers, numbered 0 to 4.
    writer.restartRows = fault == "restart" || fault == "marker" ? 4 : 0;
    QByteArray stream = writer.write(values);
    const int scan = stream.indexOf(QByteArray("\xff\xda", 2));
    QVERIFY(scan > 0);
    if (fault == "cut") {
        // Keeps about half of the scan's data and puts an end marker behind it. The stream still
        // looks finished, so the missing samples have to be noticed while decoding.
        stream = stream.left(scan + 14 + (stream.size() - scan) / 2) + QByteArray("\xff\xd9", 2);
    } else if (fault == "restart") {
        const int second = stream.indexOf(QByteArray("\xff\xd1", 2));
        QVERIFY(second > 0);
        // The second marker, number 1, now says 3, as if two intervals had been lost between them.
        stream[second + 1] = char(0xd3);
    } else if (fault == "marker") {
        const int second = stream.indexOf(QByteArray("\xff\xd1", 2));
        QVERIFY(second > 0);
        stream[second] = char(0x7f);
    } else if (fault == "code") {
        // All ones: a code neither table assigns.
        for (int i = 0; i < 4; ++i) {
            // In a JPEG scan a 0xff byte has to be followed by 0x00 to count as data, so the pairs
            // give 32 one bits in a row. Huffman codes are 16 bits long at most, so the run cannot
            // be passed over as the tail of a shorter code.
            stream[scan + 20 + 2 * i] = char(0xff);
            stream[scan + 21 + 2 * i] = '\0';
        }
    } else if (fault == "rows") {
        // The stream says twice the rows the header has.
        const int frame = stream.indexOf(QByteArray("\xff\xc3", 2));
        // After FF C3, the length and the precision: rows, then columns.
        stream[frame + 5] = char(0);
        // 48 rows fit in the low byte, so the high one is 0. The DICOM header below still says 24,
        // and the stream's data ends after 24 rows.
        stream[frame + 6] = char(2 * rows);
    } else if (fault == "tables") {
        const int table = stream.indexOf(QByteArray("\xff\xc4", 2));
        // Turning the marker into a comment's leaves its length valid: the segment is skipped in
        // the proper way and the scan then finds no table to use.
        stream[table + 1] = char(0xfe); // a comment now
    }
    const int side = fault == "bomb" ? 16000 : 0;
    if (side) {
        const int frame = stream.indexOf(QByteArray("\xff\xc3", 2));
        // Offset 5 is the number of rows and 7 the number of columns, each with the high byte
        // first: 16000 is 0x3e80.
        for (int at : { frame + 5, frame + 7 }) {
            stream[at] = char(side >> 8);
            stream[at + 1] = char(side & 0xff);
        }
    }
    DicomFile file;
    // For the oversized picture the DICOM header agrees with the frame, so that comparing the two
    // does not settle it. What gives it away is that the stream is far too short for so many
    // samples.
    file.setImage(side ? side : columns, side ? side : rows, 16, 12, false, "MONOCHROME2");
    file.setFragments({ stream });
    const QByteArray bytes = file.bytes(DicomFile::Encapsulated, "1.2.840.10008.1.2.4.70");
    DicomImage image;
    DicomLoader::Result result = DicomLoader::Loaded;
    // False means "not handled here", which is neither a refusal nor a success: the answer is left
    // to GDCM.
    QVERIFY(!DicomLoader::loadWithoutCodec(bytes, &image, nullptr, &result));
    // Half a picture must not be left behind, or the reader that takes over could be given a used
    // image.
    QVERIFY(image.pixels.isNull());
    if (side)
        return; // GDCM, in the helper and under its memory limit, has the rest
    // What GDCM makes of it is what the loader answers.
    DicomImage gdcms, loaded;
    // It does not matter whether GDCM refuses the stream or reads it. The loader has to give the
    // same answer, which shows that it handed the file on.
    QCOMPARE(load(bytes, &loaded), GdcmReading::decode(bytes, &gdcms, nullptr, nullptr));
}

// Grey JPEG 2000 frames are decoded with OpenJPEG directly (in the helper):
// the same values as GDCM gives for the same file, the uncompressed file's
// for lossless streams; a depth in the codestream other than the header's,
// tiles, resolutions, a progression order, markers in the packets, lossy
// streams, signed samples, a frame over several fragments.
void TestDicom::ownJpeg2000_data()
{
    QTest::addColumn<int>("bitsStored");
    // May differ from the header's bits stored in both directions; the test has to know the two
    // apart to say which values can be expected.
    QTest::addColumn<int>("precision"); // the codestream's
    QTest::addColumn<bool>("isSigned");
    QTest::addColumn<QByteArray>("photometric");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("fragments");
    // 0: lossless, every value as the uncompressed file's.
    QTest::addColumn<double>("tolerance");
    // Values of the codestream's whole depth, beyond the header's bits
    // stored: shown as GDCM shows them, by the codestream's depth.
    QTest::addColumn<bool>("deepValues");
    const QByteArray grey = "MONOCHROME2";
    QTest::newRow("12-bit") << 12 << 12 << false << grey << QStringList() << 1 << 0.0 << false;
    QTest::newRow("16-bit") << 16 << 16 << false << grey << QStringList() << 1 << 0.0 << false;
    QTest::newRow("16-bit signed") << 16 << 16 << true << grey << QStringList() << 1 << 0.0 << false;
    QTest::newRow("12-bit signed") << 12 << 12 << true << grey << QStringList() << 1 << 0.0 << false;
    QTest::newRow("8-bit") << 8 << 8 << false << grey << QStringList() << 1 << 0.0 << false;
    QTest::newRow("MONOCHROME1") << 12 << 12 << false << QByteArray("MONOCHROME1") << QStringList() << 1 << 0.0 << false;
    // As gdcmconv writes them: the bits allocated as the codestream's depth.
    QTest::newRow("codestream deeper than the bits stored") << 12 << 16 << false << grey << QStringList() << 1 << 0.0 << false;
    QTest::newRow("codestream deeper than the bits stored, its values too") << 12 << 16 << false << grey << QStringList()
                                                                            << 1 << 0.0 << true;
    // Ten bits in the stream under a header of twelve: the test keeps its values within ten, and
    // they must come out as they are, not scaled up to twelve.
    QTest::newRow("codestream shallower than the bits stored") << 12 << 10 << false << grey << QStringList() << 1 << 0.0 << false;
    // Tiles, resolution levels, the order of the packets and the size of the code blocks change
    // how the stream is laid out, but not one value of a lossless picture.
    QTest::newRow("tiles, resolutions, RPCL") << 12 << 12 << false << grey
                                              << QStringList{ "-t", "16,16", "-n", "3", "-p", "RPCL", "-b", "8,8" } << 1
                                              << 0.0 << false;
    QTest::newRow("precincts, SOP and EPH markers") << 16 << 16 << false << grey
                                                    << QStringList{ "-c", "[16,16]", "-n", "3", "-SOP", "-EPH" } << 1
                                                    << 0.0 << false;
    QTest::newRow("three fragments") << 12 << 12 << false << grey << QStringList() << 3 << 0.0 << false;
    // The tolerance counts stored values. ownJpeg2000() doubles it for its comparison in modality
    // values, because the file has a slope of 2.
    QTest::newRow("lossy, 12-bit") << 12 << 12 << false << grey << QStringList{ "-I", "-r", "6", "-n", "3" } << 1
                                   << 400.0 << false;
    QTest::newRow("lossy, 16-bit signed, layers") << 16 << 16 << true << grey
                                                  << QStringList{ "-I", "-r", "20,8,4", "-n", "4" } << 1 << 6000.0 << false;
}

void TestDicom::ownJpeg2000()
{
    QFETCH(int, bitsStored);
    QFETCH(int, precision);
    QFETCH(bool, isSigned);
    QFETCH(QByteArray, photometric);
    QFETCH(QStringList, options);
    QFETCH(int, fragments);
    QFETCH(double, tolerance);
    QFETCH(bool, deepValues);

    const int columns = 64, rows = 48, allocated = bitsStored > 8 ? 16 : 8;
    const bool lossy = tolerance > 0;
    // Within the smaller depth, so that the stream holds every value.
    const int bits = deepValues ? precision : qMin(bitsStored, precision);
    QVector<int> values;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            values << (lossy ? smoothAt(x, y, bits) - (isSigned ? 1 << (bits - 1) : 0) : storedAt(x, y, 0, bits, isSigned));
    DicomFile file;
    file.setImage(columns, rows, allocated, bitsStored, isSigned, photometric);
    // The uncompressed version is packed with the header's bits, so values deeper than that lose
    // their upper bits here. That is the difference the last row for deep values looks for.
    file.setPixels(greyPixels(columns, rows, 1, allocated, bitsStored, isSigned,
                              [&](int x, int y, int) { return values[y * columns + x]; }));
    // A slope other than 1 shows whether the program's own decoding and GDCM's pass on the same
    // rescale line, and not just the same pixels.
    file.setText(0x0028, 0x1052, "DS", "-1000");
    file.setText(0x0028, 0x1053, "DS", "2");
    DicomImage reference;
    QCOMPARE(load(file.bytes(), &reference), DicomLoader::Loaded);

    const QByteArray stream = openJpegStream(m_dir.path(), values, columns, rows, precision, isSigned, options);
    QVERIFY2(!stream.isEmpty(), "opj_compress failed");
    QList<QByteArray> pieces;
    const int piece = stream.size() / fragments & ~1;
    for (int i = 0; i < fragments; ++i)
        pieces << stream.mid(i * piece, i == fragments - 1 ? -1 : piece);
    file.setFragments(pieces);
    // The syntax ending in .90 promises a lossless stream; lossy ones have to be labelled .91.
    const QByteArray syntax = lossy ? "1.2.840.10008.1.2.4.91" : "1.2.840.10008.1.2.4.90";
    const QByteArray bytes = file.bytes(DicomFile::Encapsulated, syntax);

    // The program's own decoding takes the stream.
    std::vector<char> samples;
    int decodedPrecision = 0;
    // Called directly on the bare stream first. A failure here lies in the decoding itself, while
    // one further down lies in how the loader uses it.
    QCOMPARE(Jpeg2000::decodeGrey(stream, columns, rows, allocated, isSigned, &decodedPrecision, &samples),
             Jpeg2000::Outcome::Decoded);
    QCOMPARE(decodedPrecision, precision);
    // The samples come in the width the header allocates, whatever the depth of the stream: 64 *
    // 48 * 2 = 6144 bytes for 16 bits.
    QCOMPARE(qint64(samples.size()), qint64(columns) * rows * (allocated / 8));
    if (!lossy)
        for (int i = 0; i < values.size(); ++i) {
            // The buffer holds bytes without a type. How to read them follows from the bits
            // allocated and the sign, the same two facts that were passed to decodeGrey().
            const int v = allocated == 8 ? (isSigned ? int(qint8(samples[std::size_t(i)])) : int(quint8(samples[std::size_t(i)])))
                                         : (isSigned ? int(reinterpret_cast<const qint16 *>(samples.data())[i])
                                                     : int(reinterpret_cast<const quint16 *>(samples.data())[i]));
            QCOMPARE(v, values[i]);
        }

    DicomImage ours, gdcms;
    QCOMPARE(load(bytes, &ours), DicomLoader::Loaded);
    QCOMPARE(ours.transferSyntax, QString::fromLatin1(syntax));
    QCOMPARE(GdcmReading::decode(bytes, &gdcms, nullptr, nullptr), DicomLoader::Loaded);
    // What GDCM makes of the same file, value for value.
    QCOMPARE(ours.pixels.format(), gdcms.pixels.format());
    // No tolerance even for the lossy rows: both go through OpenJPEG, so the same stream has to
    // give the same values.
    QCOMPARE(largestDifference(ours, gdcms), 0.0);
    QCOMPARE(ours.valueSlope, gdcms.valueSlope);
    QCOMPARE(ours.valueIntercept, gdcms.valueIntercept);
    QCOMPARE(std::fabs(ours.valueSlope), 2.0); // negative for MONOCHROME1, shown inverted
    if (deepValues) {
        // The uncompressed file would keep the bits stored only.
        QVERIFY(largestDifference(ours, reference) > 0);
        // Pixel (1, 0) holds the largest value, 65535, which the line takes to -1000 + 131070 =
        // 130070. Cut to the 12 stored bits it would be 4095 and give 7190.
        QCOMPARE(modalityAt(ours, 1, 0), -1000.0 + 2 * ((1 << precision) - 1));
        return;
    }
    const double difference = largestDifference(ours, reference);
    QVERIFY2(difference >= 0, "sizes or kinds differ");
    // Twice the tolerance, since the slope of 2 doubles each difference: 400 stored values may
    // differ by 800 here.
    QVERIFY2(difference <= tolerance * 2, qPrintable(QStringLiteral("largest difference %1").arg(difference)));
    // In 12 bits the two points are 3071 and 793, so 4556 apart after the slope, while about 1229
    // is asked for. A flat picture could stay within a wide tolerance but has no such step.
    if (lossy) // not a flat picture either: the square's edge survives
        QVERIFY(modalityAt(ours, 30, 20) - modalityAt(ours, 10, 20) > 0.3 * ((1 << bits) - 1));
}

// Codestreams the program's decoding leaves to GDCM (a sign other than the
// header's: GDCM's rule decides), refuses (not whole: OpenJPEG would leave
// what is missing black, and GDCM would show that), or reads although they
// end unusually.
void TestDicom::ownJpeg2000Streams_data()
{
    // As in the lossless JPEG test, the name picks one change to a sound stream. The outcome is
    // that of the program's own decoding, the result that of the loader as a whole.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<Jpeg2000::Outcome>("outcome");
    QTest::addColumn<DicomLoader::Result>("result");
    // NotHandled passes the file on to GDCM, while Broken ends the matter: GDCM is not asked,
    // because it would show the picture with a part missing.
    QTest::newRow("signed stream, unsigned header") << "sign" << Jpeg2000::Outcome::NotHandled << DicomLoader::Loaded;
    QTest::newRow("tile data cut short") << "cut" << Jpeg2000::Outcome::Broken << DicomLoader::Incomplete;
    // A tile-part's length of 0 runs to the end marker: the packets
    // themselves must show where the data stops.
    QTest::newRow("tile data cut short, its length unstated") << "cut-open" << Jpeg2000::Outcome::Broken
                                                              << DicomLoader::Incomplete;
    QTest::newRow("a tile missing") << "tile" << Jpeg2000::Outcome::Broken << DicomLoader::Incomplete;
    QTest::newRow("a part of a tile missing") << "part" << Jpeg2000::Outcome::Broken << DicomLoader::Incomplete;
    // A byte pads the fragment to even length: not the last tile's data.
    QTest::newRow("padded, the last tile-part's length unstated") << "pad" << Jpeg2000::Outcome::Decoded
                                                                   << DicomLoader::Loaded;
}

void TestDicom::ownJpeg2000Streams()
{
    QFETCH(QString, fault);
    QFETCH(Jpeg2000::Outcome, outcome);
    QFETCH(DicomLoader::Result, result);
    const int columns = 64, rows = 48;
    QVector<int> values;
    // For "sign" the values and the stream are signed while the header further down stays
    // unsigned; in the other rows the two agree.
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            values << storedAt(x, y, 0, 12, fault == "sign");
    // Twelve tiles of 16 x 16; a part a resolution level for "part".
    QStringList options;
    if (fault == "tile" || fault == "part" || fault == "pad")
        options << "-t" << "16,16" << "-n" << "3";
    // Splits each tile into one part per resolution level, so that a part can go missing while the
    // tile is still there.
    if (fault == "part")
        options << "-TP" << "R";
    QByteArray stream = openJpegStream(m_dir.path(), values, columns, rows, 12, fault == "sign", options);
    QVERIFY(!stream.isEmpty());
    // The tile-parts, walked by their lengths (SOT: marker, length, tile,
    // the part's length from its SOT, its index, the tile's count of parts).
    struct Part
    {
        // `at` is the offset of the part's marker in the stream, and `length` reaches from there
        // to the next part's marker.
        int at, length, tile;
    };
    QVector<Part> parts;
    // Stops at the end marker, the last two bytes. A stream without any tile-part gives -1 and is
    // not walked at all; the check after the loop reports it.
    for (int at = stream.indexOf(QByteArray("\xff\x90", 2)); at > 0 && at < stream.size() - 2;) {
        const auto *sot = reinterpret_cast<const uchar *>(stream.constData()) + at;
        const int length = int(qFromBigEndian<quint32>(sot + 6));
        // The tile-part's header takes 12 bytes and the marker before the data 2, so 14 is the
        // least possible. A length of 0 would also keep the walk on the same spot for good.
        QVERIFY(length >= 14);
        parts.append({ at, length, qFromBigEndian<quint16>(sot + 4) });
        at += length;
    }
    QVERIFY(!parts.isEmpty());
    if (fault.startsWith("cut")) {
        // Sets the last part's length to 0 before the cut, at offset 6 from its marker. The stated
        // length can then no longer give the missing data away.
        if (fault == "cut-open")
            stream.replace(parts.last().at + 6, 4, QByteArray(4, '\0'));
        // The last tile's data cut to half, its end marker kept.
        const int data = stream.indexOf(QByteArray("\xff\x93", 2), parts.last().at);
        QVERIFY(data > 0);
        // Half of the data between the marker that opens it and the end marker. The 4 stands for
        // those two markers of two bytes each, which are not data.
        const int kept = data + 2 + (stream.size() - data - 4) / 2;
        stream = stream.left(kept) + QByteArray("\xff\xd9", 2);
    } else if (fault == "tile") {
        // 64 x 48 in tiles of 16 makes 4 * 3 = 12 with one part each, so taking out one entry
        // removes a whole tile.
        QCOMPARE(parts.size(), 12);
        stream.remove(parts[5].at, parts[5].length);
    } else if (fault == "part") {
        QVERIFY(parts.size() > 12);
        // Removing the only part of a tile would be the case before this one; here the tile must
        // keep its other parts.
        QCOMPARE(parts[1].tile, parts[0].tile); // the first tile's second part
        stream.remove(parts[1].at, parts[1].length);
    } else if (fault == "pad") {
        // Has to happen before the comment goes in: the insertion moves the tile-parts by 7 bytes
        // and the offsets in `parts` no longer fit afterwards.
        stream.replace(parts.last().at + 6, 4, QByteArray(4, '\0'));
        // An odd length, whatever the encoder wrote: a comment of one
        // letter (marker, length, Latin-1) before the tiles when it is even.
        if (stream.size() % 2 == 0)
            stream.insert(parts.first().at, QByteArray("\xff\x64\x00\x05\x00\x01x", 7));
        QVERIFY(stream.size() % 2 == 1);
        // Makes the length even, as a DICOM fragment must be. With its length unstated, the last
        // tile runs up to the end marker, and this byte lies behind that.
        stream.append('\0');
    }
    DicomFile file;
    file.setImage(columns, rows, 16, 12, false, "MONOCHROME2");
    file.setFragments({ stream });
    const QByteArray bytes = file.bytes(DicomFile::Encapsulated, "1.2.840.10008.1.2.4.90");
    std::vector<char> samples;
    int precision = 0;
    // The header's view is passed in here: 16 bits allocated and unsigned, also for the signed
    // stream, which is the contradiction that row is about.
    QCOMPARE(Jpeg2000::decodeGrey(stream, columns, rows, 16, false, &precision, &samples), outcome);
    DicomImage image, gdcms;
    QCOMPARE(load(bytes, &image), result);
    if (outcome == Jpeg2000::Outcome::NotHandled) {
        // GDCM's answer, pixel for pixel.
        QCOMPARE(GdcmReading::decode(bytes, &gdcms, nullptr, nullptr), result);
        QCOMPARE(largestDifference(image, gdcms), 0.0);
        return;
    }
    if (outcome == Jpeg2000::Outcome::Decoded) {
        // Lossless, so the values have to be exact; one stray byte taken for tile data would
        // disturb the last tile.
        for (int i = 0; i < values.size(); ++i)
            QCOMPARE(int(reinterpret_cast<const quint16 *>(samples.data())[i]), values[i]);
        QCOMPARE(modalityAt(image, 1, 0), double(values[1]));
        return;
    }
    QVERIFY(image.pixels.isNull());
    // GDCM shows a picture with the tile missing: the answer is the
    // program's own decoding's. (Not asked of the others: GDCM's codec,
    // which runs only in the helper, leaks what OpenJPEG held when a
    // decoding fails.)
    if (fault == "tile")
        QCOMPARE(GdcmReading::decode(bytes, &gdcms, nullptr, nullptr), DicomLoader::Loaded);
}

void TestDicom::codecCutShort_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("JPEG lossless") << QStringList{ "-J" };
    QTest::newRow("JPEG-LS") << QStringList{ "-L" };
    QTest::newRow("JPEG 2000") << QStringList{ "-K" };
    QTest::newRow("RLE") << QStringList{ "-R" };
    QTest::newRow("deflated") << QStringList{ "-d" };
}

// A compressed file cut short: the codec fails part-way, or GDCM fills in
// what is missing; either way nothing is shown.
void TestDicom::codecCutShort()
{
    // Each codec is cut at three places, since early, late and almost complete data fail in
    // different ways.
    QFETCH(QStringList, options);
    const QString original = m_dir.filePath(QStringLiteral("cut-%1-original.dcm").arg(QTest::currentDataTag()));
    const QString encoded = m_dir.filePath(QStringLiteral("cut-%1.dcm").arg(QTest::currentDataTag()));
    QVERIFY(greyFile(128, 96, 16, 12, false, "MONOCHROME2").save(original));
    QVERIFY(transcode(original, encoded, options));
    const QByteArray bytes = readAll(encoded);
    // At 0.99 almost the whole picture is there. That is the hardest case to notice, because a
    // codec may fill in the few missing rows without an error.
    for (const double kept : { 0.6, 0.9, 0.99 }) {
        const QByteArray cut = bytes.left(int(bytes.size() * kept));
        DicomImage image;
        const DicomLoader::Result result = DicomDecoder::decode(cut, &image);
        // Both answers are right: which one comes depends on whether the cut is noticed in the
        // pixel data or in the structure of the file. Loaded, or the helper process ending with
        // some other result, is not accepted.
        QVERIFY2(result == DicomLoader::Incomplete || result == DicomLoader::Unreadable,
                 qPrintable(QStringLiteral("%1 of the file: result %2").arg(kept).arg(int(result))));
        QVERIFY(image.pixels.isNull());
    }
}

// Each row has a fragment that is well labelled but disagrees with the header or breaks its own
// format. The results say whether the program calls it damaged, cut short or simply unsupported.
void TestDicom::codestreamAgainstHeader_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<DicomLoader::Result>("result");
    QTest::addColumn<QString>("detail");
    QTest::newRow("JPEG 2000 frame of another size") << "j2k-size" << DicomLoader::Unreadable << QString();
    QTest::newRow("JPEG 2000 in a JP2 file") << "jp2" << DicomLoader::Unsupported << QStringLiteral("JPEG 2000 (JP2)");
    QTest::newRow("JPEG 2000 segment longer than the frame") << "j2k-segment" << DicomLoader::Incomplete << QString();
    QTest::newRow("JPEG frame of another size") << "jpeg-size" << DicomLoader::Unreadable << QString();
    QTest::newRow("RLE frame of no segments") << "rle-none" << DicomLoader::Incomplete << QString();
    // The standard allows a palette whose first entry maps another value;
    // our own reading shows it (colour()), GDCM stops on it.
    QTest::newRow("JPEG palette from value 100") << "palette" << DicomLoader::Unsupported
                                                 << QStringLiteral("PALETTE COLOR");
}

// A compressed frame must agree with the file's header before GDCM decodes
// it: its decoders write what the frame says into a buffer of the header's
// size, and GDCM reads some frame headers without checking their lengths
// (each of these was found by the fuzz target).
void TestDicom::codestreamAgainstHeader()
{
    QFETCH(QString, kind);
    QFETCH(DicomLoader::Result, result);
    QFETCH(QString, detail);

    QByteArray fragment;
    QByteArray syntax;
    if (kind.startsWith("j2k") || kind == "jp2") {
        // A real codestream from gdcmconv, taken out of its file.
        const QString original = m_dir.filePath("codestream-original.dcm");
        const QString encoded = m_dir.filePath("codestream-j2k.dcm");
        QVERIFY(greyFile(64, 48, 16, 12, false, "MONOCHROME2").save(original));
        QVERIFY(transcode(original, encoded, { "-K" }));
        const QByteArray bytes = readAll(encoded);
        // The codestream begins with its start marker and the size segment straight after it.
        // Looking for both makes a chance match of two bytes in other data unlikely, and taking
        // the last match passes over whatever lies before the pixel data.
        const int at = bytes.lastIndexOf(QByteArray("\xFF\x4F\xFF\x51", 4));
        // The sequence delimiter (FFFE,E0DD) as it stands in a little-endian file. It closes the
        // list of fragments, so what lies before it belongs to the frame.
        const int stop = bytes.lastIndexOf(QByteArray("\xFE\xFF\xDD\xE0", 4));
        QVERIFY(at > 0 && stop > at);
        fragment = bytes.mid(at, stop - at);
        syntax = "1.2.840.10008.1.2.4.90";
        // The 12 bytes are the signature box that opens a JP2 file. The codestream behind it is
        // still sound, so it is the wrapping that has to be recognised.
        if (kind == "jp2")
            fragment.prepend(QByteArray("\x00\x00\x00\x0C\x6A\x50\x20\x20\x0D\x0A\x87\x0A", 12));
        if (kind == "j2k-segment") {
            // The coding style segment (after SOC and SIZ) claims 65535 bytes.
            const int cod = fragment.indexOf(QByteArray("\xFF\x52", 2));
            QVERIFY(cod > 0);
            fragment[cod + 2] = char(0xff);
            fragment[cod + 3] = char(0xff);
        }
    } else if (kind == "jpeg-size" || kind == "palette") {
        QBuffer buffer(&fragment);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QImage grey(64, 48, QImage::Format_Grayscale8);
        // A flat grey will do: the test is about the size in the JPEG's frame header, not about
        // its pixels.
        grey.fill(90);
        QVERIFY(grey.save(&buffer, "jpg"));
        syntax = "1.2.840.10008.1.2.4.50";
    } else {
        // An RLE frame opens with 64 bytes: the number of segments and then their offsets. The
        // number stays 0 here while an offset and data are present.
        fragment = QByteArray(64, '\0') + QByteArray(100, '\x10');
        fragment[4] = 64; // a first offset, but no segments
        syntax = "1.2.840.10008.1.2.5";
    }
    DicomFile file;
    // The header says 32 columns; the frames were made with 64.
    const bool eightBits = kind == "jpeg-size" || kind == "palette";
    // Only the two kinds ending in "size" get 32 columns. In the other rows the sizes agree, so
    // that their own fault is the reason for the answer.
    file.setImage(kind.endsWith("size") ? 32 : 64, 48, eightBits ? 8 : 16, eightBits ? 8 : 12, false,
                  kind == "palette" ? "PALETTE COLOR" : "MONOCHROME2");
    if (kind == "palette")
        for (quint16 c = 0; c < 3; ++c) {
            // 16 entries, the first for stored value 100, with entries of 16 bits. What they hold
            // is of no account, as the file is refused before a colour is looked up.
            file.setBinary(0x0028, quint16(0x1101 + c), "US", DicomFile::words({ 16, 100, 16 }));
            file.setBinary(0x0028, quint16(0x1201 + c), "OW", DicomFile::words(QVector<quint16>(16, 0x8000)));
        }
    file.setFragments({ fragment });
    // In this process: refused before GDCM reads the frame, which here
    // would write past its buffer or stop the test.
    DicomImage image;
    QString said;
    QCOMPARE(load(file.bytes(DicomFile::Encapsulated, syntax), &image, &said), result);
    QVERIFY(image.pixels.isNull());
    if (!detail.isEmpty())
        QCOMPARE(said, detail);
}

// A DICOM name has up to three groups divided by "=", Latin letters first and then ideographs,
// with "^" between the parts. The rows combine character sets, missing groups and characters that
// do not belong in one line of text.
void TestDicom::names_data()
{
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("shown");

    // The ideographs are shown first and joined without a blank, the Latin form follows in
    // brackets.
    const QString zhang = QStringLiteral("ZHANG^SAN=张^三");
    QTest::newRow("ISO_IR 192 (UTF-8)") << QByteArray("ISO_IR 192") << zhang.toUtf8() << QStringLiteral("张三 (ZHANG SAN)");
    QTest::newRow("GB18030") << QByteArray("GB18030") << QTextCodec::codecForName("GB18030")->fromUnicode(zhang)
                             << QStringLiteral("张三 (ZHANG SAN)");
    QTest::newRow("GBK") << QByteArray("GBK") << QTextCodec::codecForName("GBK")->fromUnicode(zhang)
                         << QStringLiteral("张三 (ZHANG SAN)");
    // An empty Latin group leaves no empty brackets behind.
    QTest::newRow("GB18030, ideographic only")
        << QByteArray("GB18030") << QTextCodec::codecForName("GB18030")->fromUnicode(QStringLiteral("=欧阳^娜娜"))
        << QStringLiteral("欧阳娜娜");
    QTest::newRow("ISO_IR 100 (Latin-1)") << QByteArray("ISO_IR 100") << QStringLiteral("Müller^Hans").toLatin1()
                                          << QStringLiteral("Müller Hans");
    // Without a character set element. The empty middle part must not leave two blanks in a row.
    QTest::newRow("default repertoire") << QByteArray() << QByteArray("DOE^JOHN^^DR") << QStringLiteral("DOE JOHN DR");
    // A right-to-left override would turn the corner text around from the
    // name on; the isolates and marks go too, and a line break is a space.
    QTest::newRow("override removed") << QByteArray("ISO_IR 192") << QStringLiteral("\u202EMALLORY^JOE").toUtf8()
                                      << QStringLiteral("MALLORY JOE");
    QTest::newRow("isolates and marks removed")
        << QByteArray("ISO_IR 192") << QStringLiteral("\u2067DOE\u2069\u200F^\u202BJOHN\u202C\u061C").toUtf8()
        << QStringLiteral("DOE JOHN");
    // The line break becomes a blank, while the escape and the tab at the start of the second part
    // leave nothing behind. A break that stayed would split the name over two lines of the
    // overlay.
    QTest::newRow("control characters") << QByteArray() << QByteArray("DOE\nJOHN^\x1b\tMARY")
                                        << QStringLiteral("DOE JOHN MARY");
}

void TestDicom::names()
{
    QFETCH(QByteArray, charset);
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);

    DicomFile file = greyFile(8, 8, 8, 8, false, "MONOCHROME2");
    // Left out for the default repertoire, so that those rows cover files that do not name a
    // character set.
    if (!charset.isEmpty())
        file.setText(0x0008, 0x0005, "CS", charset);
    file.setText(0x0010, 0x0010, "PN", name);
    // The remaining elements fill the other lines of the overlay, so the test also settles their
    // order and how they are joined.
    file.setText(0x0010, 0x0020, "LO", "P-0042");
    file.setText(0x0010, 0x0040, "CS", "F");
    file.setText(0x0010, 0x1010, "AS", "054Y");
    file.setText(0x0008, 0x0020, "DA", "20261214");
    file.setText(0x0008, 0x0060, "CS", "DX");
    file.setText(0x0018, 0x0015, "CS", "LEG");
    file.setText(0x0020, 0x0020, "CS", "R\\F");
    DicomImage image;
    QCOMPARE(load(file.bytes(), &image), DicomLoader::Loaded);
    QCOMPARE(image.patient.name, shown);
    // The sex and the age share a line, as do the modality and the body part, and the date is
    // written with dashes. The age stays as the file has it.
    QCOMPARE(DicomText::overlayLines(image.patient),
             QStringList({ shown, QStringLiteral("ID：P-0042"), QStringLiteral("F 054Y"), QStringLiteral("2026-12-14"),
                           QStringLiteral("DX LEG") }));
    // Rows run towards the patient's right, columns towards the feet: left
    // edge L, right edge R, top H, bottom F.
    QCOMPARE(DicomText::edgeLetters(image.patient), QStringList({ "L", "R", "H", "F" }));
}

void TestDicom::firstOfManyFrames()
{
    // Four frames, each moved by 1009 from the one before: pixel (2, 3) is 365 in the first and
    // 1374 in the second, so showing a later frame would fail.
    DicomFile file = greyFile(20, 10, 16, 12, false, "MONOCHROME2", 4);
    DicomImage image;
    QCOMPARE(load(file.bytes(), &image), DicomLoader::Loaded);
    QCOMPARE(image.frames, 4);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            QCOMPARE(modalityAt(image, x, y), double(storedAt(x, y, 0, 12, false)));

    // Laterality alone names the top edge.
    file.setText(0x0020, 0x0062, "CS", "L");
    // Loads into the same DicomImage again. The edges must come from this file alone: there is no
    // orientation in it, so the side has the top edge to itself and the others stay blank.
    QCOMPARE(load(file.bytes(), &image), DicomLoader::Loaded);
    QCOMPARE(DicomText::edgeLetters(image.patient), QStringList({ QString(), QString(), "L", QString() }));
}

// Recognised by what it holds, not by its name: archives call their files
// IM000001, and a misnamed .png is still the radiograph it is.
void TestDicom::openedByContent()
{
    DicomFile file = greyFile(40, 30, 16, 12, false, "MONOCHROME1");
    file.setText(0x0028, 0x1050, "DS", "2048");
    // Centre 2048 and width 4096 span 0 to 4095, the whole 12-bit range, so neither of the two
    // pixels compared below is cut off by the window.
    file.setText(0x0028, 0x1051, "DS", "4096");
    file.setText(0x0010, 0x0010, "PN", "LI^SI");
    file.setText(0x0028, 0x0030, "DS", "0.143\\0.143");
    // The same bytes under three names: no extension, a wrong one and the right one. The answers
    // have to be the same for all three.
    for (const QString name : { "IM000001", "named-wrongly.png", "plain.dcm" }) {
        const QString path = m_dir.filePath(name);
        QVERIFY(file.save(path));
        OpenImage image;
        QCOMPARE(image.open(path), OpenImage::Opened);
        QVERIFY(image.isDicom());
        QCOMPARE(image.patient().name, QStringLiteral("LI SI"));
        QCOMPARE(image.fileMillimetresPerPixel(), 0.143);
        QCOMPARE(image.fileScaleSource(), ScaleSource::FileSpacing);
        QCOMPARE(image.source().size(), QSize(40, 30));
        // MONOCHROME1 through its own window: the smallest value brightest.
        QVERIFY(qGray(image.shown().pixel(0, 0)) > qGray(image.shown().pixel(1, 0)));
    }
    // Without a preamble: GDCM still reads the dataset.
    const QByteArray bare = file.bytes().mid(132);
    const QString path = m_dir.filePath("no-preamble");
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bare);
    out.close();
    OpenImage image;
    // The meta group without its preamble is not what any reader expects;
    // either it opens as the image or it is refused as unreadable.
    const OpenImage::Result result = image.open(path);
    // Both outcomes are allowed, but if it opens the size has to be right: a picture guessed from
    // shifted data is not acceptable.
    QVERIFY(result == OpenImage::Opened || result == OpenImage::Unreadable);
    if (result == OpenImage::Opened)
        QCOMPARE(image.source().size(), QSize(40, 30));

    // A refused DICOM file leaves the open image as it was.
    OpenImage kept;
    // Opened first and expected to outlast the failure below. Its path and size are checked
    // afterwards, because a half-finished open could change one without the other.
    QCOMPARE(kept.open(m_dir.filePath("IM000001")), OpenImage::Opened);
    DicomFile cut = greyFile(40, 30, 16, 12, false, "MONOCHROME2");
    const QByteArray bytes = cut.bytes();
    QFile broken(m_dir.filePath("broken.dcm"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // 100 bytes short of the 2400 its pixels need, which the header still promises.
    broken.write(bytes.left(bytes.size() - 100));
    broken.close();
    QCOMPARE(kept.open(broken.fileName()), OpenImage::DicomIncomplete);
    QCOMPARE(kept.path(), m_dir.filePath("IM000001"));
    QCOMPARE(kept.source().size(), QSize(40, 30));
}

// One file that fills many kinds of field at once: signed pixels, text in UTF-8, a window, a
// rescale line, a detector spacing and an orientation. Each has to pass from the helper to the
// program unchanged.
void TestDicom::helperProcessAnswersAsTheLoader()
{
    DicomFile file = greyFile(50, 33, 16, 12, true, "MONOCHROME2");
    file.setText(0x0008, 0x0005, "CS", "ISO_IR 192");
    file.setText(0x0010, 0x0010, "PN", QStringLiteral("WANG^WU=王^五").toUtf8());
    file.setText(0x0028, 0x1050, "DS", "100");
    file.setText(0x0028, 0x1051, "DS", "800");
    file.setText(0x0028, 0x1052, "DS", "-1024");
    file.setText(0x0028, 0x1053, "DS", "1");
    file.setText(0x0008, 0x0060, "CS", "DX");
    file.setText(0x0018, 0x1164, "DS", "0.2\\0.2");
    file.setText(0x0020, 0x0020, "CS", "L\\F");
    DicomImage here, there;
    QCOMPARE(load(file.bytes(), &here), DicomLoader::Loaded);
    QCOMPARE(DicomDecoder::decode(file.bytes(), &there), DicomLoader::Loaded);
    // Compares the size, the format and the pixels in one go, so a helper that sent the picture in
    // another format would fail here too.
    QCOMPARE(there.pixels, here.pixels);
    QCOMPARE(there.valueSlope, here.valueSlope);
    QCOMPARE(there.valueIntercept, here.valueIntercept);
    QCOMPARE(there.hasWindow, true);
    QCOMPARE(there.windowLow, here.windowLow);
    QCOMPARE(there.windowHigh, here.windowHigh);
    QCOMPARE(there.millimetresPerPixel, 0.2);
    // No factor and no pixel spacing are written, so the scale is the detector's. The kind of
    // scale has to cross along with the number, as the program names it to the user.
    QCOMPARE(there.scaleSource, ScaleSource::Detector);
    QCOMPARE(there.patient.name, QStringLiteral("王五 (WANG WU)"));
    QCOMPARE(there.patient.rowDirection, QStringLiteral("L"));
    QCOMPARE(there.transferSyntax, here.transferSyntax);
}

// pydicom's test files: real files from many makers, a truncated one among
// them. Each opens with the values another reader decodes, or is refused.
void TestDicom::corpus_data()
{
    // Used both as the row's name and as the file's, so a failure names the file directly.
    QTest::addColumn<QString>("name");
    QTest::addColumn<DicomLoader::Result>("result");
    // "self": pydicom's decoding of the file, each value within `tolerance`;
    // "as <file>": of the file it was losslessly encoded from; "like <file>":
    // of the same picture compressed otherwise, on average within
    // `tolerance`; empty: no other reader decodes it, or it is refused.
    QTest::addColumn<QString>("reference");
    // In stored steps, or in 8-bit steps for colour. It is 0 for lossless files, 1 where rounding
    // alone differs and 4 for lossy JPEG; for "like" rows it bounds the mean.
    QTest::addColumn<double>("tolerance");

    const auto L = DicomLoader::Loaded;
    const QString self = "self";
    // The tolerance is 0 unless a row says otherwise, so leaving it out asks for exact values.
    auto loads = [&](const char *name, const QString &reference, double tolerance = 0) {
        QTest::newRow(name) << QString(name) << L << reference << tolerance;
    };
    auto refuses = [&](const char *name, DicomLoader::Result result) {
        QTest::newRow(name) << QString(name) << result << QString() << 0.0;
    };
    loads("CT_small.dcm", self);
    loads("MR_small.dcm", self);
    loads("MR_small_implicit.dcm", self);
    loads("MR_small_bigendian.dcm", self);
    loads("MR_small_expb.dcm", self);
    loads("MR_small_padded.dcm", self);
    loads("MR_small_RLE.dcm", self);
    // Compared with the uncompressed file of the same picture, which tests the decoding against
    // the data that went in and not against a second codec.
    loads("MR_small_jp2klossless.dcm", "as MR_small.dcm");
    loads("MR_small_jpeg_ls_lossless.dcm", "as MR_small.dcm");
    loads("ExplVR_BigEnd.dcm", self);
    loads("image_dfl.dcm", self);
    loads("SC_rgb_small_odd.dcm", self);
    loads("SC_rgb_jpeg_dcmd.dcm", self);
    loads("SC_rgb_rle.dcm", self);
    loads("SC_rgb_rle_2frame.dcm", self);
    loads("SC_rgb_rle_16bit.dcm", self);
    loads("SC_rgb_rle_16bit_2frame.dcm", self);
    loads("SC_ybr_full_422_uncompressed.dcm", self, 1);
    loads("SC_rgb_jpeg_gdcm.dcm", "as SC_rgb_rle.dcm");
    // JPEG 2000 and baseline JPEG, through Pillow's decoders: lossless to the
    // value, lossy within a decoder's rounding.
    loads("J2K_pixelrep_mismatch.dcm", self);
    // From here on a difference of 1 is allowed where lossy streams or colour conversion round,
    // and 4 for the JPEG files that follow.
    loads("693_J2KI.dcm", self, 1);
    loads("JPEG2000.dcm", self, 1);
    loads("SC_rgb_gdcm_KY.dcm", self, 1);
    loads("SC_rgb_jpeg.dcm", self, 4);
    loads("SC_rgb_jpeg_app14_dcmd.dcm", self, 4);
    loads("SC_rgb_jpeg_dcmtk.dcm", self, 4);
    loads("SC_rgb_jpeg_lossy_gdcm.dcm", self, 4);
    loads("SC_rgb_dcmtk_+eb+cr.dcm", self, 4);
    loads("SC_rgb_dcmtk_+eb+cy+n1.dcm", self, 4);
    loads("SC_rgb_dcmtk_+eb+cy+n2.dcm", self, 4);
    loads("SC_rgb_dcmtk_+eb+cy+np.dcm", self, 4);
    loads("SC_rgb_dcmtk_+eb+cy+s2.dcm", self, 4);
    loads("SC_rgb_dcmtk_+eb+cy+s4.dcm", self, 4);
    loads("SC_jpeg_no_color_transform.dcm", self, 4);
    loads("SC_jpeg_no_color_transform_2.dcm", self, 4);
    loads("SC_rgb_small_odd_jpeg.dcm", self, 4);
    // 12-bit JPEG, which no other reader here decodes: the same picture as
    // the lossy JPEG 2000 file, differently compressed: on average within 6
    // of its values (0 to 264), where a wrong decoding is off by hundreds.
    loads("JPEG-lossy.dcm", "like JPEG2000.dcm", 6);
    loads("JPGExtended.dcm", "like JPEG2000.dcm", 6);

    // Its header is intact and the pixel data ends early: the file has to be refused as incomplete
    // and not shown with the rows that are there.
    refuses("MR_truncated.dcm", DicomLoader::Incomplete);
    // A frame whose JPEG 2000 header disagrees with the file's.
    refuses("JPEG2000-embedded-sequence-delimiter.dcm", DicomLoader::Unreadable);
    // A JP2 file where the standard has a bare codestream: GDCM and
    // OpenJPEG read such boxes past their ends (found by the fuzz target).
    refuses("GDCMJ2K_TextGBR.dcm", DicomLoader::Unsupported);
    // 1 or 32 bits a sample: not a radiograph's.
    refuses("liver_1frame.dcm", DicomLoader::Unsupported);
    refuses("liver_expb_1frame.dcm", DicomLoader::Unsupported);
    refuses("badVR.dcm", DicomLoader::Unsupported);
    refuses("rtdose.dcm", DicomLoader::Unsupported);
    refuses("rtdose_expb.dcm", DicomLoader::Unsupported);
    refuses("rtdose_rle.dcm", DicomLoader::Unsupported);
    refuses("SC_rgb_rle_32bit.dcm", DicomLoader::Unsupported);
    refuses("SC_rgb_rle_32bit_2frame.dcm", DicomLoader::Unsupported);
    // GDCM stops its process on these (a dose grid without its frame
    // count); read without it, they are 32-bit dose grids.
    refuses("rtdose_1frame.dcm", DicomLoader::Unsupported);
    refuses("rtdose_expb_1frame.dcm", DicomLoader::Unsupported);
    refuses("rtdose_rle_1frame.dcm", DicomLoader::Unsupported);
    refuses("nested_priv_SQ.dcm", DicomLoader::Unreadable);
    // Files that the loader can read but that hold nothing to show, such as plans, reports and
    // waveforms. Told apart from damaged ones, so that the user does not take them for broken.
    for (const char *report : { "test-SR.dcm", "reportsi.dcm", "reportsi_with_empty_number_tags.dcm", "rtplan.dcm",
                                "rtstruct.dcm", "waveform_ecg.dcm", "priv_SQ.dcm", "UN_sequence.dcm",
                                "empty_charset_LEI.dcm", "no_meta_group_length.dcm", "ExplVR_BigEndNoMeta.dcm",
                                "ExplVR_LitEndNoMeta.dcm" })
        refuses(report, DicomLoader::NoImage);
    refuses("no_meta.dcm", DicomLoader::NotDicom);
    // Pixel data without the image module that would say what it holds.
    refuses("meta_missing_tsyntax.dcm", DicomLoader::Unreadable);
    refuses("rtplan_truncated.dcm", DicomLoader::Unreadable);
}

namespace {

// pydicom's decoding of `path` (see dicomreference.py); false when it
// cannot decode the file.
bool referenceOf(const QString &path, QString *kind, QSize *size, int *bits, QVector<double> *values)
{
    // Runs the same script as referenceTags(), but without "--tags" it prints the decoded pixels.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), { QFINDTESTDATA("dicomreference.py"), path });
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return false;
    const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
    // The first line has four words: kind, rows, columns and bits. Rows come before columns there,
    // the other way round from QSize, hence the order of the indexes below.
    const QList<QByteArray> head = lines.value(0).split(' ');
    // The outputs are written only after this check, so they stay as they were when the function
    // returns false.
    if (head.size() != 4)
        return false;
    *kind = QString::fromLatin1(head.at(0));
    *size = QSize(head.at(2).toInt(), head.at(1).toInt());
    *bits = head.at(3).toInt();
    // The second line holds the samples, row by row, with three in a row for a colour pixel. Their
    // count is checked by the caller, who knows the size.
    values->clear();
    for (const QByteArray &v : lines.value(1).split(' '))
        values->append(v.toDouble());
    return true;
}

} // namespace

void TestDicom::corpus()
{
    QFETCH(QString, name);
    QFETCH(DicomLoader::Result, result);
    QFETCH(QString, reference);
    QFETCH(double, tolerance);

    const QString path = QDir(kCorpus).filePath(name);
    // A failure and not a skip: a missing package would otherwise leave the whole corpus untested
    // without a sign of it.
    QVERIFY2(QFile::exists(path), "pydicom's test files (python3-pydicom) are needed");
    DicomImage image;
    QString detail;
    // Through the helper process, as the program reads them: some stop it.
    QCOMPARE(DicomDecoder::decode(readAll(path), &image, &detail), result);
    if (result != DicomLoader::Loaded) {
        QVERIFY(image.pixels.isNull());
        return;
    }

    // Nothing to compare with, so all that can be asked is that there is a picture.
    if (reference.isEmpty()) {
        QVERIFY(!image.pixels.isNull());
        return;
    }
    const bool onAverage = reference.startsWith("like ");
    // What follows the first blank is the file name: "as MR_small.dcm" gives MR_small.dcm. "self"
    // has no blank and means the file under test.
    const QString compared = reference == "self" ? path : QDir(kCorpus).filePath(reference.section(' ', 1));
    QString kind;
    QSize size;
    int bits = 0;
    QVector<double> values;
    QVERIFY2(referenceOf(compared, &kind, &size, &bits, &values), "the reference reader failed");
    QCOMPARE(image.pixels.size(), size);
    const bool grey = kind == "grey";
    QCOMPARE(image.pixels.isGrayscale(), grey);
    // Makes indexing below possible and shows that the reference gave just one frame: for a file
    // of two frames the count would otherwise be double.
    QCOMPARE(values.size(), size.width() * size.height() * (grey ? 1 : 3));
    double largest = 0, sum = 0;
    QString where;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int i = y * size.width() + x;
            double difference = 0;
            QString ours, theirs;
            if (grey) {
                // Modality values on both sides, so MONOCHROME1 and rescaled files need no case of
                // their own here.
                difference = std::fabs(modalityAt(image, x, y) - values.at(i));
                ours = QString::number(modalityAt(image, x, y));
                theirs = QString::number(values.at(i));
            } else {
                // Colour is shown at 8 bits a sample.
                const int shift = qMax(0, bits - 8);
                const QRgb p = image.pixels.pixel(x, y);
                // The shift keeps the upper byte of deeper samples: 0xabcd in 16 bits is compared
                // as 0xab. For 8 bits it shifts by 0 and changes nothing.
                const int want[3] = { int(values.at(3 * i)) >> shift, int(values.at(3 * i + 1)) >> shift,
                                      int(values.at(3 * i + 2)) >> shift };
                difference = qMax(qAbs(qRed(p) - want[0]), qMax(qAbs(qGreen(p) - want[1]), qAbs(qBlue(p) - want[2])));
                ours = QStringLiteral("%1 %2 %3").arg(qRed(p)).arg(qGreen(p)).arg(qBlue(p));
                theirs = QStringLiteral("%1 %2 %3").arg(want[0]).arg(want[1]).arg(want[2]);
            }
            sum += difference;
            // Strictly greater, so `where` names the first pixel with the largest difference. With
            // no difference at all it stays empty.
            if (difference > largest) {
                largest = difference;
                where = QStringLiteral(" at (%1, %2): %3, the other reader %4").arg(x).arg(y).arg(ours, theirs);
            }
        }
    // Two lossy codecs may differ a lot at single pixels, along edges for instance, while the mean
    // stays small. The largest difference would fail a correct decoding, so it is not looked at
    // for these rows.
    if (onAverage) {
        const double mean = sum / (size.width() * size.height());
        QVERIFY2(mean <= tolerance, qPrintable(QStringLiteral("mean difference %1").arg(mean)));
        return;
    }
    QVERIFY2(largest <= tolerance, qPrintable(QStringLiteral("largest difference %1").arg(largest) + where));
}

// Runs with a QCoreApplication and no window system, so the tests need no display. QImage and its
// readers and writers work without one; windows and pixmaps would not.
QTEST_GUILESS_MAIN(TestDicom)
#include "tst_dicom.moc"
