#ifndef ITEMPROPERTYFRAME_P_H
#define ITEMPROPERTYFRAME_P_H

#include <QList>
#include <QObject>

class IItemQGraphics;
class ItemPropertyFrame;
class ScalePropertyItem;
class SwitchButton;
class Ui_ItemPropertyFrame;

class ItemPropertyFramePrivate : public QObject
{
    Q_OBJECT
public:
    explicit ItemPropertyFramePrivate(ItemPropertyFrame *frame);
    ~ItemPropertyFramePrivate() override;

    void show(IItemQGraphics *graphic);
    void hideSections();
    // Silent updates: the control's link is cut while the value is set.
    void setSliderSilently(int width);
    void setAngleSilently(double value);
    void onEqualSidedToggled(bool on);
    void onScaleEdited(double percent);
    void onDeleteClicked();
    void onLineWidthMoved(int width);
    void onAngleReported(IItemQGraphics *item, double angle);

    IItemQGraphics *current = nullptr;
    SwitchButton *equalSwitch = nullptr;
    ItemPropertyFrame *q;
    QList<ScalePropertyItem *> scaleEditors;
    Ui_ItemPropertyFrame *ui = nullptr;
};

#endif // ITEMPROPERTYFRAME_P_H
