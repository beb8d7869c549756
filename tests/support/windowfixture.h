#ifndef WINDOWFIXTURE_H
#define WINDOWFIXTURE_H

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <Qt>

class AngleItem;
class ElementsGraphicsView;
class HistoryFrame;
class ItemPropertyFrame;
class LineItem;
class MainGuide;
class OpertaionFrame;
class OpertaionFramePrivate;
class QLabel;
class QWidget;
class ScaleLineItem;

// The assembled main window on screen with an image opened through the open
// button and its file dialog, and the user's ways of drawing on it: where the
// tests of the panels, the keys and the undo history start.
class WindowFixture
{
public:
    explicit WindowFixture(const QString &imagePath, const QSize &size = QSize(1400, 900));
    ~WindowFixture();
    bool ready() const { return m_ready; }

    QPoint at(const QPointF &scenePoint) const;
    void drag(const QPointF &a, const QPointF &b);
    void click(const QPointF &p);
    void doubleClick(const QPointF &p);
    // Clicks a button of the window by its object name.
    void button(const char *name);
    // A key pressed on whatever has the keyboard focus (the window itself
    // when nothing in it has).
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    LineItem *drawLine(const QPointF &a, const QPointF &b);
    ScaleLineItem *drawScaleLine(const QPointF &a, const QPointF &b);
    AngleItem *drawAngle(const QPointF &p);
    LineItem *drawCirclePointLine(const QPointF &a, const QPointF &b);

    QStringList rowTexts() const;
    QList<bool> rowChecks() const;
    // The highlighted row, -1 for none and -2 for several.
    int highlightedRow() const;
    QString status() const;

    MainGuide *window;
    OpertaionFrame *operation;
    OpertaionFramePrivate *od;
    ElementsGraphicsView *view;
    HistoryFrame *history;
    ItemPropertyFrame *property;

private:
    bool m_ready = false;
};

#endif // WINDOWFIXTURE_H
