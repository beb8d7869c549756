#ifndef LABELPLACER_H
#define LABELPLACER_H

#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QVector>

// Keeps texts off each other: plain geometry, boxes in and offsets out.
// Each box is tried where it would stand, then at the places around that
// one (the eight neighbours at one box's size and a gap, then at twice
// that, ...), nearest first; the first place free of every box already
// placed is taken. Boxes are placed one after the other in the order given,
// so that the same boxes always come out the same and the first ones keep
// their own place.
class LabelPlacer
{
public:
    // How many rings of neighbours are tried before a box is left where it
    // would stand.
    static constexpr int kRings = 8;

    // One offset per box, in the boxes' units; `gap` is the least space
    // kept between two boxes. An empty box is left alone and kept from none.
    static QVector<QPointF> place(const QVector<QRectF> &boxes, qreal gap);
    // The thin line from a text's anchor to the nearest point of its box;
    // null when the anchor is inside the box.
    static QLineF leader(const QPointF &anchor, const QRectF &box);
};

#endif // LABELPLACER_H
