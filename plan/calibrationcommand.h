#ifndef CALIBRATIONCOMMAND_H
#define CALIBRATIONCOMMAND_H

#include "plan/planedit.h"

class Calibration;

// A calibration made: the image's scale before and after.
class CalibrationCommand : public PlanEdit
{
public:
    CalibrationCommand(Calibration *calibration, bool wasSet, double before, double after);

    void undo() override;

protected:
    void reapply() override;

private:
    Calibration *m_calibration;
    bool m_wasSet;
    double m_before;
    double m_after;
};

#endif // CALIBRATIONCOMMAND_H
