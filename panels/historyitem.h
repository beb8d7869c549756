#ifndef HISTORYITEM_H
#define HISTORYITEM_H

#include <QFrame>

class HistoryItemPrivate;

// One row of the operation record: a check box that shows or hides the
// element and the element's kind.
class HistoryItem : public QFrame
{
    Q_OBJECT
public:
    HistoryItem(const QString &name, QWidget *parent = nullptr);
    ~HistoryItem() override;

    void setPressed(bool pressed);
    QString name() const;
    bool isChecked() const;
    // Sets the check box without a signal: the element is already so.
    void setChecked(bool checked);

Q_SIGNALS:
    void signal_OnGraphicItemVisible(HistoryItem *item, bool visible);
    void signal_OnItemSelected(HistoryItem *item);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    friend class HistoryItemPrivate;
    HistoryItemPrivate *const d;
};

#endif // HISTORYITEM_H
