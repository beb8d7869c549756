#ifndef DRAWINGTOOL_H
#define DRAWINGTOOL_H

#include <QObject>
#include <QPointF>
#include <QString>

class IItemQGraphics;
class QGraphicsItem;
class ToolHost;

// One drawing workflow: what a press, a move and a release on the canvas
// do while its tool is chosen, and the element it is building meanwhile.
// Positions are viewport pixels, as the view reports them. A tool makes one
// element a press; the host lets it go after the release.
class DrawingTool : public QObject
{
    Q_OBJECT
public:
    DrawingTool(ToolHost *host, const QString &chosenTip);
    ~DrawingTool() override;

    // What the status line says when the tool is chosen.
    virtual QString chosenTip() const { return m_chosenTip; }
    virtual void press(QPointF pos) = 0;
    virtual void move(QPointF pos);
    virtual void release();
    // Drops what is half made; nothing of it stays on the canvas.
    virtual void cancel();
    // The element was deleted while the tool worked on it.
    virtual void forget(IItemQGraphics *item);
    // Something is half made that no other tool may interrupt.
    virtual bool isHalfMade() const;
    // A chosen tool's presses are its own: no finished element under them
    // is selected, dragged or resized by them. What the tool built with the
    // press just made may take it (null: nothing does).
    virtual QGraphicsItem *pressTarget() const;
    // A new line's ends go to a landmark's centre when pressed or let go
    // on its circle.
    virtual bool snapsToLandmarks() const;
    // Places vertex circles: may be chosen while a circle-point line is
    // half made, for its next circle.
    virtual bool placesVertexCircles() const;
    // Esc in a workflow of several steps: one step back, true when there was
    // one (false: nothing is placed, Esc leaves the tool as for any other).
    virtual bool back();
    // Enter: the step asked now is skipped, true when the key was the
    // tool's (it may still refuse to skip, and say so).
    virtual bool skip();

Q_SIGNALS:
    // The tool wants the next press too (a vertex circle was confirmed and
    // the second one is to be placed).
    void wantsNextPress(DrawingTool *tool);

protected:
    // The status line's and the history's words, which are the operation
    // frame's.
    static QString frameText(const char *text);

    ToolHost *const host;

private:
    QString m_chosenTip;
};

#endif // DRAWINGTOOL_H
