#ifndef HISTORYITEM_H
#define HISTORYITEM_H

#include <QFrame>

class HistoryItemPrivate;

// One row of the operation record: a check box that shows or hides the
// element, the element's number and its kind.
class HistoryItem : public QFrame
{
    Q_OBJECT
public:
    HistoryItem(const QString &name, QWidget *parent = nullptr);
    // `whole` false: a row standing in for one out of view in a long record,
    // without its label and check box until makeWhole(), `standIn` high.
    HistoryItem(const QString &name, QWidget *parent, bool whole, int standIn);
    ~HistoryItem() override;

    bool isWhole() const;
    // The label and the check box made, as every row has them in view.
    void makeWhole();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void setPressed(bool pressed);
    QString name() const;
    // What the row calls the element: its name, or its kind when it has none.
    void setName(const QString &name);
    // The element's number in the measurement table and the print, shown
    // before its name so that paper and screen can be matched.
    void setNumber(int number);
    int number() const;
    // What the row says: "3 圆点直线" (the label shows it cut short with "…"
    // when the row is too narrow, and the whole name as its tooltip).
    QString text() const;
    bool isChecked() const;
    // Sets the check box without a signal: the element is already so.
    void setChecked(bool checked);

Q_SIGNALS:
    void signal_OnGraphicItemVisible(HistoryItem *item, bool visible);
    void signal_OnItemSelected(HistoryItem *item);
    // Double-clicked: the user wants to name the element.
    void signal_OnItemDoubleClicked(HistoryItem *item);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    friend class HistoryItemPrivate;
    HistoryItemPrivate *const d;
};

#endif // HISTORYITEM_H
