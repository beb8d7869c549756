#include <QtTest>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

// The user manual built next to the program: a real PDF whose Chinese text
// can be read back, with a figure for every tool.
class tst_Manual : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void besideTheProgram();
    void chineseTextIsExtractable_data();
    void chineseTextIsExtractable();
    void hasTheFigures();
    void showsTheBuildsVersion();
    void saysWhatItSaves();

private:
    static QString manual() { return QFileInfo(CALIVERN_EXE).absolutePath() + "/用户使用说明书.pdf"; }
    static QString run(const QString &tool, const QStringList &args)
    {
        QProcess p;
        p.start(tool, args);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

void tst_Manual::besideTheProgram()
{
    QFile f(manual());
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(manual()));
    QVERIFY(f.read(5) == "%PDF-");
    QVERIFY(f.size() > 20000);
}

void tst_Manual::chineseTextIsExtractable_data()
{
    QTest::addColumn<QString>("text");
    for (const char *heading : { "Calivern 用户使用说明书", "打开与清除影像", "缩放与滚动", "辅助线", "圆点直线",
                                 "第二次确认", "比例尺", "角度", "操作记录", "属性面板", "交点占比", "不动点", "等边",
                                 "状态栏颜色", "线条宽度", "无交点",
                                 "回车键", "滚动条", "拖放", "百分位", "整张影像", "平移", "亮度与对比度", "长度与标定", "实际长度",
                                 "撤销、重做与快捷键", "已撤销", "没有可重做的操作", "已取消",
                                 "复制与打印", "测量数据", "剪贴板", "DICOM 影像", "来自文件的毫米", "影像像素间距",
                                 "探测器像素间距（未校正放大）", "放大率未校正：请在标定球上标定", "方向余弦",
                                 "患者信息与方位", "不含影像",
                                 "安装与启动", "打开方式", "/usr/share/doc/calivern/",
                                 "保存与打开方案", "方案与影像不一致", "方案尚未保存", "发现未保存的方案", "为元素命名", "负重线",
                                 "恢复副本", "打开时即整张显示", "行末显示“…”", "以灰色提示它的类型",
                                 "标志点与附着", "附着于标志点", "已一并删除", "下肢力线分析", "对线不良试验", "双平面截骨", "引导式分析", "模拟矫正", "考虑关节松弛" })
        QTest::newRow(heading) << QString::fromUtf8(heading);
}

void tst_Manual::chineseTextIsExtractable()
{
    QFETCH(QString, text);
    // A Chinese sentence is broken at any character at a line's end: the
    // lines are read as one text.
    static const QString extracted = run("pdftotext", { manual(), "-" }).remove('\n');
    QVERIFY2(!extracted.isEmpty(), "pdftotext read nothing");
    QVERIFY2(extracted.contains(text), qPrintable(text));
}

void tst_Manual::hasTheFigures()
{
    const QString list = run("pdfimages", { "-list", manual() });
    // A header of two lines, then one line per image.
    const int images = list.split('\n', Qt::SkipEmptyParts).size() - 2;
    QVERIFY2(images >= 34, qPrintable(list));
    // The fonts that carry the Chinese text are embedded.
    const QString fonts = run("pdffonts", { manual() });
    const QRegularExpression flags("\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$");
    int fontsSeen = 0;
    for (const QString &line : fonts.split('\n')) {
        const auto m = flags.match(line);
        if (!m.hasMatch())
            continue;
        ++fontsSeen;
        QVERIFY2(m.captured(1) == "yes", qPrintable(line));   // embedded
        QVERIFY2(m.captured(3) == "yes", qPrintable(line));   // with a Unicode map
    }
    QVERIFY(fontsSeen >= 1);
}

// The cover and the package's name carry the project's version, as the
// About window does; no placeholder is left.
void tst_Manual::showsTheBuildsVersion()
{
    const QString extracted = run("pdftotext", { manual(), "-" });
    QVERIFY(extracted.contains(QStringLiteral("版本 V" CALIVERN_VERSION)));
    QVERIFY(extracted.contains(QStringLiteral("calivern_" CALIVERN_VERSION "_amd64.deb")));
    QVERIFY(!extracted.contains(QStringLiteral("@VERSION@")));
}

// The introduction says that plans and a recovery copy are saved, no longer
// that nothing is.
void tst_Manual::saysWhatItSaves()
{
    const QString extracted = run("pdftotext", { manual(), "-" }).remove('\n');
    QVERIFY(!extracted.isEmpty());
    QVERIFY(!extracted.contains(QStringLiteral("不保存任何文件")));
    const int intro = extracted.indexOf(QStringLiteral("软件简介"));
    const int next = extracted.indexOf(QStringLiteral("界面介绍"), intro);
    QVERIFY(intro >= 0 && next > intro);
    const QString text = extracted.mid(intro, next - intro);
    QVERIFY2(text.contains(QStringLiteral("保存为方案文件")) && text.contains(QStringLiteral("恢复副本")), qPrintable(text));
}

QTEST_GUILESS_MAIN(tst_Manual)
#include "tst_manual.moc"
