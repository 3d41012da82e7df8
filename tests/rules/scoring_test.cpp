/*
 * Checks the scoring rules as plain number-to-result functions: points for a removed group, the
 * flat hammer award, the label for a group and the praise key by size. Expected values are written
 * out as literals, so a changed formula fails here even when its callers agree with it.
 */
#include <gtest/gtest.h>

#include <string>

#include "rules/Scoring.h"

namespace {

TEST(Scoring, GroupPointsAreFiveTimesTheSquare) {
    const std::pair<int, int> cases[] = {{2, 20}, {3, 45}, {10, 500}, {20, 2000}, {45, 10125}, {100, 50000},
                                         {1, 0},  {0, 0},  {-3, 0}};
    for (const auto& [n, points] : cases) EXPECT_EQ(rules::groupPoints(n), points) << n << " tiles";
}

TEST(Scoring, HammerIsAlwaysOneHundred) {
    // The second argument marks a hammer removal: it pays a flat 100 whatever the count, but
    // nothing when no tile went.
    EXPECT_EQ(rules::removalPoints(1, true), 100);
    EXPECT_EQ(rules::removalPoints(5, true), 100);
    EXPECT_EQ(rules::removalPoints(0, true), 0);
    EXPECT_EQ(rules::removalPoints(1, false), 0);
    EXPECT_EQ(rules::removalPoints(2, false), 20);
}

TEST(Scoring, GroupLabelOnlyForTwoOrMore) {
    EXPECT_FALSE(rules::groupLabelFor(0).visible);
    EXPECT_FALSE(rules::groupLabelFor(1).visible);
    const rules::GroupLabel two = rules::groupLabelFor(2);
    EXPECT_TRUE(two.visible);
    EXPECT_EQ(two.count, 2);
    EXPECT_EQ(two.points, 20);
    const rules::GroupLabel ten = rules::groupLabelFor(10);
    EXPECT_EQ(ten.count, 10);
    EXPECT_EQ(ten.points, 500);
}

TEST(Scoring, PraiseByGroupSize) {
    const std::pair<int, const char*> cases[] = {
        {0, nullptr},    {1, nullptr},  {5, nullptr}, {6, "GoodJob"}, {7, "GoodJob"},  {8, "Great"},
        {9, "Great"},    {10, "cool"},  {11, "cool"}, {12, "Awesome"}, {45, "Awesome"}, {100, "Awesome"},
    };
    for (const auto& [n, key] : cases) {
        const char* got = rules::praiseKeyFor(n);
        if (!key) {
            EXPECT_EQ(got, nullptr) << n;
        } else {
            // ASSERT rather than EXPECT, because the next line builds a std::string from got,
            // which must not be null.
            ASSERT_NE(got, nullptr) << n;
            EXPECT_EQ(std::string(got), key) << n;
        }
    }
}

}  // namespace
