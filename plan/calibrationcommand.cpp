#include "plan/calibrationcommand.h"

#include <QCoreApplication>

#include "items/calibration.h"

CalibrationCommand::CalibrationCommand(Calibration *calibration, bool wasSet, double before, double after)
    : QUndoCommand(QCoreApplication::translate("OpertaionFrame", "标定"))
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

void CalibrationCommand::redo()
{
    if (m_done) {
        m_done = false;
        return;
    }
    m_calibration->set(m_after);
}
