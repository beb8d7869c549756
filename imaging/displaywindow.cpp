#include "imaging/displaywindow.h"

#include <QVector>
#include <cmath>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

#include "imaging/valuelimits.h"

namespace {
// Share of the pixels left out at each end of the default window: a few hot
// or dead pixels and the film's border must not flatten the bone's contrast.
constexpr double kTail = 0.005;

// Runs `rows` in as many bands as the machine has cores when there are
// enough pixels to be worth a thread (a radiograph's first window and each
// step of a brightness drag over it), else in this thread.
void inBands(int rows, qint64 pixels, const std::function<void(int, int)> &band)
{
    const int cores = qBound(1, int(std::thread::hardware_concurrency()), 8);
    const int bands = pixels >= (qint64(1) << 21) ? qMin(cores, rows) : 1;
    if (bands <= 1) {
        band(0, rows);
        return;
    }
    std::vector<std::thread> others;
    others.reserve(std::size_t(bands - 1));
    for (int i = 1; i < bands; ++i) {
        const int from = int(qint64(rows) * i / bands), to = int(qint64(rows) * (i + 1) / bands);
        try {
            others.emplace_back(band, from, to);
        } catch (const std::system_error &) {
            band(from, to); // no thread to be had: this one does it
        }
    }
    band(0, rows / bands);
    for (std::thread &t : others)
        t.join();
}

// The shown value of every stored one, 0 to `top`.
QVector<uchar> table(double low, double high, int top)
{
    QVector<uchar> t(top + 1);
    const double span = high - low;
    for (int v = 0; v <= top; ++v) {
        // A window of one value shows a flat grey, not a division by zero.
        const double f = span > 0 ? (v - low) / span : 0.5;
        t[v] = uchar(qBound(0.0, std::round(f * 255.0), 255.0));
    }
    return t;
}
} // namespace

DisplayWindow::DisplayWindow(double low, double high)
    : m_low(low)
    , m_high(high)
    , m_identity(false)
{
}

DisplayWindow DisplayWindow::defaultFor(const QImage &source)
{
    if (source.format() != QImage::Format_Grayscale16 || source.isNull())
        return DisplayWindow();
    QVector<qint64> histogram(65536, 0);
    for (int y = 0; y < source.height(); ++y) {
        const auto *line = reinterpret_cast<const quint16 *>(source.constScanLine(y));
        for (int x = 0; x < source.width(); ++x)
            ++histogram[line[x]];
    }
    const qint64 total = qint64(source.width()) * source.height();
    const qint64 lowCount = qint64(std::floor(total * kTail));
    const qint64 highCount = qint64(std::ceil(total * (1.0 - kTail)));
    qint64 seen = 0;
    int low = -1, high = 0;
    for (int v = 0; v < 65536; ++v) {
        if (histogram.at(v) == 0)
            continue;
        seen += histogram.at(v);
        if (low < 0 && seen > lowCount)
            low = v;
        if (seen >= highCount) {
            high = v;
            break;
        }
    }
    // An image of one value still gets a window of some width, centred on
    // it (shown mid grey): one of none is no window a plan can keep.
    if (high <= qMax(low, 0))
        return DisplayWindow(high - 0.5, high + 0.5);
    return DisplayWindow(qMax(low, 0), high);
}

DisplayWindow DisplayWindow::moved(double centreBy, double widthBy) const
{
    // Held within the plan's limits however far the drag goes, so that the
    // window shown is one a plan can keep.
    const double w = qBound(1.0, width() + widthBy, ValueLimits::kMaxWindow);
    const double c = qBound(-ValueLimits::kMaxWindow / 2, centre() + centreBy, ValueLimits::kMaxWindow / 2);
    return DisplayWindow(c - w / 2, c + w / 2);
}

bool DisplayWindow::operator==(const DisplayWindow &other) const
{
    return m_identity == other.m_identity && m_low == other.m_low && m_high == other.m_high;
}

QImage DisplayWindow::apply(const QImage &source) const
{
    if (m_identity || source.isNull())
        return source;
    // Width and table read once: these loops run over every pixel on each
    // step of a brightness drag.
    const int w = source.width();
    if (source.format() == QImage::Format_Grayscale16) {
        const QVector<uchar> table16 = table(m_low, m_high, 65535);
        const uchar *t = table16.constData();
        QImage shown(source.size(), QImage::Format_Grayscale8);
        // Rows read and written through the images' bits, so that the bands
        // below touch neither image's shared data.
        const uchar *inBits = source.constBits();
        uchar *outBits = shown.bits();
        const qsizetype inStride = source.bytesPerLine(), outStride = shown.bytesPerLine();
        inBands(source.height(), qint64(w) * source.height(), [=](int from, int to) {
            for (int y = from; y < to; ++y) {
                const auto *in = reinterpret_cast<const quint16 *>(inBits + y * inStride);
                uchar *out = outBits + y * outStride;
                for (int x = 0; x < w; ++x)
                    out[x] = t[in[x]];
            }
        });
        return shown;
    }
    const QVector<uchar> table8 = table(m_low, m_high, 255);
    const uchar *t = table8.constData();
    if (source.format() == QImage::Format_Grayscale8) {
        QImage shown(source.size(), QImage::Format_Grayscale8);
        for (int y = 0; y < source.height(); ++y) {
            const uchar *in = source.constScanLine(y);
            uchar *out = shown.scanLine(y);
            for (int x = 0; x < w; ++x)
                out[x] = t[in[x]];
        }
        return shown;
    }
    // Colour: each channel through the same window.
    const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    QImage shown(rgb.size(), QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(shown.scanLine(y));
        for (int x = 0; x < w; ++x)
            out[x] = qRgb(t[qRed(in[x])], t[qGreen(in[x])], t[qBlue(in[x])]);
    }
    return shown;
}
