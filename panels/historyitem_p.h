#ifndef HISTORYITEM_P_H
#define HISTORYITEM_P_H

#include <QObject>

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

    QLabel *nameLabel = nullptr;
    QCheckBox *visibleCheck = nullptr;
    QHBoxLayout *layout = nullptr;
    HistoryItem *q;
};

#endif // HISTORYITEM_P_H
