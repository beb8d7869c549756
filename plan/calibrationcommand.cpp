#include "plan/calibrationcommand.h"

#include <QCoreApplication>

#include "plan/calibration.h"

CalibrationCommand::CalibrationCommand(Calibration *calibration, bool wasSet, double before, double after)
    : PlanEdit(QCoreApplication::translate("OpertaionFrame", "标定"))
    , m_calibration(calibration)
    , m_wasSet(wasSet)
    , m_before(before)
    , m_after(after)
{
}

void CalibrationCommand::undo()
{
    if (m_wasSet)
        m_calibration->set(m_before);
    else
        m_calibration->clear();
}

void CalibrationCommand::reapply()
{
    m_calibration->set(m_after);
}
