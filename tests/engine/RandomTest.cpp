// The random seam: the game's own seed, unless a host fixed one (then seed, seed + 1, ...).
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Random.h"

namespace {
int firstDrawAfterSrand(unsigned seed) {
    std::srand(seed);
    return std::rand();
}
int firstDrawAfterSeedRandom(unsigned ruleSeed) {
    engine::seedRandom(ruleSeed);
    return std::rand();
}
}  // namespace

TEST(RandomSeamTest, TheRuleSeedsUnlessAHostFixedTheSeed) {
    engine::clearFixedRandomSeed();
    EXPECT_EQ(firstDrawAfterSeedRandom(1767268800u), firstDrawAfterSrand(1767268800u));

    engine::setFixedRandomSeed(7);
    EXPECT_TRUE(engine::hasFixedRandomSeed());
    EXPECT_EQ(firstDrawAfterSeedRandom(1767268800u), firstDrawAfterSrand(7));
    EXPECT_EQ(firstDrawAfterSeedRandom(1767268800u), firstDrawAfterSrand(8)) << "the next deal differs";
    engine::setFixedRandomSeed(7);  // fixing again starts over
    EXPECT_EQ(firstDrawAfterSeedRandom(99), firstDrawAfterSrand(7));

    engine::clearFixedRandomSeed();
    EXPECT_FALSE(engine::hasFixedRandomSeed());
    EXPECT_EQ(firstDrawAfterSeedRandom(99), firstDrawAfterSrand(99));
}
