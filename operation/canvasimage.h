#ifndef CANVASIMAGE_H
#define CANVASIMAGE_H

#include <QObject>
#include <QSize>

#include "imaging/openimage.h"
#include "plan/imageholder.h"
#include "plan/plancanvas.h"
#include "plan/tiplevel.h"

class QGraphicsScene;
class QLabel;
class QWidget;
class BackImageQGraphics;
class ElementsGraphicsView;
class Plan;
class ToolHost;

// The open image under the plan: opened from its file or with a plan,
// shown on the canvas through its display window with whose image it is
// over it, taken away by "清除" and brought back by its undo. Over an empty
// canvas a large tip asks for an image.
class CanvasImage : public QObject, public ImageHolder, public PlanCanvas
{
    Q_OBJECT
public:
    // The elements of a plan read from a file are made as `host`'s tools
    // leave them; the large tip is made on `frame`, over the view.
    CanvasImage(QGraphicsScene *scene, ElementsGraphicsView *view, Plan *plan, ToolHost *host, QWidget *frame);

    // The item that shows it (null for none).
    BackImageQGraphics *item() const { return m_item; }
    // The tip over the empty canvas, in the middle of a frame this large.
    void centreEmptyTip(const QSize &frame);
    // Shows the open image through another display window.
    void showWindow(const DisplayWindow &window) override;

    // PlanCanvas
    const OpenImage &openImage() const override { return m_image; }
    QByteArray imageDigest() override;
    // Nothing opens over an open image: the information window and the
    // tip say so.
    bool refuseWhileLoaded() override;
    bool loadImage(const QString &path) override;
    void showImage(const OpenImage &image, const QByteArray &digest) override;
    QColor normalColour() const override;
    void watch(IItemQGraphics *element) override;
    void planDrawn(const QList<IItemQGraphics *> &drawn) override { Q_EMIT drawnFromFile(drawn); }

    // ImageHolder
    HeldImage takeImage() override;
    void putImageBack(const HeldImage &held) override;

Q_SIGNALS:
    void tip(TipLevel level, const QString &text);
    void importantInfo(const QString &text);
    // A plan read from a file was drawn: `drawn` in the record's order.
    void drawnFromFile(const QList<IItemQGraphics *> &drawn);
    // The image went off the canvas ("清除").
    void taken();

private:
    // The image just opened under an empty plan, with a new history.
    void show();
    // Says over the canvas whose image it is (nothing for none), and tells
    // the plan which leg it is and which way the patient lies.
    void showPatient();

    QGraphicsScene *const m_scene;
    ElementsGraphicsView *const m_view;
    ToolHost *const m_host;
    Plan *const m_plan;
    QLabel *const m_emptyTip;
    OpenImage m_image;
    // In the scene while shown; held by the history while "清除" took it.
    BackImageQGraphics *m_item = nullptr;
    // The image's fingerprint once a plan file needed it.
    QByteArray m_digest;
};

#endif // CANVASIMAGE_H
