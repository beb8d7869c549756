#ifndef CALIBRATIONCOMMAND_H
#define CALIBRATIONCOMMAND_H

#include "imaging/scalesource.h"
#include "plan/planedit.h"

class Calibration;

// A calibration made: the image's scale before and after.
class CalibrationCommand : public PlanEdit
{
public:
    // The scale before (none when `before` is 0) and after.
    CalibrationCommand(Calibration *calibration, double before, ScaleSource beforeSource, double after);

    void undo() override;

protected:
    void reapply() override;

private:
    Calibration *m_calibration;
    double m_before;
    ScaleSource m_beforeSource;
    double m_after;
};

#endif // CALIBRATIONCOMMAND_H
