/*
 * Checks that writeLog formats its arguments printf-style and hands each call's result to the
 * installed sink as one string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"

TEST(EngineLog, FormatsOneLinePerCallIntoTheSink) {
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    engine::writeLog("%s", "Init World Start");
    engine::writeLog("%d%%", 50);
    engine::writeLog("%s", std::string(20000, 'x').c_str());  // cut, not overflowed
    // The sink holds `lines` by reference, so it is removed while that vector still exists.
    engine::setLogSink(nullptr);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Init World Start");
    EXPECT_EQ(lines[1], "50%");
    EXPECT_EQ(lines[2].size(), 16383u);
}
