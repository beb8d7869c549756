#ifndef LEGANALYSISTOOL_H
#define LEGANALYSISTOOL_H

#include <QList>
#include <QPointF>
#include <QString>
#include <QVector>

#include "canvas/legside.h"
#include "operation/clickmarks.h"
#include "operation/drawingtool.h"
#include "plan/tiplevel.h"

class LandmarkItem;

// The leg's alignment, guided: the landmarks are placed one step at a time
// (the femoral head's rim, the knee centre, the condyles, the plateau's
// edges, the ankle, and the plafond if wanted), each named by the side the
// leg gives, and the analysis is read off them at the end. The whole run is
// one step of the history. Esc goes one step back, Enter skips the plafond.
class LegAnalysisTool : public DrawingTool
{
    Q_OBJECT
public:
    enum Step { FemoralHead, Knee, Condyles, Plateau, Ankle, Plafond, StepCount };

    explicit LegAnalysisTool(ToolHost *host);
    ~LegAnalysisTool() override;

    void press(QPointF pos) override;
    void cancel() override;
    void forget(IItemQGraphics *item) override;
    bool isHalfMade() const override;
    bool back() override;
    bool skip() override;

    // Where the run stands: the step asked now, the points clicked for it,
    // and whether the leg must be said first.
    Step step() const { return m_step; }
    int clicks() const { return m_clicks.size(); }
    bool asksLeg() const { return m_asksLeg; }
    // What the status line and the guide say now.
    QString stepText() const;
    // The clicks a step takes.
    static int clicksOf(Step step);
    // The user's answer where the file does not say which leg.
    void chooseLeg(Leg leg);

Q_SIGNALS:
    // The step, its clicks or the question changed: the guide is drawn anew.
    void guideChanged();

private:
    // The side of the leg at the knee: the file's, else the user's answer
    // (in this run, or given an earlier element of the image).
    Leg legAtKnee(QPointF *medial) const;
    Leg askedBefore() const;
    // A landmark of this name at a scene point, on the canvas but not yet
    // in the record.
    LandmarkItem *place(const QPointF &at, const QString &name);
    // The step's clicks made into its landmarks; false when they cannot be
    // (the tip says why and the step is asked again).
    bool completeStep();
    // The two points in the order medial, lateral; false when they do not
    // lie on either side of each other.
    bool bySide(const QPointF &a, const QPointF &b, QPointF *medial, QPointF *lateral) const;
    void finishRun();
    // What a step put on the canvas taken off it again.
    void discardStep(Step step);
    void dropClicks();
    void say(TipLevel level, const QString &text);

    Step m_step = FemoralHead;
    QVector<QPointF> m_clicks;
    ClickMarks m_marks;
    // What each finished step put on the canvas, in order.
    QList<IItemQGraphics *> m_placed[StepCount];
    bool m_asksLeg = false;
    Leg m_asked = Leg::Unknown;
};

#endif // LEGANALYSISTOOL_H
