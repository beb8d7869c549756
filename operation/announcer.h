#ifndef ANNOUNCER_H
#define ANNOUNCER_H

class IItemQGraphics;
class OpertaionFrame;
class Plan;

// Tells the panels, through the operation frame's signals, what the plan
// shows now: the element selected or finished, a length, where lines cross
// the rulers. The order is the panels' own: an element is shown first, its
// crossing and its length are read after.
class Announcer
{
public:
    Announcer(OpertaionFrame *frame, const Plan *plan);

    void selected(IItemQGraphics *element) const;
    void completed(IItemQGraphics *element) const;
    // A line's or a ruler's length, in image pixels, as it is now.
    void length(IItemQGraphics *element) const;
    // Where the line crosses now (both crossing signals).
    void crossing(IItemQGraphics *line) const;
    // After a ruler changed: every line's crossing may have changed.
    void allCrossings() const;
    // What an element's new place may have changed: a line's own crossing,
    // or every line's when a ruler moved.
    void crossingsOf(IItemQGraphics *element) const;

private:
    OpertaionFrame *const q;
    const Plan *const m_plan;
};

#endif // ANNOUNCER_H
