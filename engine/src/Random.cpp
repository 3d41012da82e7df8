/*
 * Seeds the C library's rand(), either with the caller's seed or, once a fixed seed is set, with
 * that seed plus a running count: 100, 101, 102.
 */
#include "engine/Random.h"

#include <cstdlib>

namespace engine {

namespace {
bool fixed = false;
unsigned fixedSeed = 0;
unsigned seedings = 0;
}  // namespace

void seedRandom(unsigned ruleSeed) {
    std::srand(fixed ? fixedSeed + seedings++ : ruleSeed);
}

void setFixedRandomSeed(unsigned seed) {
    fixed = true;
    fixedSeed = seed;
    seedings = 0;
}

void clearFixedRandomSeed() {
    fixed = false;
    seedings = 0;
}

bool hasFixedRandomSeed() { return fixed; }

}  // namespace engine
