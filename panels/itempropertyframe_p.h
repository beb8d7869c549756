#ifndef ITEMPROPERTYFRAME_P_H
#define ITEMPROPERTYFRAME_P_H

#include <QList>
#include <QObject>
#include <QVector>

#include "items/leganalysisitem.h"

class Calibration;
class IItemQGraphics;
class ItemPropertyFrame;
class ScalePropertyItem;
class SwitchButton;
class ItemPropertyFrameForm;

class ItemPropertyFramePrivate : public QObject
{
    Q_OBJECT
public:
    explicit ItemPropertyFramePrivate(ItemPropertyFrame *frame);
    ~ItemPropertyFramePrivate() override;

    void show(IItemQGraphics *graphic);
    void hideSections();
    // Silent updates: the control tells nobody of a value the panel sets.
    void setSliderSilently(int width);
    void setAngleSilently(double value);
    void onEqualSidedToggled(bool on);
    // What the current element built on others reads, and its plan's choices.
    void showReading();
    // A leg's analysis in its own section; the plain reading for anything else.
    void showAnalysis();
    // Values a line each, in their norms' colours (none for a value with no norm).
    static QString valuesHtml(const QVector<LegAnalysisItem::Line> &lines);
    void onTargetEdited(double percent);
    void onScaleEdited(double percent);
    void onDeleteClicked();
    void onLineWidthMoved(int width);
    void onAngleReported(IItemQGraphics *item, double angle);
    void onCalibrateClicked();
    // Enter or leaving the name box: the name, if it changed.
    void commitName();
    void showName();
    // The name box's placeholder (the kind of an unnamed element) in grey.
    void greyPlaceholder();

    bool eventFilter(QObject *watched, QEvent *event) override;
    // The length label from the last reported length and the calibration.
    void showLength();

    IItemQGraphics *current = nullptr;
    SwitchButton *equalSwitch = nullptr;
    ItemPropertyFrame *q;
    ScalePropertyItem *scaleEditor = nullptr;
    ItemPropertyFrameForm *ui = nullptr;
    Calibration *calibration = nullptr;
    // The shown element's length in image pixels, as last reported.
    double length = 0.0;
};

#endif // ITEMPROPERTYFRAME_P_H
