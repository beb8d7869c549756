#include "report/planimage.h"

#include <QGraphicsScene>
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "canvas/iitemqgraphics.h"
#include "canvas/labellayout.h"
#include "items/correctionsimulation.h"
#include "items/osteotomyitem.h"

namespace {
// Rows [from, to) shared out over the machine's cores.
void inThreads(int from, int to, const std::function<void(int, int)> &rows)
{
    const int cores = qBound(1, int(std::thread::hardware_concurrency()), 8);
    const int parts = qMin(cores, to - from);
    std::vector<std::thread> others;
    others.reserve(std::size_t(qMax(0, parts - 1)));
    for (int i = 1; i < parts; ++i) {
        const int a = from + int(qint64(to - from) * i / parts), b = from + int(qint64(to - from) * (i + 1) / parts);
        try {
            others.emplace_back(rows, a, b);
        } catch (const std::system_error &) {
            rows(a, b); // no thread to be had: this one does it
        }
    }
    rows(from, from + (to - from) / qMax(1, parts));
    for (std::thread &t : others)
        t.join();
}

// The pixels of a copy's picture, freed when the last holder lets it go.
struct Pixels
{
    void *bits;
    size_t bytes;
};

// A picture this large is given back to the system apart from the thread
// that drops it.
constexpr size_t kFreedApartBytes = size_t(16) << 20;

// Gives the pages back a piece at a time, then frees them: released at once,
// they hold the process's memory map for as long as that takes, and the next
// copy's picture waits for it.
void freeInPieces(const Pixels &pixels)
{
#ifdef Q_OS_UNIX
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    constexpr std::uintptr_t kPiece = std::uintptr_t(2) << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(pixels.bits);
    // Whole pages inside the block only: the allocator keeps its own
    // bookkeeping just before it.
    const std::uintptr_t to = (start + pixels.bytes) / page * page;
    for (std::uintptr_t from = (start + page - 1) / page * page; from < to; from += kPiece)
        madvise(reinterpret_cast<void *>(from), size_t(std::min(kPiece, to - from)), MADV_DONTNEED);
#endif
    std::free(pixels.bits);
}

// Frees large pictures' pixels one after another on a thread of its own,
// started at the first; joined as the program ends, so that no thread of it
// outlives the program.
struct Releaser
{
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Pixels> queue;
    bool stopping = false;
    std::thread worker;

    ~Releaser()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_one();
        if (worker.joinable())
            worker.join();
    }

    void run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            if (queue.empty())
                return;
            const Pixels next = queue.back();
            queue.pop_back();
            lock.unlock();
            freeInPieces(next);
            lock.lock();
        }
    }

    // Handing 64 MB of pages back took 6 to 13 ms on the thread that let go
    // of the picture last: the window's, as the clipboard took the next copy.
    void release(const Pixels &pixels)
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (!stopping && !worker.joinable()) {
            try {
                worker = std::thread([this] { run(); });
            } catch (const std::system_error &) {
                // No thread to be had: freed here.
            }
        }
        if (stopping || !worker.joinable()) {
            lock.unlock();
            freeInPieces(pixels);
            return;
        }
        queue.push_back(pixels);
        lock.unlock();
        wake.notify_one();
    }
};

Releaser &releaser()
{
    static Releaser r;
    return r;
}

void releasePicture(void *info)
{
    const Pixels pixels = *static_cast<Pixels *>(info);
    delete static_cast<Pixels *>(info);
    releaser().release(pixels);
}

// An RGB32 picture of `size`, its pixels not yet set; a large one is freed
// apart from the thread that drops it.
QImage newPicture(const QSize &size)
{
    const qsizetype rowBytes = qsizetype(size.width()) * 4;
    const size_t bytes = size_t(rowBytes) * size_t(size.height());
    if (bytes < kFreedApartBytes)
        return QImage(size, QImage::Format_RGB32);
    auto *pixels = new Pixels{ std::malloc(bytes), bytes };
    if (!pixels->bits) {
        delete pixels;
        return QImage();
    }
    QImage picture(static_cast<uchar *>(pixels->bits), size.width(), size.height(), rowBytes,
                   QImage::Format_RGB32, releasePicture, pixels);
    if (picture.isNull()) {
        std::free(pixels->bits);
        delete pixels;
    }
    return picture;
}
} // namespace

void PlanImage::addCopies(QGraphicsScene *scene, const QList<IItemQGraphics *> &elements, const QColor &normal,
                          double viewScale, const QImage &shown, const QRectF &sceneRect)
{
    QList<IItemQGraphics *> copies;
    for (IItemQGraphics *e : elements) {
        if (!e || !e->isVisible())
            continue;
        // A copy that draws the same in the normal colour, as a view of
        // this scale would draw it.
        if (IItemQGraphics *copy = e->clone()) {
            copy->setElementColor(normal);
            copy->setViewScale(viewScale);
            scene->addItem(copy);
            copies << copy;
        }
    }
    // Its texts kept off each other for the picture's own scale.
    LabelLayout::arrange(copies);
    // The corrected leg as the canvas simulates it, below every copy.
    for (IItemQGraphics *copy : qAsConst(copies)) {
        const auto *plan = dynamic_cast<const OsteotomyItem *>(copy);
        if (!plan || !plan->simulated() || !plan->reads())
            continue;
        auto *simulation = new CorrectionSimulation;
        simulation->setZValue(-1);
        simulation->setPicture(shown, sceneRect);
        simulation->setStrokeScale(viewScale);
        simulation->setPlan(plan->reads(), plan->hinge(), plan->cutStart(), plan->result());
        scene->addItem(simulation);
        simulation->readScene();
    }
}

void PlanImage::drawElements(QImage *picture, const QImage &shown, const QRectF &source, const QRectF &sceneRect,
                             const QList<IItemQGraphics *> &elements, const QColor &normal,
                             QPainter::RenderHints hints, double viewScale)
{
    // A scene of its own, without a view: its items draw at scale 1.
    QGraphicsScene scene(sceneRect);
    addCopies(&scene, elements, normal, viewScale, shown, sceneRect);
    QPainter painter(picture);
    painter.setRenderHints(hints);
    scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(picture->size())), source, Qt::IgnoreAspectRatio);
    painter.end();
}

QImage PlanImage::render(const QImage &shown, const QRectF &sceneRect, const QList<IItemQGraphics *> &elements,
                         const QColor &normal, QPainter::RenderHints hints, double viewScale)
{
    const QSize size = shown.size();
    if (size.isEmpty() || qint64(size.width()) * size.height() > kMaxPixels)
        return QImage();
    // Converted in one pass (a painter would blend a grey picture pixel by
    // pixel, several times slower); a colour picture is only copied.
    QImage plan = shown.convertToFormat(QImage::Format_RGB32);
    if (plan.isNull())
        return QImage();
    if (plan.constBits() == shown.constBits())
        plan.detach();
    drawElements(&plan, shown, sceneRect, sceneRect, elements, normal, hints, viewScale);
    return plan;
}

QImage PlanImage::renderInBands(const QImage &shown, const QRectF &sceneRect,
                                const QList<IItemQGraphics *> &elements, const QColor &normal,
                                QPainter::RenderHints hints, const std::function<bool(int, int)> &between)
{
    const QSize size = shown.size();
    if (size.isEmpty() || qint64(size.width()) * size.height() > kMaxPixels)
        return QImage();
    QImage plan = newPicture(size);
    if (plan.isNull())
        return QImage();
    const int w = size.width();
    const qsizetype rowBytes = qsizetype(w) * 4;
    uchar *bits = plan.bits();
    const qsizetype stride = plan.bytesPerLine();
    const int bandRows = qMax(kMinBandRows, int(kBandPixels / w));
    // The elements copied before any band: whatever happens between bands,
    // the picture shows the plan as it was asked for.
    QGraphicsScene scene(sceneRect);
    addCopies(&scene, elements, normal, 1.0, shown, sceneRect);
    QRgb greys[256];
    for (int v = 0; v < 256; ++v)
        greys[v] = qRgb(v, v, v);
    for (int top = 0; top < size.height(); top += bandRows) {
        const int rows = qMin(bandRows, size.height() - top);
        if (shown.format() == QImage::Format_Grayscale8) {
            // The radiograph's case, straight into the picture on every
            // core (as one conversion of the whole would run).
            inThreads(top, top + rows, [&](int from, int to) {
                for (int y = from; y < to; ++y) {
                    const uchar *in = shown.constScanLine(y);
                    auto *out = reinterpret_cast<QRgb *>(bits + y * stride);
                    for (int x = 0; x < w; ++x)
                        out[x] = greys[in[x]];
                }
            });
        } else if (shown.format() == QImage::Format_RGB32) {
            for (int y = top; y < top + rows; ++y)
                std::memcpy(bits + y * stride, shown.constScanLine(y), size_t(rowBytes));
        } else {
            // Any other format converted as the whole picture's would be,
            // read in place from the shown image.
            QImage in(shown.constScanLine(top), w, rows, shown.bytesPerLine(), shown.format());
            if (shown.format() == QImage::Format_Indexed8 || shown.format() == QImage::Format_Mono
                || shown.format() == QImage::Format_MonoLSB)
                in.setColorTable(shown.colorTable());
            const QImage rgb = in.convertToFormat(QImage::Format_RGB32);
            if (rgb.isNull())
                return QImage();
            for (int y = 0; y < rows; ++y)
                std::memcpy(bits + (top + y) * stride, rgb.constScanLine(y), size_t(rowBytes));
        }
        if (between && !between(top + rows, size.height()))
            return QImage();
    }
    // The elements in one pass over the whole: drawn clipped to a band, an
    // antialiased stroke comes out a shade apart from the same stroke whole.
    QPainter painter(&plan);
    painter.setRenderHints(hints);
    scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), sceneRect, Qt::IgnoreAspectRatio);
    painter.end();
    return plan;
}

QImage PlanImage::renderRegion(const QImage &shown, const QRectF &sceneRect, const QRectF &region, const QSize &size,
                               const QList<IItemQGraphics *> &elements, const QColor &normal,
                               QPainter::RenderHints hints, double viewScale)
{
    if (shown.isNull() || sceneRect.isEmpty() || size.isEmpty()
        || qint64(size.width()) * size.height() > kMaxPixels)
        return QImage();
    // The region in image pixels, whole pixels, within the image.
    const double kx = shown.width() / sceneRect.width();
    const double ky = shown.height() / sceneRect.height();
    const QRectF inPixels((region.left() - sceneRect.left()) * kx, (region.top() - sceneRect.top()) * ky,
                          region.width() * kx, region.height() * ky);
    const QRect pixels = inPixels.toAlignedRect().intersected(shown.rect());
    if (pixels.isEmpty())
        return QImage();
    QImage part = shown.copy(pixels)
                      .convertToFormat(QImage::Format_RGB32)
                      .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (part.isNull())
        return QImage();
    const QRectF source(sceneRect.left() + pixels.left() / kx, sceneRect.top() + pixels.top() / ky,
                        pixels.width() / kx, pixels.height() / ky);
    drawElements(&part, shown, source, sceneRect, elements, normal, hints, viewScale);
    return part;
}
