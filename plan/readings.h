#ifndef READINGS_H
#define READINGS_H

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include "canvas/elementstate.h"
#include "plan/plan.h"
#include "plan/tiplevel.h"

class IItemQGraphics;

// What the plan reads now, kept up to date from the plan's own notices:
// after every change the elements built on others read their inputs again
// (each after what it is built on), and the panels and the status line are
// told once what changed: a derived element's numbers, a length, where the
// lines cross the rulers, a plan's correction moved by a step of history.
class Readings : public QObject
{
    Q_OBJECT
public:
    explicit Readings(Plan *plan, QObject *parent = nullptr);

    // An element just shown or finished: a line's crossing (of a line in
    // the plan) and a measured element's length, as they are now.
    void tellAbout(IItemQGraphics *element) const;
    // Where a circle-point line crosses its counting ruler, the ratio a user
    // sets on it; false for any other element, or a line crossing none.
    static bool settableRatio(const Plan &plan, const IItemQGraphics *line, double *ratio);

Q_SIGNALS:
    // An element built on others reads anew (Plan::follow found it changed).
    void readingChanged(IItemQGraphics *element) const;
    // A line's or a ruler's length, in image pixels, as it is now.
    void lengthChanged(IItemQGraphics *element, double pixels) const;
    // Where a line crosses its counting ruler, when it does.
    void crossesAt(IItemQGraphics *line, double ratio) const;
    // Where a line crosses now; `locked`: why a typed ratio may not move
    // the line (empty: it may).
    void crossingChanged(IItemQGraphics *line, bool crosses, double ratio, bool adjustable,
                         const QString &locked) const;
    void tip(TipLevel level, const QString &text) const;

private:
    void onChanged(const QList<IItemQGraphics *> &elements, Plan::Changes what);
    // Every element built on others up to date; the panels hear of those
    // that changed.
    void bringUpToDate();
    void length(IItemQGraphics *element) const;
    void crossing(IItemQGraphics *line, const QSet<quint64> &plannedOn) const;
    void allCrossings() const;
    // After each step of the history: a plan whose correction an edit of
    // its inputs moved by more than a degree says so in the status line.
    void noteStep();

    Plan *const m_plan;
    // Each plan's correction and its own state after the last step.
    struct PlanReading
    {
        double alpha;
        ElementState own;
    };
    QHash<quint64, PlanReading> m_planReadings;
};

#endif // READINGS_H
