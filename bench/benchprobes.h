#ifndef BENCHPROBES_H
#define BENCHPROBES_H

#include <QString>
#include <QStringList>

// One measurement each, run in a fresh process by the benchmark runner. Each
// prints "ms <milliseconds>" (and "rss <kB>", "peak <kB>" where it applies).
namespace BenchProbes {

int run(const QString &probe, const QStringList &args);

} // namespace BenchProbes

#endif // BENCHPROBES_H
