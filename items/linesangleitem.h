#ifndef LINESANGLEITEM_H
#define LINESANGLEITEM_H

#include <QObject>

#include "canvas/iitemqgraphics.h"
#include "items/outlinedtext.h"
#include "items/planning.h"

// The angle between two straight elements (auxiliary lines, circle-point
// lines, rulers): an arc and its degrees where they cross, or midway along
// the shortest link between them, between the ways towards the points the
// user clicked on each. It follows both lines; while either is gone
// or hidden it draws nothing and says what it lacks.
class LinesAngleItem : public QObject, public IItemQGraphics
{
    Q_OBJECT
public:
    LinesAngleItem();
    ~LinesAngleItem() override;

    // The two lines by their lasting numbers, and where each was clicked.
    void setInputs(quint64 first, quint64 second, const QPointF &firstPick, const QPointF &secondPick);
    const Planning::LinesAngle &angle() const { return m_angle; }
    // Why there is no angle to show; empty while there is one.
    QString lacking() const { return m_lacking; }

    void setLineWidth(int width) override;
    int lineWidth() const override { return m_width; }
    Features features() const override;
    void watch(QObject *context, const ElementHooks &hooks) override;
    ElementState state() const override;
    void setState(const ElementState &state) override;
    QPointF nameAnchor() const override;
    // The degrees beyond the arc.
    QVector<Label> labels() const override;
    bool dependsOnOthers() const override { return true; }
    bool follow(const ElementLookup &lookup) override;
    QString readingText() const override;
    double shownAngle() const override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

Q_SIGNALS:
    void signal_OnItemSelected(IItemQGraphics *item);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void viewScaleChanged() override
    {
        m_shape = QPainterPath();
        m_ink = QPainterPath();
    }
    void labelOffsetsChanged() override;
    IItemQGraphics *newOfKind() const override;
    void copyOwn(const IItemQGraphics &original) override;

private:
    // The arc's radius and the arms' length on screen.
    static constexpr double kArc = 36.0;
    static constexpr double kArm = 70.0;
    // Where the degrees are drawn: their own place, or where they were
    // moved off the other texts.
    QPointF textAt() const;
    QPointF restingTextAt() const;

    QVector<quint64> m_inputs{ 0, 0 };
    QPointF m_firstPick;
    QPointF m_pick;
    int m_width = 3;
    Planning::LinesAngle m_angle;
    QString m_lacking;
    // Its degrees, as drawn.
    OutlinedText m_text;
    // What takes presses, made again after a change.
    mutable QPainterPath m_shape;
    // The arc as a filled outline, made again after a change.
    mutable QPainterPath m_ink;
};

#endif // LINESANGLEITEM_H
