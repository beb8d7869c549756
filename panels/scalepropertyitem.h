#ifndef SCALEPROPERTYITEM_H
#define SCALEPROPERTYITEM_H

#include <QFrame>

class ScalePropertyItemPrivate;
class ScalePropertyItemForm;

// The crossing-ratio editor: a percentage and which end of the line stays.
class ScalePropertyItem : public QFrame
{
    Q_OBJECT
public:
    explicit ScalePropertyItem(QWidget *parent = nullptr);
    ~ScalePropertyItem() override;

    // Shows a percentage without reporting it back.
    void setScaleValue(double value);
    double scaleValue() const;
    // Shows "无交点" in place of a number, without reporting anything; the
    // next setScaleValue() shows a number again.
    void setNoCrossing();
    bool hasCrossing() const;
    // Whether the user may enter a percentage.
    void setEditable(bool editable);
    bool isEditable() const;
    // Read-only because something else sets the ratio, and says where;
    // empty: nothing does.
    void setLockedHint(const QString &hint);
    QString lockedHint() const;
    // 0 when the start point stays, 1 when the end point stays.
    int fixedPoint() const;

Q_SIGNALS:
    void signal_OnScaleValueChanged(double value);

private Q_SLOTS:
    void slot_OnSpinboxValueChanged(double value);

private:
    ScalePropertyItemForm *ui;
    ScalePropertyItemPrivate *const d;
};

#endif // SCALEPROPERTYITEM_H
