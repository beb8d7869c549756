#ifndef LEGGUIDEFIGURE_H
#define LEGGUIDEFIGURE_H

#include <QFrame>

#include "canvas/legside.h"

class QLabel;
class QPushButton;
class LegAnalysisTool;

// The guided analysis's small panel over the canvas: a sketch of the leg with
// the points of the step asked now picked out, what to click, and the
// left/right question where the file does not say which leg it is.
class LegGuideFigure : public QFrame
{
    Q_OBJECT
public:
    LegGuideFigure(LegAnalysisTool *tool, QWidget *parent);

    // Read the tool's step again; shown while `shown`.
    void refresh(bool shown);
    // The points of the sketch the step asks for, in the sketch's own
    // coordinates (for the tests: they are drawn in the highlight colour).
    QVector<QPointF> highlighted() const;

    static inline const QColor kHighlight{ 255, 210, 0 };

Q_SIGNALS:
    void legChosen(Leg leg);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LegAnalysisTool *const m_tool;
    QLabel *m_text;
    QPushButton *m_left;
    QPushButton *m_right;
};

#endif // LEGGUIDEFIGURE_H
