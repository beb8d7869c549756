#ifndef ANNOUNCER_H
#define ANNOUNCER_H

#include <QObject>

class IItemQGraphics;
class Readings;

// Tells the panels which element the user chose or finished; the operation
// frame hands these on as its own signals. The order is the panels' own: an
// element is shown first, its crossing and its length are read after (by
// the readings).
class Announcer : public QObject
{
    Q_OBJECT
public:
    explicit Announcer(const Readings *readings);

    void selected(IItemQGraphics *element) const;
    void completed(IItemQGraphics *element) const;

Q_SIGNALS:
    void elementSelected(IItemQGraphics *element) const;
    void elementCompleted(IItemQGraphics *element) const;

private:
    const Readings *const m_readings;
};

#endif // ANNOUNCER_H
