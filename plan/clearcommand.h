#ifndef CLEARCOMMAND_H
#define CLEARCOMMAND_H

#include "imaging/heldimage.h"
#include "plan/plan.h"
#include "plan/planedit.h"

class ImageHolder;

// "清除": the image and every finished element leave the canvas, the scale
// goes with the image. Undo brings them all back as they were; while they
// are out, this command owns them.
class ClearCommand : public PlanEdit
{
public:
    ClearCommand(Plan *plan, ImageHolder *holder, const Plan::Cleared &cleared, const HeldImage &image);
    ~ClearCommand() override;

    void undo() override;

protected:
    void reapply() override;

private:
    Plan *const m_plan;
    ImageHolder *const m_holder;
    Plan::Cleared m_cleared;
    HeldImage m_image;
    bool m_outside = true;
};

#endif // CLEARCOMMAND_H
