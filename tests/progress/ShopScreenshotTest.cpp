// Pictures of the shop to look at: five packs and none, the waiting indicator and both
// result alerts, in English and Traditional Chinese, on a 640 x 1136 and a tall screen.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "ShopFixture.h"

namespace {

using Screen = std::tuple<const char*, int, int>;

// Runs the shop once per language and screen size and saves a picture at each stage. Each test
// starts the screen, opens the shop, then drives it with taps and payment results. Only the
// success of each screenshot call is checked; how the pictures look is left to a person.
class ShopScreenshots : public ShopFixture, public ::testing::WithParamInterface<Screen> {
protected:
    void startScreen(int products) {
        // The tuple holds language, width, height, but start takes the language last.
        start(16, products, std::get<1>(GetParam()), std::get<2>(GetParam()), std::get<0>(GetParam()));
    }
};

TEST_P(ShopScreenshots, FivePacksWaitingAndResults) {
    startScreen(5);
    rewardReady(true);
    openShop();
    // EXPECT, not ASSERT: one failed picture does not stop the later ones.
    EXPECT_TRUE(host->screenshot(shotPath("five_packs")));
    tapButton(6);
    host->wait(0.5);
    EXPECT_TRUE(host->screenshot(shotPath("waiting")));
    paymentSucceeds();
    host->wait(0.5);
    EXPECT_TRUE(host->screenshot(shotPath("success")));
    tapButton(6);  // under the alert: ignored
    // Without this the tap on button 5 would be ignored too, and no second payment would begin.
    shop()->removeChildByTag(ShopLayer::kTagResult, true);
    tapButton(5);
    paymentFails(language == "TC" ? u"\u4ed8\u6b3e\u5df2\u53d6\u6d88 (code 6)" : u"The payment was cancelled (code 6)");
    host->wait(0.5);
    EXPECT_TRUE(host->screenshot(shotPath("failure")));
}

TEST_P(ShopScreenshots, NoPacks) {
    startScreen(0);
    openShop();
    EXPECT_TRUE(host->screenshot(shotPath("no_packs")));
}

INSTANTIATE_TEST_SUITE_P(Screens, ShopScreenshots,
                         ::testing::Values(Screen{"EN", 640, 1136}, Screen{"TC", 640, 1136}, Screen{"EN", 1080, 2340},
                                           Screen{"TC", 1080, 2340}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             // Gives names such as EN_640x1136; the size is needed because each
                             // language appears twice and test names must be unique.
                             return std::string(std::get<0>(info.param)) + "_" +
                                    std::to_string(std::get<1>(info.param)) + "x" +
                                    std::to_string(std::get<2>(info.param));
                         });

}  // namespace
