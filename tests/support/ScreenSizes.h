#pragma once
// The languages and screen sizes the screenshot tests take pictures on: English and
// Traditional Chinese, on 640 x 1136 and on a tall 1080 x 2340 screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace shots {

struct Screen {
    const char* language;  // the device language the game starts with
    const char* tag;       // in file and test names
    int width, height;
};

// A test run takes English on the small screen and Chinese on the tall one;
// HUEDROP_ALL_SCREENSHOTS=1 takes every language on both.
inline std::vector<Screen> screensToShoot() {
    std::vector<Screen> all = {Screen{"en_US", "EN", 640, 1136}, Screen{"zh_TW", "TC", 1080, 2340}};
    const char* every = std::getenv("HUEDROP_ALL_SCREENSHOTS");
    if (every && std::string(every) == "1") {
        all.push_back(Screen{"zh_TW", "TC", 640, 1136});
        all.push_back(Screen{"en_US", "EN", 1080, 2340});
    }
    return all;
}

// "<prefix>_<picture>_<tag>_<height>.png"
inline std::string fileName(const char* prefix, const char* picture, const Screen& s) {
    return std::string(prefix) + "_" + picture + "_" + s.tag + "_" + std::to_string(s.height) + ".png";
}

// "<tag>_<height>", for INSTANTIATE_TEST_SUITE_P.
inline std::string testName(const ::testing::TestParamInfo<Screen>& info) {
    return std::string(info.param.tag) + "_" + std::to_string(info.param.height);
}

}  // namespace shots
