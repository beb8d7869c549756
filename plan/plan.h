#ifndef PLAN_H
#define PLAN_H

#include <QHash>
#include <QSet>
#include <QLineF>
#include <QList>
#include <QObject>
#include <QVector>

#include "canvas/elementlookup.h"
#include "canvas/elementstate.h"
#include "imaging/scalesource.h"
#include "plan/detachedelement.h"
#include "plan/statechange.h"

class QGraphicsItem;
class QGraphicsScene;
class QUndoStack;
class Calibration;
class CirclePointLine;
class IItemQGraphics;
class LineItem;
class ScaleLineItem;
class SelectCircleItem;

// The plan the user draws on the open image: every element on the canvas,
// the circle-point lines' groups, the vertex circles still being placed, the
// image's scale and the history of edits. The only code that puts elements
// on the canvas, takes them off and puts them back; everything else reads it
// and hears of changes through its signals.
//
// One list holds every item in the order it was put on the canvas (which is
// also the order things lie on each other); the record, the lines and the
// rulers are read off it.
class Plan : public QObject, public ElementLookup
{
    Q_OBJECT
public:
    // What an edit changed, told with the elements it changed (Plan::elementsChanged).
    enum Change {
        Shape = 0x1,     // laid anew: its ends and its length
        Place = 0x2,     // moved: where it crosses the rulers
        Shown = 0x4,     // shown or hidden
        Counting = 0x8,  // a ruler counting from its other end, a plan for the other leg
        Looks = 0x10,    // its name, its width, a number typed into it
        Came = 0x20,     // finished into the record
        Left = 0x40,     // out of the plan
        Whole = 0x80,    // anything at all: a step of the history, a plan read from a file
        Scale = 0x100,   // the image's scale
        Sides = 0x200    // the patient's sides on the image
    };
    Q_DECLARE_FLAGS(Changes, Change)

    explicit Plan(QGraphicsScene *scene, QObject *parent = nullptr);
    ~Plan() override;

    QGraphicsScene *scene() const { return m_scene; }
    Calibration *calibration() const { return m_calibration; }
    QUndoStack *history() const { return m_history; }

    // ---- Reading
    // The finished elements, in the order of the record.
    QList<IItemQGraphics *> elements() const;
    // Every item of the plan on the canvas, lowest first: finished elements
    // with their circles, an element being drawn, circles being placed.
    const QList<IItemQGraphics *> &items() const;
    // The finished elements with the circles of circle-point lines, lowest
    // first: what a picture of the plan shows.
    QList<IItemQGraphics *> finishedItems() const;
    bool holds(const IItemQGraphics *item) const;
    // The visible finished elements among scene items, in their order, a
    // circle of a circle-point line standing for its line (each once).
    QList<IItemQGraphics *> elementsAmong(const QList<QGraphicsItem *> &items) const;
    bool isFinished(const IItemQGraphics *item) const;
    // The element's row in the record; -1 for what is not finished.
    int rowOf(const IItemQGraphics *element) const;
    // Every line and ruler on the canvas, finished or being drawn.
    const QList<LineItem *> &lines() const;
    const QList<ScaleLineItem *> &rulers() const;
    const QList<CirclePointLine *> &groups() const { return m_groups; }
    CirclePointLine *groupOf(const IItemQGraphics *item) const;
    // The circles of a circle-point line (none for anything else), and the
    // line of a joined circle (null for one still being placed).
    QList<SelectCircleItem *> circlesOf(const IItemQGraphics *line) const;
    LineItem *lineOf(const IItemQGraphics *circle) const;
    // The vertex circles put down for a circle-point line not yet made.
    QList<SelectCircleItem *> pendingCircles() const;
    bool isPending(const IItemQGraphics *item) const;
    // The ends a length is measured between: the circles' centres of a
    // circle-point line, else the ends the element was laid between.
    QLineF endsOf(const IItemQGraphics *element) const override;

    // ---- Elements built on others
    IItemQGraphics *finishedElement(quint64 id) const override;
    bool circleCentres(const IItemQGraphics *element, QPointF *first, QPointF *second) const override;
    double millimetresPerPixel() const override;
    // Every element built on others reads its inputs again, each after the
    // elements it is built on; those whose numbers or drawing changed. The
    // readings call it on every change the plan tells of.
    QList<IItemQGraphics *> follow();
    // A plan in the record is built on this element (its landmarks, its
    // plateau): what the plan decides must not be set on the element itself.
    bool isPlannedOn(const IItemQGraphics *element) const;
    // The lasting numbers of every element a finished plan stands on: the
    // same answer for all elements at once, in one pass.
    QSet<quint64> plannedOn() const;
    // The finished elements built on this one, directly or through others
    // (the lines hanging on a landmark and the angles read off them, but
    // not what is only read off a landmark itself, as a leg's analysis), in
    // the order of the record.
    QList<IItemQGraphics *> builtOn(const IItemQGraphics *element) const;
    Leg legAt(const QPointF &scenePoint, Leg asked, QPointF *medial) const override;
    QPointF towardPatientLeft() const override { return m_legFrame.towardLeft; }
    // What the open image's file says of its sides (a default frame for an
    // image that says nothing).
    void setLegFrame(const LegFrame &frame);
    const LegFrame &legFrame() const { return m_legFrame; }

    // ---- Drawing
    // Onto the canvas, above everything of the plan: an element the user
    // begins to draw, or a vertex circle being placed (`pending`). One built
    // on others reads its inputs at once.
    void add(IItemQGraphics *item, bool pending = false);
    // The two circles being placed and `line` (already added) become one
    // circle-point line.
    CirclePointLine *join(LineItem *line);
    // Into the record: the element is finished (the history's step is the
    // editor's). `remember`: its state is the one undo starts from; a plan
    // read from a file remembers all its states once, after the last.
    void markFinished(IItemQGraphics *element, bool remember = true);
    // Off the canvas and deleted: a circle being placed, or an element whose
    // drawing was abandoned. `announce`: the panels hear that a circle went
    // (the delete button's own flow needs no telling).
    void discard(IItemQGraphics *item, bool announce);
    // A vertex circle moved: its circle-point line is laid again between the
    // two centres. The line, or null for a circle of no finished line.
    LineItem *relay(const IItemQGraphics *circle);

    // ---- Telling of changes
    // An edit made on these elements in place (by a tool, a panel, a drag):
    // told to whoever follows the plan, through elementsChanged().
    void tell(const QList<IItemQGraphics *> &elements, Changes what);
    // An element's own drag step (a circle, a ruler's body, an angle's
    // handle): a vertex circle's line is laid again between the centres,
    // and the change is told.
    void reshaped(IItemQGraphics *element);
    // A plan read from a file is drawn: every element built on others reads
    // its inputs (the file's numbers are not trusted) and the states undo
    // starts from are remembered, once for all of them.
    void readDone();

    // ---- For the history
    // Every finished element's state (and its circles') is remembered; an
    // edit made in place is then found as the states changed since, which
    // takeChanges() returns, in the order the items lie, and remembers anew.
    void rememberStates();
    QVector<StateChange> takeChanges();
    ElementState rememberedState(IItemQGraphics *item) const;
    void applyStates(const QVector<StateChange> &changes, bool after);
    // Out of the plan and the canvas, and back exactly where it was (its row
    // and what lies above and below it). `announce`: tell the panels.
    DetachedElement takeOut(IItemQGraphics *element, bool announce);
    // `settle`: the plan is whole again; a plan brought back element by
    // element settles once, after the last.
    void putBack(const DetachedElement &held, bool settle = true);
    static void destroy(const DetachedElement &held);
    // "清除": every element and the scale out of the plan; anything half
    // made is deleted. Brought back by putAllBack().
    struct Cleared
    {
        QList<DetachedElement> elements;
        double millimetresPerPixel = 1.0;
        ScaleSource source = ScaleSource::None;
    };
    Cleared takeAll(bool announce);
    void putAllBack(const Cleared &cleared);

Q_SIGNALS:
    // Every change of the plan ends with this: which elements it changed
    // (in the order of the edit) and what of them. Told once per change.
    void elementsChanged(const QList<IItemQGraphics *> &elements, Plan::Changes what);
    // A finished element left the plan (undo, redo, a clear being redone).
    void elementRemoved(IItemQGraphics *element);
    // ... came back at this row of the record.
    void elementRestored(IItemQGraphics *element, int row);
    // A circle being placed was deleted with its unfinished line.
    void pendingDiscarded(IItemQGraphics *circle);
    // Undo or redo showed or hid it.
    void elementShown(IItemQGraphics *element, bool visible);
    // Undo or redo gave it another name.
    void elementRenamed(IItemQGraphics *element);
    // Undo or redo changed the plan; `focus` becomes the current element
    // (none when null).
    void settled(IItemQGraphics *focus);

private:
    // What an item is to the plan: being drawn, a circle being placed, a
    // finished element, or a circle of a finished circle-point line.
    enum Role { Drawn, Pending, Finished, Joined };
    struct Entry
    {
        IItemQGraphics *item;
        Role role;
    };
    int indexOf(const IItemQGraphics *item) const;
    // The derived lists are read off the entries again when next asked.
    void changed() { m_derived = false; }
    void derive() const;
    // putBack, told the element's row when it is known (-1: counted).
    void restore(const DetachedElement &held, bool settle, int knownRow);
    // The derived lists grown by an item just appended to the entries.
    void deriveAppended(IItemQGraphics *item) const;
    // Puts `item` on the scene below whatever of the plan lies above `index`.
    void stackAt(IItemQGraphics *item, int index);
    // The elements built on others put after those they are built on.
    void orderDependents() const;
    // Undo or redo is over: the readings follow, then the focus is told.
    void finishStep(const QList<IItemQGraphics *> &elements, IItemQGraphics *focus);

    QGraphicsScene *const m_scene;
    Calibration *const m_calibration;
    QUndoStack *const m_history;
    QList<Entry> m_entries;
    QList<CirclePointLine *> m_groups;
    // Every finished element's state (and its circles') as last remembered.
    QHash<IItemQGraphics *, ElementState> m_known;
    mutable bool m_derived = false;
    mutable QList<IItemQGraphics *> m_items;
    mutable QList<LineItem *> m_lines;
    mutable QList<ScaleLineItem *> m_rulers;
    // Where each item is in the list, and the circle-point line each line
    // or circle belongs to: asked for every element on every selection.
    mutable QHash<const IItemQGraphics *, int> m_indexOf;
    mutable QHash<const IItemQGraphics *, CirclePointLine *> m_groupOf;
    mutable QHash<quint64, IItemQGraphics *> m_byId;
    mutable QList<IItemQGraphics *> m_dependents;
    // m_dependents is in dependency order (derived anew on any change of
    // the list, and after a file's inputs were given their numbers).
    mutable bool m_ordered = false;
    LegFrame m_legFrame;
    // The last lasting number given to an item.
    quint64 m_lastId = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Plan::Changes)

#endif // PLAN_H
