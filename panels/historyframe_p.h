#ifndef HISTORYFRAME_P_H
#define HISTORYFRAME_P_H

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>

class QEvent;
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
    // The block that holds the record's row `index` (a new block for a row
    // past the end when the last is full), and the row's place in it.
    QFrame *blockFor(int index, int *place);
    // Each row's number is its place in the record (the rows before `from`
    // keep theirs).
    void renumber(int from = 0);
    // Scrolls the record so that the whole row is in view.
    void reveal(HistoryItem *row);
    // A new row for the element at `index` of the record, highlighted.
    HistoryItem *insertRow(IItemQGraphics *graphic, int index);
    void revealRestored();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QFrame *titleFrame = nullptr;
    QLabel *titleLabel = nullptr;
    QFrame *listFrame = nullptr;
    // Holds `listFrame`: a long record scrolls instead of growing the window.
    QScrollArea *listScroll = nullptr;
    QVBoxLayout *mainLayout = nullptr;
    QVBoxLayout *listLayout = nullptr;
    // The rows stand in blocks of at most kBlockRows (more only where rows
    // came back between others), the blocks in `listLayout` above its
    // stretch: a row shown, moved or taken out costs what its block and the
    // list of blocks cost, not what the whole record does.
    static constexpr int kBlockRows = 64;
    QList<QFrame *> blocks;
    // A record of more rows than this makes the later ones whole only as
    // they come near the view: a row's label and check box cost most of
    // what it costs. The height of a whole row, which stand-ins take.
    static constexpr int kWholeRows = 200;
    int wholeHeight = 0;
    // The rows in and about the view made whole (those around it a view's
    // height either way, so that a scroll shows no stand-in).
    void makeWholeInView();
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
