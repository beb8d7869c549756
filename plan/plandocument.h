#ifndef PLANDOCUMENT_H
#define PLANDOCUMENT_H

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QVector>

#include "canvas/elementstate.h"
#include "imaging/scalesource.h"

// A plan as a file holds it: which image it was drawn on, the scale, the
// display window and every finished element in the order of the record.
// Plain data, read and written by PlanFile; the operation frame makes it
// from the plan on the canvas and the canvas from it.
struct PlanDocument
{
    struct Image
    {
        // From the plan file's folder, and where it was when saved.
        QString relativePath;
        QString absolutePath;
        QSize size;
        // SHA-256 of the decoded pixels as shown upright, in hex.
        QByteArray sha256;
    };
    struct Element
    {
        QString kind;
        ElementState state;
        // A circle-point line's two vertex circles, first and second.
        QVector<ElementState> circles;
    };

    Image image;
    double millimetresPerPixel = 1.0;
    ScaleSource scaleSource = ScaleSource::None;
    // The display window; none for the identity (an 8-bit image as it is).
    bool windowSet = false;
    double windowLow = 0.0;
    double windowHigh = 255.0;
    QVector<Element> elements;
};

#endif // PLANDOCUMENT_H
