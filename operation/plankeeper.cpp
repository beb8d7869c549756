/*
 * Turns the plan on the canvas into a PlanDocument and draws such a document's elements back.
 * capture only reads: the image's identity, the scale, the window, and each element's state with
 * those of its circles. draw handles the elements alone, adding them to what the plan already
 * holds; the document's image, scale and window are left to the caller.
 */
#include "operation/plankeeper.h"

#include <QDir>
#include <QFileInfo>

#include "imaging/openimage.h"
#include "items/lineitem.h"
#include "items/selectcircleitem.h"
#include "operation/toolhost.h"
#include "plan/calibration.h"
#include "plan/elementkinds.h"
#include "plan/plan.h"

PlanKeeper::PlanKeeper(ToolHost *host)
    : m_host(host)
{
}

PlanDocument PlanKeeper::capture(const OpenImage &image, const QByteArray &digest, const QString &planPath) const
{
    const Plan *plan = m_host->plan();
    PlanDocument doc;
    const QString imagePath = QFileInfo(image.path()).absoluteFilePath();
    doc.image.absolutePath = imagePath;
    // Relative to the plan file's folder: a plan in /a/plans with its image in /a/films gives
    // ../films/ and the file name.
    doc.image.relativePath = QFileInfo(planPath).absoluteDir().relativeFilePath(imagePath);
    doc.image.size = image.source().size();
    doc.image.sha256 = digest;
    const Calibration *calibration = plan->calibration();
    doc.scaleSource = calibration->source();
    // Without a calibration 1.0 is stored instead of asking for a ratio that was not set.
    doc.millimetresPerPixel = calibration->isSet() ? calibration->millimetresPerPixel() : 1.0;
    doc.windowSet = !image.window().isIdentity();
    doc.windowLow = image.window().low();
    doc.windowHigh = image.window().high();
    const QList<IItemQGraphics *> elements = plan->elements();
    doc.elements.reserve(elements.size());
    for (const IItemQGraphics *e : elements) {
        PlanDocument::Element element;
        element.kind = e->kindKey();
        element.state = e->state();
        for (const SelectCircleItem *c : plan->circlesOf(e))
            element.circles.append(c->state());
        doc.elements.append(element);
    }
    return doc;
}

QList<IItemQGraphics *> PlanKeeper::draw(const PlanDocument &document)
{
    Plan *plan = m_host->plan();
    QList<IItemQGraphics *> drawn;
    for (const PlanDocument::Element &e : document.elements) {
        IItemQGraphics *element = ElementKinds::create(e.kind);
        // A kind that creates nothing is skipped and the rest still drawn, so the returned list
        // can be shorter than the document's.
        if (!element)
            continue;
        // The circles first, below their line, as when they were placed.
        QList<SelectCircleItem *> circles;
        for (const ElementState &state : e.circles) {
            auto *circle = new SelectCircleItem;
            circle->setZValue(1);
            circle->setElementColor(m_host->normalColour());
            circle->setState(state);
            plan->add(circle, true);
            circles << circle;
        }
        element->setElementColor(m_host->normalColour());
        plan->add(element);
        element->setState(e.state);
        auto *line = dynamic_cast<LineItem *>(element);
        // An element without circles passes untouched. One with circles must be a line that the
        // plan can join to them; otherwise the circles and the element are both taken out again.
        if (!circles.isEmpty() && !(line && plan->join(line))) {
            // A kind with circles is a line; anything else is never drawn.
            for (SelectCircleItem *c : circles)
                plan->discard(c, false);
            plan->discard(element, false);
            continue;
        }
        // Hooked up only once the join has held, so nothing discarded above was ever watched.
        for (SelectCircleItem *c : circles)
            m_host->watch(c);
        m_host->watch(element);
        plan->markFinished(element, false);
        drawn << element;
    }
    // Once, after the loop, when every element drawn has its state and circles.
    plan->rememberStates();
    return drawn;
}
