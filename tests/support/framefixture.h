#ifndef FRAMEFIXTURE_H
#define FRAMEFIXTURE_H

#include <QSize>
#include <QString>

class ElementsGraphicsView;
class OpertaionFrame;
class OpertaionFramePrivate;

// An operation frame on screen with an image opened through its own slot and
// file dialog: where the workflow and selection tests start.
class FrameFixture
{
public:
    explicit FrameFixture(const QString &imagePath, const QSize &size = QSize(900, 700));
    ~FrameFixture();

    // Shown, and the image open.
    bool ready() const { return m_ready; }

    OpertaionFrame *frame;
    OpertaionFramePrivate *d;
    ElementsGraphicsView *view;

private:
    bool m_ready = false;
};

#endif // FRAMEFIXTURE_H
