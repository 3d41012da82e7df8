// Dialogs over the main menu: the achievement list and the shop opened at any moment of
// the menu's entrance are drawn above every part of the menu, and the daily gift's offer
// above a dialog opened before it. Pictures go to the test's build folder.
#include "MainMenuFixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "menus/MainLayer.h"
#include "storage/GameData.h"

using namespace engine;

class DialogLayeringTest : public MainMenuFixture {
protected:
    Node* child(int tag) const { return menu()->getChildByTag(tag); }
};

namespace {

struct DialogDoor {
    const char* name;
    int tag;
    void (MainLayer::*open)(Ref*);
};

const DialogDoor kDialogs[] = {{"achievements", MainLayer::kTagAchievements, &MainLayer::menuCallbackOpenAchi},
                               {"shop", MainLayer::kTagShop, &MainLayer::menuCallbackOpenShop}};

// The main menu is built 2.5 s after the layer; its best score follows 0.4 s later, the
// touch with it, and Continue is shown at 3.2 s.
constexpr double kMenuBuilt = 2.5;

}  // namespace

// The best score is added after a dialog opened early, the wooden bar lies on a layer of
// its own, Continue is still growing: the dialog is drawn above all of them.
TEST_F(DialogLayeringTest, DialogsAreDrawnAboveTheMenuWheneverOpened) {
    const double moments[] = {0.0, 0.39, 0.8};
    const engine::Size screens[] = {{640, 1136}, {1080, 2340}};
    for (const engine::Size& screen : screens) {
        for (const DialogDoor& dialog : kDialogs) {
            for (const double moment : moments) {
                const std::string size = std::to_string(int(screen.width)) + "x" + std::to_string(int(screen.height));
                const std::string what =
                    std::string(dialog.name) + " opened " + std::to_string(moment) + " s after the menu, " + size;
                MenuStart how;
                how.width = static_cast<int>(screen.width);
                how.height = static_cast<int>(screen.height);
                how.prepare = [](GameData& data) {
                    data.high_score = 48215;
                    data.have_map = true;
                    data.curr_map = 3;
                };
                start(how);
                host->wait(kMenuBuilt + moment);
                if (!menu()->mainMenu()) host->frames(1);  // the menu is built in this frame
                ASSERT_NE(menu()->mainMenu(), nullptr) << what;
                (menu()->*dialog.open)(nullptr);
                Node* opened = child(dialog.tag);
                ASSERT_NE(opened, nullptr) << what;
                // Past the moment the last part of the menu (the best score) is added.
                host->wait(std::max(0.1, 0.5 - moment));

                menu()->sortAllChildren();
                const std::vector<Node*>& drawn = menu()->getChildren();
                const auto at = std::find(drawn.begin(), drawn.end(), opened);
                ASSERT_NE(at, drawn.end()) << what;
                for (auto above = at + 1; above != drawn.end(); ++above)
                    EXPECT_EQ((*above)->getTag(), MainLayer::kTagDailyBonus)
                        << what << ": drawn under a part of the menu\n"
                        << host->dumpTree();
                if (moment == moments[0]) {  // the picture where the fault showed most
                    EXPECT_TRUE(host->screenshot(std::string("dialog_over_menu_") + dialog.name + "_" + size + ".png"));
                }
                stop();
            }
        }
    }
}

// The daily gift's offer, 1 s after the menu is built, takes every touch: it comes above a
// list or shop opened before it.
TEST_F(DialogLayeringTest, TheGiftsOfferComesAboveADialogOpenedBeforeIt) {
    for (const DialogDoor& dialog : kDialogs) {
        MenuStart how;
        how.giftDue = true;
        start(how);
        host->wait(kMenuBuilt + 0.5);
        ASSERT_NE(child(MainLayer::kTagDailyBonus), nullptr) << dialog.name;
        (menu()->*dialog.open)(nullptr);
        Node* opened = child(dialog.tag);
        ASSERT_NE(opened, nullptr) << dialog.name;
        host->wait(1.0);
        Node* gift = child(MainLayer::kTagDailyBonus);
        ASSERT_NE(gift, nullptr) << dialog.name;
        ASSERT_FALSE(gift->getChildren().empty()) << dialog.name << ": the offer is open";
        menu()->sortAllChildren();
        const std::vector<Node*>& drawn = menu()->getChildren();
        EXPECT_LT(std::find(drawn.begin(), drawn.end(), opened), std::find(drawn.begin(), drawn.end(), gift))
            << dialog.name;
        EXPECT_TRUE(host->screenshot(std::string("gift_over_") + dialog.name + ".png"));
        stop();
    }
}
