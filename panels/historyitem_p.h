#ifndef HISTORYITEM_P_H
#define HISTORYITEM_P_H

#include <QObject>
#include <QString>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class HistoryItem;

class HistoryItemPrivate : public QObject
{
    Q_OBJECT
public:
    explicit HistoryItemPrivate(HistoryItem *item);
    ~HistoryItemPrivate() override;

    void onCheckClicked(bool checked);
    // The row's text in the label, elided to its width.
    void showText();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QLabel *nameLabel = nullptr;
    QCheckBox *visibleCheck = nullptr;
    QHBoxLayout *layout = nullptr;
    HistoryItem *q;
    QString name;
    int number = 0;
    // A stand-in row's check and height (its check box not made yet).
    bool checked = true;
    int standIn = 0;
    // A stand-in's polish, put off until it is made whole.
    bool polishOwed = false;
};

#endif // HISTORYITEM_P_H
