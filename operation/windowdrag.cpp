/*
 * Computes each window from the drag's start, so skipped moves lose nothing.
 */
#include "operation/windowdrag.h"

void WindowDrag::start(const DisplayWindow &now, const DisplayWindow &first)
{
    m_start = now;
    // A first width of 512 gives 2 per pixel; widths below 1 count as 1.
    m_step = qMax(1.0, first.width()) / 256.0;
}

void WindowDrag::moveTo(QPoint offset)
{
    m_pending = m_start.moved(offset.y() * m_step, offset.x() * m_step);
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &WindowDrag::apply, Qt::QueuedConnection);
}

void WindowDrag::apply()
{
    m_scheduled = false;
    Q_EMIT windowChanged(m_pending);
}
