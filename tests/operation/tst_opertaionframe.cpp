#include <QtTest>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QImageReader>
#include <QLabel>
#include <QTemporaryDir>
#include <QtEndian>

#include "canvas/backimageqgraphics.h"
#include "canvas/elementsgraphicsview.h"
#include "imaging/dicomloader.h"
#include "imaging/imagedigest.h"
#include "imaging/imageloader.h"
#include "imaging/openimage.h"
#include "operation/opertaionframe.h"
#include "plan/planfiles.h"
#include "support/testsupport.h"

using TestSupport::answerNextFileDialog;

namespace {

// Lays out a PNG chunk: data length, type, data, checksum. The checksum covers type and data but
// not the length, and the length counts the data alone, so an empty IEND chunk has length 0 and
// still carries a checksum over its four type letters.
QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    const QByteArray body = type + data;
    quint32 crc = 0xffffffffu;
    for (char c : body) {
        crc ^= quint8(c);
        // One bit of the reflected CRC-32 per round. 0u - (crc & 1u) is all ones when the lowest
        // bit is set and zero otherwise, so the polynomial is mixed in exactly when a one is
        // shifted out.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xffffffffu;
    char len[4], crcBytes[4];
    qToBigEndian(quint32(data.size()), len);
    qToBigEndian(crc, crcBytes);
    // The lengths are passed explicitly because both arrays are raw bytes without a terminator and
    // usually contain zeros.
    return QByteArray(len, 4) + body + QByteArray(crcBytes, 4);
}

// A well-formed PNG whose header declares the given size over a few bytes of
// pixel data: what a hostile or broken file looks like.
QByteArray pngDeclaring(quint32 width, quint32 height)
{
    // IHDR holds 13 bytes: width and height, big-endian, then bit depth 8, colour type 0 (grey),
    // and zero for compression, filter and interlace.
    char dims[8];
    qToBigEndian(width, dims);
    qToBigEndian(height, dims + 4);
    QByteArray ihdr(dims, 8);
    ihdr.append(char(8)).append(char(0)).append(char(0)).append(char(0)).append(char(0));
    // qCompress() puts a 4-byte length of its own before the zlib stream, and PNG wants the bare
    // stream, hence mid(4). With valid checksums throughout, the declared size is what a reader
    // has to object to first.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr)
        + pngChunk("IDAT", qCompress(QByteArray(64, '\0')).mid(4)) + pngChunk("IEND", QByteArray());
}

// A valid JPEG whose frame header is patched to declare another size.
QByteArray jpegDeclaring(const QString &dir, quint16 width, quint16 height)
{
    const QString path = dir + "/small.jpg";
    TestSupport::writeImage(path, 16, 16);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QByteArray data = f.readAll();
    // Finds the baseline frame header. After the 2-byte marker come a 2-byte length and 1 byte of
    // precision, so the height sits at offset 5 and the width at 7, in that order. A progressive
    // file has another marker and would not be found, so the source must be baseline.
    const int sof = data.indexOf(QByteArray("\xff\xc0", 2));
    qToBigEndian(height, data.data() + sof + 5);
    qToBigEndian(width, data.data() + sof + 7);
    return data;
}

// The file is closed, and so flushed, when f goes out of scope, which lets callers read it
// straight away. A failed QVERIFY returns from this helper alone: the test is marked failed, but
// its caller runs on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A JPEG whose EXIF block says "turn 90 degrees clockwise to show"
// (orientation 6), as a phone writes it for a picture taken upright.
QByteArray jpegTurnedByExif(const QImage &stored)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    stored.save(&buffer, "JPG", 95);
    // APP1: "Exif", a little-endian TIFF header and one IFD entry, tag 0x0112
    // (orientation), type SHORT, count 1, value 6.
    const char app1[] = { '\xff', '\xe1', 0, 34, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0,
                          1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0 };
    // The segment goes right after the 2-byte start marker, where readers look for EXIF. Its
    // length field of 34 counts everything but its own marker: 36 bytes less 2. Changing the array
    // means changing that number too.
    return jpeg.left(2) + QByteArray(app1, int(sizeof app1)) + jpeg.mid(2);
}

// Fills the image with a diagonal ramp that repeats every 97 pixels: x + y = 0 gives low, 96 gives
// high, 97 starts again at low. Both ends therefore occur only if the image is large enough for x
// + y to reach 96, as 120 x 80 is.
QImage grey16(int width, int height, quint16 low, quint16 high)
{
    QImage image(width, height, QImage::Format_Grayscale16);
    for (int y = 0; y < height; ++y) {
        // Rows are fetched one at a time because QImage pads each to a multiple of 4 bytes;
        // indexing across rows would drift at odd widths.
        auto *line = reinterpret_cast<quint16 *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = quint16(low + (qint64(high - low) * ((x + y) % 97)) / 96);
    }
    return image;
}

// A 16-bit grey PNG of width x height over `values`, of colour type 0 (with
// a tRNS chunk making `transparent` see-through when given) or 4 (alpha
// varying across the picture).
QByteArray grey16Png(const QImage &values, bool alpha, int transparent = -1)
{
    char dims[8];
    qToBigEndian(quint32(values.width()), dims);
    qToBigEndian(quint32(values.height()), dims + 4);
    QByteArray ihdr(dims, 8);
    ihdr.append(char(16)).append(char(alpha ? 4 : 0)).append(char(0)).append(char(0)).append(char(0));
    QByteArray raw;
    for (int y = 0; y < values.height(); ++y) {
        raw.append(char(0));
        const auto *line = reinterpret_cast<const quint16 *>(values.constScanLine(y));
        for (int x = 0; x < values.width(); ++x) {
            raw.append(char(line[x] >> 8)).append(char(line[x] & 0xff));
            if (alpha)
                raw.append(char((x * 5) & 0xff)).append(char(y & 0xff));
        }
    }
    QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr);
    if (transparent >= 0) {
        char t[2];
        qToBigEndian(quint16(transparent), t);
        png += pngChunk("tRNS", QByteArray(t, 2));
    }
    return png + pngChunk("IDAT", qCompress(raw).mid(4)) + pngChunk("IEND", QByteArray());
}

// A PNG whose compressed data is whole but holds only the first half of the
// rows its header declares.
QByteArray pngRowsShort(int width, int height)
{
    char dims[8];
    qToBigEndian(quint32(width), dims);
    qToBigEndian(quint32(height), dims + 4);
    QByteArray ihdr(dims, 8);
    ihdr.append(char(8)).append(char(0)).append(char(0)).append(char(0)).append(char(0));
    QByteArray raw;
    for (int y = 0; y < height / 2; ++y)
        raw.append(char(0)).append(QByteArray(width, char(200)));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", qCompress(raw).mid(4))
        + pngChunk("IEND", QByteArray());
}

// A GIF of 64 x 64 pixels in 128 colours, its codes written eight bits wide
// (a clear code before the table would widen them), as any decoder reads it.
QByteArray gif64()
{
    QByteArray gif("GIF89a", 6);
    gif.append(char(64)).append(char(0)).append(char(64)).append(char(0));
    gif.append(char(0x86)).append(char(0)).append(char(0)); // a global table of 128 colours
    for (int i = 0; i < 128; ++i)
        gif.append(char(i * 2)).append(char(i)).append(char(255 - i));
    gif.append(',').append(QByteArray(4, '\0'));
    gif.append(char(64)).append(char(0)).append(char(64)).append(char(0)).append(char(0));
    gif.append(char(7)); // codes of 8 bits: 128 clears, 129 ends
    QByteArray codes;
    for (int i = 0; i < 64 * 64; ++i) {
        if (i % 100 == 0)
            codes.append(char(128));
        codes.append(char((i / 64 + i % 64) % 128));
    }
    codes.append(char(129));
    for (int at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        gif.append(char(block.size())).append(block);
    }
    return gif.append(char(0)).append(';');
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A noisy colour picture: compressed, it fills its file, so a cut anywhere
// past the header takes pixels away.
QImage noisy(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            image.setPixel(x, y, qRgb(int(seed >> 24), int(seed >> 16) & 0xff, (x * y) & 0xff));
        }
    return image;
}

} // namespace

class tst_OpertaionFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void openCentresImage();
    void secondOpenIsRefused();
    void cancelledDialogChangesNothing();
    void badFiles_data();
    void badFiles();
    void chineseAndSpacedPath();
    void radiographsAsTheyCome_data();
    void radiographsAsTheyCome();
    void missingFileIsUnreadable();
    void otherFormatsRefused_data();
    void otherFormatsRefused();
    void cutImagesRefused_data();
    void cutImagesRefused();
    void namedFormatsOpen_data();
    void namedFormatsOpen();
    void grey16TransparencyKeepsTheWindow_data();
    void grey16TransparencyKeepsTheWindow();
    void formerFingerprintOpens_data();
    void formerFingerprintOpens();
    void toolRefusedWithoutImage();
    void toolInstructions_data();
    void toolInstructions();
    void clearWithoutImageSendsNothing();
    void clearRestoresHint();

private:
    void openThroughDialog(const QString &path);
    // Looked up anew at each call, since the frame is replaced for every test.
    QGraphicsScene *scene() const { return frame->findChild<ElementsGraphicsView *>()->scene(); }
    // Returns the label that findChild() comes upon, without a name to go by. A further QLabel in
    // the frame could be picked instead of the hint.
    QLabel *hint() const { return frame->findChild<QLabel *>(); }

    // Lives as long as the test object, so files written by one test or data function remain for
    // the others; names must not clash.
    QTemporaryDir dir;
    OpertaionFrame *frame = nullptr;
    // Each tip carries a number and a text. The number is 0 when a file or a tool is refused for
    // want of a usable image; it is 1 for success, for a tool's instruction and also when a second
    // open is refused.
    QSignalSpy *tips = nullptr;
    QSignalSpy *infos = nullptr;
};

void tst_OpertaionFrame::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY(TestSupport::writeImage(dir.filePath("ok801.png"), 801, 601));
    QVERIFY(TestSupport::writeImage(dir.filePath("fits.png"), 400, 300));
}

void tst_OpertaionFrame::init()
{
    frame = new OpertaionFrame;
    frame->resize(800, 600);
    frame->show();
    // The tests check visibility and send clicks, which need the window to be really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    // The spies are attached after the frame is shown, so they record only what the test itself
    // causes.
    tips = new QSignalSpy(frame, &OpertaionFrame::signal_OnTipChanged);
    infos = new QSignalSpy(frame, &OpertaionFrame::signal_OnShowImportantInfo);
}

void tst_OpertaionFrame::cleanup()
{
    // Drops an answer that a failed test left queued; otherwise it would be given to the next
    // test's dialog.
    TestSupport::takePendingAnswer();
    delete tips;
    delete infos;
    delete frame;
}

// The answer has to be queued first, because the slot does not return until its dialog is closed.
// takePendingAnswer() then yields true if a dialog used the answer. The tips of the opening stay
// in the spy, so callers that want only later ones clear it.
void tst_OpertaionFrame::openThroughDialog(const QString &path)
{
    answerNextFileDialog(path);
    frame->slot_OnOpenImage(false);
    QVERIFY2(TestSupport::takePendingAnswer(), "no file dialog opened");
}

void tst_OpertaionFrame::openCentresImage()
{
    QVERIFY(hint()->isVisible());
    QCOMPARE(hint()->text(), QString("添加医疗影像后开始设计！"));
    openThroughDialog(dir.filePath("ok801.png"));
    QCOMPARE(tips->count(), 1);
    QCOMPARE(tips->at(0).at(0).toInt(), 1);
    QCOMPARE(tips->at(0).at(1).toString(), QString("加载医学影像完成！"));
    // The origin is half the size in whole pixels: 801 / 2 = 400 and 601 / 2 = 300. Scene point
    // (0, 0) is thus a pixel corner, not the exact middle of the image.
    QCOMPARE(scene()->sceneRect(), QRectF(-400, -300, 801, 601));
    const QList<QGraphicsItem *> items = scene()->items();
    QCOMPARE(items.size(), 1);
    auto *back = dynamic_cast<BackImageQGraphics *>(items.first());
    QVERIFY(back);
    QCOMPARE(back->pos(), QPointF(-400, -300));
    QCOMPARE(back->size(), QSizeF(801, 601));
    QVERIFY(!hint()->isVisible());
}

void tst_OpertaionFrame::secondOpenIsRefused()
{
    openThroughDialog(dir.filePath("ok801.png"));
    tips->clear();
    // No dialog may open now; if one did, this answer would close it.
    answerNextFileDialog(QString());
    frame->slot_OnOpenImage(false);
    QVERIFY2(!TestSupport::takePendingAnswer(), "a file dialog opened");
    const QString text("当前有设计数据，请清除数据后操作！");
    QCOMPARE(infos->count(), 1);
    QCOMPARE(infos->at(0).at(0).toString(), text);
    QCOMPARE(tips->count(), 1);
    // A refusal: never in the green of a confirmation.
    QCOMPARE(tips->at(0).at(0).toInt(), 0);
    QCOMPARE(tips->at(0).at(1).toString(), text);
    QCOMPARE(scene()->items().size(), 1);
}

void tst_OpertaionFrame::cancelledDialogChangesNothing()
{
    // An empty path is what a cancelled file dialog returns. It must pass silently, not be
    // reported as an unreadable file.
    openThroughDialog(QString());
    QCOMPARE(tips->count(), 0);
    QVERIFY(scene()->items().isEmpty());
    QVERIFY(hint()->isVisible());
}

void tst_OpertaionFrame::badFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tip");
    const QString unreadable("影像文件无法读取，请重新选择！");
    const QString tooLarge("影像尺寸过大，无法载入！");

    writeBytes(dir.filePath("empty.png"), QByteArray());
    writeBytes(dir.filePath("text.png"), "this is not a picture\n");
    TestSupport::writeImage(dir.filePath("whole.png"), 300, 300);
    {
        QFile whole(dir.filePath("whole.png"));
        whole.open(QIODevice::ReadOnly);
        writeBytes(dir.filePath("truncated.png"), whole.readAll().left(int(whole.size() / 2)));
    }
    TestSupport::writeImage(dir.filePath("whole.jpg"), 300, 300);
    {
        QFile whole(dir.filePath("whole.jpg"));
        whole.open(QIODevice::ReadOnly);
        writeBytes(dir.filePath("truncated.jpg"), whole.readAll().left(int(whole.size() / 2)));
    }
    writeBytes(dir.filePath("huge.png"), pngDeclaring(60000, 60000));
    writeBytes(dir.filePath("wide.png"), pngDeclaring(40000, 10));
    writeBytes(dir.filePath("huge.jpg"), jpegDeclaring(dir.path(), 60000, 60000));

    // A whole picture at the start of a file larger than any image within
    // the limits (sparse: no disk is used), and a DICOM file likewise:
    // refused from their size, before a byte past the header is read.
    QVERIFY(TestSupport::writeImage(dir.filePath("padded.png"), 40, 30));
    QVERIFY(QFile(dir.filePath("padded.png")).resize(ImageLoader::kMaxFileBytes + 1));
    {
        QByteArray dicom(128, '\0');
        dicom += "DICM";
        writeBytes(dir.filePath("padded.dcm"), dicom);
        QVERIFY(QFile(dir.filePath("padded.dcm")).resize(DicomLoader::kMaxFileBytes + 1));
    }

    QTest::newRow("empty file") << "empty.png" << unreadable;
    QTest::newRow("PNG in a file larger than any image") << "padded.png" << tooLarge;
    QTest::newRow("DICOM file larger than any") << "padded.dcm" << tooLarge;
    QTest::newRow("text named .png") << "text.png" << unreadable;
    QTest::newRow("truncated PNG") << "truncated.png" << unreadable;
    QTest::newRow("truncated JPEG") << "truncated.jpg" << unreadable;
    QTest::newRow("PNG declaring 60000 x 60000") << "huge.png" << tooLarge;
    QTest::newRow("PNG with a side over 32767") << "wide.png" << tooLarge;
    QTest::newRow("JPEG declaring 60000 x 60000") << "huge.jpg" << tooLarge;
}

// Peak resident memory of this process so far, in kB (Linux).
static qint64 peakMemoryKb()
{
    // Reads the high-water mark, which never falls: the difference of two readings is the growth
    // beyond the earlier peak. Where the file or its line is absent both readings are 0, and a
    // comparison of them passes without measuring anything.
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

void tst_OpertaionFrame::badFiles()
{
    QFETCH(QString, name);
    QFETCH(QString, tip);
    const qint64 peakBefore = peakMemoryKb();
    openThroughDialog(dir.filePath(name));
    // Refused from the header, before any pixel memory is taken.
    QVERIFY2(peakMemoryKb() - peakBefore < 200 * 1024,
             qPrintable(QString("peak memory grew by %1 MB").arg((peakMemoryKb() - peakBefore) / 1024)));
    QCOMPARE(tips->count(), 1);
    QCOMPARE(tips->at(0).at(0).toInt(), 0);
    QCOMPARE(tips->at(0).at(1).toString(), tip);
    // Nothing changed: no image, the hint stays, and tools are still refused.
    QVERIFY(scene()->items().isEmpty());
    QVERIFY(hint()->isVisible());
    tips->clear();
    frame->slot_OnAddItem(ToolId::Line);
    QCOMPARE(tips->at(0).at(1).toString(), QString("请载入医学影像后再做操作！"));
    // The user can open another file at once.
    tips->clear();
    openThroughDialog(dir.filePath("ok801.png"));
    QCOMPARE(tips->at(0).at(1).toString(), QString("加载医学影像完成！"));
}

void tst_OpertaionFrame::radiographsAsTheyCome_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("shownSize");
    QTest::addColumn<int>("darkest");  // at most, of the shown grey values
    QTest::addColumn<int>("brightest"); // at least

    // Values run from 40 to 139, a range short of black and white, so that any stretching of the
    // contrast would alter the pixels.
    QImage grey8(120, 80, QImage::Format_Grayscale8);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            grey8.scanLine(y)[x] = uchar(40 + (x + y) % 100);
    QVERIFY(grey8.save(dir.filePath("grey8.png")));
    // Values of a 12-bit detector in a 16-bit file.
    QVERIFY(grey16(120, 80, 128, 2191).save(dir.filePath("grey16.png")));
    QVERIFY(grey16(50, 40, 1000, 1000).save(dir.filePath("flat16.png")));
    // Dark with one bright 10 x 10 block in the stored top-left corner: where that block turns up
    // tells how the picture was turned. The sides differ so that the turn also shows in the size.
    QImage photo(60, 40, QImage::Format_RGB32);
    photo.fill(QColor(20, 20, 20));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            photo.setPixelColor(x, y, QColor(250, 250, 250));
    writeBytes(dir.filePath("turned.jpg"), jpegTurnedByExif(photo));
    QImage colour(90, 70, QImage::Format_RGB32);
    colour.fill(QColor(200, 120, 40));
    QVERIFY(colour.save(dir.filePath("colour.jpg"), "JPG", 95));

    // The two numbers are bounds, not exact values: some pixel must be at least as dark as the
    // first, and some at least as bright as the second. For the 16-bit ramp, simply dropping the
    // low byte would give at most 2191 / 256 = 8, nearly black, so reaching 250 proves the window.
    // The JPEG row allows a few levels for compression loss. -1 means no grey check but a
    // comparison of every pixel.
    QTest::newRow("8-bit grey PNG, as it is") << "grey8.png" << QSize(120, 80) << 40 << 139;
    QTest::newRow("16-bit grey PNG of 12-bit values") << "grey16.png" << QSize(120, 80) << 5 << 250;
    QTest::newRow("16-bit grey PNG of one value") << "flat16.png" << QSize(50, 40) << 128 << 128;
    QTest::newRow("JPEG turned by EXIF") << "turned.jpg" << QSize(40, 60) << 25 << 240;
    QTest::newRow("colour JPEG, as it is") << "colour.jpg" << QSize(90, 70) << -1 << -1;
}

// Every file opens as an upright viewer shows it: a 16-bit export through a
// window over its own values, a phone's picture turned by its EXIF, the rest
// exactly as decoded. The scene is the image's size either way.
void tst_OpertaionFrame::radiographsAsTheyCome()
{
    QFETCH(QString, name);
    QFETCH(QSize, shownSize);
    QFETCH(int, darkest);
    QFETCH(int, brightest);
    openThroughDialog(dir.filePath(name));
    QCOMPARE(tips->count(), 1);
    QCOMPARE(tips->at(0).at(1).toString(), QString("加载医学影像完成！"));
    QCOMPARE(scene()->sceneRect().size(), QSizeF(shownSize));
    BackImageQGraphics *back = nullptr;
    for (QGraphicsItem *item : scene()->items())
        if (auto *b = dynamic_cast<BackImageQGraphics *>(item))
            back = b;
    QVERIFY(back);
    // One common format makes the pixel reads and the whole-image comparisons independent of how
    // the image is stored.
    const QImage shown = back->image().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), shownSize);
    if (darkest < 0) {
        // Unchanged: the pixels the decoder gives.
        QCOMPARE(shown, QImage(dir.filePath(name)).convertToFormat(QImage::Format_RGB32));
        return;
    }
    // Starting from the opposite ends lets the first pixel set both values.
    int low = 255, high = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            low = qMin(low, qGray(shown.pixel(x, y)));
            high = qMax(high, qGray(shown.pixel(x, y)));
        }
    QVERIFY2(low <= darkest && high >= brightest, qPrintable(QString("grey %1 to %2").arg(low).arg(high)));
    // The bounds alone would also accept a stretched picture, so the 8-bit file is compared pixel
    // by pixel as well.
    if (name == "grey8.png")
        QCOMPARE(shown, QImage(dir.filePath(name)).convertToFormat(QImage::Format_RGB32));
    if (name == "flat16.png") {
        // One value: a flat mid grey, no division by an empty window.
        QCOMPARE(low, 128);
        QCOMPARE(high, 128);
    }
    // Turned clockwise, the shown point (36, 4) comes from stored (4, 3), inside the bright block,
    // and shown (4, 4) from stored (4, 35), in the dark. Points 4 px from the corner keep clear of
    // the block's blurred JPEG edges.
    if (name == "turned.jpg") {
        // The stored top-left corner is shown top right, where an upright
        // viewer puts it.
        QVERIFY(qGray(shown.pixel(shown.width() - 4, 4)) > 200);
        QVERIFY(qGray(shown.pixel(4, 4)) < 60);
    }
}

void tst_OpertaionFrame::chineseAndSpacedPath()
{
    QVERIFY(QDir(dir.path()).mkpath("病人 影像 2026"));
    const QString path = dir.filePath("病人 影像 2026/胸部 正位.png");
    // A JPEG under a .png name opens too: the content decides the format.
    QVERIFY(TestSupport::writeImage(dir.filePath("tmp.jpg"), 64, 32));
    // Copying keeps the bytes, so the file is still a JPEG under its new name.
    QVERIFY(QFile::copy(dir.filePath("tmp.jpg"), path));
    openThroughDialog(path);
    QCOMPARE(tips->count(), 1);
    QCOMPARE(tips->at(0).at(1).toString(), QString("加载医学影像完成！"));
    QCOMPARE(scene()->sceneRect(), QRectF(-32, -16, 64, 32));
}

void tst_OpertaionFrame::missingFileIsUnreadable()
{
    QImage image;
    QCOMPARE(ImageLoader::load(dir.filePath("nowhere.png"), &image), ImageLoader::Unreadable);
    // A folder is no file to read: refused by its name, never opened.
    QCOMPARE(ImageLoader::load(dir.path(), &image), ImageLoader::NotRegularFile);
    QCOMPARE(ImageLoader::load(QString(), &image), ImageLoader::Unreadable);
    QVERIFY(image.isNull());
    QCOMPARE(ImageLoader::load(dir.filePath("ok801.png"), &image), ImageLoader::Loaded);
    QCOMPARE(image.size(), QSize(801, 601));
}


void tst_OpertaionFrame::otherFormatsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("format");
    const QImage picture = noisy(90, 60);
    const QByteArray bmp = encoded(picture, "BMP");
    // A BMP header declaring 30000 x 8000 at 24 bits over almost nothing.
    QByteArray bigBmp = bmp.left(54);
    for (int i = 0; i < 4; ++i) {
        bigBmp[18 + i] = char((30000 >> (8 * i)) & 0xff);
        bigBmp[22 + i] = char((8000 >> (8 * i)) & 0xff);
    }
    bigBmp.append(QByteArray(200 - bigBmp.size(), '\x7f'));
    const QByteArray xbm("#define i_width 30000\n#define i_height 8000\nstatic char i_bits[] = {\n0x00};\n");
    const QByteArray gif = gif64();
    QTest::newRow("BMP") << bmp << "BMP";
    QTest::newRow("BMP cut to a third") << bmp.left(bmp.size() / 3) << "BMP";
    QTest::newRow("200-byte BMP declaring 30000 x 8000") << bigBmp << "BMP";
    QTest::newRow("73-byte XBM declaring 30000 x 8000") << xbm << "XBM";
    QTest::newRow("GIF") << gif << "GIF";
    QTest::newRow("GIF cut in half") << gif.left(gif.size() / 2) << "GIF";
    QTest::newRow("XPM") << encoded(picture.convertToFormat(QImage::Format_Indexed8), "XPM") << "XPM";
    QTest::newRow("PPM") << encoded(picture, "PPM") << "PPM";
    QTest::newRow("PGM") << encoded(picture.convertToFormat(QImage::Format_Grayscale8), "PGM") << "PGM";
    QTest::newRow("PBM") << encoded(picture.convertToFormat(QImage::Format_Mono), "PBM") << "PBM";
    QTest::newRow("ICO") << encoded(picture.scaled(32, 32), "ICO") << "ICO";
}

// Only PNG, JPEG and DICOM open: another format's decoder shows what its
// file lacks (a cut BMP's or GIF's rest black, a tiny XBM a vast white), so
// each is refused by its name, under a .png name too, before a pixel is held.
void tst_OpertaionFrame::otherFormatsRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, format);
    QVERIFY(!bytes.isEmpty());
    // Qt itself would read it, by its content.
    QBuffer probe(&bytes);
    probe.open(QIODevice::ReadOnly);
    QImageReader reader(&probe);
    QVERIFY2(reader.canRead(), "not a file Qt could decode: no proof of anything");
    QCOMPARE(QString(reader.format()).toUpper(), format);
    for (const QString &name : { "other." + format.toLower(), QString("other.png") }) {
        writeBytes(dir.filePath(name), bytes);
        tips->clear();
        openThroughDialog(dir.filePath(name));
        QCOMPARE(tips->count(), 1);
        QCOMPARE(tips->at(0).at(0).toInt(), 0);
        QCOMPARE(tips->at(0).at(1).toString(), "不支持的影像格式：" + format);
        QVERIFY(!frame->hasImage());
        QVERIFY(scene()->items().isEmpty());
    }
}

void tst_OpertaionFrame::cutImagesRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QImage picture = noisy(160, 120);
    const QByteArray png = encoded(picture, "PNG");
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPG", 95);
    }
    for (double part : { 0.2, 0.5, 0.8, 0.97 }) {
        QTest::addRow("PNG cut at %d%%", int(part * 100)) << png.left(int(png.size() * part));
        QTest::addRow("JPEG cut at %d%%", int(part * 100)) << jpeg.left(int(jpeg.size() * part));
    }
    QTest::newRow("PNG whose data holds half its rows") << pngRowsShort(60, 40);
}

// A decoder that stops short of the declared size is no picture: refused,
// whatever part of it was read.
void tst_OpertaionFrame::cutImagesRefused()
{
    QFETCH(QByteArray, bytes);
    writeBytes(dir.filePath("cut.png"), bytes);
    openThroughDialog(dir.filePath("cut.png"));
    QCOMPARE(tips->count(), 1);
    QCOMPARE(tips->at(0).at(0).toInt(), 0);
    QCOMPARE(tips->at(0).at(1).toString(), QString("影像文件无法读取，请重新选择！"));
    QVERIFY(!frame->hasImage());
    QVERIFY(scene()->items().isEmpty());
}

void tst_OpertaionFrame::namedFormatsOpen_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("heldFormat");
    const QImage picture = noisy(70, 50);
    const QImage grey = grey16(70, 50, 128, 2191);
    QImage withAlpha = picture.convertToFormat(QImage::Format_ARGB32);
    for (int x = 0; x < 70; ++x)
        withAlpha.setPixelColor(x, 0, QColor(10, 20, 30, x * 3));
    QImage rgba64 = picture.convertToFormat(QImage::Format_RGBA64);
    rgba64.setPixelColor(3, 3, QColor::fromRgba64(40000, 20000, 100, 30000));
    QByteArray jpeg, greyJpeg;
    {
        QBuffer b(&jpeg);
        b.open(QIODevice::WriteOnly);
        picture.save(&b, "JPG", 90);
        QBuffer g(&greyJpeg);
        g.open(QIODevice::WriteOnly);
        picture.convertToFormat(QImage::Format_Grayscale8).save(&g, "JPG", 90);
    }
    QTest::newRow("8-bit grey PNG") << encoded(picture.convertToFormat(QImage::Format_Grayscale8), "PNG")
                                    << int(QImage::Format_Grayscale8);
    QTest::newRow("16-bit grey PNG") << encoded(grey, "PNG") << int(QImage::Format_Grayscale16);
    QTest::newRow("16-bit grey PNG with alpha") << grey16Png(grey, true) << int(QImage::Format_Grayscale16);
    QTest::newRow("16-bit grey PNG with tRNS") << grey16Png(grey, false, 128) << int(QImage::Format_Grayscale16);
    QTest::newRow("colour PNG") << encoded(picture, "PNG") << int(QImage::Format_RGB32);
    QTest::newRow("palette PNG") << encoded(picture.convertToFormat(QImage::Format_Indexed8), "PNG")
                                 << int(QImage::Format_RGB32);
    QTest::newRow("colour PNG with alpha") << encoded(withAlpha, "PNG") << int(QImage::Format_RGB32);
    QTest::newRow("16-bit colour PNG") << encoded(picture.convertToFormat(QImage::Format_RGBX64), "PNG")
                                       << int(QImage::Format_RGB32);
    // Without its alpha, as the canvas has always shown it.
    QTest::newRow("16-bit colour PNG with alpha") << encoded(rgba64, "PNG") << int(QImage::Format_RGB32);
    QTest::newRow("colour JPEG") << jpeg << int(QImage::Format_RGB32);
    QTest::newRow("grey JPEG") << greyJpeg << int(QImage::Format_Grayscale8);
}

// What the program names opens, and is held at no more than 4 bytes a
// pixel: 16-bit colour as 8-bit colour, 16-bit grey as grey whatever its
// transparency. What is held shows the file's own values.
void tst_OpertaionFrame::namedFormatsOpen()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, heldFormat);
    const QString path = dir.filePath("named.png");
    writeBytes(path, bytes);
    openThroughDialog(path);
    QCOMPARE(tips->count(), 1);
    QCOMPARE(tips->at(0).at(1).toString(), QString("加载医学影像完成！"));
    const QImage decoded(path);
    QCOMPARE(frame->shownImage().size(), decoded.size());

    OpenImage held;
    QCOMPARE(held.open(path), OpenImage::Opened);
    QCOMPARE(int(held.source().format()), heldFormat);
    QVERIFY(held.source().depth() <= 32);
    QVERIFY(held.source().bytesPerLine() <= 4 * held.source().width());
    // The same pixels as Qt decodes them, in the held format (grey: its
    // 16-bit values as they are, without their alpha).
    if (heldFormat == QImage::Format_Grayscale16) {
        for (int y = 0; y < decoded.height(); ++y)
            for (int x = 0; x < decoded.width(); ++x)
                QCOMPARE(reinterpret_cast<const quint16 *>(held.source().constScanLine(y))[x],
                         decoded.pixelColor(x, y).rgba64().red());
    } else {
        QCOMPARE(held.source(), decoded.convertToFormat(QImage::Format(heldFormat)));
    }
}

void tst_OpertaionFrame::grey16TransparencyKeepsTheWindow_data()
{
    QTest::addColumn<bool>("alpha");
    QTest::addColumn<int>("transparent");
    QTest::newRow("alpha channel") << true << -1;
    QTest::newRow("tRNS of the darkest value") << false << 128;
    QTest::newRow("tRNS of a middle value") << false << 1160;
}

// A 16-bit grey PNG with transparency is windowed over its grey values as
// one without: the same first window, the same pixels on the canvas (not
// the high bytes, which show a 12-bit radiograph almost black).
void tst_OpertaionFrame::grey16TransparencyKeepsTheWindow()
{
    QFETCH(bool, alpha);
    QFETCH(int, transparent);
    const QImage values = grey16(120, 80, 128, 2191);
    writeBytes(dir.filePath("plain16.png"), grey16Png(values, false));
    writeBytes(dir.filePath("clear16.png"), grey16Png(values, alpha, transparent));
    openThroughDialog(dir.filePath("plain16.png"));
    QCOMPARE(tips->at(0).at(1).toString(), QString("加载医学影像完成！"));
    const QImage plain = frame->shownImage().convertToFormat(QImage::Format_RGB32);
    const DisplayWindow plainWindow = frame->displayWindow();
    // A fresh frame for the second file, its spies with it.
    cleanup();
    init();
    openThroughDialog(dir.filePath("clear16.png"));
    QCOMPARE(tips->at(0).at(1).toString(), QString("加载医学影像完成！"));
    QVERIFY(frame->displayWindow() == plainWindow);
    QCOMPARE(frame->shownImage().convertToFormat(QImage::Format_RGB32), plain);
    // And that is a window over the values: black to white.
    int brightest = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            brightest = qMax(brightest, qGray(plain.pixel(x, y)));
    QVERIFY(brightest >= 250);
}

void tst_OpertaionFrame::toolRefusedWithoutImage()
{
    for (ToolId code : { ToolId::Line, ToolId::CirclePointLine, ToolId::ScaleLine, ToolId::Angle }) {
        tips->clear();
        frame->slot_OnAddItem(code);
        QCOMPARE(tips->count(), 1);
        QCOMPARE(tips->at(0).at(0).toInt(), 0);
        QCOMPARE(tips->at(0).at(1).toString(), QString("请载入医学影像后再做操作！"));
    }
    // No tool became active: a press on the canvas creates nothing.
    TestSupport::click(frame->findChild<ElementsGraphicsView *>()->viewport(), QPoint(100, 100));
    QVERIFY(scene()->items().isEmpty());
}

void tst_OpertaionFrame::toolInstructions_data()
{
    QTest::addColumn<ToolId>("code");
    QTest::addColumn<QString>("tip");
    QTest::newRow("line") << ToolId::Line << "单击拖拽添加辅助线！";
    QTest::newRow("circle-point line") << ToolId::CirclePointLine << "单击后添加第一个顶点圆，双击圆内后确定！";
    QTest::newRow("scale line") << ToolId::ScaleLine << "单击拖拽添加比例尺！";
    QTest::newRow("angle") << ToolId::Angle << "单击后添加角度！";
    QTest::newRow("circle through three points") << ToolId::ThreePointCircle << "请在股骨头边缘依次单击三个点！";
    QTest::newRow("midpoint") << ToolId::Midpoint << "请依次单击两个点，在其中点添加顶点圆！";
    QTest::newRow("angle between two lines") << ToolId::LinesAngle
                                             << "请依次单击两条直线（辅助线、圆点直线或比例尺）！";
    QTest::newRow("osteotomy plan") << ToolId::Osteotomy
                                    << "请单击负重线（由股骨头中心到踝关节中心的圆点直线）！";
    QTest::newRow("unknown code") << static_cast<ToolId>(117) << QString();
}

void tst_OpertaionFrame::toolInstructions()
{
    QFETCH(ToolId, code);
    QFETCH(QString, tip);
    openThroughDialog(dir.filePath("ok801.png"));
    tips->clear();
    frame->slot_OnAddItem(code);
    if (tip.isEmpty()) {
        QCOMPARE(tips->count(), 0);
        return;
    }
    QCOMPARE(tips->count(), 1);
    QCOMPARE(tips->at(0).at(0).toInt(), 1);
    QCOMPARE(tips->at(0).at(1).toString(), tip);
}

void tst_OpertaionFrame::clearWithoutImageSendsNothing()
{
    // With nothing to clear, not even the message of a completed clearing is sent.
    frame->slot_OnClearData(false);
    QCOMPARE(tips->count(), 0);
    QVERIFY(hint()->isVisible());
}

void tst_OpertaionFrame::clearRestoresHint()
{
    openThroughDialog(dir.filePath("fits.png"));
    auto *view = frame->findChild<ElementsGraphicsView *>();
    view->zoomIn(2.0);
    const QTransform zoom = view->transform();
    tips->clear();
    frame->slot_OnClearData(false);
    QCOMPARE(tips->count(), 1);
    QCOMPARE(tips->at(0).at(1).toString(), QString("清空数据操作完成！"));
    QVERIFY(scene()->items().isEmpty());
    QVERIFY(hint()->isVisible());
    const QRect g = hint()->geometry();
    QVERIFY(std::abs(g.center().x() - frame->width() / 2) <= 1);
    QVERIFY(std::abs(g.center().y() - frame->height() / 2) <= 1);
    // The zoom carries over to the next image that fits the canvas; one
    // larger than the canvas opens whole.
    openThroughDialog(dir.filePath("fits.png"));
    QCOMPARE(view->transform(), zoom);
    frame->slot_OnClearData(false);
    openThroughDialog(dir.filePath("ok801.png"));
    QCOMPARE(view->zoomScale(), view->fittedScale(scene()->sceneRect()));
    QVERIFY(view->zoomScale() < 1.0);
}

QTEST_MAIN(tst_OpertaionFrame)
void tst_OpertaionFrame::formerFingerprintOpens_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QImage grey = grey16(70, 50, 128, 2191);
    QImage rgba64 = noisy(70, 50).convertToFormat(QImage::Format_RGBA64);
    rgba64.setPixelColor(3, 3, QColor::fromRgba64(40000, 20000, 100, 30000));
    QTest::newRow("16-bit colour PNG") << encoded(rgba64, "PNG");
    QTest::newRow("16-bit grey PNG with alpha") << grey16Png(grey, true);
    QTest::newRow("16-bit grey PNG with tRNS") << grey16Png(grey, false, 128);
    QImage withAlpha = noisy(70, 50).convertToFormat(QImage::Format_ARGB32);
    for (int x = 0; x < 70; ++x)
        withAlpha.setPixelColor(x, 0, QColor(10, 20, 30, x * 3));
    QTest::newRow("colour PNG with alpha") << encoded(withAlpha, "PNG");
    QTest::newRow("palette PNG") << encoded(noisy(70, 50).convertToFormat(QImage::Format_Indexed8), "PNG");
}

// A plan saved while such an image was held as the decoder gives it (16
// bits a channel, alpha, a palette) knows it by that picture's fingerprint: it opens still, and
// saved again it takes today's. Another picture's fingerprint is refused.
void tst_OpertaionFrame::formerFingerprintOpens()
{
    QFETCH(QByteArray, bytes);
    const QString image = dir.filePath("wide.png");
    writeBytes(image, bytes);
    openThroughDialog(image);
    QVERIFY(frame->hasImage());
    const QString plan = dir.filePath("wide.calivern");
    QVERIFY(frame->planFiles()->savePlanTo(plan));
    QFile file(plan);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    file.close();
    OpenImage held;
    QCOMPARE(held.open(image), OpenImage::Opened);
    const QByteArray today = ImageDigest::sha256(held.source());
    QVERIFY(saved.contains(today));
    // The picture as Qt decodes it: what earlier versions held.
    QImageReader reader(image);
    reader.setDecideFormatFromContent(true);
    const QImage decoded = reader.read();
    QVERIFY(decoded.format() != held.source().format());
    const QByteArray former = ImageDigest::sha256(decoded);
    QVERIFY(former != today);

    QImage other = decoded.convertToFormat(QImage::Format_ARGB32);
    other.setPixelColor(0, 0, QColor(1, 2, 3));
    const QList<QPair<QByteArray, QString>> cases = { { former, QString("方案已打开！") },
                                                      { ImageDigest::sha256(other), QString("方案与影像不一致，未打开！") } };
    for (const auto &c : cases) {
        const QString old = dir.filePath("old.calivern");
        writeBytes(old, QByteArray(saved).replace(today, c.first));
        frame->slot_OnClearData(true);
        tips->clear();
        frame->openImageFile(old);
        QCOMPARE(tips->last().at(1).toString(), c.second);
        QCOMPARE(frame->hasImage(), c.second == QString("方案已打开！"));
        if (frame->hasImage())
            QVERIFY(frame->planFiles()->planFileBytes(old).contains(today));
    }
}

#include "tst_opertaionframe.moc"
