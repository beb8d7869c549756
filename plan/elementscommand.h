#ifndef ELEMENTSCOMMAND_H
#define ELEMENTSCOMMAND_H

#include "plan/detachedelement.h"
#include "plan/planedit.h"

class IItemQGraphics;
class Plan;

// An element added or deleted. Undo and redo take it out of the plan and put
// it back; while it is out, this command owns it and deletes it when the
// history drops the command.
class ElementsCommand : public PlanEdit
{
public:
    // Just added: `element` is in the plan.
    ElementsCommand(Plan *plan, const QString &text, IItemQGraphics *element);
    // Just added together, as one step: `elements` are in the plan, in the
    // order of the record; undo takes the last out first.
    ElementsCommand(Plan *plan, const QString &text, const QList<IItemQGraphics *> &elements);
    // Just deleted: `held` is already out of the plan; so are `with`, the
    // elements built on it, taken out after it in this order (and put back
    // before it, in the reverse order, so that every row comes back).
    ElementsCommand(Plan *plan, const QString &text, const DetachedElement &held,
                    const QList<DetachedElement> &with = {});
    ~ElementsCommand() override;

    void undo() override;

protected:
    void reapply() override;

private:
    void toggle();

    Plan *const m_plan;
    IItemQGraphics *m_element;
    DetachedElement m_held;
    QList<IItemQGraphics *> m_with;
    QList<DetachedElement> m_withHeld;
    bool m_outside;
};

#endif // ELEMENTSCOMMAND_H
