#ifndef PLANTILES_H
#define PLANTILES_H

#include "plan/plandocument.h"

// Large plans made from a small one, for the tests at the reader's limit.
namespace PlanTiles {
// `block`'s elements again and again until there are `count`: each copy
// moved by whole multiples of `step` pixels on a grid `across` copies wide
// around the block's place, and built on its own copy's elements.
PlanDocument tiled(const PlanDocument &block, int count, int across, double step);
}

#endif // PLANTILES_H
