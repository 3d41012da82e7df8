/*
 * Tables of inputs fix how int2str turns an int and an optional printf-style format into text, and
 * that an unsuitable format comes back unchanged.
 */
#include <gtest/gtest.h>

#include "util/int2str.h"

TEST(Int2str, FormatsOneInt) {
    struct Case { int value; const char* format; const char* expected; };
    // A null format gives plain decimal; %02d pads 3 to 03.
    const Case cases[] = {
        {-5, nullptr, "-5"},
        {7, "x%d", "x7"},
        {1234567, nullptr, "1234567"},
        {3, "Target_%02d", "Target_03"},
        {12, "ACHI_%02d_currectIndex", "ACHI_12_currectIndex"},
        {4, "X %d", "X 4"},
    };
    for (const auto& c : cases) EXPECT_EQ(int2str(c.value, c.format), c.expected) << c.format;
}

TEST(Int2str, FormatThatDoesNotTakeOneIntIsShownAsItStands) {
    // A string file is data: these must neither crash nor read stray arguments.
    for (const char* format : {"%s points", "%d of %d", "no number", "%n", "%*d", "100%"})
        EXPECT_EQ(int2str(9, format), format);
}
