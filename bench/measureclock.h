#pragma once

#include <QElapsedTimer>

#if defined(__has_include)
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define CALIVERN_HAS_CALLGRIND 1
#endif
#endif

// A probe's clock. Under callgrind (bench/instructions.sh) it also counts
// the instructions between start() and the reading, one dump per measured
// region, since wall-clock ratios on shared machines swing too much to
// compare two builds by time alone. Without valgrind it is a plain clock.
class MeasureClock
{
public:
    MeasureClock() = default;
    MeasureClock(const MeasureClock &) = delete;
    MeasureClock &operator=(const MeasureClock &) = delete;
    ~MeasureClock() { stopCounting(false); }

    void start()
    {
        stopCounting(false);
#ifdef CALIVERN_HAS_CALLGRIND
        CALLGRIND_ZERO_STATS;
        CALLGRIND_TOGGLE_COLLECT;
#endif
        m_counting = true;
        m_timer.start();
    }

    qint64 nsecsElapsed()
    {
        const qint64 ns = m_timer.nsecsElapsed();
        stopCounting(true);
        return ns;
    }

private:
    void stopCounting(bool dump)
    {
        if (!m_counting)
            return;
        m_counting = false;
#ifdef CALIVERN_HAS_CALLGRIND
        CALLGRIND_TOGGLE_COLLECT;
        if (dump)
            CALLGRIND_DUMP_STATS_AT("measured");
#else
        Q_UNUSED(dump);
#endif
    }

    QElapsedTimer m_timer;
    bool m_counting = false;
};
