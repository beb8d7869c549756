#include "operation/opertaionframe.h"
#include "operation/opertaionframe_p.h"

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPointer>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QSaveFile>
#include <QUndoStack>
#include <cmath>

#include "canvas/backimageqgraphics.h"
#include "canvas/elementsgraphicsview.h"
#include "canvas/iitemqgraphics.h"
#include "canvas/labellayout.h"
#include "imaging/dicomtext.h"
#include "imaging/displaywindow.h"
#include "imaging/imagedigest.h"
#include "imaging/valuelimits.h"
#include "imaging/imageloader.h"
#include "items/osteotomyitem.h"
#include "items/scalelineitem.h"
#include "operation/circlepointlinetool.h"
#include "operation/drawingtool.h"
#include "plan/calibration.h"
#include "plan/measurements.h"
#include "plan/plan.h"
#include "plan/planfile.h"
#include "report/measurementtable.h"
#include "report/planimage.h"
#include "report/planprinter.h"

namespace {
// Five significant digits without an exponent, trailing zeros dropped:
// 2857.1, 400, 0.0000090909.
QString significant(double value)
{
    const int decimals = qBound(0, 4 - int(std::floor(std::log10(std::fabs(value)))), 20);
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}
} // namespace

OpertaionFrame::OpertaionFrame(QWidget *parent)
    : QFrame(parent)
    , d(new OpertaionFramePrivate(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->view);
    d->view->setScene(d->scene);
    // A file dropped on the canvas is for the main window to open, not for
    // the scene, which has nothing that takes drops.
    d->view->setAcceptDrops(false);
    d->view->viewport()->setAcceptDrops(false);

    d->largeTipLabel = new QLabel(tr("添加医疗影像后开始设计！"), this);
    d->largeTipLabel->setProperty("IsShowLargeTipLabel", true);
    const QFontMetrics metrics(d->largeTipLabel->font());
    d->largeTipLabel->resize(metrics.horizontalAdvance(d->largeTipLabel->text()), metrics.height());

    connect(d->view, &ElementsGraphicsView::singal_OnMousePressed, d, [this](QPointF pos) { d->tools.press(pos); });
    connect(d->view, &ElementsGraphicsView::singal_OnMouseMoved, d, [this](QPointF pos) {
        d->tools.move(pos);
        d->showLandmarkUnder(pos);
    });
    connect(d->view, &ElementsGraphicsView::singal_OnMouseReleased, d, [this](QPointF pos) {
        d->tools.release();
        d->showLandmarkUnder(pos);
    });
    connect(d->view, &ElementsGraphicsView::signal_OnMouseGestureEnded, d, &OpertaionFramePrivate::onGestureEnded);
    // A chosen tool owns its gesture: nothing finished under it moves.
    d->view->setPressTakenByTool([this] { return d->tools.chosen() != nullptr; });
    d->view->setToolPressTarget(
        [this]() -> QGraphicsItem * { return d->tools.chosen() ? d->tools.chosen()->pressTarget() : nullptr; });
    d->view->setLabelArranger([this] { LabelLayout::arrange(d->m_plan->items()); });
    // With an image and no tool at work, the right button sets brightness
    // and contrast; otherwise it keeps its meaning.
    d->view->setWindowDragAllowed([this] { return d->backImage && !d->tools.chosen() && !d->tools.isHalfMade(); });
    connect(d->view, &ElementsGraphicsView::singal_OnWindowDragStarted, d,
            [this] { d->windowDrag.start(d->image.window(), d->image.firstWindow()); });
    connect(d->view, &ElementsGraphicsView::singal_OnWindowDragged, &d->windowDrag, &WindowDrag::moveTo);
    connect(d->view, &ElementsGraphicsView::singal_OnWindowReset, this, &OpertaionFrame::resetWindow);
    // Saved or not: the title says so.
    connect(d->m_plan->history(), &QUndoStack::cleanChanged, this, &OpertaionFrame::signal_OnPlanStateChanged);
}

OpertaionFrame::~OpertaionFrame()
{
    // The history first: it deletes what it holds outside the scene. The
    // scene then takes its items with it; the view is told it is gone.
    d->m_plan->history()->clear();
    delete d->scene;
    delete d;
}

Plan *OpertaionFrame::plan() const
{
    return d->m_plan;
}

ElementsGraphicsView *OpertaionFrame::view() const
{
    return d->view;
}

ToolId OpertaionFrame::activeTool() const
{
    return d->tools.chosenType();
}

bool OpertaionFrame::hasImage() const
{
    return d->backImage;
}

QString OpertaionFrame::imagePath() const
{
    return d->image.path();
}

QImage OpertaionFrame::shownImage() const
{
    return d->backImage ? d->backImage->image() : QImage();
}

DisplayWindow OpertaionFrame::displayWindow() const
{
    return d->image.window();
}

DisplayWindow OpertaionFrame::firstDisplayWindow() const
{
    return d->image.firstWindow();
}

void OpertaionFrame::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    if (!d || !d->largeTipLabel)
        return;
    QLabel *label = d->largeTipLabel;
    // Measure in the font the style sheet gives the label, not the default.
    label->ensurePolished();
    const QFontMetrics metrics(label->font());
    label->resize(metrics.horizontalAdvance(label->text()), metrics.height());
    label->move((width() - label->width()) / 2, (height() - label->height()) / 2);
}

bool OpertaionFrame::refuseWithoutImage()
{
    if (d->backImage)
        return false;
    Q_EMIT signal_OnTipChanged(0, tr("请载入医学影像后再做操作！"));
    return true;
}

bool OpertaionFrame::refuseWhileLoaded()
{
    if (!d->image.isOpen())
        return false;
    const QString text = tr("当前有设计数据，请清除数据后操作！");
    Q_EMIT signal_OnShowImportantInfo(text);
    Q_EMIT signal_OnTipChanged(0, text);
    return true;
}

void OpertaionFrame::slot_OnOpenImage(bool)
{
    if (refuseWhileLoaded())
        return;
    const QString path = QFileDialog::getOpenFileName(
        this, tr("选择医学影像"), QStringLiteral("."),
        tr("医学影像 (*.jpg *.jpeg *.png *.dcm *.dicom);;影像文件 files(*.jpg);;影像文件 files(*.png);;"
           "Calivern 方案 (*.calivern);;所有文件 (*)"));
    if (path.isEmpty())
        return;
    openImageFile(path);
}

void OpertaionFrame::openImageFile(const QString &path)
{
    if (refuseWhileLoaded())
        return;
    // What is not a regular file is refused by its name, before any open:
    // a named pipe would block it, a device would be read without end.
    if (ImageLoader::isSpecialFile(path)) {
        refuseImage(OpenImage::NotRegularFile, QString());
        return;
    }
    // A plan by its name or its first bytes; no name at all (two files
    // dropped) is refused as an unreadable image.
    QFile file(path);
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly) && PlanFile::looksLikePlan(path, file.peek(64)))
        openPlanFile(path);
    else
        loadImage(path);
}

// ---------------------------------------------------------------- plan files

QString OpertaionFrame::planPath() const
{
    return d->planPath;
}

bool OpertaionFrame::isModified() const
{
    return d->image.isOpen() && !undoStack()->isClean();
}

QByteArray OpertaionFrame::planFileBytes(const QString &planPath) const
{
    return PlanFile::write(d->keeper.capture(d->image, d->digest(), planPath));
}

bool OpertaionFrame::savePlan()
{
    if (d->planPath.isEmpty() || !d->image.isOpen())
        return savePlanAs();
    if (d->planFileChanged()) {
        const int answer = d->askChangedFile ? d->askChangedFile() : 1;
        if (answer == 1)
            return savePlanAs();
        if (answer != 0)
            return false;
    }
    return savePlanTo(d->planPath);
}

bool OpertaionFramePrivate::planFileChanged() const
{
    // Gone is not changed: writing it again overwrites nobody's work.
    QFile file(planPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex() != planFileSha256;
}

void OpertaionFrame::setChangedFileQuestion(std::function<int()> ask)
{
    d->askChangedFile = std::move(ask);
}

QByteArray OpertaionFrame::planFileSha256() const
{
    return d->planPath.isEmpty() ? QByteArray() : d->planFileSha256;
}

void OpertaionFrame::rememberPlanFile(const QString &path, const QByteArray &sha256)
{
    if (!d->image.isOpen())
        return;
    d->planPath = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    d->planFileSha256 = sha256;
    Q_EMIT signal_OnPlanStateChanged();
}

bool OpertaionFrame::savePlanAs()
{
    if (refuseWithoutImage())
        return false;
    // Beside the image, under its name, unless the plan has a file already.
    const QFileInfo image(d->image.path());
    const QString offered = !d->planPath.isEmpty()
        ? d->planPath
        : image.absoluteDir().filePath(image.completeBaseName() + QStringLiteral(".calivern"));
    QString path = QFileDialog::getSaveFileName(this, tr("保存方案"), offered, tr("Calivern 方案 (*.calivern)"));
    if (path.isEmpty())
        return false;
    if (!path.endsWith(QLatin1String(".calivern"), Qt::CaseInsensitive))
        path += QStringLiteral(".calivern");
    return savePlanTo(path);
}

bool OpertaionFrame::savePlanTo(const QString &path)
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
        Q_EMIT signal_OnTipChanged(0, tr("方案保存失败：%1").arg(why));
        return false;
    }
    d->planPath = QFileInfo(path).absoluteFilePath();
    d->planFileSha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    undoStack()->setClean();
    Q_EMIT signal_OnTipChanged(1, tr("方案已保存！"));
    Q_EMIT signal_OnPlanStateChanged();
    return true;
}

void OpertaionFrame::setImageLocator(std::function<QString(const QString &)> locate)
{
    d->locateImage = std::move(locate);
}

void OpertaionFrame::openPlanFile(const QString &path)
{
    if (ImageLoader::isSpecialFile(path)) {
        refuseImage(OpenImage::NotRegularFile, QString());
        return;
    }
    // Its size first, from the name: a huge file is refused before it is
    // opened or read.
    if (QFileInfo(path).size() > PlanFile::kMaxBytes) {
        Q_EMIT signal_OnTipChanged(0, PlanFile::refusal(PlanFile::TooLarge, QString()));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Q_EMIT signal_OnTipChanged(0, tr("方案文件无法读取，请重新选择！"));
        return;
    }
    openPlan(file.read(PlanFile::kMaxBytes + 1), path);
}

bool OpertaionFrame::openPlan(const QByteArray &bytes, const QString &planPath, bool recovered)
{
    if (refuseWhileLoaded())
        return false;
    PlanDocument plan;
    QString why;
    const PlanFile::Result read = PlanFile::read(bytes, &plan, &why);
    if (read != PlanFile::Read) {
        Q_EMIT signal_OnTipChanged(0, PlanFile::refusal(read, why));
        return false;
    }
    // Its image: beside the plan as it was, else where it was, else where
    // the user says it is now.
    QStringList places;
    if (!planPath.isEmpty() && !plan.image.relativePath.isEmpty())
        places << QFileInfo(planPath).absoluteDir().filePath(plan.image.relativePath);
    places << plan.image.absolutePath;
    QString imagePath;
    for (const QString &place : qAsConst(places)) {
        // A pipe or a device where the image was is refused, never opened.
        if (ImageLoader::isSpecialFile(place)) {
            refuseImage(OpenImage::NotRegularFile, QString());
            return false;
        }
        if (!place.isEmpty() && QFileInfo(place).isFile()) {
            imagePath = place;
            break;
        }
    }
    if (imagePath.isEmpty()) {
        imagePath = d->locateImage ? d->locateImage(plan.image.absolutePath)
                                   : QFileDialog::getOpenFileName(
                                         this, tr("方案的影像未找到，请选择影像：%1").arg(plan.image.absolutePath),
                                         QFileInfo(planPath).absolutePath(),
                                         tr("医学影像 (*.jpg *.jpeg *.png *.dcm *.dicom);;所有文件 (*)"));
        if (imagePath.isEmpty()) {
            Q_EMIT signal_OnTipChanged(0, tr("未找到方案的影像，未打开！"));
            return false;
        }
    }
    OpenImage image;
    const OpenImage::Result opened = image.open(imagePath);
    if (refuseImage(opened, image.detail()))
        return false;
    const QByteArray digest = ImageDigest::sha256(image.source());
    // A plan saved when its 16-bit image was held at 8 bytes a pixel knows
    // it by that fingerprint; it is the same picture. Saved again, the plan
    // takes the fingerprint of today.
    auto formerMatches = [&] {
        const QByteArray former = image.formerSha256();
        return !former.isEmpty() && former == plan.image.sha256;
    };
    if (image.source().size() != plan.image.size || (digest != plan.image.sha256 && !formerMatches())) {
        Q_EMIT signal_OnTipChanged(0, tr("方案与影像不一致，未打开！"));
        return false;
    }

    d->image = image;
    showOpenedImage();
    d->imageDigest = digest;
    if (plan.scaleSource == ScaleSource::None)
        calibration()->clear();
    else if (plan.scaleSource != ScaleSource::User && image.fileScaleSource() != ScaleSource::None
             && std::fabs(plan.millimetresPerPixel - image.fileMillimetresPerPixel())
                 <= 1e-9 * image.fileMillimetresPerPixel())
        // The file's own scale, as the image names it now (a plan written
        // before says only that it came from the file).
        calibration()->set(image.fileMillimetresPerPixel(), image.fileScaleSource());
    else
        calibration()->set(plan.millimetresPerPixel, plan.scaleSource);
    if (plan.windowSet)
        d->showWindow(DisplayWindow(plan.windowLow, plan.windowHigh));
    const QList<IItemQGraphics *> drawn = d->keeper.draw(plan);
    for (int row = 0; row < drawn.size(); ++row)
        Q_EMIT signal_OnElementRestored(drawn.at(row), row);
    d->m_plan->tell(drawn, Plan::Whole);
    // The last element is the current one, on the canvas, in the record and
    // in the property panel alike, as after it was drawn.
    if (!drawn.isEmpty())
        d->selectElement(drawn.last());
    d->planPath = recovered ? QString() : QFileInfo(planPath).absoluteFilePath();
    d->planFileSha256 = recovered ? QByteArray() : QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    // A new history, at the state of the file; a recovered plan was never saved.
    undoStack()->clear();
    if (recovered)
        undoStack()->resetClean();
    Q_EMIT signal_OnPlanStateChanged();
    Q_EMIT signal_OnTipChanged(1, recovered ? tr("方案已恢复！") : tr("方案已打开！"));
    return true;
}

void OpertaionFrame::fitImage()
{
    if (d->backImage)
        d->view->fitInView(d->scene->sceneRect());
}

void OpertaionFrame::showActualSize()
{
    d->view->showActualSize();
}

void OpertaionFrame::zoomStep(bool in)
{
    if (d->backImage)
        d->view->stepAboutCentre(in);
}

void OpertaionFrame::setSpaceHeld(bool held)
{
    d->view->setSpaceHeld(held);
}

void OpertaionFrame::resetWindow()
{
    d->showWindow(d->image.firstWindow());
}

Calibration *OpertaionFrame::calibration() const
{
    return d->m_plan->calibration();
}

void OpertaionFrame::slot_OnCalibrate(IItemQGraphics *graphic, double millimetres)
{
    if (!d->m_plan->holds(graphic) || !(graphic->features() & IItemQGraphics::Measured))
        return;
    const double pixels = Measurements::length(*d->m_plan, graphic);
    if (!(pixels > 1e-9) || !(millimetres > 0)) {
        Q_EMIT signal_OnTipChanged(0, tr("线段长度为零，无法标定！"));
        return;
    }
    // A scale no radiograph has is a slip of the hand (a line a pixel long,
    // a length typed wrong): refused before it changes any length.
    const double factor = millimetres / pixels;
    if (!ValueLimits::scaleFits(factor)) {
        Q_EMIT signal_OnTipChanged(0, tr("标定结果不合理：1 像素 = %1 毫米（应在 %2–%3 毫米之间）")
                                          .arg(significant(factor), QString::number(ValueLimits::kMinScale),
                                               QString::number(ValueLimits::kMaxScale)));
        return;
    }
    d->edits.calibrate(factor);
    Q_EMIT signal_OnTipChanged(1, tr("标定完成：1 像素 = %1 毫米")
                                      .arg(QString::number(calibration()->millimetresPerPixel(), 'g', 4)));
}

void OpertaionFrame::slot_OnReverseRuler(IItemQGraphics *graphic)
{
    auto *ruler = dynamic_cast<ScaleLineItem *>(graphic);
    if (!ruler || !d->m_plan->holds(graphic))
        return;
    ruler->setReversed(!ruler->isReversed());
    d->m_plan->tell({ ruler }, Plan::Counting);
    d->edits.commit(tr("反向"));
    Q_EMIT signal_OnTipChanged(1, tr("比例尺已反向，比例从标有 0 的一端算起！"));
}

bool OpertaionFrame::refuseImage(int result, const QString &detail)
{
    switch (result) {
    case OpenImage::Opened:
        return false;
    case OpenImage::TooLarge:
        Q_EMIT signal_OnTipChanged(0, tr("影像尺寸过大，无法载入！"));
        break;
    case OpenImage::Unreadable:
        Q_EMIT signal_OnTipChanged(0, tr("影像文件无法读取，请重新选择！"));
        break;
    case OpenImage::DicomNoImage:
        Q_EMIT signal_OnTipChanged(0, tr("该 DICOM 文件不含影像！"));
        break;
    case OpenImage::DicomIncomplete:
        Q_EMIT signal_OnTipChanged(0, tr("DICOM 像素数据不完整！"));
        break;
    case OpenImage::DicomUnsupported:
        Q_EMIT signal_OnTipChanged(0, tr("不支持的 DICOM 编码：%1").arg(detail));
        break;
    case OpenImage::DicomBadRescale:
        Q_EMIT signal_OnTipChanged(0, tr("DICOM 像素值换算（斜率/截距）不合理，无法载入！"));
        break;
    case OpenImage::NotRegularFile:
        Q_EMIT signal_OnTipChanged(0, tr("不是普通文件，未打开！"));
        break;
    case OpenImage::UnsupportedFormat:
        Q_EMIT signal_OnTipChanged(0, tr("不支持的影像格式：%1").arg(detail));
        break;
    }
    return true;
}

void OpertaionFrame::loadImage(const QString &path)
{
    if (refuseImage(d->image.open(path), d->image.detail()))
        return;
    showOpenedImage();
    d->planPath.clear();
    d->planFileSha256.clear();
    Q_EMIT signal_OnPlanStateChanged();
}

void OpertaionFrame::showOpenedImage()
{
    d->imageDigest.clear();
    // A new image starts a new history; what the old one held goes with it.
    undoStack()->clear();
    const QImage &shown = d->image.shown();
    const int w = shown.width();
    const int h = shown.height();
    d->scene->setSceneRect(-(w / 2), -(h / 2), w, h);
    d->backImage = new BackImageQGraphics;
    d->backImage->setImage(shown);
    d->backImage->setSize(w, h);
    d->backImage->setPos(-(w / 2), -(h / 2));
    d->scene->addItem(d->backImage);

    // A fit of the last image does not lower the wheel's floor for this one.
    d->view->resetZoomFloor();
    // Whole when it is larger than the canvas (a long-leg film would open on
    // the knee), else 1:1; centred in the canvas as it ends up.
    d->view->showOpened(d->scene->sceneRect());
    d->largeTipLabel->hide();
    // Whether its magnification matters, before any scale is set on it.
    calibration()->describeImage(d->image.isDicom() && DicomText::isProjection(d->image.patient().modality),
                                 d->image.fileMagnification());
    // A DICOM file's own scale: lengths read millimetres at once.
    if (d->image.fileScaleSource() != ScaleSource::None)
        calibration()->set(d->image.fileMillimetresPerPixel(), d->image.fileScaleSource());
    d->showPatient();
    d->m_plan->rememberStates();
    Q_EMIT signal_OnTipChanged(1, tr("加载医学影像完成！"));
    if (d->image.frames() > 1)
        Q_EMIT signal_OnTipChanged(1, tr("该 DICOM 文件共有 %1 帧，显示第一帧。").arg(d->image.frames()));
    if (d->image.fileWindowIgnored())
        Q_EMIT signal_OnTipChanged(1, tr("影像自带的窗宽窗位不合理，已按灰度分布设置。"));
    if (d->image.fileSpacingIgnored())
        Q_EMIT signal_OnTipChanged(1, tr("影像的像素间距不合理（应在 %1–%2 毫米之间），已忽略，长度以像素计。")
                                          .arg(QString::number(ValueLimits::kMinScale),
                                               QString::number(ValueLimits::kMaxScale)));
}

void OpertaionFrame::slot_OnClearData(bool)
{
    if (!d->image.isOpen())
        return;
    // Kept whole in the history: undo brings the image and the plan back.
    d->clearAll();
    Q_EMIT signal_OnTipChanged(1, tr("清空数据操作完成！"));
}

void OpertaionFrame::slot_OnAddItem(ToolId tool)
{
    if (!d->image.isOpen()) {
        Q_EMIT signal_OnTipChanged(0, tr("请载入医学影像后再做操作！"));
        return;
    }
    if (DrawingTool *chosen = d->tools.tool(tool))
        Q_EMIT signal_OnTipChanged(1, chosen->chosenTip());
    if (!d->tools.mayChoose(tool)) {
        Q_EMIT signal_OnTipChanged(0, tr("请添加直线完成后再进行其他操作！"));
        return;
    }
    d->tools.choose(tool);
    // Shown again by the next move, if the new tool snaps at all.
    d->hideLandmarkRing();
}

void OpertaionFrame::slot_OnDeleteItem(IItemQGraphics *graphic)
{
    // A stale or foreign pointer is never dereferenced.
    if (!d->m_plan->holds(graphic))
        return;
    d->deleteElement(graphic);
}

void OpertaionFrame::slot_OnOperateTools(HistoryStep step)
{
    if (step == HistoryStep::Undo)
        undo();
    else
        redo();
}

QUndoStack *OpertaionFrame::undoStack() const
{
    return d->m_plan->history();
}

bool OpertaionFrame::isBusy() const
{
    return d->isBusy();
}

bool OpertaionFrame::mayChooseTool(ToolId tool) const
{
    return d->image.isOpen() && d->tools.mayChoose(tool) && !d->view->isButtonHeld() && !d->widthSliderHeld;
}

bool OpertaionFrame::refuseWhileLineHalfMade()
{
    if (!d->tools.isHalfMade() || d->tools.isPressed() || d->view->isButtonHeld() || d->widthSliderHeld)
        return false;
    Q_EMIT signal_OnTipChanged(0, tr("请添加直线完成后再进行其他操作！"));
    return true;
}

void OpertaionFrame::undo()
{
    stepHistory(false);
}

void OpertaionFrame::redo()
{
    stepHistory(true);
}

void OpertaionFrame::stepHistory(bool forward)
{
    if (d->isBusy())
        return;
    QUndoStack *history = undoStack();
    if (!(forward ? history->canRedo() : history->canUndo())) {
        Q_EMIT signal_OnTipChanged(0, forward ? tr("没有可重做的操作！") : tr("没有可撤销的操作！"));
        return;
    }
    const QString name = forward ? history->redoText() : history->undoText();
    if (forward)
        history->redo();
    else
        history->undo();
    Q_EMIT signal_OnTipChanged(1, (forward ? tr("已重做：%1") : tr("已撤销：%1")).arg(name));
}

void OpertaionFrame::cancelCurrent()
{
    if (d->tools.isPressed() || d->view->isButtonHeld())
        return;
    d->tools.cancel();
    d->hideLandmarkRing();
    Q_EMIT signal_OnTipChanged(1, tr("已取消当前操作！"));
}

QImage OpertaionFrame::planImage() const
{
    return renderPlan(1.0, Selection::kNormal);
}

QImage OpertaionFrame::renderPlan(double viewScale, const QColor &ink) const
{
    if (!d->backImage)
        return QImage();
    // What is finished, with the circles of circle-point lines: nothing half
    // made goes into the record.
    return PlanImage::render(d->backImage->image(), d->scene->sceneRect(), d->m_plan->finishedItems(), ink,
                             d->view->renderHints(), viewScale);
}

MeasurementTable OpertaionFrame::measurementTable() const
{
    MeasurementTable table = MeasurementTable::of(*d->m_plan);
    table.setCaption(reportHeader());
    return table;
}

QString OpertaionFrame::reportHeader() const
{
    QStringList sides;
    for (const IItemQGraphics *e : d->m_plan->elements()) {
        const auto *plan = dynamic_cast<const OsteotomyItem *>(e);
        if (plan && !plan->sideText().isEmpty() && !sides.contains(plan->sideText()))
            sides << plan->sideText();
    }
    QString header = patientHeader();
    if (!sides.isEmpty())
        header += (header.isEmpty() ? QString() : QStringLiteral("　")) + tr("侧别：%1").arg(sides.join(QStringLiteral("、")));
    return header;
}

QString OpertaionFrame::patientHeader() const
{
    if (!d->image.isDicom())
        return QString();
    const DicomPatient &p = d->image.patient();
    QStringList parts;
    if (!p.name.isEmpty())
        parts << p.name;
    if (!p.id.isEmpty())
        parts << tr("ID：%1").arg(p.id);
    const QString sex = p.sex.trimmed().toUpper();
    if (sex == QLatin1String("M"))
        parts << tr("性别：男");
    else if (sex == QLatin1String("F"))
        parts << tr("性别：女");
    else if (!sex.isEmpty())
        parts << tr("性别：%1").arg(sex == QLatin1String("O") ? tr("其他") : p.sex.trimmed());
    // An age string is three digits and a unit: "054Y" reads "54岁".
    static const QRegularExpression age(QStringLiteral("^(\\d{1,3})\\s*([DWMY])$"));
    const QRegularExpressionMatch m = age.match(p.age.trimmed().toUpper());
    if (m.hasMatch()) {
        const QString unit = m.captured(2);
        const QString n = QString::number(m.captured(1).toInt());
        parts << (unit == QLatin1String("Y")   ? tr("年龄：%1岁").arg(n)
                      : unit == QLatin1String("M") ? tr("年龄：%1个月").arg(n)
                      : unit == QLatin1String("W") ? tr("年龄：%1周").arg(n)
                                                   : tr("年龄：%1天").arg(n));
    } else if (!p.age.trimmed().isEmpty()) {
        parts << tr("年龄：%1").arg(p.age.trimmed());
    }
    if (!p.studyDate.isEmpty())
        parts << tr("检查日期：%1").arg(p.studyDate);
    return parts.join(QStringLiteral("　"));
}

void OpertaionFrame::copyPlanImage()
{
    if (d->copying || refuseWithoutImage() || !d->backImage)
        return;
    const QImage shown = d->backImage->image();
    if (shown.isNull() || qint64(shown.width()) * shown.height() > PlanImage::kMaxPixels) {
        Q_EMIT signal_OnTipChanged(0, tr("影像尺寸过大，无法复制！"));
        return;
    }
    // A large picture takes seconds: made in bands, events handled between
    // them, so that the window repaints and a long copy can be cancelled.
    // Until the pop-up shows, the user's input waits: nothing may change
    // the plan under the copy.
    d->copying = true;
    QPointer<OpertaionFrame> self(this);
    QElapsedTimer clock;
    clock.start();
    qint64 lastEvents = 0;
    QPointer<QProgressDialog> progress;
    bool cancelled = false;
    const QImage plan = PlanImage::renderInBands(
        shown, d->scene->sceneRect(), d->m_plan->finishedItems(), Selection::kNormal, d->view->renderHints(),
        [&](int done, int rows) {
            if (!progress && done < rows && clock.elapsed() >= d->copyProgressDelay) {
                progress = new QProgressDialog(tr("正在复制影像及测量……"), tr("取消"), 0, rows, this);
                progress->setWindowTitle(tr("复制"));
                progress->setWindowModality(Qt::WindowModal);
                progress->setMinimumDuration(0);
                progress->setAutoClose(false);
                progress->setAutoReset(false);
                progress->show();
            }
            if (progress) {
                progress->setValue(done);
                QCoreApplication::processEvents();
            } else if (clock.elapsed() - lastEvents >= 100) {
                // A repaint now and then until the pop-up is due; a short
                // copy is not slowed by events every band.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                lastEvents = clock.elapsed();
            }
            // The window gone with the events (closed) ends the copy too.
            cancelled = !self || (progress && progress->wasCanceled());
            return !cancelled;
        });
    if (!self)
        return;
    delete progress;
    d->copying = false;
    if (cancelled) {
        Q_EMIT signal_OnTipChanged(1, tr("复制已取消，剪贴板未改变！"));
        return;
    }
    if (plan.isNull()) {
        Q_EMIT signal_OnTipChanged(0, tr("影像尺寸过大，无法复制！"));
        return;
    }
    QApplication::clipboard()->setImage(plan);
    Q_EMIT signal_OnTipChanged(1, tr("影像及测量已复制到剪贴板！"));
}

void OpertaionFrame::setCopyProgressDelay(int milliseconds)
{
    d->copyProgressDelay = qMax(0, milliseconds);
}

void OpertaionFrame::copyMeasurements()
{
    if (refuseWithoutImage())
        return;
    const MeasurementTable table = measurementTable();
    auto *mime = new QMimeData;
    mime->setText(table.toText());
    mime->setHtml(table.toHtml());
    QApplication::clipboard()->setMimeData(mime);
    Q_EMIT signal_OnTipChanged(1, tr("测量数据已复制到剪贴板！"));
}

void OpertaionFrame::printPlan()
{
    if (refuseWithoutImage())
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (printPlanTo(&printer))
        Q_EMIT signal_OnTipChanged(1, tr("影像及测量已打印！"));
    else
        Q_EMIT signal_OnTipChanged(0, tr("打印失败，请检查打印机！"));
}

bool OpertaionFrame::printPlanTo(QPrinter *printer)
{
    if (!d->backImage)
        return false;
    // The knee enlarged beside the whole leg, when the plan has an
    // osteotomy; its region in the picture's pixels.
    const QRectF sceneRect = d->scene->sceneRect();
    PlanPrinter::Inset inset;
    const QRectF knee = PlanPrinter::kneeRegion(*d->m_plan);
    if (!knee.isEmpty()) {
        inset.region = knee.translated(-sceneRect.topLeft());
        inset.render = [this, sceneRect](const QRectF &region, const QSize &size, double viewScale) {
            return PlanImage::renderRegion(d->backImage->image(), sceneRect, region.translated(sceneRect.topLeft()),
                                           size, d->m_plan->finishedItems(), PlanPrinter::kInk,
                                           d->view->renderHints(), viewScale);
        };
    }
    return PlanPrinter::print(
        printer, d->backImage->image().size(),
        [this](double viewScale) { return renderPlan(viewScale, PlanPrinter::kInk); },
        MeasurementTable::of(*d->m_plan), QDateTime::currentDateTime(), reportHeader(), inset);
}

void OpertaionFrame::slot_OnLineWidthSliderHeld(bool held)
{
    d->widthSliderHeld = held;
    if (!held)
        d->edits.commit(tr("线条宽度"));
}

void OpertaionFrame::slot_OnAngleEdited(IItemQGraphics *graphic)
{
    // The keystrokes of one typed number are one edit; a committed value
    // closes it.
    if (d->m_plan->holds(graphic))
        d->edits.commitTyping(graphic, tr("修改角度"));
}

void OpertaionFrame::slot_OnEditCommitted()
{
    d->edits.closeTyping();
}

void OpertaionFrame::slot_OnEditAbandoned()
{
    d->edits.abandonTyping(tr("修改角度"));
}

void OpertaionFrame::takeKeyboard()
{
    d->view->setFocus(Qt::OtherFocusReason);
}

void OpertaionFrame::slot_OnOsteotomyTargetEdited(IItemQGraphics *graphic)
{
    if (!d->m_plan->holds(graphic))
        return;
    d->m_plan->tell({ graphic }, Plan::Looks);
    // The keystrokes of one typed target are one edit, as an angle's are.
    d->edits.commitTyping(graphic, tr("修改目标比例"));
}

void OpertaionFrame::slot_OnOsteotomyLegEdited(IItemQGraphics *graphic)
{
    if (!d->m_plan->holds(graphic))
        return;
    // Its numbers first; the crossings (its line's lock) once it is a step.
    d->m_plan->tell({ graphic }, Plan::Looks);
    d->edits.commit(tr("选择左右腿"));
    d->m_plan->tell({ graphic }, Plan::Counting);
    Q_EMIT signal_OnElementReadingChanged(graphic);
}

void OpertaionFrame::slot_OnReversePlanPlateau(IItemQGraphics *graphic)
{
    auto *plan = dynamic_cast<OsteotomyItem *>(graphic);
    if (!plan || !d->m_plan->holds(graphic))
        return;
    IItemQGraphics *ruler = d->m_plan->finishedElement(plan->plateauRuler());
    if (!ruler)
        return;
    slot_OnReverseRuler(ruler);
    // The plan stays the one shown, now with its reading.
    Q_EMIT signal_OnElementReadingChanged(graphic);
}

void OpertaionFrame::slot_OnEqualSidedEdited(IItemQGraphics *graphic)
{
    if (d->m_plan->holds(graphic))
        d->edits.commit(tr("等边"));
}

void OpertaionFrame::slot_OnNameEdited(IItemQGraphics *graphic, const QString &name)
{
    if (!d->m_plan->isFinished(graphic) || graphic->name() == name)
        return;
    graphic->setName(name);
    d->edits.commit(tr("命名"));
    d->m_plan->tell({ graphic }, Plan::Looks);
    Q_EMIT signal_OnElementRenamed(graphic);
}

void OpertaionFrame::slot_OnElementSelected(IItemQGraphics *graphic)
{
    if (!d->m_plan->holds(graphic))
        return;
    d->selectElement(graphic);
}

void OpertaionFrame::slot_OnElementVisibleChanged(IItemQGraphics *graphic, bool b)
{
    if (!d->m_plan->holds(graphic))
        return;
    graphic->setVisible(b);
    // A ruler shown or hidden starts or stops counting for the lines on it;
    // what is built on it shows again, or says it lacks it.
    d->m_plan->tell({ graphic }, Plan::Shown);
    d->edits.commit(tr("显示/隐藏"));
}

void OpertaionFrame::slot_OnScaleValueChanged(IItemQGraphics *graphic, double scale, int type)
{
    if (!d->m_plan->holds(graphic) || !(graphic->features() & IItemQGraphics::CrossesRulers))
        return;
    d->applyScaleValue(graphic, scale, type);
}

void OpertaionFrame::slot_OnLineWidthChanged(IItemQGraphics *graphic, int width)
{
    if (!d->m_plan->holds(graphic))
        return;
    graphic->setLineWidth(width);
    d->m_plan->tell({ graphic }, Plan::Looks);
    if (!d->widthSliderHeld)
        d->edits.commit(tr("线条宽度"));
}
