#include <QtTest>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUndoStack>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include "app/darkstyle.h"
#include "app/mainguide.h"
#include "app/questionframe.h"
#include "plan/recoveryfile.h"
#include "canvas/elementsgraphicsview.h"
#include "canvas/namelabel.h"
#include "items/angleitem.h"
#include "items/lineitem.h"
#include "items/scalelineitem.h"
#include "items/selectcircleitem.h"
#include "operation/opertaionframe.h"
#include "plan/planfiles.h"
#include "report/planreport.h"
#include "operation/selection.h"
#include "panels/historyframe.h"
#include "panels/historyitem.h"
#include "panels/itempropertyframe.h"
#include "plan/calibration.h"
#include "plan/plan.h"
#include "plan/planfile.h"
#include "report/measurementtable.h"
#include "support/dicomfile.h"
#include "support/testsupport.h"
#include "support/windowfixture.h"
#include "plan/elementkinds.h"

namespace {
// Chinese text typed as an input method hands it over: key events that
// carry the characters.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}
using TestSupport::readFile;
using TestSupport::writeFile;

// The file a recovery copy says its plan was last saved to.
QString savedToOf(const QString &copy)
{
    return QJsonDocument::fromJson(readFile(copy)).object().value("recovery").toObject().value("savedTo").toString();
}

// Every question shown while it lives: its text, its buttons, the one marked
// and the one with the keyboard. Answered in turn by `answers`: a button's
// index, kEsc, or kEnter pressed on whatever in it has the keyboard; Esc once
// the answers run out.
class QuestionWatch : public QObject
{
public:
    static constexpr int kEsc = -1;
    static constexpr int kEnter = -2;
    struct Asked
    {
        QString text;
        QStringList buttons;
        int preferred;
        int focused;
    };

    explicit QuestionWatch(const QList<int> &answers)
        : m_answers(answers)
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, &QuestionWatch::look);
        m_timer.start();
    }
    QList<Asked> asked;

private:
    void look()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *question = w->findChild<QuestionFrame *>();
            if (!question || !w->isVisible() || m_seen.contains(question))
                continue;
            m_seen << question;
            QStringList texts;
            for (QPushButton *b : question->buttons())
                texts << b->text();
            QWidget *focus = question->focusWidget();
            const int focused = question->buttons().indexOf(qobject_cast<QPushButton *>(focus));
            int marked = -1;
            for (int i = 0; i < question->buttons().size(); ++i)
                if (question->buttons().at(i)->property("IsActive").toBool())
                    marked = marked == -1 ? i : -2;
            asked << Asked{ question->text(), texts, marked, focused };
            const int answer = m_answers.isEmpty() ? kEsc : m_answers.takeFirst();
            if (answer == kEsc)
                QTest::keyClick(question, Qt::Key_Escape);
            else if (answer == kEnter)
                QTest::keyClick(focus ? focus : question, Qt::Key_Return);
            else
                question->buttons().at(answer)->click();
            return;
        }
    }

    QList<int> m_answers;
    QList<QuestionFrame *> m_seen;
    QTimer m_timer;
};
} // namespace

// Plans saved, closed and opened again exactly; files that are not the
// plan's image or not plans at all refused; nothing lost by a closed window
// or a run that ended without closing.
class tst_PlanFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void roundTrip();
    void fileScaleNamedAgain_data();
    void fileScaleNamedAgain();
    void otherImageRefused();
    void imageLookedFor();
    void refusedWhileLoaded();
    void badFilesChangeNothing();
    void mutatedFilesOpenOrAreRefused();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void closeQuestion_data();
    void closeQuestion();
    void recoveryCopy();
    void twoWindowsKeepTheirOwn();
    void twoWindowsOnePlanFile();
    void recoveryOffered();
    void openedPlanIsTheCurrentOne_data();
    void openedPlanIsTheCurrentOne();
    void severalOrphansOneAfterAnother();
    void recoveryNamesThePatient();
    void recoveredPlanSavesWhereItWas_data();
    void recoveredPlanSavesWhereItWas();
    void namingIsOneEdit();

private:
    // A line, a reversed ruler that calibrates, a hidden equal-sided angle
    // and a named circle-point line.
    void drawPlan();
    // What the record's rows say: "3 负重线".
    QStringList rowLines() const
    {
        QStringList lines;
        for (HistoryItem *row : fx->history->rows())
            lines << row->text();
        return lines;
    }
    void clickRow(int i) { TestSupport::click(fx->history->rows().at(i)->findChild<QLabel *>(), QPoint(5, 5)); }
    // Saves by Ctrl+S through the file dialog.
    bool saveAs(const QString &path);

    // Lives as long as the test object, so a file written by one test or data row is still there
    // for the next. Tests that need a path to be free remove the file first.
    QTemporaryDir dir;
    // Null between tests; recoveryOffered() deletes and replaces it in the middle of its run.
    WindowFixture *fx = nullptr;
};

void tst_PlanFiles::initTestCase()
{
    QApplication::setStyle(new DarkStyle);
    QVERIFY(TestSupport::writeImage(dir.filePath("image.png"), 700, 500));
}

void tst_PlanFiles::init()
{
    TestSupport::clearRecoveryCopies();
    fx = new WindowFixture(dir.filePath("image.png"));
    QVERIFY(fx->ready());
}

void tst_PlanFiles::cleanup()
{
    delete fx;
    fx = nullptr;
    TestSupport::clearRecoveryCopies();
}

void tst_PlanFiles::drawPlan()
{
    // The order of drawing matters to roundTrip(), which finds elements by position: the ruler at
    // 1, the angle at 2 and the named line at 3.
    fx->drawLine({ -300, -200 }, { -150, -120 });
    ScaleLineItem *ruler = fx->drawScaleLine({ -100, 0 }, { 100, 0 });
    // The property panel works on the element just drawn, so the ruler is reversed and calibrated
    // before the angle is added.
    fx->property->findChild<QPushButton *>("m_btnReverse_ItemProperty")->click();
    QVERIFY(ruler->isReversed());
    fx->property->findChild<QDoubleSpinBox *>("m_qsRealLength_ItemProperty")->setValue(50);
    fx->property->findChild<QPushButton *>("m_btnCalibrate_ItemProperty")->click();
    // The ruler runs from -100 to 100, thus 200 pixels; 50 mm over 200 pixels gives 0.25. A failed
    // check here marks the test as failed but returns only from this helper.
    QCOMPARE(fx->operation->calibration()->millimetresPerPixel(), 0.25);
    AngleItem *angle = fx->drawAngle({ 200, -200 });
    fx->property->findChild<QDoubleSpinBox *>("m_qsAngle_ItemProperty")->setValue(37.5);
    angle->setEqualSided(true);
    // The item was changed directly, so the operation has to be told of the edit by hand.
    fx->operation->slot_OnEqualSidedEdited(angle);
    // Hides the angle, so the saved plan holds an element that must come back hidden.
    fx->history->rows().at(2)->findChild<QCheckBox *>()->click();
    QVERIFY(!angle->isVisible());
    fx->drawCirclePointLine({ -50, -100 }, { -30, 100 });
    // Named through its name box, as a user does.
    auto *name = fx->property->findChild<QLineEdit *>("m_leName_ItemProperty");
    QVERIFY(name->isVisible());
    name->setFocus();
    typeText(name, QStringLiteral("负重线"));
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(fx->plan->elements().at(3)->name(), QString("负重线"));
}

bool tst_PlanFiles::saveAs(const QString &path)
{
    // Prepared before the key press, because the dialog runs its own event loop and key() does not
    // return until it is closed.
    TestSupport::answerNextFileDialog(path);
    fx->key(Qt::Key_S, Qt::ControlModifier);
    // Tells about the prepared answer, not about the saving; roundTrip() reads that from the
    // status tip.
    return TestSupport::takePendingAnswer();
}

void tst_PlanFiles::roundTrip()
{
    drawPlan();
    QVERIFY(fx->window->windowTitle().endsWith(" *"));
    // The dialog offers the image's folder and its name; cancelled, nothing
    // is written and the plan stays unsaved.
    QString offered;
    QTimer look;
    look.setInterval(20);
    connect(&look, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QFileDialog *>(w); dialog && dialog->isVisible()) {
                look.stop();
                offered = dialog->selectedFiles().value(0);
                dialog->reject();
            }
    });
    look.start();
    fx->key(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(offered, dir.filePath("image.calivern"));
    QVERIFY(fx->operation->planFiles()->isModified());
    const QString path = dir.filePath("plan.calivern");
    QFile::remove(path);
    QVERIFY(saveAs(path));
    QCOMPARE(fx->status(), QString("方案已保存！"));
    QCOMPARE(fx->window->windowTitle().trimmed(), QString("Calivern - plan.calivern"));
    QVERIFY(!fx->operation->planFiles()->isModified());

    const auto states = fx->planStates();
    const QStringList rows = fx->rowTexts();
    const QList<bool> checks = fx->rowChecks();
    const QList<QStringList> table = fx->operation->report()->measurementTable().cells();
    const QStringList header = fx->operation->report()->measurementTable().header();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    file.close();
    QVERIFY(saved.contains("\"format\": \"calivern-plan\""));

    // Cleared, then opened as a dropped file or an argument would open it.
    fx->button("m_btnClear_MenuBar");
    QVERIFY(!fx->operation->hasImage());
    fx->window->openImageFile(path);
    QCOMPARE(fx->status(), QString("方案已打开！"));
    QVERIFY(fx->operation->hasImage());
    // Exactly what was saved: states compare with ==, far inside 1e-9.
    QCOMPARE(fx->planStates().size(), states.size());
    for (int i = 0; i < states.size(); ++i) {
        QCOMPARE(fx->planStates().at(i).first, states.at(i).first);
        QVERIFY2(fx->planStates().at(i).second == states.at(i).second, qPrintable(QString("element %1").arg(i + 1)));
    }
    QCOMPARE(fx->rowTexts(), rows);
    QCOMPARE(rowLines().last(), QString("4 负重线"));
    QCOMPARE(fx->rowChecks(), checks);
    QCOMPARE(fx->operation->report()->measurementTable().header(), header);
    QCOMPARE(fx->operation->report()->measurementTable().cells(), table);
    QCOMPARE(fx->operation->calibration()->millimetresPerPixel(), 0.25);
    QCOMPARE(fx->operation->calibration()->source(), ScaleSource::User);
    QVERIFY(static_cast<ScaleLineItem *>(fx->plan->elements().at(1))->isReversed());
    // A new history, nothing unsaved, and the same plan gives the same bytes.
    QCOMPARE(fx->operation->undoStack()->count(), 0);
    QVERIFY(!fx->operation->planFiles()->isModified());
    QCOMPARE(fx->window->windowTitle().trimmed(), QString("Calivern - plan.calivern"));
    QCOMPARE(fx->operation->planFiles()->planFileBytes(path), saved);

    // The reopened plan works as a drawn one: a circle dragged moves its line.
    LineItem *line = static_cast<LineItem *>(fx->plan->elements().at(3));
    SelectCircleItem *circle = fx->plan->circlesOf(line).at(1);
    const QPointF from = circle->scenePos();
    fx->drag(from, from + QPointF(40, 0));
    QVERIFY(std::fabs(line->laidEnds().p2().x() - (from.x() + 40)) < 1.0);
    QVERIFY(fx->operation->planFiles()->isModified());
    QVERIFY(fx->window->windowTitle().endsWith(" *"));
    // The save button now saves where the plan came from, without a dialog.
    fx->button("m_btnSave_MenuBar");
    QCOMPARE(fx->status(), QString("方案已保存！"));
    QVERIFY(!fx->operation->planFiles()->isModified());
}

void tst_PlanFiles::fileScaleNamedAgain_data()
{
    QTest::addColumn<QByteArray>("modality");
    QTest::addColumn<QByteArray>("pixelSpacing");
    QTest::addColumn<QByteArray>("imagerSpacing");
    QTest::addColumn<QByteArray>("magnification");
    // The source as the plan file writes it, and as an older plan wrote it.
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("olderKey");
    QTest::addColumn<QString>("named");

    const QByteArray none;
    QTest::newRow("estimated magnification") << QByteArray("DX") << none << QByteArray("0.23\\0.23") << QByteArray("1.15")
                                             << QByteArray("file") << QByteArray("file")
                                             << "探测器像素间距 ÷ 放大系数 1.15（估计）";
    QTest::newRow("at the detector, once written as the file's")
        << QByteArray("DX") << QByteArray("0.15\\0.15") << QByteArray("0.15\\0.15") << none << QByteArray("detector")
        << QByteArray("file") << "探测器像素间距（未校正放大）";
    QTest::newRow("calibrated") << QByteArray("CT") << QByteArray("0.5\\0.5") << none << none << QByteArray("file")
                                << QByteArray("file") << "影像像素间距（已校准）";
}

// The plan file says only that the scale came from the file; opened on its
// image, the source is named as the image names it, the factor with it.
void tst_PlanFiles::fileScaleNamedAgain()
{
    QFETCH(QByteArray, modality);
    QFETCH(QByteArray, pixelSpacing);
    QFETCH(QByteArray, imagerSpacing);
    QFETCH(QByteArray, magnification);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, olderKey);
    QFETCH(QString, named);

    DicomFile file(DicomFile::kDigitalXRay);
    file.setImage(300, 200, 8, 8, false, "MONOCHROME2");
    file.setPixels(QByteArray(300 * 200, char(90)));
    file.setText(0x0008, 0x0060, "CS", modality);
    if (!pixelSpacing.isEmpty())
        file.setText(0x0028, 0x0030, "DS", pixelSpacing);
    if (!imagerSpacing.isEmpty())
        file.setText(0x0018, 0x1164, "DS", imagerSpacing);
    if (!magnification.isEmpty())
        file.setText(0x0018, 0x1114, "DS", magnification);
    const QString image = dir.filePath("scaled.dcm");
    QVERIFY(file.save(image));
    delete fx;
    fx = new WindowFixture(image);
    QVERIFY(fx->ready());
    QCOMPARE(fx->operation->calibration()->sourceText(), named);
    fx->drawLine({ -100, 0 }, { 100, 0 });
    const QString header = fx->operation->report()->measurementTable().header().value(3);
    QCOMPARE(header, QStringLiteral("长度（毫米，%1）").arg(named));

    const QString path = dir.filePath("scaled.calivern");
    QFile::remove(path);
    QVERIFY(saveAs(path));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QByteArray bytes = saved.readAll();
    saved.close();
    QVERIFY(bytes.contains("\"source\": \"" + key + "\""));
    for (const QByteArray &written : { key, olderKey }) {
        bytes.replace("\"source\": \"" + key + "\"", "\"source\": \"" + written + "\"");
        QVERIFY(saved.open(QIODevice::WriteOnly | QIODevice::Truncate));
        saved.write(bytes);
        saved.close();
        fx->button("m_btnClear_MenuBar");
        QVERIFY(!fx->operation->hasImage());
        fx->window->openImageFile(path);
        QCOMPARE(fx->status(), QString("方案已打开！"));
        QCOMPARE(fx->operation->calibration()->sourceText(), named);
        QCOMPARE(fx->operation->report()->measurementTable().header().value(3), header);
    }
}

void tst_PlanFiles::otherImageRefused()
{
    fx->drawLine({ -100, -100 }, { 100, 100 });
    const QString image = dir.filePath("other.png");
    QVERIFY(TestSupport::writeImage(image, 700, 500));
    fx->button("m_btnClear_MenuBar");
    fx->window->openImageFile(image);
    fx->drawLine({ -100, -100 }, { 100, 100 });
    const QString path = dir.filePath("other.calivern");
    QVERIFY(fx->operation->planFiles()->savePlanTo(path));
    fx->button("m_btnClear_MenuBar");
    // The same size, other pixels.
    QImage changed(image);
    changed.setPixel(10, 10, qRgb(255, 255, 255));
    QVERIFY(changed.save(image));
    fx->window->openImageFile(path);
    QCOMPARE(fx->status(), QString("方案与影像不一致，未打开！"));
    QVERIFY(!fx->operation->hasImage());
    QVERIFY(fx->rowTexts().isEmpty());
}

void tst_PlanFiles::imageLookedFor()
{
    QTemporaryDir here;
    const QString image = here.filePath("leg.png");
    QVERIFY(QFile::copy(dir.filePath("image.png"), image));
    fx->button("m_btnClear_MenuBar");
    fx->window->openImageFile(image);
    fx->drawLine({ -100, -100 }, { 100, 100 });
    const QString path = here.filePath("plans/leg.calivern");
    QDir(here.path()).mkpath("plans");
    QVERIFY(fx->operation->planFiles()->savePlanTo(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("\"relativePath\": \"../leg.png\""));
    file.close();
    fx->button("m_btnClear_MenuBar");

    // Moved with its image: found beside it by the relative path.
    QTemporaryDir moved;
    QDir(moved.path()).mkpath("plans");
    QVERIFY(QFile::rename(image, moved.filePath("leg.png")));
    QVERIFY(QFile::rename(path, moved.filePath("plans/leg.calivern")));
    fx->window->openImageFile(moved.filePath("plans/leg.calivern"));
    QCOMPARE(fx->status(), QString("方案已打开！"));
    QCOMPARE(fx->operation->imagePath(), moved.filePath("plans/../leg.png"));
    fx->button("m_btnClear_MenuBar");

    // In neither place: the user is asked; no answer opens nothing.
    const QString lost = moved.filePath("elsewhere.png");
    QVERIFY(QFile::rename(moved.filePath("leg.png"), lost));
    QString asked;
    fx->operation->planFiles()->setImageLocator([&](const QString &missing, const QString &) {
        asked = missing;
        return QString();
    });
    fx->window->openImageFile(moved.filePath("plans/leg.calivern"));
    QCOMPARE(asked, image);
    QCOMPARE(fx->status(), QString("未找到方案的影像，未打开！"));
    QVERIFY(!fx->operation->hasImage());
    fx->operation->planFiles()->setImageLocator([&](const QString &, const QString &) { return lost; });
    fx->window->openImageFile(moved.filePath("plans/leg.calivern"));
    QCOMPARE(fx->status(), QString("方案已打开！"));
    QCOMPARE(fx->plan->elements().size(), 1);
}

void tst_PlanFiles::refusedWhileLoaded()
{
    fx->drawLine({ -100, -100 }, { 100, 100 });
    const QString path = dir.filePath("loaded.calivern");
    QVERIFY(fx->operation->planFiles()->savePlanTo(path));
    fx->window->openImageFile(path);
    QCOMPARE(fx->status(), QString("当前有设计数据，请清除数据后操作！"));
    QCOMPARE(fx->plan->elements().size(), 1);
}

// Each class of bad file is refused with its own words and changes nothing.
void tst_PlanFiles::badFilesChangeNothing()
{
    fx->drawLine({ -100, -100 }, { 100, 100 });
    const QByteArray good = fx->operation->planFiles()->planFileBytes(dir.filePath("bad.calivern"));
    fx->button("m_btnClear_MenuBar");
    const QList<QPair<QByteArray, QString>> cases = {
        { "not json at all", "方案文件无法读取，不是 Calivern 方案！" },
        { good.left(good.size() / 2), "方案文件无法读取，不是 Calivern 方案！" },
        { QByteArray(good).replace("\"calivern-plan\"", "\"other-plan\""), "方案文件无法读取，不是 Calivern 方案！" },
        { QByteArray(good).replace("\"version\": 1", "\"version\": " + QByteArray::number(PlanFile::kVersion + 1)), "方案由较新版本创建，无法打开！" },
        { QByteArray(good).replace("\"kind\": \"line\"", "\"kind\": \"spline\""),
          "方案文件已损坏（第 1 个元素的类型未知），未打开！" },
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath("bad.calivern");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.first);
        file.close();
        fx->window->openImageFile(path);
        QCOMPARE(fx->status(), c.second);
        QVERIFY(!fx->operation->hasImage());
        QVERIFY(fx->rowTexts().isEmpty());
    }
    // Over 64 MB: refused by its size before it is read.
    const QString huge = dir.filePath("huge.calivern");
    QFile file(huge);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(PlanFile::kMaxBytes + 1));
    file.close();
    fx->window->openImageFile(huge);
    QCOMPARE(fx->status(), QString("方案文件过大，无法打开！"));
    QVERIFY(!fx->operation->hasImage());
}

// Mutated plans of the real image: each opens a whole plan or is refused
// with a level-0 tip, and never anything in between.
void tst_PlanFiles::mutatedFilesOpenOrAreRefused()
{
    fx->drawLine({ -100, -100 }, { 100, 100 });
    fx->drawCirclePointLine({ -50, -100 }, { -30, 100 });
    fx->drawAngle({ 200, -200 });
    fx->drawScaleLine({ -100, 0 }, { 100, 0 });
    const QString path = dir.filePath("mutant.calivern");
    const QByteArray good = fx->operation->planFiles()->planFileBytes(path);
    fx->button("m_btnClear_MenuBar");
    fx->operation->planFiles()->setImageLocator([](const QString &, const QString &) { return QString(); });
    QSignalSpy tips(fx->operation, &OpertaionFrame::signal_OnTipChanged);
    QRandomGenerator random(20261214);
    int opened = 0;
    const QList<QByteArray> numbers = { "NaN", "1e999", "-1e300", "1e7", "-0", "0", "\"3\"", "null", "[]", "{}" };
    for (int round = 0; round < 1000; ++round) {
        QByteArray bytes = good;
        switch (random.bounded(3)) {
        case 0: // bytes flipped
            for (int i = 0, n = 1 + random.bounded(4); i < n; ++i)
                bytes[random.bounded(bytes.size())] = char(random.bounded(256));
            break;
        case 1: { // a line dropped: a field, a bracket or a comma goes
            QList<QByteArray> lines = bytes.split('\n');
            lines.removeAt(random.bounded(lines.size()));
            bytes = lines.join('\n');
            break;
        }
        default: { // a number replaced
            QList<int> at;
            for (int i = 1; i < bytes.size(); ++i)
                if ((bytes.at(i) >= '0' && bytes.at(i) <= '9') && !(bytes.at(i - 1) >= '0' && bytes.at(i - 1) <= '9')
                    && bytes.at(i - 1) != '.' && bytes.at(i - 1) != '-' && bytes.at(i - 1) != 'e')
                    at << i;
            const int start = at.at(random.bounded(at.size()));
            int end = start;
            while (end < bytes.size() && QByteArray("0123456789.eE+-").contains(bytes.at(end)))
                ++end;
            bytes.replace(start, end - start, numbers.at(random.bounded(numbers.size())));
            break;
        }
        }
        tips.clear();
        if (fx->operation->planFiles()->openPlan(bytes, path)) {
            ++opened;
            QVERIFY(fx->operation->hasImage());
            QCOMPARE(fx->rowTexts().size(), fx->plan->elements().size());
            for (IItemQGraphics *e : fx->plan->elements()) {
                const QRectF box = e->sceneBoundingRect();
                QVERIFY(std::isfinite(box.x()) && std::isfinite(box.width()));
            }
            // Drawn and shown without a fault, then gone again.
            fx->view->viewport()->repaint();
            fx->operation->report()->measurementTable();
            fx->button("m_btnClear_MenuBar");
        } else {
            QVERIFY(!tips.isEmpty());
            QCOMPARE(tips.last().at(0).toInt(), 0);
            QVERIFY(!fx->operation->hasImage());
            QVERIFY(fx->rowTexts().isEmpty());
        }
    }
    // The mutations must not all be refused for a trivial reason.
    QVERIFY2(opened > 15, qPrintable(QString::number(opened)));
}

void tst_PlanFiles::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a folder where the file would be") << "folder";
    QTest::newRow("a folder without write permission") << "readonly";
    QTest::newRow("the disk full while writing") << "full";
}

void tst_PlanFiles::failedSaveKeepsTheOldFile()
{
    QFETCH(QString, how);
    QTemporaryDir place;
    QString path = place.filePath("old.calivern");
    const QByteArray old = "the previous plan, byte for byte\n";
    if (how == "folder") {
        QVERIFY(QDir(place.path()).mkdir("old.calivern"));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    if (how == "readonly") {
        QFile::setPermissions(place.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (QFileInfo(place.path()).isWritable() || ::geteuid() == 0) {
            QFile::setPermissions(place.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QSKIP("the superuser writes into any folder");
        }
    }
    for (int i = 0; i < 40; ++i)
        fx->drawLine({ -300.0 + i * 10, -100 }, { -250.0 + i * 10, 100 });

    struct rlimit before {};
    if (how == "full") {
        // Writes beyond 2 KB fail as on a full disk (EFBIG instead of ENOSPC).
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &before);
        struct rlimit small = before;
        small.rlim_cur = 2048;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    const bool saved = fx->operation->planFiles()->savePlanTo(path);
    if (how == "full")
        setrlimit(RLIMIT_FSIZE, &before);
    QFile::setPermissions(place.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QVERIFY(!saved);
    QVERIFY2(fx->status().startsWith("方案保存失败："), qPrintable(fx->status()));
    QVERIFY(fx->status().size() > QString("方案保存失败：").size());
    QVERIFY(fx->operation->planFiles()->isModified());
    QCOMPARE(fx->plan->elements().size(), 40);
    if (how != "folder") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
        // No half-written file left beside it.
        QCOMPARE(QDir(place.path()).entryList(QDir::Files | QDir::Hidden), QStringList{ "old.calivern" });
    }
}

void tst_PlanFiles::closeQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("written");
    QTest::newRow("保存") << 0 << true << true;
    QTest::newRow("不保存") << 1 << true << false;
    QTest::newRow("取消") << 2 << false << false;
    QTest::newRow("Esc") << int(QuestionWatch::kEsc) << false << false;
    // Enter saves: the choice that discards is never the one Enter gives.
    QTest::newRow("Enter") << int(QuestionWatch::kEnter) << true << true;
}

void tst_PlanFiles::closeQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, written);
    // Nothing unsaved: no question.
    {
        QuestionWatch none({});
        QVERIFY(fx->window->close());
        QVERIFY(none.asked.isEmpty());
    }
    fx->window->show();
    QVERIFY(QTest::qWaitForWindowExposed(fx->window));

    fx->drawLine({ -100, -100 }, { 100, 100 });
    const QString copy = fx->window->recoveryPath();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copy), 3000);
    const QString path = dir.filePath("closed.calivern");
    QFile::remove(path);
    QuestionWatch watch({ answer });
    if (written)
        TestSupport::answerNextFileDialog(path);
    QCOMPARE(fx->window->close(), closes);
    QCOMPARE(watch.asked.size(), 1);
    const QuestionWatch::Asked asked = watch.asked.first();
    QCOMPARE(asked.text, QString("方案尚未保存，是否保存？"));
    QCOMPARE(asked.buttons, QStringList({ "保存", "不保存", "取消" }));
    QCOMPARE(asked.preferred, 0);
    QCOMPARE(asked.focused, 0);
    QCOMPARE(QFile::exists(path), written);
    QCOMPARE(fx->operation->planFiles()->isModified(), !written);
    QCOMPARE(fx->plan->elements().size(), 1);
    // Closed, the window leaves no copy; kept open, its copy stays.
    QCOMPARE(QFile::exists(copy), !closes);
}

void tst_PlanFiles::recoveryCopy()
{
    const QString copy = fx->window->recoveryPath();
    QVERIFY(copy.startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    QCOMPARE(QFileInfo(copy).absolutePath(), QFileInfo(RecoveryFile::folder()).absoluteFilePath());
    QVERIFY(QFileInfo(copy).fileName().startsWith("recovery-"));
    // Its lock is there from the start; the copy itself only with an edit.
    QVERIFY(QFile::exists(copy + ".lock"));
    QVERIFY(!QFile::exists(copy));
    fx->drawLine({ -100, -100 }, { 100, 100 });
    fx->drawAngle({ 200, -200 });
    // Within a second of the edit; the plan reader opens it as it is, and
    // it holds the plan as its file would.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copy), 3000);
    QTRY_COMPARE_WITH_TIMEOUT(RecoveryFile::planOf(readFile(copy)), fx->operation->planFiles()->planFileBytes(copy), 3000);
    PlanDocument read;
    QCOMPARE(PlanFile::read(readFile(copy), &read), PlanFile::Read);
    QCOMPARE(read.elements.size(), 2);
    QCOMPARE(savedToOf(copy), QString());
    // Nothing else is written: the copy and its lock.
    QCOMPARE(QDir(RecoveryFile::folder()).entryList(QDir::Files | QDir::Hidden),
             QStringList({ QFileInfo(copy).fileName(), QFileInfo(copy).fileName() + ".lock" }));
    // Saved: nothing to recover.
    const QString saved = dir.filePath("recovered.calivern");
    QVERIFY(fx->operation->planFiles()->savePlanTo(saved));
    QVERIFY(!QFile::exists(copy));
    // The saved file is the plan alone, as it always was.
    QCOMPARE(readFile(saved), fx->operation->planFiles()->planFileBytes(saved));
    QVERIFY(!readFile(saved).contains("recovery"));
    fx->operation->undo();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copy), 3000);
    // The copy knows where the plan was saved.
    QTRY_COMPARE_WITH_TIMEOUT(savedToOf(copy), QFileInfo(saved).absoluteFilePath(), 3000);
    // "清除" of a plan not saved discards it.
    fx->button("m_btnClear_MenuBar");
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(copy), 3000);
    QVERIFY(QFile::exists(copy + ".lock"));
    // The lock goes with the window.
    delete fx;
    fx = nullptr;
    QVERIFY(!QFile::exists(copy + ".lock"));
}

// Two windows at once: each keeps its own copy, a window started meanwhile
// is offered neither, and closing one touches only its own.
void tst_PlanFiles::twoWindowsKeepTheirOwn()
{
    WindowFixture other(dir.filePath("image.png"));
    QVERIFY(other.ready());
    const QString mine = fx->window->recoveryPath();
    const QString theirs = other.window->recoveryPath();
    QVERIFY(mine != theirs);
    fx->drawLine({ -100, -100 }, { 100, 100 });
    other.drawLine({ -200, 50 }, { 150, -20 });
    other.drawAngle({ 200, -200 });
    QTRY_COMPARE_WITH_TIMEOUT(RecoveryFile::planOf(readFile(mine)), fx->operation->planFiles()->planFileBytes(mine), 3000);
    QTRY_COMPARE_WITH_TIMEOUT(RecoveryFile::planOf(readFile(theirs)), other.operation->planFiles()->planFileBytes(theirs), 3000);
    QVERIFY(readFile(mine) != readFile(theirs));
    {
        QuestionWatch watch({ 1, 1 });
        MainGuide third;
        third.show();
        third.offerRecovery();
        QCOMPARE(watch.asked.size(), 0);
        QVERIFY(!third.findChild<OpertaionFrame *>()->hasImage());
    }
    QVERIFY(QFile::exists(mine));
    QVERIFY(QFile::exists(theirs));
    // Closed without saving: its copy goes, the other window's stays and
    // still follows its plan.
    {
        QuestionWatch watch({ 1 });
        QVERIFY(other.window->close());
        QCOMPARE(watch.asked.size(), 1);
    }
    QVERIFY(!QFile::exists(theirs));
    QVERIFY(QFile::exists(mine));
    fx->drawAngle({ 200, -200 });
    QTRY_COMPARE_WITH_TIMEOUT(RecoveryFile::planOf(readFile(mine)), fx->operation->planFiles()->planFileBytes(mine), 3000);
}

void tst_PlanFiles::twoWindowsOnePlanFile()
{
    // Two windows on one plan file, saving in turn: the one whose copy is
    // older is asked before it writes over the other's work.
    const QString path = dir.filePath("shared.calivern");
    QFile::remove(path);
    fx->drawLine({ -100, -100 }, { 100, 100 });
    QVERIFY(saveAs(path));
    WindowFixture other{ QString() };
    other.window->openImageFile(path);
    QCOMPARE(other.status(), QString("方案已打开！"));
    other.drawAngle({ 200, -200 });
    {
        // The file is as this window read it: saved without a question.
        QuestionWatch watch({ 2 });
        other.key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(watch.asked.size(), 0);
        QCOMPARE(other.status(), QString("方案已保存！"));
    }
    const QByteArray theirs = readFile(path);
    QCOMPARE(theirs, other.operation->planFiles()->planFileBytes(path));

    fx->drawLine({ -200, 50 }, { 150, -20 });
    const QList<int> answers = { 2, 0 };
    for (int answer : answers) {
        QuestionWatch watch({ answer });
        fx->key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(watch.asked.size(), 1);
        QCOMPARE(watch.asked.first().text, QString("方案文件已被其他程序修改：覆盖 / 另存为 / 取消"));
        QCOMPARE(watch.asked.first().preferred, 2);
        if (answer == 2) {
            // Cancelled: the other window's work is still the file.
            QCOMPARE(readFile(path), theirs);
            QVERIFY(fx->operation->planFiles()->isModified());
            QVERIFY(fx->status() != QString("方案已保存！"));
        } else {
            QCOMPARE(fx->status(), QString("方案已保存！"));
            QCOMPARE(readFile(path), fx->operation->planFiles()->planFileBytes(path));
        }
    }
    // Now the other window holds the older copy, and is asked in its turn.
    other.drawLine({ 0, 0 }, { 50, 120 });
    QuestionWatch watch({ 2 });
    other.key(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(watch.asked.size(), 1);
    QCOMPARE(readFile(path), fx->operation->planFiles()->planFileBytes(path));
}

void tst_PlanFiles::recoveryOffered()
{
    fx->drawLine({ -100, -100 }, { 100, 100 });
    fx->drawCirclePointLine({ -50, -100 }, { -30, 100 });
    const QString orphan = fx->window->recoveryPath();
    QTRY_COMPARE_WITH_TIMEOUT(RecoveryFile::planOf(readFile(orphan)), fx->operation->planFiles()->planFileBytes(orphan), 3000);
    const auto states = fx->planStates();
    // The run ends without closing: its window is simply gone, its lock with it.
    const QByteArray copy = readFile(orphan);
    delete fx;
    fx = nullptr;
    QVERIFY(QFile::exists(orphan));
    QVERIFY(!QFile::exists(orphan + ".lock"));
    const QString written = QFileInfo(orphan).lastModified().toString("yyyy-MM-dd HH:mm:ss");
    // A window that lives on, with a copy of its own.
    WindowFixture live(dir.filePath("image.png"));
    QVERIFY(live.ready());
    live.drawAngle({ 200, -200 });
    const QString liveCopy = live.window->recoveryPath();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(liveCopy), 3000);

    // Declined: that copy alone is gone, and the program starts empty.
    {
        MainGuide window;
        window.show();
        QuestionWatch watch({ 1 });
        window.offerRecovery();
        QCOMPARE(watch.asked.size(), 1);
        const QuestionWatch::Asked asked = watch.asked.first();
        QCOMPARE(asked.text, QString("发现未保存的方案，是否恢复？\n影像：image.png\n时间：%1").arg(written));
        QCOMPARE(asked.buttons, QStringList({ "恢复", "不恢复" }));
        // "不恢复" deletes: never the one marked or holding the keyboard.
        QCOMPARE(asked.preferred, 0);
        QCOMPARE(asked.focused, 0);
        QVERIFY(!QFile::exists(orphan));
        QVERIFY(!window.findChild<OpertaionFrame *>()->hasImage());
    }
    QVERIFY(QFile::exists(liveCopy));
    QVERIFY(QFile::exists(liveCopy + ".lock"));
    // Closing the question keeps the copy for the next start.
    QVERIFY(writeFile(orphan, copy));
    {
        MainGuide window;
        window.show();
        QuestionWatch watch({ QuestionWatch::kEsc });
        window.offerRecovery();
        QCOMPARE(watch.asked.size(), 1);
        QVERIFY(QFile::exists(orphan));
    }
    fx = new WindowFixture(QString());
    {
        QuestionWatch watch({ QuestionWatch::kEnter });
        fx->window->offerRecovery();
        QCOMPARE(watch.asked.size(), 1);
    }
    QCOMPARE(fx->status(), QString("方案已恢复！"));
    QCOMPARE(fx->planStates(), states);
    QCOMPARE(rowLines(), QStringList({ "1 辅助线", "2 圆点直线" }));
    // Never saved: marked so, and closing asks.
    QVERIFY(fx->operation->planFiles()->isModified());
    QCOMPARE(fx->window->windowTitle().trimmed(), QString("Calivern *"));
    QVERIFY(fx->operation->planFiles()->planPath().isEmpty());
    // The window owns the recovered copy now: held, and offered to nobody.
    QCOMPARE(fx->window->recoveryPath(), orphan);
    QVERIFY(QFile::exists(orphan + ".lock"));
    {
        MainGuide window;
        QuestionWatch watch({ 1 });
        window.offerRecovery();
        QCOMPARE(watch.asked.size(), 0);
    }
    QVERIFY(QFile::exists(orphan));
    QVERIFY(QFile::exists(liveCopy));
    // It follows the next edit, in the same place.
    fx->drawAngle({ 150, 150 });
    QTRY_COMPARE_WITH_TIMEOUT(RecoveryFile::planOf(readFile(orphan)), fx->operation->planFiles()->planFileBytes(orphan), 3000);
    QStringList both{ orphan, liveCopy };
    both.sort();
    QCOMPARE(TestSupport::recoveryCopies(), both);
}

// Copies of windows that died are offered newest first; declining one
// deletes it alone, and the one recovered becomes this window's.
void tst_PlanFiles::severalOrphansOneAfterAnother()
{
    fx->drawLine({ -100, -100 }, { 100, 100 });
    const QString older = fx->window->recoveryPath();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(older), 3000);
    delete fx;
    fx = new WindowFixture(dir.filePath("image.png"));
    fx->drawAngle({ 200, -200 });
    fx->drawAngle({ -200, 200 });
    const QString newer = fx->window->recoveryPath();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(newer), 3000);
    delete fx;
    fx = nullptr;
    // Their times as the copies were written a minute apart.
    const QDateTime now = QDateTime::currentDateTime();
    for (const auto &copy : { qMakePair(older, now.addSecs(-120)), qMakePair(newer, now.addSecs(-60)) }) {
        QFile file(copy.first);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(copy.second, QFileDevice::FileModificationTime));
    }

    fx = new WindowFixture(QString());
    {
        QuestionWatch watch({ 1, 0 });
        fx->window->offerRecovery();
        QCOMPARE(watch.asked.size(), 2);
        QVERIFY(watch.asked.at(0).text.endsWith(now.addSecs(-60).toString("yyyy-MM-dd HH:mm:ss")));
        QVERIFY(watch.asked.at(1).text.endsWith(now.addSecs(-120).toString("yyyy-MM-dd HH:mm:ss")));
    }
    QVERIFY(!QFile::exists(newer));
    QVERIFY(QFile::exists(older));
    QCOMPARE(rowLines(), QStringList({ "1 辅助线" }));
    QCOMPARE(fx->window->recoveryPath(), older);
    QCOMPARE(TestSupport::recoveryCopies(), QStringList({ older }));
}

// A DICOM image's copy says whose image it is, as the table's caption does.
void tst_PlanFiles::recoveryNamesThePatient()
{
    DicomFile file;
    file.setImage(300, 200, 16, 12, false, "MONOCHROME2");
    QVector<quint16> values;
    for (int i = 0; i < 300 * 200; ++i)
        values << quint16((i * 7) % 4096);
    file.setPixels(DicomFile::words(values));
    file.setText(0x0010, 0x0010, "PN", "ZHANG^SAN");
    file.setText(0x0010, 0x0020, "LO", "P123");
    QVERIFY(file.save(dir.filePath("knee.dcm")));
    delete fx;
    fx = new WindowFixture(dir.filePath("knee.dcm"));
    QVERIFY(fx->ready());
    const QString patient = fx->operation->report()->patientHeader();
    QVERIFY(patient.contains("P123"));
    fx->drawLine({ -50, -50 }, { 50, 50 });
    const QString copy = fx->window->recoveryPath();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copy), 3000);
    delete fx;
    fx = nullptr;
    const QString written = QFileInfo(copy).lastModified().toString("yyyy-MM-dd HH:mm:ss");
    MainGuide window;
    QuestionWatch watch({ 1 });
    window.offerRecovery();
    QCOMPARE(watch.asked.size(), 1);
    QCOMPARE(watch.asked.first().text,
             QString("发现未保存的方案，是否恢复？\n影像：knee.dcm\n患者：%1\n时间：%2").arg(patient, written));
    QVERIFY(!QFile::exists(copy));
}

void tst_PlanFiles::recoveredPlanSavesWhereItWas_data()
{
    QTest::addColumn<bool>("changed"); // by another program since the save
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("there");     // saved to the remembered file
    QTest::addColumn<bool>("elsewhere"); // saved where the dialog said
    QTest::newRow("unchanged") << false << 0 << true << false;
    QTest::newRow("覆盖") << true << 0 << true << false;
    QTest::newRow("另存为") << true << 1 << false << true;
    QTest::newRow("取消") << true << 2 << false << false;
    QTest::newRow("Enter") << true << int(QuestionWatch::kEnter) << false << false;
    QTest::newRow("Esc") << true << int(QuestionWatch::kEsc) << false << false;
}

// A recovered plan remembers the file it was last saved to: Ctrl+S saves
// there, asking first when another program changed that file meanwhile.
void tst_PlanFiles::recoveredPlanSavesWhereItWas()
{
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(bool, there);
    QFETCH(bool, elsewhere);
    const QString path = dir.filePath("kept.calivern");
    const QString other = dir.filePath("other.calivern");
    QFile::remove(path);
    QFile::remove(other);
    fx->drawLine({ -100, -100 }, { 100, 100 });
    QVERIFY(saveAs(path));
    fx->drawAngle({ 200, -200 });
    const QString copy = fx->window->recoveryPath();
    QTRY_COMPARE_WITH_TIMEOUT(RecoveryFile::planOf(readFile(copy)), fx->operation->planFiles()->planFileBytes(copy), 3000);
    QCOMPARE(savedToOf(copy), QFileInfo(path).absoluteFilePath());
    delete fx;
    fx = nullptr;
    const QByteArray otherProgram = "{ \"edited\": \"elsewhere\" }\n";
    if (changed)
        QVERIFY(writeFile(path, otherProgram));
    const QByteArray before = readFile(path);

    fx = new WindowFixture(QString());
    {
        QuestionWatch watch({ 0 });
        fx->window->offerRecovery();
        QCOMPARE(watch.asked.size(), 1);
    }
    QCOMPARE(fx->status(), QString("方案已恢复！"));
    QCOMPARE(fx->operation->planFiles()->planPath(), QFileInfo(path).absoluteFilePath());
    QCOMPARE(fx->window->windowTitle().trimmed(), QString("Calivern - kept.calivern *"));
    QVERIFY(fx->operation->planFiles()->isModified());

    QuestionWatch watch({ answer });
    if (elsewhere)
        TestSupport::answerNextFileDialog(other);
    fx->key(Qt::Key_S, Qt::ControlModifier);
    if (elsewhere)
        QVERIFY(TestSupport::takePendingAnswer());
    QCOMPARE(watch.asked.size(), changed ? 1 : 0);
    if (changed) {
        const QuestionWatch::Asked asked = watch.asked.first();
        QCOMPARE(asked.text, QString("方案文件已被其他程序修改：覆盖 / 另存为 / 取消"));
        QCOMPARE(asked.buttons, QStringList({ "覆盖", "另存为", "取消" }));
        // Overwriting is never what Enter does.
        QCOMPARE(asked.preferred, 2);
        QCOMPARE(asked.focused, 2);
    }
    // The plan file as any save of this plan writes it.
    const QByteArray now = readFile(path);
    QCOMPARE(now == before, !there);
    if (there)
        QCOMPARE(now, fx->operation->planFiles()->planFileBytes(path));
    QCOMPARE(QFile::exists(other), elsewhere);
    if (elsewhere) {
        QCOMPARE(readFile(other), fx->operation->planFiles()->planFileBytes(other));
        QCOMPARE(fx->operation->planFiles()->planPath(), QFileInfo(other).absoluteFilePath());
    }
    QCOMPARE(fx->operation->planFiles()->isModified(), !there && !elsewhere);
    QCOMPARE(QFile::exists(copy), !there && !elsewhere);
    PlanDocument reopened;
    if (there || elsewhere)
        QCOMPARE(PlanFile::read(readFile(there ? path : other), &reopened), PlanFile::Read);
    QCOMPARE(reopened.elements.size(), there || elsewhere ? 2 : 0);
}

void tst_PlanFiles::openedPlanIsTheCurrentOne_data()
{
    QTest::addColumn<bool>("recovered");
    QTest::newRow("opened") << false;
    QTest::newRow("recovered") << true;
}

// Opened from its file or recovered at start-up, the plan's highlighted row,
// the element the property panel shows and the one drawn as current on the
// canvas are one and the same.
void tst_PlanFiles::openedPlanIsTheCurrentOne()
{
    QFETCH(bool, recovered);
    fx->drawLine({ -300, -200 }, { -150, -120 });
    fx->drawScaleLine({ -100, 0 }, { 100, 0 });
    fx->drawAngle({ 200, -200 });
    // Something other than the last drawn is current when the plan is kept.
    clickRow(0);
    QCOMPARE(fx->highlightedRow(), 0);
    if (recovered) {
        const QString orphan = fx->window->recoveryPath();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(orphan), 3000);
        const QByteArray copy = readFile(orphan);
        // The run ends without closing: the copy is left, its window gone.
        delete fx;
        fx = nullptr;
        QVERIFY(writeFile(orphan, copy));
        fx = new WindowFixture(QString());
        TestSupport::answerNextQuestion(0);
        fx->window->offerRecovery();
        QCOMPARE(fx->status(), QString("方案已恢复！"));
    } else {
        const QString path = dir.filePath("current.calivern");
        QFile::remove(path);
        QVERIFY(saveAs(path));
        fx->button("m_btnClear_MenuBar");
        QCOMPARE(fx->property->shownElement(), nullptr);
        fx->window->openImageFile(path);
        QCOMPARE(fx->status(), QString("方案已打开！"));
    }
    const QList<IItemQGraphics *> elements = fx->plan->elements();
    QCOMPARE(elements.size(), 3);
    IItemQGraphics *shown = fx->property->shownElement();
    QVERIFY(shown);
    QCOMPARE(fx->highlightedRow(), elements.indexOf(shown));
    QCOMPARE(fx->property->findChild<QLabel *>("m_qlTittle_ItemProperty")->text(),
             QString("属性--%1").arg(ElementKinds::name(shown)));
    for (IItemQGraphics *e : elements)
        QCOMPARE(e->elementColor(), e == shown ? Selection::kSelected : Selection::kNormal);
    // Opening made no step of its own.
    QCOMPARE(fx->operation->undoStack()->count(), 0);
}

void tst_PlanFiles::namingIsOneEdit()
{
    QApplication::setActiveWindow(fx->window);
    LineItem *line = fx->drawCirclePointLine({ -50, -100 }, { -30, 100 });
    const int steps = fx->operation->undoStack()->count();
    // A double click on the row gives the name box the keyboard.
    clickRow(0);
    TestSupport::doubleClick(fx->history->rows().at(0)->findChild<QLabel *>(), QPoint(5, 5));
    auto *name = fx->property->findChild<QLineEdit *>("m_leName_ItemProperty");
    QCOMPARE(QApplication::focusWidget(), name);
    QCOMPARE(name->placeholderText(), QString("圆点直线"));
    typeText(name, QStringLiteral("负重线"));
    // Esc puts the name back and keeps no step.
    QTest::keyClick(name, Qt::Key_Escape);
    QCOMPARE(line->name(), QString());
    QCOMPARE(fx->operation->undoStack()->count(), steps);
    QVERIFY(QApplication::focusWidget() != name);

    const QImage before = fx->view->viewport()->grab().toImage();
    const QImage pictureBefore = fx->operation->report()->planImage();
    name->setFocus();
    typeText(name, QStringLiteral("负重线"));
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(line->name(), QString("负重线"));
    QCOMPARE(fx->operation->undoStack()->count(), steps + 1);
    QCOMPARE(rowLines(), QStringList{ "1 负重线" });
    // Beside the line's second circle on the canvas, in its colour.
    NameLabel *shown = nullptr;
    for (QGraphicsItem *child : line->childItems())
        shown = shown ? shown : dynamic_cast<NameLabel *>(child);
    QVERIFY(shown);
    QCOMPARE(shown->text(), QString("负重线"));
    const QImage after = fx->view->viewport()->grab().toImage();
    const QPoint anchor = fx->view->mapFromScene(line->laidEnds().p2());
    int changed = 0;
    for (int y = anchor.y() + 8; y < anchor.y() + 30 && y < after.height(); ++y)
        for (int x = anchor.x() + 8; x < anchor.x() + 60 && x < after.width(); ++x)
            changed += before.pixel(x, y) != after.pixel(x, y);
    QVERIFY2(changed > 40, qPrintable(QString::number(changed)));
    // The copied picture shows it too, at the same place in image pixels.
    const QImage picture = fx->operation->report()->planImage();
    const QPointF end = line->laidEnds().p2() - fx->view->sceneRect().topLeft();
    changed = 0;
    for (int y = int(end.y()) + 8; y < int(end.y()) + 30; ++y)
        for (int x = int(end.x()) + 8; x < int(end.x()) + 60; ++x)
            changed += pictureBefore.pixel(x, y) != picture.pixel(x, y);
    QVERIFY2(changed > 40, qPrintable(QString::number(changed)));

    // Undo and redo carry the name everywhere.
    fx->operation->undo();
    QCOMPARE(line->name(), QString());
    QCOMPARE(rowLines(), QStringList{ "1 圆点直线" });
    QCOMPARE(name->text(), QString());
    fx->operation->redo();
    QCOMPARE(rowLines(), QStringList{ "1 负重线" });
    QCOMPARE(name->text(), QString("负重线"));
}

QTEST_MAIN(tst_PlanFiles)
#include "tst_planfiles.moc"
