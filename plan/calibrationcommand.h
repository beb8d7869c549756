#ifndef CALIBRATIONCOMMAND_H
#define CALIBRATIONCOMMAND_H

#include <QUndoCommand>

class Calibration;

// A calibration made: the image's scale before and after.
class CalibrationCommand : public QUndoCommand
{
public:
    CalibrationCommand(Calibration *calibration, bool wasSet, double before, double after);

    void undo() override;
    void redo() override;

private:
    Calibration *m_calibration;
    bool m_wasSet;
    double m_before;
    double m_after;
    bool m_done = true;
};

#endif // CALIBRATIONCOMMAND_H
