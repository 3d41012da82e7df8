// Headless pictures of the main menu for a look by eye, in both languages on the design
// screen and a tall one; the files go to the test's build folder. The checks only catch
// a picture that lost its exit prompt's dimming or the gift's alert.
#include "MainMenuFixture.h"

#include <string>

#include "engine/Menu.h"
#include "widgets/CCAlert.h"
#include "menus/MainLayer.h"
#include "progress/DailyBonusLayer.h"
#include "storage/GameData.h"

using namespace engine;

namespace {

int brightness(const Color4B& c) { return (c.r + c.g + c.b) / 3; }

struct Screen {
    const char* language;
    int width, height;
};

std::string name(const char* what, const Screen& s) {
    return std::string("main_menu_") + what + "_" + (std::string(s.language) == "zh_TW" ? "tc" : "en") + "_" +
           std::to_string(s.width) + "x" + std::to_string(s.height) + ".png";
}

const Screen kScreens[] = {{"en_US", 640, 1136}, {"zh_TW", 640, 1136}, {"en_US", 1080, 2340}, {"zh_TW", 1080, 2340}};

}  // namespace

class MainMenuScreenshotTest : public MainMenuFixture {};

TEST_F(MainMenuScreenshotTest, MenuPromptAndGift) {
    for (const Screen& s : kScreens) {
        // First start: the gift's alert, then the menu without Continue, then the prompt.
        MenuStart how;
        how.language = s.language;
        how.width = s.width;
        how.height = s.height;
        how.giftDue = true;
        start(how);
        host->wait(3.5 + 0.4);
        Node* gift = menu()->getChildByTag(MainLayer::kTagDailyBonus);
        ASSERT_NE(gift, nullptr);
        auto* alert = dynamic_cast<CCAlert*>(gift->getChildByTag(DailyBonusLayer::kTagAlert));
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(host->screenshot(name("daily_gift", s)));
        tapNode(alert->GetMenu()->getChildByTag(CCAlert::kButtonOk));
        host->wait(0.4);
        EXPECT_TRUE(host->screenshot(name("new", s)));

        const Size win = menu()->getContentSize();
        const Color4B before = host->pixelAtDesign(win.width / 2, win.height * 0.7f);
        host->back();
        host->frames(2);
        EXPECT_TRUE(host->screenshot(name("exit_prompt", s)));
        EXPECT_LT(brightness(host->pixelAtDesign(win.width / 2, win.height * 0.7f)), brightness(before))
            << "the prompt dims the menu";
        stop();

        // A saved board and a best score.
        how.giftDue = false;
        how.prepare = [](GameData& data) {
            data.have_map = true;
            data.curr_map = 11;
            data.high_score = 48215;
            data.coins = 1250;
        };
        start(how);
        waitForMenu();
        host->wait(0.5);
        EXPECT_TRUE(host->screenshot(name("continue", s)));
        stop();
    }
}
