/*
 * Draws from the same std::rand() stream as dealBoard and dealIcons.
 */
#include "rules/Tools.h"

#include <cstdlib>

#include "rules/BoardTypes.h"

namespace rules {

int drawReshuffleType() { return std::rand() % kColourCount + 1; }

}  // namespace rules
