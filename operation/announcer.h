#ifndef ANNOUNCER_H
#define ANNOUNCER_H

#include <QObject>
#include <QSet>

class IItemQGraphics;
class Plan;

// Tells the panels what the plan shows now: the element selected or
// finished, a length, where lines cross the rulers. The operation frame
// hands these on as its own signals. The order is the panels' own: an
// element is shown first, its crossing and its length are read after.
class Announcer : public QObject
{
    Q_OBJECT
public:
    explicit Announcer(const Plan *plan);

    void selected(IItemQGraphics *element) const;
    void completed(IItemQGraphics *element) const;
    // A line's or a ruler's length, in image pixels, as it is now.
    void length(IItemQGraphics *element) const;
    // Where the line crosses now (both crossing signals).
    void crossing(IItemQGraphics *line) const;
    // The same, the elements plans stand on known (Plan::plannedOn).
    void crossing(IItemQGraphics *line, const QSet<quint64> &plannedOn) const;
    // After a ruler changed: every line's crossing may have changed.
    void allCrossings() const;
    // What an element's new place may have changed: a line's own crossing,
    // or every line's when a ruler moved.
    void crossingsOf(IItemQGraphics *element) const;

Q_SIGNALS:
    void elementSelected(IItemQGraphics *element) const;
    void elementCompleted(IItemQGraphics *element) const;
    void lengthChanged(IItemQGraphics *element, double pixels) const;
    void crossesAt(IItemQGraphics *line, double ratio) const;
    // `locked`: why a typed ratio may not move the line (empty: it may).
    void crossingChanged(IItemQGraphics *line, bool crosses, double ratio, bool adjustable,
                         const QString &locked) const;

private:
    const Plan *const m_plan;
};

#endif // ANNOUNCER_H
