#include <QtTest>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QLabel>
#include <QTemporaryDir>
#include <QtEndian>

#include "canvas/backimageqgraphics.h"
#include "canvas/elementsgraphicsview.h"
#include "imaging/imageloader.h"
#include "operation/opertaionframe.h"
#include "support/testsupport.h"

using TestSupport::answerNextFileDialog;

namespace {

QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    const QByteArray body = type + data;
    quint32 crc = 0xffffffffu;
    for (char c : body) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xffffffffu;
    char len[4], crcBytes[4];
    qToBigEndian(quint32(data.size()), len);
    qToBigEndian(crc, crcBytes);
    return QByteArray(len, 4) + body + QByteArray(crcBytes, 4);
}

// A well-formed PNG whose header declares the given size over a few bytes of
// pixel data: what a hostile or broken file looks like.
QByteArray pngDeclaring(quint32 width, quint32 height)
{
    char dims[8];
    qToBigEndian(width, dims);
    qToBigEndian(height, dims + 4);
    QByteArray ihdr(dims, 8);
    ihdr.append(char(8)).append(char(0)).append(char(0)).append(char(0)).append(char(0));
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
    const int sof = data.indexOf(QByteArray("\xff\xc0", 2));
    qToBigEndian(height, data.data() + sof + 5);
    qToBigEndian(width, data.data() + sof + 7);
    return data;
}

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
    return jpeg.left(2) + QByteArray(app1, int(sizeof app1)) + jpeg.mid(2);
}

QImage grey16(int width, int height, quint16 low, quint16 high)
{
    QImage image(width, height, QImage::Format_Grayscale16);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<quint16 *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = quint16(low + (qint64(high - low) * ((x + y) % 97)) / 96);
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
    void toolRefusedWithoutImage();
    void toolInstructions_data();
    void toolInstructions();
    void clearWithoutImageSendsNothing();
    void clearRestoresHint();

private:
    void openThroughDialog(const QString &path);
    QGraphicsScene *scene() const { return frame->findChild<ElementsGraphicsView *>()->scene(); }
    QLabel *hint() const { return frame->findChild<QLabel *>(); }

    QTemporaryDir dir;
    OpertaionFrame *frame = nullptr;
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
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    tips = new QSignalSpy(frame, &OpertaionFrame::signal_OnTipChanged);
    infos = new QSignalSpy(frame, &OpertaionFrame::signal_OnShowImportantInfo);
}

void tst_OpertaionFrame::cleanup()
{
    TestSupport::takePendingAnswer();
    delete tips;
    delete infos;
    delete frame;
}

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

    QTest::newRow("empty file") << "empty.png" << unreadable;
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
    frame->slot_OnAddItem(ElementType::Line);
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

    QImage grey8(120, 80, QImage::Format_Grayscale8);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            grey8.scanLine(y)[x] = uchar(40 + (x + y) % 100);
    QVERIFY(grey8.save(dir.filePath("grey8.png")));
    // Values of a 12-bit detector in a 16-bit file.
    QVERIFY(grey16(120, 80, 128, 2191).save(dir.filePath("grey16.png")));
    QVERIFY(grey16(50, 40, 1000, 1000).save(dir.filePath("flat16.png")));
    QImage photo(60, 40, QImage::Format_RGB32);
    photo.fill(QColor(20, 20, 20));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            photo.setPixelColor(x, y, QColor(250, 250, 250));
    writeBytes(dir.filePath("turned.jpg"), jpegTurnedByExif(photo));
    QImage colour(90, 70, QImage::Format_RGB32);
    colour.fill(QColor(200, 120, 40));
    QVERIFY(colour.save(dir.filePath("colour.jpg"), "JPG", 95));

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
    const QImage shown = back->image().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), shownSize);
    if (darkest < 0) {
        // Unchanged: the pixels the decoder gives.
        QCOMPARE(shown, QImage(dir.filePath(name)).convertToFormat(QImage::Format_RGB32));
        return;
    }
    int low = 255, high = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            low = qMin(low, qGray(shown.pixel(x, y)));
            high = qMax(high, qGray(shown.pixel(x, y)));
        }
    QVERIFY2(low <= darkest && high >= brightest, qPrintable(QString("grey %1 to %2").arg(low).arg(high)));
    if (name == "grey8.png")
        QCOMPARE(shown, QImage(dir.filePath(name)).convertToFormat(QImage::Format_RGB32));
    if (name == "flat16.png") {
        // One value: a flat mid grey, no division by an empty window.
        QCOMPARE(low, 128);
        QCOMPARE(high, 128);
    }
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
    QCOMPARE(ImageLoader::load(dir.path(), &image), ImageLoader::Unreadable);
    QCOMPARE(ImageLoader::load(QString(), &image), ImageLoader::Unreadable);
    QVERIFY(image.isNull());
    QCOMPARE(ImageLoader::load(dir.filePath("ok801.png"), &image), ImageLoader::Loaded);
    QCOMPARE(image.size(), QSize(801, 601));
}

void tst_OpertaionFrame::toolRefusedWithoutImage()
{
    for (int code : { ElementType::Line, ElementType::Circle, ElementType::ScaleLine, ElementType::Angle }) {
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
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("tip");
    QTest::newRow("line") << int(ElementType::Line) << "单击拖拽添加辅助线！";
    QTest::newRow("circle-point line") << int(ElementType::Circle) << "单击后添加第一个顶点圆，双击圆内后确定！";
    QTest::newRow("scale line") << int(ElementType::ScaleLine) << "单击拖拽添加比例尺！";
    QTest::newRow("angle") << int(ElementType::Angle) << "单击后添加角度！";
    QTest::newRow("circle through three points") << int(ElementType::ThreePointCircle) << "请在股骨头边缘依次单击三个点！";
    QTest::newRow("midpoint") << int(ElementType::Midpoint) << "请依次单击两个点，在其中点添加顶点圆！";
    QTest::newRow("angle between two lines") << int(ElementType::LinesAngle)
                                             << "请依次单击两条直线（辅助线、圆点直线或比例尺）！";
    QTest::newRow("osteotomy plan") << int(ElementType::Osteotomy)
                                    << "请单击负重线（由股骨头中心到踝关节中心的圆点直线）！";
    QTest::newRow("unknown code") << 117 << QString();
}

void tst_OpertaionFrame::toolInstructions()
{
    QFETCH(int, code);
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
#include "tst_opertaionframe.moc"
