#ifndef SCALELINEITEM_H
#define SCALELINEITEM_H

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>

#include "items/outlinedtext.h"
#include "canvas/picturecache.h"
#include "items/turnedbodyitem.h"

// A ruler in ten parts: a line body like the auxiliary line, eleven white
// division dots, and an end square at each end that can be dragged.
class ScaleLineItem : public TurnedBodyItem
{
    Q_OBJECT
public:
    enum Zone { FirstEnd = 8, SecondEnd = 9 };

    ScaleLineItem();
    // The element as a ScaleLineItem; null for any other kind.
    static ScaleLineItem *from(IItemQGraphics *item);
    ~ScaleLineItem() override;

    void setEditable(bool editable);
    bool isEditable() const;
    int hoverZone() const;
    // Crossing ratios count from the ruler's left end (the upper one when it
    // stands upright) unless it is reversed; a "0" beside that end says so.
    void setReversed(bool reversed);
    bool isReversed() const;
    // The ends where the user put them, in the scene: the one the ratio
    // counts from (0 %) first. Null when the ruler has no body yet.
    QLineF countingEnds() const;
    // A plan's plateau, on a knee whose sides are known: which end is medial (0: the 0 %
    // end, 1: the other; -1: not known, or the ruler does not run across),
    // marked "内" and "外" beside the ends.
    void setMedialEnd(int end);
    int medialEnd() const;

    QRectF boundingRect() const override;
    // The band of strips along the body, the handle and the two end squares.
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void viewScaleChanged() override;
    void labelOffsetsChanged() override;
    void bodyRectChanged() override;
    IItemQGraphics *newOfKind() const override;
    void copyOwn(const IItemQGraphics &original) override;

public:
    Features features() const override;
    void watch(QObject *context, const ElementHooks &hooks) override;
    QLineF laidEnds() const override;
    // The "0" beside the counting end.
    QVector<Label> labels() const override;
    ElementState state() const override;
    void setState(const ElementState &state) override;
    // Its ends may hang on landmarks, as an auxiliary line's do (a plateau
    // ruler on the plateau's edges). Every ruler is followed, one hanging on
    // nothing reading nothing, so that attaching or freeing it never
    // changes the order of reading.
    bool dependsOnOthers() const override { return true; }
    bool follow(const ElementLookup &lookup) override;

Q_SIGNALS:
    void signal_OnItemSelected(IItemQGraphics *item);
    void signal_OnItemMoved(IItemQGraphics *item, QPointF pt);
    void signal_OnItemChanged(IItemQGraphics *item, int type, QPointF pt, bool dragging);
    // A right press on the band. Part of the ruler's face; nothing in the
    // program listens to it.
    void signal_OnItemRightButtonSelected(IItemQGraphics *item);
    // After each step of a turn by the handle.
    void signal_OnItemTurned(IItemQGraphics *item);

private:
    // The ruler, with its "0" unless it was moved apart.
    void draw(QPainter *painter, bool withMark) const;
    void drawZeroMark(QPainter *painter) const;
    // Where the side mark of end i (0: the 0 % end) stands, in item
    // coordinates, before any offset: its top left.
    QPointF sideMarkAt(int i) const;
    void rebuildEndSquares();
    // FirstEnd or SecondEnd when p is in an end square, else NoZone.
    int endZoneAt(const QPointF &p) const;
    // The hover ring's circle around an end square.
    QRectF ringAround(const QPolygonF &square) const;
    // Where the "0" beside the counting end is drawn, in item coordinates;
    // its size is constant on screen.
    QRectF zeroMarkRect() const;
    QPointF zeroMarkCentre() const;
    // The "0" glyph's ink at its own place (item coordinates), and at its
    // zoom-1 size around the mark's centre, measured once.
    QRectF zeroInkBox() const;

    mutable QRectF m_zeroInk;
    QPointF m_pressPos;
    QPointF m_posAtPress;
    QColor m_markColor = Qt::white;
    QPolygonF m_firstEndSquare;
    QPolygonF m_secondEndSquare;
    bool m_editable = false;
    bool m_reversed = false;
    bool m_endHover = false;
    bool m_endPress = false;
    int m_zone = 0;
    PictureCache m_picture;
    // The "0" while it stands apart from the ruler.
    PictureCache m_markPicture;
    mutable QPainterPath m_hits;
    mutable bool m_hitsValid = false;
    // "内" and "外" beside the 0 % end and the other end.
    int m_medialEnd = -1;
    OutlinedText m_sideMarks[2];
};

#endif // SCALELINEITEM_H
