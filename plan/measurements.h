#ifndef MEASUREMENTS_H
#define MEASUREMENTS_H

#include <QLineF>

// The numbers a plan shows, as plain geometry in image pixels.
namespace Measurements {

// Where the segment `line` crosses the segment `ruler`, as the fraction of
// the ruler from its first end (0) to its second (1). A crossing exactly at
// either end of either segment counts, within rounding. False when they do
// not meet, are parallel, or either has no length.
bool crossingRatio(const QLineF &ruler, const QLineF &line, double *ratio);

} // namespace Measurements

#endif // MEASUREMENTS_H
