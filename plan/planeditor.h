#ifndef PLANEDITOR_H
#define PLANEDITOR_H

#include <QRectF>
#include <QString>

#include "canvas/elementstate.h"

class IItemQGraphics;
class ImageHolder;
class Plan;

// The user's edits of a plan, each made one step of its history: the
// commands are made here and act on the plan through its public face.
class PlanEditor
{
public:
    explicit PlanEditor(Plan *plan);

    Plan *plan() const { return m_plan; }

    // A drawn element into the record, as one step named `name`. An edit in
    // place made before and not yet committed becomes a step of its own first.
    void finish(IItemQGraphics *element, const QString &name);
    // Elements drawn together (a guided run's landmarks and what is read off
    // them) into the record as one step, in this order.
    void finishAll(const QList<IItemQGraphics *> &elements, const QString &name);
    // The user's delete: out of the plan as one step, or simply gone if it
    // was never finished.
    void remove(IItemQGraphics *element, const QString &name);
    // "清除": the plan and the image `holder` shows, as one step.
    void clear(ImageHolder *holder);
    // The image's scale, as one step.
    void calibrate(double millimetresPerPixel);
    // Calibration on a measured element `pixels` long, said to be
    // `millimetres`: the reason it is refused (a length of nothing, a scale
    // no radiograph has), else empty and the scale set as one step.
    QString calibrateOn(double pixels, double millimetres);
    // Undo or redo: false when there is nothing to step; `said` is what the
    // status line says either way.
    bool step(bool forward, QString *said);

    // Edits in place, each told by the plan and made one step named `name`
    // (a width while its slider is held waits for commit()).
    void setShown(IItemQGraphics *element, bool shown, const QString &name);
    void rename(IItemQGraphics *element, const QString &text, const QString &name);
    void setLineWidth(IItemQGraphics *element, int width, bool asStep, const QString &name);
    // A ruler's ratios count from its other end.
    bool reverseRuler(IItemQGraphics *element, const QString &name);
    // A line hanging on landmarks is freed of them: it stays where it is and
    // no longer follows them. False for anything that hangs on none.
    bool detach(IItemQGraphics *element, const QString &name);

    // An edit made in place (a drag, a width, showing or hiding ...): the
    // states changed since the last step, as one step. False when nothing
    // changed. Steps with the same `mergeId` on one element merge (-1 never).
    bool commit(const QString &name, int mergeId = -1);
    // A number typed into a box for `element`, keystroke by keystroke: one
    // step until the value is committed (closeTyping()); Esc puts the
    // element back exactly as it was and leaves no step (abandonTyping()).
    void commitTyping(IItemQGraphics *element, const QString &name);
    void closeTyping();
    void abandonTyping(const QString &name);

    // A typed crossing ratio: one circle of the circle-point line moves
    // sideways (the `fixedEnd` one, 0 or 1, stays) so that the line crosses
    // its counting ruler there, within `bounds`; one step when it moved,
    // and the plan tells of the line laid anew. A plan's line is `Locked`:
    // its circles are the hip and the ankle, which a ratio must not move.
    enum RatioMove { Moved, NotAdjustable, Unreachable, OutOfBounds, Locked };
    RatioMove moveToRatio(IItemQGraphics *line, double ratio, int fixedEnd, const QRectF &bounds);

private:
    Plan *const m_plan;
    // Counts the typed values committed; the keystrokes of one merge.
    int m_typing = 0;
    struct Typed
    {
        IItemQGraphics *element = nullptr;
        ElementState before;
        int typing = -1;
    } m_typed;
};

#endif // PLANEDITOR_H
