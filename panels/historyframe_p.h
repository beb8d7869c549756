#ifndef HISTORYFRAME_P_H
#define HISTORYFRAME_P_H

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>

class QFrame;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class HistoryFrame;
class HistoryItem;
class IItemQGraphics;

class HistoryFramePrivate : public QObject
{
    Q_OBJECT
public:
    explicit HistoryFramePrivate(HistoryFrame *frame);
    ~HistoryFramePrivate() override;

    // Highlights exactly `row` (none for null).
    void highlight(HistoryItem *row);
    void onRowSelected(HistoryItem *row);
    void onRowVisibility(HistoryItem *row, bool visible);
    void takeAllFromLayout();
    // Each row's number is its place in the record (the rows before `from`
    // keep theirs).
    void renumber(int from = 0);
    // Scrolls the record so that the whole row is in view.
    void reveal(HistoryItem *row);
    // A new row for the element at `index` of the record, highlighted.
    HistoryItem *insertRow(IItemQGraphics *graphic, int index);
    void revealRestored();

    QFrame *titleFrame = nullptr;
    QLabel *titleLabel = nullptr;
    QFrame *listFrame = nullptr;
    // Holds `listFrame`: a long record scrolls instead of growing the window.
    QScrollArea *listScroll = nullptr;
    QVBoxLayout *mainLayout = nullptr;
    QVBoxLayout *listLayout = nullptr;
    HistoryFrame *q;
    QList<HistoryItem *> rows;
    // The highlighted row: only it and the next one change on a highlight.
    QPointer<HistoryItem> pressed;
    // The last row that undo or redo brought back, to be scrolled into view.
    HistoryItem *revealPending = nullptr;
    QMap<HistoryItem *, IItemQGraphics *> rowToElement;
    QMap<IItemQGraphics *, HistoryItem *> elementToRow;
};

#endif // HISTORYFRAME_P_H
