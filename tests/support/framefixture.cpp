#include "support/framefixture.h"

#include <QTest>

#include "operation/opertaionframe.h"
#include "operation/opertaionframe_p.h"
#include "support/testsupport.h"

FrameFixture::FrameFixture(const QString &imagePath, const QSize &size)
    : frame(new OpertaionFrame)
    , d(frame->d_func())
    , view(d->view)
{
    frame->resize(size);
    frame->show();
    if (!QTest::qWaitForWindowExposed(frame))
        return;
    TestSupport::answerNextFileDialog(imagePath);
    frame->slot_OnOpenImage(false);
    m_ready = !d->imagePath.isEmpty();
}

FrameFixture::~FrameFixture()
{
    delete frame;
}
