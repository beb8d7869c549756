#ifndef OSTEOTOMYITEM_H
#define OSTEOTOMYITEM_H

#include <QObject>
#include <QPointer>
#include <tuple>

#include "canvas/iitemqgraphics.h"
#include "canvas/legside.h"
#include "items/alignment.h"
#include "items/leganalysisitem.h"
#include "items/outlinedtext.h"
#include "items/planning.h"

class CorrectionSimulation;

// An opening (or closing) wedge osteotomy planned about a hinge: built on
// the weight-bearing line (a circle-point line from the hip centre to the
// ankle centre) and the plateau ruler (0 % at the medial edge), with the
// hinge and the cut's start that the user clicked and can drag. Or built on
// a leg's analysis, which gives all of that and the side, and then also
// predicts what the correction makes of the leg. Draws the
// cut, the planned line through the target, the planned ankle centre, the
// wedge, and the correction angle and opening beside the hinge; when the
// plan cannot be made it draws only what the user placed and says why.
class OsteotomyItem : public QObject, public IItemQGraphics
{
    Q_OBJECT
public:
    OsteotomyItem();
    ~OsteotomyItem() override;
    // The element as an osteotomy plan; null for any other kind.
    static const OsteotomyItem *from(const IItemQGraphics *element);

    // The weight-bearing line and the ruler by their lasting numbers.
    void setInputs(quint64 weightBearingLine, quint64 ruler);
    // Built on a leg's analysis instead, by its lasting number: its hip and
    // ankle centres, its plateau's edges and its side.
    void setAnalysis(quint64 analysis);
    bool onAnalysis() const { return m_inputs.size() == 1; }
    quint64 analysis() const { return onAnalysis() ? m_inputs.value(0) : 0; }
    void setHinge(const QPointF &hinge);
    void setCutStart(const QPointF &start);
    QPointF hinge() const { return m_hinge; }
    QPointF cutStart() const { return m_cutStart; }
    // 0..1 along the ruler from its 0 % end.
    void setTarget(double target) override;
    double target() const override { return m_target; }
    // The leg the user said this is, for an image whose file does not say.
    void setLeg(Leg leg) override;
    Leg askedLeg() const override { return m_leg; }
    // The leg the plan is made for, and whether the file said so (else the
    // user did); Unknown while neither has.
    Leg leg() const { return m_reading.legShown; }
    bool legFromFile() const override { return m_reading.legFromFile; }
    // The plan waits for the user to say which leg it is.
    bool needsLeg() const { return m_reading.needsLeg; }
    // The plateau ruler counts from its lateral end: one "反向" away.
    bool plateauReversed() const override { return m_reading.zeroLateral; }
    quint64 plateauRuler() const { return m_inputs.value(1); }
    // The hinge's distance from the plateau's line, in pixels.
    double hingeDepth() const { return m_reading.hingeDepth; }
    // "左" / "右", empty while unknown.
    QString sideText() const;
    // Where the patient's right and left are on the image, as the answer
    // about the leg takes them.
    QString sidesHint() const override;
    // Whether the plan's turn closes the cut rather than opening it: read
    // from the hinge, the cut and the correction, never chosen.
    bool isClosing() const { return ok() && m_reading.result.closing; }
    const Planning::OsteotomyResult &result() const { return m_reading.result; }
    QPointF hip() const { return m_reading.result.hip; }
    // "外翻矫正" / "内翻矫正" (empty for none), and the warning that the plan
    // adds to the deviation the leg has (empty when it does not).
    QString directionText() const;
    QString warningText() const override;
    double gapShown() const;
    // On an analysis: what the correction leaves of the leg (MPTA + α, the
    // new mHKA, MAD and WBL, the JLCA unchanged, the correction reduced for
    // a lax joint). `predicts()` while these can be read.
    bool predicts() const { return ok() && m_reading.predicted.correction.ok(); }
    const Alignment::Correction &prediction() const { return m_reading.predicted.correction; }
    // The predicted values in the analysis's words, each with its norm:
    // label, text and norm state; empty unless `predicts()`.
    QVector<LegAnalysisItem::Line> predictedLines() const;
    // What the canvas writes beside the hinge, line by line (the predicted
    // MPTA last, in `predictedColour()`); empty while no plan is made.
    QStringList texts() const;
    QColor predictedColour() const { return m_predictedColour; }
    // Whether the plan can be drawn: its inputs are there and it was made.
    bool reads() const { return ok(); }
    // The corrected leg drawn over the canvas's image ("模拟矫正"): a way of
    // looking at the plan, not part of it (neither saved nor an undo step).
    void setSimulated(bool on);
    bool simulated() const { return m_simulated; }
    // What draws it while it is on and the plan is on a canvas; else null.
    const CorrectionSimulation *simulation() const;

    void setLineWidth(int width) override;
    int lineWidth() const override { return m_width; }
    Features features() const override;
    void watch(QObject *context, const ElementHooks &hooks) override;
    ElementState state() const override;
    void setState(const ElementState &state) override;
    QPointF nameAnchor() const override;
    // The correction and the gap beside the hinge.
    QVector<Label> labels() const override;
    bool dependsOnOthers() const override { return true; }
    bool follow(const ElementLookup &lookup) override;
    // The plan's own reading and, on an analysis, the predicted values
    // after it, a line each.
    QString readingText() const override;
    // The plan's own reading without the predicted values.
    QString planText() const;
    double shownAngle() const override;
    double shownLength() const override;
    QRectF insetRegion(const ElementLookup &lookup) const override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

Q_SIGNALS:
    void signal_OnItemSelected(IItemQGraphics *item);
    // The hinge or the cut's start dragged.
    void signal_OnItemMoved(IItemQGraphics *item);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void viewScaleChanged() override
    {
        m_shape = QPainterPath();
        m_ink = QPainterPath();
        m_inkAnkle = QPainterPath();
    }
    void labelOffsetsChanged() override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    IItemQGraphics *newOfKind() const override;
    void copyOwn(const IItemQGraphics &original) override;

private:
    // The handles' radius on screen.
    static constexpr double kHandle = 6.0;
    // The status line's colour for what needs the user's attention.
    static inline const QColor kWarning{ 255, 70, 0 };
    bool ok() const { return m_reading.ready && m_reading.result.ok(); }
    bool followAnalysis(const ElementLookup &lookup);
    QPointF turnedCut() const;
    QPointF textAt() const;
    QPointF warningAt() const;
    QPointF predictedAt() const;
    // The correction and the gap beside the hinge, as drawn.
    void updateText();
    // After a change of what is drawn; the setters call prepareGeometryChange()
    // before they change anything, so that the scene drops the old bounds from
    // its index (a stale entry outlives a deleted element there).
    void changed();
    // The simulation made, laid out or dropped as the switch, the scene and
    // the plan now are.
    void simulate();

    QVector<quint64> m_inputs{ 0, 0 };
    QPointF m_hinge;
    QPointF m_cutStart;
    double m_target = 0.625;
    int m_width = 3;
    Leg m_leg = Leg::Unknown;
    // What the analysis's correction predicts, with the MPTA it starts from
    // and whether its lengths are millimetres.
    struct Predicted
    {
        Alignment::Correction correction;
        double mpta = 0.0;
        bool scaled = false;
        // The analysis's plateau, medial edge first.
        QLineF plateau;
        bool operator==(const Predicted &o) const;
    };
    // What the inputs were when last read: the plan redraws when any of it
    // changes.
    struct Reading
    {
        bool ready = false;
        QString lacking;
        Leg legShown = Leg::Unknown;
        bool legFromFile = false;
        bool zeroLateral = false;
        bool needsLeg = false;
        double hingeDepth = 0.0;
        // Towards the patient's left on the image (scene axes).
        QPointF towardLeft{ 1, 0 };
        double mmPerPixel = 0.0;
        Planning::OsteotomyResult result;
        Predicted predicted;

        // Every field, named by the bindings: one added above stops this
        // building until it is compared too.
        bool operator==(const Reading &o) const
        {
            const auto &[a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11] = *this;
            const auto &[b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11] = o;
            return std::tie(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11)
                == std::tie(b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11);
        }
        bool operator!=(const Reading &o) const { return !(*this == o); }
    };
    Reading m_reading;
    // What a press took hold of, dragged until the release.
    enum class DragPart { None, Hinge, CutStart };
    DragPart m_dragging = DragPart::None;
    OutlinedText m_text;
    // The predicted MPTA, in its norm's colour, under the reading.
    OutlinedText m_predictedText;
    QColor m_predictedColour;
    // The warning, in its own colour, under the reading.
    OutlinedText m_warning;
    // What takes presses, made again after a change: the scene asks for it
    // at every mouse move over the plan's wide bounds.
    mutable QPainterPath m_shape;
    // The rings and the hinge's disc as filled outlines, made again after a
    // change; the planned ankle's ring apart.
    mutable QPainterPath m_ink;
    mutable QPainterPath m_inkAnkle;
    bool m_simulated = false;
    // A child of the canvas's image, which may go first.
    QPointer<CorrectionSimulation> m_simulation;
};

#endif // OSTEOTOMYITEM_H
