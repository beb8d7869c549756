#ifndef PLANKEEPER_H
#define PLANKEEPER_H

#include <QByteArray>
#include <QList>
#include <QString>

#include "plan/plandocument.h"

class IItemQGraphics;
class OpenImage;
class Plan;
class PlanCanvas;

// The plan on the canvas as a plan file holds it, and back: the elements a
// document names are made as their tools make them, finished, watched and
// in the record's order. The plan's file reads and writes the bytes.
class PlanKeeper
{
public:
    PlanKeeper(Plan *plan, PlanCanvas *canvas);

    // Everything needed to see the same plan again. `digest`: the image's
    // fingerprint; `planPath`: where the file goes (the image is named
    // from its folder too).
    PlanDocument capture(const OpenImage &image, const QByteArray &digest, const QString &planPath) const;
    // Draws the document's elements onto the empty plan, finished and in
    // order; returns them as the record lists them.
    QList<IItemQGraphics *> draw(const PlanDocument &document);

private:
    Plan *const m_plan;
    PlanCanvas *const m_canvas;
};

#endif // PLANKEEPER_H
