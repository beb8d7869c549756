/*
 * Switches the image's scale between two remembered states, going through Calibration so that its
 * listeners hear of each change.
 */
#include "plan/calibrationcommand.h"

#include <QCoreApplication>

#include "plan/calibration.h"

CalibrationCommand::CalibrationCommand(Calibration *calibration, double before, ScaleSource beforeSource,
                                       double after)
    : PlanEdit(QCoreApplication::translate("OpertaionFrame", "标定"))
    , m_calibration(calibration)
    , m_before(before)
    , m_beforeSource(beforeSource)
    , m_after(after)
{
}

void CalibrationCommand::undo()
{
    // The file's scale comes back if the user's replaced it.
    if (m_beforeSource != ScaleSource::None)
        m_calibration->set(m_before, m_beforeSource);
    else
        m_calibration->clear();
}

void CalibrationCommand::reapply()
{
    // Without a source argument the scale counts as the user's, whatever source undo() had
    // restored.
    m_calibration->set(m_after);
}
