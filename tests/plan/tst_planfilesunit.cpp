#include <QtTest>
#include <QGraphicsScene>
#include <QUndoStack>
#include <memory>
#include <unistd.h>

#include "canvas/iitemqgraphics.h"
#include "imaging/displaywindow.h"
#include "imaging/imagedigest.h"
#include "imaging/openimage.h"
#include "items/selectcircleitem.h"
#include "plan/calibration.h"
#include "plan/elementkinds.h"
#include "plan/plan.h"
#include "plan/plancanvas.h"
#include "plan/planeditor.h"
#include "plan/planfile.h"
#include "plan/planfiles.h"
#include "plan/recoveryfile.h"
#include "support/testsupport.h"

namespace {

// The canvas a plan's file works on, without a window: it holds the open
// image as the program's canvas does (a new history under each image) and
// keeps what the plan's file told it.
class SceneCanvas : public PlanCanvas
{
public:
    explicit SceneCanvas(Plan *plan)
        : m_plan(plan)
    {
    }

    const OpenImage &openImage() const override { return image; }
    QByteArray imageDigest() override { return ImageDigest::sha256(image.source()); }
    bool refuseWhileLoaded() override { return image.isOpen(); }
    bool loadImage(const QString &path) override
    {
        if (image.open(path) != OpenImage::Opened)
            return false;
        show();
        return true;
    }
    void showImage(const OpenImage &opened, const QByteArray &) override
    {
        image = opened;
        show();
    }
    void showWindow(const DisplayWindow &window) override { image.setWindow(window); }
    QColor normalColour() const override { return Qt::green; }
    void watch(IItemQGraphics *element) override { watched << element; }
    void planDrawn(const QList<IItemQGraphics *> &elements) override { drawn = elements; }

    OpenImage image;
    QList<IItemQGraphics *> watched;
    QList<IItemQGraphics *> drawn;

private:
    void show()
    {
        m_plan->history()->clear();
        const QSize size = image.shown().size();
        m_plan->scene()->setSceneRect(-(size.width() / 2), -(size.height() / 2), size.width(), size.height());
        m_plan->rememberStates();
    }

    Plan *const m_plan;
};

// One window's plan and its file, the questions answered as the test says.
struct Desk
{
    Desk()
        : plan(&scene)
        , canvas(&plan)
        , files(&plan, &canvas)
        , editor(&plan)
    {
        QObject::connect(&files, &PlanFiles::tip, [this](TipLevel, const QString &text) { tips << text; });
        QObject::connect(&files, &PlanFiles::stateChanged, [this] { ++stateChanges; });
        files.setSaveDialog([this](const QString &offered) {
            offered_ << offered;
            return saveAnswer;
        });
        files.setImageLocator([this](const QString &missing, const QString &planPath) {
            asked << missing << planPath;
            return locatorAnswer;
        });
    }
    ~Desk() { plan.history()->clear(); }

    // Every finished element's kind and state, and its circles', in the
    // order of the record.
    QList<QPair<QString, ElementState>> states() const
    {
        QList<QPair<QString, ElementState>> all;
        for (IItemQGraphics *e : plan.elements()) {
            all << qMakePair(ElementKinds::key(e), e->state());
            for (const SelectCircleItem *c : plan.circlesOf(e))
                all << qMakePair(QStringLiteral("circle"), c->state());
        }
        return all;
    }
    // A finished element moved, as a drag would: one step of the history.
    void moveFirst()
    {
        IItemQGraphics *e = plan.elements().first();
        e->setPos(e->pos() + QPointF(7, 3));
        editor.commit(QStringLiteral("移动"));
    }

    QGraphicsScene scene;
    Plan plan;
    SceneCanvas canvas;
    PlanFiles files;
    PlanEditor editor;
    QStringList tips;
    int stateChanges = 0;
    QString saveAnswer;
    QStringList offered_;
    QString locatorAnswer;
    QStringList asked;
};

} // namespace

// The plan's file without a window: save and open, the unsaved state, a
// failed write, the question for a file changed elsewhere, and finding the
// plan's image.
class tst_PlanFilesUnit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void saveThenOpen();
    void unsavedFollowsHistory();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void changedFileQuestion_data();
    void changedFileQuestion();
    void imageLookup_data();
    void imageLookup();
    void oversizedPlanRefusedUnread();
    void recoveryCopy();

private:
    // A plan of four kinds of element on `image`, as a file holds it.
    static PlanDocument planOn(const QString &image);
    // A desk with that plan opened from a file `plan` beside the image.
    static void openSample(Desk &desk, const QString &plan, const QString &image);

    std::unique_ptr<QTemporaryDir> dir;
};

PlanDocument tst_PlanFilesUnit::planOn(const QString &imagePath)
{
    OpenImage image;
    if (image.open(imagePath) != OpenImage::Opened)
        return PlanDocument();
    PlanDocument doc;
    doc.image.absolutePath = QFileInfo(imagePath).absoluteFilePath();
    doc.image.relativePath = QFileInfo(imagePath).fileName();
    doc.image.size = image.source().size();
    doc.image.sha256 = ImageDigest::sha256(image.source());
    doc.scaleSource = ScaleSource::User;
    doc.millimetresPerPixel = 0.25;
    PlanDocument::Element line;
    line.kind = QStringLiteral("line");
    line.state.pos = QPointF(-40, 10);
    line.state.turn = 30;
    line.state.body = QRectF(0, 0, 0.2, 120);
    line.state.width = 3;
    line.state.name = QStringLiteral("股骨轴线");
    PlanDocument::Element joined;
    joined.kind = QStringLiteral("circlePointLine");
    joined.state.pos = QPointF(-50, 0);
    joined.state.centre = QPointF(-50, 0);
    joined.state.body = QRectF(0, 0, 0.2, 200);
    joined.state.width = 4;
    ElementState circle;
    circle.pos = QPointF(-50, -100);
    circle.size = QSizeF(30, 30);
    circle.width = 3;
    joined.circles << circle;
    circle.pos = QPointF(-50, 100);
    joined.circles << circle;
    PlanDocument::Element ruler;
    ruler.kind = QStringLiteral("ruler");
    ruler.state.pos = QPointF(60, -20);
    ruler.state.body = QRectF(0, 0, 0.2, 100);
    ruler.state.reversed = true;
    ruler.state.width = 3;
    PlanDocument::Element angle;
    angle.kind = QStringLiteral("angle");
    angle.state.pos = QPointF(10, 20);
    angle.state.size = QSizeF(160, 160);
    angle.state.vertex = QPointF(80, 0);
    angle.state.first = QPointF(160, 0);
    angle.state.second = QPointF(80, 80);
    angle.state.angle = 90;
    angle.state.width = 3;
    doc.elements << line << joined << ruler << angle;
    return doc;
}

void tst_PlanFilesUnit::openSample(Desk &desk, const QString &plan, const QString &image)
{
    QVERIFY(TestSupport::writeFile(plan, PlanFile::write(planOn(image))));
    desk.files.openPlanFile(plan);
    QCOMPARE(desk.tips.value(desk.tips.size() - 1), QString("方案已打开！"));
}

void tst_PlanFilesUnit::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    QVERIFY(TestSupport::writeImage(dir->filePath("leg.png"), 320, 240));
}

// What is saved opens as the same elements, watched and drawn in the
// record's order, with the same scale, and gives the same bytes again.
void tst_PlanFilesUnit::saveThenOpen()
{
    const QString image = dir->filePath("leg.png");
    Desk first;
    openSample(first, dir->filePath("start.calivern"), image);
    QCOMPARE(first.plan.elements().size(), 4);
    const QString saved = dir->filePath("saved.calivern");
    QVERIFY(first.files.savePlanTo(saved));
    QCOMPARE(first.tips.last(), QString("方案已保存！"));
    QCOMPARE(first.files.planPath(), QFileInfo(saved).absoluteFilePath());
    const QByteArray bytes = TestSupport::readFile(saved);
    QCOMPARE(first.files.planFileSha256(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());

    Desk second;
    second.files.openFile(saved);
    QCOMPARE(second.tips.last(), QString("方案已打开！"));
    QCOMPARE(second.canvas.image.path(), image);
    const auto before = first.states();
    const auto after = second.states();
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i) {
        QCOMPARE(after.at(i).first, before.at(i).first);
        QVERIFY2(after.at(i).second == before.at(i).second, qPrintable(QString("item %1").arg(i)));
    }
    QCOMPARE(second.canvas.drawn, second.plan.elements());
    // Each element and each circle hears the mouse.
    QCOMPARE(second.canvas.watched.size(), before.size());
    QCOMPARE(second.plan.calibration()->millimetresPerPixel(), 0.25);
    QCOMPARE(second.files.planFileBytes(saved), bytes);
    QVERIFY(!second.files.isModified());
    QCOMPARE(second.plan.history()->count(), 0);
}

// Unsaved while the history is away from where it was saved: an edit, its
// undo back to the saved point, its redo, and a save.
void tst_PlanFilesUnit::unsavedFollowsHistory()
{
    Desk desk;
    openSample(desk, dir->filePath("plan.calivern"), dir->filePath("leg.png"));
    QVERIFY(!desk.files.isModified());
    desk.moveFirst();
    QVERIFY(desk.files.isModified());
    desk.plan.history()->undo();
    QVERIFY(!desk.files.isModified());
    desk.plan.history()->redo();
    QVERIFY(desk.files.isModified());
    const int changes = desk.stateChanges;
    QVERIFY(desk.files.savePlan());
    QVERIFY(!desk.files.isModified());
    QCOMPARE(desk.stateChanges, changes + 1);
    // Undone after the save, it is unsaved again, now the other way.
    desk.plan.history()->undo();
    QVERIFY(desk.files.isModified());
    // Without an image nothing is unsaved, and nothing can be saved.
    Desk empty;
    QVERIFY(!empty.files.isModified());
    QVERIFY(!empty.files.savePlanTo(dir->filePath("none.calivern")));
    QCOMPARE(empty.tips, QStringList{ "请载入医学影像后再做操作！" });
    QVERIFY(!QFile::exists(dir->filePath("none.calivern")));
}

void tst_PlanFilesUnit::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a folder not writable") << "folder";
    QTest::newRow("a plan file not writable") << "file";
    QTest::newRow("a file where the folder should be") << "not a folder";
}

// Whatever fails, the old file is as it was, the plan keeps its file and
// stays unsaved, and the status line says why.
void tst_PlanFilesUnit::failedWriteKeepsOldFile()
{
    QFETCH(QString, how);
    if (how != "not a folder" && ::geteuid() == 0)
        QSKIP("permissions do not hold for root");
    QVERIFY(QDir(dir->path()).mkdir("plans"));
    const QString folder = dir->filePath("plans");
    Desk desk;
    openSample(desk, QDir(folder).filePath("plan.calivern"), dir->filePath("leg.png"));
    const QString path = how == "not a folder" ? QDir(folder).filePath("plan.calivern/again.calivern")
                                               : QDir(folder).filePath("plan.calivern");
    const QByteArray old = TestSupport::readFile(QDir(folder).filePath("plan.calivern"));
    const QString planPath = desk.files.planPath();
    if (how == "folder")
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    if (how == "file")
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
    desk.moveFirst();
    const bool saved = desk.files.savePlanTo(path);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(QDir(folder).filePath("plan.calivern"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY(!saved);
    QVERIFY2(desk.tips.last().startsWith("方案保存失败："), qPrintable(desk.tips.last()));
    QVERIFY(desk.tips.last().size() > QString("方案保存失败：").size());
    QCOMPARE(TestSupport::readFile(QDir(folder).filePath("plan.calivern")), old);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{ "plan.calivern" });
    QCOMPARE(desk.files.planPath(), planPath);
    QVERIFY(desk.files.isModified());
}

void tst_PlanFilesUnit::changedFileQuestion_data()
{
    QTest::addColumn<bool>("changedElsewhere");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<QString>("savedTo");
    QTest::newRow("overwrite") << true << 0 << true << "plan.calivern";
    QTest::newRow("save as") << true << 1 << true << "other.calivern";
    QTest::newRow("cancel") << true << 2 << true << "";
    QTest::newRow("unchanged: saved without a question") << false << 2 << false << "plan.calivern";
}

// Ctrl+S over a file another program changed: overwritten only when the
// question says so, saved elsewhere when it says that, else left alone.
void tst_PlanFilesUnit::changedFileQuestion()
{
    QFETCH(bool, changedElsewhere);
    QFETCH(int, answer);
    QFETCH(bool, asks);
    QFETCH(QString, savedTo);
    Desk desk;
    const QString plan = dir->filePath("plan.calivern");
    openSample(desk, plan, dir->filePath("leg.png"));
    int asked = 0;
    desk.files.setChangedFileQuestion([&] {
        ++asked;
        return answer;
    });
    desk.saveAnswer = dir->filePath("other");
    desk.moveFirst();
    QByteArray elsewhere = TestSupport::readFile(plan);
    if (changedElsewhere) {
        elsewhere.replace("\"version\"", "\"edited\": true,\n    \"version\"");
        QVERIFY(TestSupport::writeFile(plan, elsewhere));
    }
    const bool saved = desk.files.savePlan();
    QCOMPARE(asked, asks ? 1 : 0);
    QCOMPARE(saved, !savedTo.isEmpty());
    QCOMPARE(desk.files.isModified(), savedTo.isEmpty());
    // Save-as offers the plan's own file and adds the suffix.
    QCOMPARE(desk.offered_, savedTo == "other.calivern" ? QStringList{ plan } : QStringList());
    const QString kept = savedTo.isEmpty() ? plan : dir->filePath(savedTo);
    QCOMPARE(desk.files.planPath(), QFileInfo(kept).absoluteFilePath());
    if (!savedTo.isEmpty())
        QCOMPARE(TestSupport::readFile(dir->filePath(savedTo)), desk.files.planFileBytes(dir->filePath(savedTo)));
    if (savedTo != "plan.calivern")
        QCOMPARE(TestSupport::readFile(plan), elsewhere);
}

void tst_PlanFilesUnit::imageLookup_data()
{
    QTest::addColumn<QString>("moved");
    QTest::addColumn<bool>("locatorAsked");
    QTest::addColumn<QString>("tip");
    QTest::newRow("beside the plan, both moved") << "both" << false << "方案已打开！";
    QTest::newRow("where it was, the plan moved") << "plan" << false << "方案已打开！";
    QTest::newRow("where the user says") << "image" << true << "方案已打开！";
    QTest::newRow("nowhere: the user gives up") << "lost" << true << "未找到方案的影像，未打开！";
    QTest::newRow("its pixels changed") << "repainted" << false << "方案与影像不一致，未打开！";
    QTest::newRow("its size changed") << "resized" << false << "方案与影像不一致，未打开！";
}

// The plan's image beside the plan as it was saved, else where it was, else
// where the locator says; refused when its pixels are not the plan's.
void tst_PlanFilesUnit::imageLookup()
{
    QFETCH(QString, moved);
    QFETCH(bool, locatorAsked);
    QFETCH(QString, tip);
    QDir root(dir->path());
    QVERIFY(root.mkpath("a/cases") && root.mkpath("b/cases") && root.mkpath("c"));
    const QString image = root.filePath("a/cases/knee.png");
    QVERIFY(TestSupport::writeImage(image, 200, 160));
    QString plan = root.filePath("a/cases/knee.calivern");
    QVERIFY(TestSupport::writeFile(plan, PlanFile::write(planOn(image))));
    QString opened = image;
    if (moved == "both") {
        QVERIFY(root.rename("a/cases", "b/moved"));
        plan = root.filePath("b/moved/knee.calivern");
        opened = root.filePath("b/moved/knee.png");
    } else if (moved == "plan") {
        QVERIFY(root.rename("a/cases/knee.calivern", "c/knee.calivern"));
        plan = root.filePath("c/knee.calivern");
    } else if (moved == "image" || moved == "lost") {
        QVERIFY(root.rename("a/cases/knee.png", "c/found.png"));
        opened = root.filePath("c/found.png");
    } else if (moved == "resized") {
        QVERIFY(TestSupport::writeImage(image, 200, 161));
    } else {
        // The same size, one pixel other.
        QImage picture(image);
        QVERIFY(!picture.isNull());
        picture.setPixelColor(5, 5, QColor(250, 250, 250));
        QVERIFY(picture.save(image));
    }
    Desk desk;
    desk.locatorAnswer = moved == "lost" ? QString() : opened;
    desk.files.openFile(plan);
    QCOMPARE(desk.tips.last(), tip);
    QCOMPARE(desk.asked, locatorAsked ? QStringList({ image, plan }) : QStringList());
    const bool open = tip == "方案已打开！";
    QCOMPARE(desk.canvas.image.isOpen(), open);
    QCOMPARE(desk.canvas.image.path(), open ? opened : QString());
    QCOMPARE(desk.plan.elements().size(), open ? 4 : 0);
    QCOMPARE(desk.files.planPath(), open ? QFileInfo(plan).absoluteFilePath() : QString());
}

// A file larger than any plan is refused by its size, before it is read.
void tst_PlanFilesUnit::oversizedPlanRefusedUnread()
{
    const QString path = dir->filePath("huge.calivern");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write("{") == 1);
    QVERIFY(file.resize(PlanFile::kMaxBytes + 1));
    file.close();
    // Not readable either (for all but root): opened, it would say so.
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    Desk desk;
    desk.files.openFile(path);
    QCOMPARE(desk.tips, QStringList{ PlanFile::refusal(PlanFile::TooLarge, QString()) });
    QVERIFY(!desk.canvas.image.isOpen());
    // One byte less is read, and refused for what it holds.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QVERIFY(QFile::resize(path, PlanFile::kMaxBytes));
    desk.files.openFile(path);
    QCOMPARE(desk.tips.last(), PlanFile::refusal(PlanFile::NotAPlan, QString()));
}

// The recovery copy holds the plan while it has unsaved changes and goes
// when it has none; left by a window that died, it opens as a recovered
// plan that saves to the file it was last saved to.
void tst_PlanFilesUnit::recoveryCopy()
{
    TestSupport::clearRecoveryCopies();
    const QString plan = dir->filePath("plan.calivern");
    QString copyPath;
    {
        Desk desk;
        QVERIFY(!desk.files.writeRecovery(QString()));
        desk.files.keepRecoveryIn(std::make_unique<RecoveryFile>());
        copyPath = desk.files.recoveryPath();
        QVERIFY(!copyPath.isEmpty());
        openSample(desk, plan, dir->filePath("leg.png"));
        QVERIFY(!desk.files.writeRecovery("张三"));
        QVERIFY(!QFile::exists(copyPath));
        desk.moveFirst();
        QVERIFY(desk.files.writeRecovery("张三"));
        const QByteArray copy = TestSupport::readFile(copyPath);
        QCOMPARE(RecoveryFile::planOf(copy), desk.files.planFileBytes(copyPath));
        desk.plan.history()->undo();
        QVERIFY(!desk.files.writeRecovery("张三"));
        QVERIFY(!QFile::exists(copyPath));
        desk.plan.history()->redo();
        QVERIFY(desk.files.writeRecovery("张三"));
        // The window ends without a clean close: the copy stays, unlocked.
    }
    QCOMPARE(TestSupport::recoveryCopies(), QStringList{ copyPath });
    const QByteArray former = TestSupport::readFile(plan);
    std::vector<std::unique_ptr<RecoveryFile>> orphans = RecoveryFile::claimOrphans();
    QCOMPARE(int(orphans.size()), 1);
    QCOMPARE(orphans.front()->note().patient, QString("张三"));
    Desk desk;
    QVERIFY(desk.files.recover(orphans.front()));
    QVERIFY(!orphans.front());
    QCOMPARE(desk.tips.last(), QString("方案已恢复！"));
    QCOMPARE(desk.files.recoveryPath(), copyPath);
    QVERIFY(desk.files.isModified());
    QCOMPARE(desk.files.planPath(), QFileInfo(plan).absoluteFilePath());
    QCOMPARE(desk.files.planFileSha256(), QCryptographicHash::hash(former, QCryptographicHash::Sha256).toHex());
    // Ctrl+S saves where it was saved before, without asking anywhere.
    QVERIFY(desk.files.savePlan());
    QVERIFY(desk.offered_.isEmpty());
    QVERIFY(TestSupport::readFile(plan) != former);
    QCOMPARE(TestSupport::readFile(plan), desk.files.planFileBytes(plan));
    desk.files.removeRecovery();
    QVERIFY(TestSupport::recoveryCopies().isEmpty());
    // A copy whose plan does not open stays with whoever offered it.
    Desk other;
    auto broken = std::make_unique<RecoveryFile>();
    QVERIFY(broken->write(PlanFile::write(PlanDocument()), RecoveryFile::Note()));
    QVERIFY(!other.files.recover(broken));
    QVERIFY(broken);
    QVERIFY(broken->exists());
    QVERIFY(other.files.recoveryPath().isEmpty());
    broken->remove();
}

QTEST_MAIN(tst_PlanFilesUnit)
#include "tst_planfilesunit.moc"
