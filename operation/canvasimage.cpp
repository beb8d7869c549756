#include "operation/canvasimage.h"

#include <QFontMetrics>
#include <QGraphicsScene>
#include <QLabel>
#include <QUndoStack>

#include "canvas/backimageqgraphics.h"
#include "canvas/elementsgraphicsview.h"
#include "canvas/imageoverlay.h"
#include "imaging/dicomtext.h"
#include "imaging/imagedigest.h"
#include "imaging/patientsides.h"
#include "imaging/valuelimits.h"
#include "operation/toolhost.h"
#include "plan/calibration.h"
#include "plan/plan.h"

CanvasImage::CanvasImage(QGraphicsScene *scene, ElementsGraphicsView *view, Plan *plan, ToolHost *host,
                         QWidget *frame)
    : m_scene(scene)
    , m_view(view)
    , m_host(host)
    , m_plan(plan)
    , m_emptyTip(new QLabel(tr("添加医疗影像后开始设计！"), frame))
{
    m_emptyTip->setProperty("IsShowLargeTipLabel", true);
    const QFontMetrics metrics(m_emptyTip->font());
    m_emptyTip->resize(metrics.horizontalAdvance(m_emptyTip->text()), metrics.height());
}

void CanvasImage::centreEmptyTip(const QSize &frame)
{
    // Measure in the font the style sheet gives the label, not the default.
    m_emptyTip->ensurePolished();
    const QFontMetrics metrics(m_emptyTip->font());
    m_emptyTip->resize(metrics.horizontalAdvance(m_emptyTip->text()), metrics.height());
    m_emptyTip->move((frame.width() - m_emptyTip->width()) / 2, (frame.height() - m_emptyTip->height()) / 2);
}

QColor CanvasImage::normalColour() const
{
    return m_host->normalColour();
}

void CanvasImage::watch(IItemQGraphics *element)
{
    m_host->watch(element);
}

bool CanvasImage::refuseWhileLoaded()
{
    if (!m_image.isOpen())
        return false;
    const QString text = tr("当前有设计数据，请清除数据后操作！");
    Q_EMIT importantInfo(text);
    Q_EMIT tip(TipLevel::Warning, text);
    return true;
}

bool CanvasImage::loadImage(const QString &path)
{
    const OpenImage::Result opened = m_image.open(path);
    if (opened != OpenImage::Opened) {
        Q_EMIT tip(TipLevel::Warning, OpenImage::refusal(opened, m_image.detail()));
        return false;
    }
    show();
    return true;
}

void CanvasImage::showImage(const OpenImage &image, const QByteArray &digest)
{
    m_image = image;
    show();
    m_digest = digest;
}

void CanvasImage::show()
{
    m_digest.clear();
    // A new image starts a new history; what the old one held goes with it.
    m_plan->history()->clear();
    const QImage &shown = m_image.shown();
    const int w = shown.width();
    const int h = shown.height();
    m_scene->setSceneRect(-(w / 2), -(h / 2), w, h);
    m_item = new BackImageQGraphics;
    m_item->setImage(shown);
    m_item->setSize(w, h);
    m_item->setPos(-(w / 2), -(h / 2));
    m_scene->addItem(m_item);

    // A fit of the last image does not lower the wheel's floor for this one.
    m_view->resetZoomFloor();
    // Whole when it is larger than the canvas (a long-leg film would open on
    // the knee), else 1:1; centred in the canvas as it ends up.
    m_view->showOpened(m_scene->sceneRect());
    m_emptyTip->hide();
    // Whether its magnification matters, before any scale is set on it.
    Calibration *calibration = m_plan->calibration();
    calibration->describeImage(m_image.isDicom() && DicomText::isProjection(m_image.patient().modality),
                               m_image.fileMagnification());
    // A DICOM file's own scale: lengths read millimetres at once.
    if (m_image.fileScaleSource() != ScaleSource::None)
        calibration->set(m_image.fileMillimetresPerPixel(), m_image.fileScaleSource());
    showPatient();
    m_plan->rememberStates();
    Q_EMIT tip(TipLevel::Done, tr("加载医学影像完成！"));
    if (m_image.frames() > 1)
        Q_EMIT tip(TipLevel::Done, tr("该 DICOM 文件共有 %1 帧，显示第一帧。").arg(m_image.frames()));
    if (m_image.fileWindowIgnored())
        Q_EMIT tip(TipLevel::Done, tr("影像自带的窗宽窗位不合理，已按灰度分布设置。"));
    if (m_image.fileSpacingIgnored())
        Q_EMIT tip(TipLevel::Done, tr("影像的像素间距不合理（应在 %1–%2 毫米之间），已忽略，长度以像素计。")
                          .arg(QString::number(ValueLimits::kMinScale), QString::number(ValueLimits::kMaxScale)));
}

QByteArray CanvasImage::imageDigest()
{
    if (m_digest.isEmpty() && m_image.isOpen())
        m_digest = ImageDigest::sha256(m_image.source());
    return m_digest;
}

void CanvasImage::showWindow(const DisplayWindow &window)
{
    if (m_item && m_image.setWindow(window))
        m_item->setImage(m_image.shown());
}

HeldImage CanvasImage::takeImage()
{
    const HeldImage held{ m_item, m_image, m_scene->sceneRect() };
    if (m_item)
        m_scene->removeItem(m_item);
    m_item = nullptr;
    m_image.close();
    showPatient();
    // The empty canvas needs no scroll bars.
    m_scene->setSceneRect(QRectF(0, 0, 1, 1));
    m_view->resetZoomFloor();
    m_emptyTip->show();
    Q_EMIT taken();
    return held;
}

void CanvasImage::putImageBack(const HeldImage &held)
{
    m_image = held.image;
    m_scene->setSceneRect(held.sceneRect);
    m_item = held.item;
    if (m_item) {
        m_scene->addItem(m_item);
        // Beneath every element, as when it was opened first.
        if (!m_plan->items().isEmpty())
            m_item->stackBefore(m_plan->items().first());
    }
    showPatient();
    m_emptyTip->hide();
}

void CanvasImage::showPatient()
{
    const QStringList letters = DicomText::edgeLetters(m_image.patient());
    m_view->overlay()->setText(m_image.isDicom() ? DicomText::overlayLines(m_image.patient()) : QStringList(),
                               letters.value(0), letters.value(1), letters.value(2), letters.value(3));
    // Which leg and which way the patient lies, for the plans' medial side.
    LegFrame frame;
    if (m_image.isDicom()) {
        if (const std::optional<QPointF> left = PatientSides::towardPatientLeft(m_image.patient())) {
            frame.towardLeft = *left;
            frame.directionsFromFile = true;
        }
        const QString side = m_image.patient().laterality;
        frame.laterality = side == QLatin1String("L") ? 'L' : side == QLatin1String("R") ? 'R'
                                                       : side == QLatin1String("B") ? 'B' : 0;
    }
    if (m_item)
        frame.centre = m_item->sceneBoundingRect().center();
    m_plan->setLegFrame(frame);
}
