#ifndef LOSSLESSJPEGWRITER_H
#define LOSSLESSJPEGWRITER_H

#include <QByteArray>
#include <QVector>

// A lossless JPEG stream written from samples, with the choices no encoder
// on this machine offers (any of the seven predictors, a point transform,
// restart intervals, a Huffman table a component), so that the program's
// decoder can be held against GDCM's on streams of every kind.
class LosslessJpegWriter
{
public:
    int columns = 0;
    int rows = 0;
    int components = 1;
    int precision = 16;
    int predictor = 1;
    int pointTransform = 0;
    // Rows of pixels between restart markers; 0 for none.
    int restartRows = 0;
    // Fill bytes (FF) before each restart marker, as the standard allows.
    bool fillBeforeMarkers = false;

    // `samples`: rows × columns × components, interleaved, each within
    // `precision` bits.
    QByteArray write(const QVector<quint16> &samples) const;
};

#endif // LOSSLESSJPEGWRITER_H
