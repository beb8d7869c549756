/*
 * Records the plan on the canvas as a PlanDocument and draws a plan from one. In a document,
 * inputs are named by row, while on the canvas they are element ids; capture() turns ids into
 * rows, and draw() turns rows into the ids of the elements it has just made. Each needs the full
 * list before it can translate, since an input may stand later in the list than the element that
 * uses it.
 */
#include "plan/plankeeper.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "imaging/openimage.h"
#include "items/lineitem.h"
#include "items/selectcircleitem.h"
#include "plan/calibration.h"
#include "plan/elementkinds.h"
#include "plan/plan.h"
#include "plan/plancanvas.h"

PlanKeeper::PlanKeeper(Plan *plan, PlanCanvas *canvas)
    : m_plan(plan)
    , m_canvas(canvas)
{
}

PlanDocument PlanKeeper::capture(const OpenImage &image, const QByteArray &digest, const QString &planPath) const
{
    const Plan *plan = m_plan;
    PlanDocument doc;
    const QString imagePath = QFileInfo(image.path()).absoluteFilePath();
    doc.image.absolutePath = imagePath;
    // Kept beside the absolute path, so a plan and its image moved together can still be matched.
    doc.image.relativePath = QFileInfo(planPath).absoluteDir().relativeFilePath(imagePath);
    doc.image.size = image.source().size();
    doc.image.sha256 = digest;
    const Calibration *calibration = plan->calibration();
    doc.scaleSource = calibration->source();
    doc.millimetresPerPixel = calibration->isSet() ? calibration->millimetresPerPixel() : 1.0;
    doc.windowSet = !image.window().isIdentity();
    doc.windowLow = image.window().low();
    doc.windowHigh = image.window().high();
    const QList<IItemQGraphics *> elements = plan->elements();
    // Inputs are named by their row in the file (from 1), 0 for one gone.
    QHash<quint64, quint64> rows;
    // With ids 7, 12 and 9 the rows are 1, 2 and 3, so an input of 12 is written as 2.
    for (int i = 0; i < elements.size(); ++i)
        rows.insert(elements.at(i)->elementId(), quint64(i + 1));
    doc.elements.reserve(elements.size());
    for (const IItemQGraphics *e : elements) {
        PlanDocument::Element element;
        element.kind = ElementKinds::key(e);
        element.state = e->state();
        for (quint64 &input : element.state.inputs)
            input = rows.value(input, 0);
        for (const SelectCircleItem *c : plan->circlesOf(e))
            element.circles.append(c->state());
        doc.elements.append(element);
    }
    return doc;
}

QList<IItemQGraphics *> PlanKeeper::draw(const PlanDocument &document)
{
    Plan *plan = m_plan;
    QList<IItemQGraphics *> drawn;
    // Every row's element, to give inputs their lasting numbers once all are drawn.
    QVector<IItemQGraphics *> byRow(document.elements.size(), nullptr);
    for (int row = 0; row < document.elements.size(); ++row) {
        const PlanDocument::Element &e = document.elements.at(row);
        IItemQGraphics *element = ElementKinds::create(e.kind);
        if (!element)
            continue;
        // The circles first, below their line, as when they were placed.
        QList<SelectCircleItem *> circles;
        for (const ElementState &state : e.circles) {
            auto *circle = new SelectCircleItem;
            circle->setZValue(1);
            circle->setElementColor(m_canvas->normalColour());
            circle->setState(state);
            plan->add(circle, true);
            circles << circle;
        }
        element->setElementColor(m_canvas->normalColour());
        plan->add(element);
        // The inputs set here are still file rows; the second pass below replaces them with ids.
        element->setState(e.state);
        LineItem *line = LineItem::from(element);
        if (!circles.isEmpty() && !(line && plan->join(line))) {
            // A kind with circles is a line; anything else is never drawn.
            for (SelectCircleItem *c : circles)
                plan->discard(c, false);
            plan->discard(element, false);
            continue;
        }
        for (SelectCircleItem *c : circles)
            m_canvas->watch(c);
        m_canvas->watch(element);
        plan->markFinished(element, false);
        // Indexed by file row, not by place in `drawn`: if row 2 is skipped, row 3 stays at index
        // 2 here, and inputs naming row 2 find null.
        byRow[row] = element;
        drawn << element;
    }
    for (int row = 0; row < document.elements.size(); ++row) {
        IItemQGraphics *element = byRow.at(row);
        const QVector<quint64> &inputs = document.elements.at(row).state.inputs;
        if (!element || inputs.isEmpty())
            continue;
        // Starts from the element's present state, not the document's, so only the inputs change.
        ElementState state = element->state();
        state.inputs.clear();
        for (quint64 input : inputs) {
            // The range is checked before the cast to int, so a huge row cannot wrap into a valid
            // index. Of three rows, input 3 reads index 2, while 0, 4 or a skipped row gives 0;
            // the inputs keep their number and order.
            const IItemQGraphics *source = input > 0 && input <= quint64(byRow.size()) ? byRow.at(int(input - 1)) : nullptr;
            state.inputs << (source ? source->elementId() : 0);
        }
        element->setState(state);
    }
    plan->readDone();
    return drawn;
}
