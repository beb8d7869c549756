#ifndef FRAMEFIXTURE_H
#define FRAMEFIXTURE_H

#include <QSize>
#include <QString>

#include "support/canvasfixture.h"

// An operation frame on screen with an image opened through its own slot and
// file dialog: where the workflow and selection tests start. Tools are chosen
// through the frame's slot, as the menu bar would.
class FrameFixture : public CanvasFixture
{
public:
    explicit FrameFixture(const QString &imagePath, const QSize &size = QSize(900, 700));
    ~FrameFixture() override;

    // Shown, and the image open.
    bool ready() const { return m_ready; }
    void chooseTool(ToolId tool) override;

private:
    bool m_ready = false;
};

#endif // FRAMEFIXTURE_H
