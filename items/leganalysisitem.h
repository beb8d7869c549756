#ifndef LEGANALYSISITEM_H
#define LEGANALYSISITEM_H

#include <QObject>
#include <QStringList>
#include <QVector>

#include "canvas/iitemqgraphics.h"
#include "canvas/legside.h"
#include "items/alignment.h"
#include "items/outlinedtext.h"

// One leg's alignment read off its landmarks: the mechanical axes, the
// weight-bearing line and the joint lines drawn between them, each angle's
// value beside its arc in the colour of its norm, and every value with its
// norm, where the deviation comes from and what that suggests, for the
// panel and the table. It follows its landmarks; a value that cannot be
// read draws nothing and says why.
class LegAnalysisItem : public QObject, public IItemQGraphics
{
    Q_OBJECT
public:
    // The landmarks it is built on, in the order of its inputs. The two
    // ends of a joint line may be given in either order: the side is read
    // from the leg, never from the order.
    enum Input {
        HipCentre,
        KneeCentre,
        FirstCondyle,
        SecondCondyle,
        FirstPlateauEdge,
        SecondPlateauEdge,
        AnkleCentre,
        FirstPlafondPoint, // optional, with the second
        SecondPlafondPoint,
        InputCount
    };

    // One value as the panel and the table give it: its name, the value
    // with its norm in words (or why it cannot be read), and its norm state.
    struct Line
    {
        Alignment::Value value;
        QString label;
        QString text;
        Alignment::NormState norm = Alignment::NormState::NoNorm;
        bool read = false;
    };

    LegAnalysisItem();
    ~LegAnalysisItem() override;
    static const LegAnalysisItem *from(const IItemQGraphics *item);

    // The landmarks by their lasting numbers (0 for an optional one not given).
    void setInputs(const QVector<quint64> &landmarks);
    const Alignment::Result &result() const { return m_result; }
    const Alignment::Malalignment &malalignment() const { return m_mal; }
    // Why nothing can be read at all; empty while the leg is read.
    QString lacking() const { return m_lacking; }
    // Every value in the order shown, and the test of where a deviation comes
    // from: its source (股骨 / 胫骨 / 关节 / 多处 / 无), the advice and the
    // predicted MPTA of a tibial correction.
    QVector<Line> lines() const;
    // One value's line, in the words the analysis gives its own: for values
    // worked out from it, as a correction's prediction. Lengths in mm when
    // `scaled`, else in pixels.
    static Line lineOf(Alignment::Value value, const Alignment::Reading &reading, bool scaled);
    QString sourceText() const;
    QString adviceText() const;
    QString predictionText() const;
    // Why a value cannot be read, in words.
    static QString faultText(Alignment::Fault fault);
    // The leg as it was read, and whether the file said it.
    Leg leg() const { return m_legShown; }

    void setLeg(Leg leg) override;
    Leg askedLeg() const override { return m_leg; }
    bool legFromFile() const override { return m_legFromFile; }

    // The colours of a norm's two states: readable on the dark canvas and
    // on a white page.
    static inline const QColor kInside{ 0x1C, 0xD6, 0x6C };
    static inline const QColor kOutside{ 0xFF, 0x46, 0x00 };

    void setLineWidth(int width) override;
    int lineWidth() const override { return m_width; }
    Features features() const override;
    void watch(QObject *context, const ElementHooks &hooks) override;
    ElementState state() const override;
    void setState(const ElementState &state) override;
    QPointF nameAnchor() const override;
    // The values as the canvas writes them, and their boxes beside their
    // arcs, in the same order.
    QStringList texts() const;
    QVector<Label> labels() const override;
    bool dependsOnOthers() const override { return true; }
    // The plafond is optional: the rest reads without it.
    bool needsInput(quint64 id) const override;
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
    void viewScaleChanged() override { m_shape = QPainterPath(); }
    void labelOffsetsChanged() override { m_shape = QPainterPath(); }
    IItemQGraphics *newOfKind() const override;
    void copyOwn(const IItemQGraphics &original) override;

private:
    // A value drawn on the canvas: its text, the point it belongs to (an
    // arc's apex) and the way it stands off from it.
    struct Shown
    {
        OutlinedText text;
        QPointF anchor;
        QPointF away;
        // Its norm's colour; invalid for a value with no norm, drawn in the element's.
        QColor colour;
        // The arc, when the value is an angle: from one ray through the other.
        bool arc = false;
        QPointF from, to;
    };
    // The arc's radius on screen.
    static constexpr double kArc = 28.0;
    void rebuild();
    QPointF restingAt(const Shown &shown) const;
    QPointF textAt(int i) const;

    QVector<quint64> m_inputs = QVector<quint64>(InputCount, 0);
    Leg m_leg = Leg::Unknown;
    Leg m_legShown = Leg::Unknown;
    bool m_legFromFile = false;
    int m_width = 2;
    Alignment::Input m_in;
    Alignment::Result m_result;
    Alignment::Malalignment m_mal;
    QString m_lacking;
    QVector<Shown> m_shown;
    mutable QPainterPath m_shape;
};

#endif // LEGANALYSISITEM_H
