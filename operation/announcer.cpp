/*
 * Relays a chosen or finished element by signal; directly connected slots have returned before the
 * readings hear of it.
 */
#include "operation/announcer.h"

#include "plan/readings.h"

Announcer::Announcer(const Readings *readings)
    : m_readings(readings)
{
}

void Announcer::selected(IItemQGraphics *element) const
{
    Q_EMIT elementSelected(element);
    m_readings->tellAbout(element);
}

void Announcer::completed(IItemQGraphics *element) const
{
    Q_EMIT elementCompleted(element);
    m_readings->tellAbout(element);
}
