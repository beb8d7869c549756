/*
 * Builds a frame, waits until it is exposed and only then opens the image; if it is never exposed,
 * ready() stays false.
 */
#include "support/framefixture.h"

#include <QTest>

#include "canvas/elementsgraphicsview.h"
#include "operation/opertaionframe.h"
#include "support/testsupport.h"

FrameFixture::FrameFixture(const QString &imagePath, const QSize &size)
{
    operation = new OpertaionFrame;
    plan = operation->plan();
    view = operation->view();
    operation->resize(size);
    operation->show();
    if (!QTest::qWaitForWindowExposed(operation))
        return;
    // Must come before the slot, so that the answer is already waiting when the dialog opens.
    TestSupport::answerNextFileDialog(imagePath);
    operation->slot_OnOpenImage(false);
    m_ready = !operation->imagePath().isEmpty();
}

FrameFixture::~FrameFixture()
{
    delete operation;
}

void FrameFixture::chooseTool(ToolId tool)
{
    operation->slot_OnAddItem(tool);
}
