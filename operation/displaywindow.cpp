#include "operation/displaywindow.h"

#include <QVector>
#include <cmath>

namespace {
// Share of the pixels left out at each end of the default window: a few hot
// or dead pixels and the film's border must not flatten the bone's contrast.
constexpr double kTail = 0.005;
} // namespace

DisplayWindow DisplayWindow::defaultFor(const QImage &source)
{
    DisplayWindow window;
    if (source.format() != QImage::Format_Grayscale16 || source.isNull())
        return window;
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
    window.m_identity = false;
    window.m_low = qMax(low, 0);
    window.m_high = high;
    return window;
}

QImage DisplayWindow::apply(const QImage &source) const
{
    if (m_identity || source.format() != QImage::Format_Grayscale16)
        return source;
    // One table for all 65536 values, then one look-up a pixel.
    QVector<uchar> table(65536);
    const double span = m_high - m_low;
    for (int v = 0; v < 65536; ++v) {
        // A window of one value shows a flat grey, not a division by zero.
        const double t = span > 0 ? (v - m_low) / span : 0.5;
        table[v] = uchar(qBound(0.0, std::round(t * 255.0), 255.0));
    }
    QImage shown(source.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const quint16 *>(source.constScanLine(y));
        uchar *out = shown.scanLine(y);
        for (int x = 0; x < source.width(); ++x)
            out[x] = table.at(in[x]);
    }
    return shown;
}
