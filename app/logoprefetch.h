#ifndef LOGOPREFETCH_H
#define LOGOPREFETCH_H

#include <QImage>

// The logo is a large picture and decoding it is a good share of the
// start-up. It is decoded on a worker thread while the main window is built,
// and the window takes the result when it sets its icons.
class LogoPrefetch
{
public:
    // Starts decoding on a worker thread; does nothing while one is pending.
    static void start();
    // The decoded logo, ready to become a pixmap; waits for a started
    // prefetch, or decodes here when none was started. Null when the
    // resource is missing.
    static QImage take();

private:
    static QImage decode();
};

#endif // LOGOPREFETCH_H
