// The design area keeps the screen's aspect ratio and is at least 640 x 1136.
#include <gtest/gtest.h>

#include "shell/DesignResolution.h"

TEST(DesignResolution, FrameSizesOfPhonesAndTablets) {
    struct Case {
        float w, h;
        float designW, designH;
    };
    const Case cases[] = {
        {720, 1280, 640, 1137.7778f},   // candidate height just above 1136
        {1080, 1920, 640, 1137.7778f},
        {768, 1024, 852, 1136},
        {800, 1280, 710, 1136},
        {1080, 2340, 640, 1386.6666f},
        {640, 1136, 640, 1136},
        {1536, 2048, 852, 1136},
        {1136, 640, 2016.4f, 1136},     // landscape: wide and flat
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const engine::Size size = ComputeDesignResolution(c.w, c.h);
        EXPECT_NEAR(size.width, c.designW, 0.01f);
        EXPECT_NEAR(size.height, c.designH, 0.01f);
        EXPECT_GE(size.width, 640.0f);
        EXPECT_GE(size.height, 1136.0f);
        // One side is exact, and the aspect ratio is the screen's.
        EXPECT_TRUE(size.width == 640.0f || size.height == 1136.0f);
        EXPECT_NEAR(size.width / size.height, c.w / c.h, 1e-4);
    }
}

TEST(DesignResolution, ExactBoxAndDegenerateFrames) {
    EXPECT_EQ(ComputeDesignResolution(640, 1136), engine::Size(640, 1136));
    EXPECT_EQ(ComputeDesignResolution(1280, 2272), engine::Size(640, 1136));
    // A frame without area never comes from a surface; it must still give a usable size.
    EXPECT_EQ(ComputeDesignResolution(0, 0), engine::Size(640, 1136));
    EXPECT_EQ(ComputeDesignResolution(-5, 100), engine::Size(640, 1136));
}
