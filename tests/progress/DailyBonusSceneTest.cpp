// The daily gift on the headless host, with the host's virtual clock set to the days a
// test needs: the new-day rule over a table of dates, the weekday's row offered and
// paid, a second day in the same process, a damaged table, and the gift inside the
// main menu.
#include "menus/MainMenuFixture.h"

#include <string>

#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/LabelBMFont.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/NotificationCenter.h"
#include "engine/RecordingAudio.h"
#include "engine/Sprite.h"
#include "widgets/CCAlert.h"
#include "menus/MainLayer.h"
#include "progress/DailyBonusLayer.h"
#include "shell/ZipResourceFileUtils.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"
#include "support/TempDir.h"
#include "util/LocalizedString.h"
#include "util/SpriteHelpers.h"

using namespace engine;

namespace {

struct Stored {
    int year, month, day;  // as people write them; year 0: nothing stored
};

// Counts "ON_UPDATE_TOOLS" posts.
class ToolsListener : public Ref {
public:
    void heard(Ref*) { ++posts; }
    int posts = 0;
};

}  // namespace

class DailyBonusSceneTest : public MainMenuFixture {
protected:
    // Starts an empty screen on the given day with the given last-gift date.
    void startOn(double clock, Stored stored, int width = 640, int height = 1136) {
        MenuStart how;
        how.width = width;
        how.height = height;
        how.mainMenu = false;
        how.giftDue = true;
        how.clock = clock;
        how.prepare = [stored](GameData&) {
            if (stored.year) storeLastGiftDate(stored.year - 1900, stored.month - 1, stored.day);
        };
        start(how);
    }
    // Adds a gift layer as the menu does and lets its one-second check run.
    DailyBonusLayer* addGiftAndCheck() {
        DailyBonusLayer* gift = DailyBonusLayer::create();
        holder()->addChild(gift, 1, MainLayer::kTagDailyBonus);
        host->wait(DailyBonusLayer::kCheckDelaySeconds);
        host->frames(1);
        return gift;
    }
    CCAlert* offer(DailyBonusLayer* gift) const {
        return dynamic_cast<CCAlert*>(gift->getChildByTag(DailyBonusLayer::kTagAlert));
    }
    // The picture item the gift adds to the alert's menu (beside the confirm button).
    MenuItemSprite* picture(CCAlert* alert) const {
        const Vec2 place(holder()->getContentSize().width * 0.25f, 280);
        for (Node* child : alert->GetMenu()->getChildren())
            if (child->getTag() != CCAlert::kButtonOk)
                if (auto* item = dynamic_cast<MenuItemSprite*>(child))
                    if (item->isEnabled() && item->getPosition() == place) return item;
        return nullptr;
    }
    Stored storedDate() const {
        sqliteDB* db = sqliteDB::Share();
        return Stored{db->getIntegerForKey("lastDate_year", -1), db->getIntegerForKey("lastDate_month", -1),
                      db->getIntegerForKey("lastDate_day", -1)};
    }
    bool stillThere(DailyBonusLayer* gift) const { return holder()->getChildByTag(MainLayer::kTagDailyBonus) == gift; }
};

TEST_F(DailyBonusSceneTest, NewDayRuleOverATableOfDates) {
    struct Case {
        const char* what;
        Stored stored;
        Stored today;
        bool offered;
    };
    const Case cases[] = {
        {"first start", {0, 0, 0}, {2026, 1, 1}, true},
        {"year turn", {2025, 12, 31}, {2026, 1, 1}, true},
        {"month turn", {2026, 1, 31}, {2026, 2, 1}, true},
        {"day turn", {2026, 3, 5}, {2026, 3, 6}, true},
        {"same day", {2026, 3, 5}, {2026, 3, 5}, false},
        {"clock set back to a later day of an earlier month", {2026, 3, 5}, {2026, 2, 10}, true},
        {"clock set back a year to a later month", {2026, 3, 5}, {2025, 11, 20}, true},
        {"clock set back a year to an earlier month and day", {2026, 3, 5}, {2025, 2, 1}, false},
        {"clock set back to an earlier day", {2026, 3, 5}, {2026, 2, 3}, false},
    };
    for (const Case& c : cases) {
        startOn(noonOf(c.today.year, c.today.month, c.today.day), c.stored);
        WeakPtr<DailyBonusLayer> gift(addGiftAndCheck());
        ASSERT_NE(gift.get(), nullptr) << c.what;
        EXPECT_EQ(offer(gift.get()) != nullptr, c.offered) << c.what;
        const Stored now = storedDate();
        if (c.offered) {
            // Recorded when offered, in the raw form: years since 1900, month from 0.
            EXPECT_EQ(now.year, c.today.year - 1900) << c.what;
            EXPECT_EQ(now.month, c.today.month - 1) << c.what;
            EXPECT_EQ(now.day, c.today.day) << c.what;
        } else {
            EXPECT_EQ(now.year, c.stored.year - 1900) << c.what << ": the stored date stays";
            EXPECT_EQ(now.day, c.stored.day) << c.what;
            host->wait(0.35);
            EXPECT_EQ(gift.get(), nullptr) << c.what << ": gone 0.3 s after the check, unseen";
        }
        stop();
    }
}

TEST_F(DailyBonusSceneTest, TheWeekdaysRowIsOfferedAndPaid) {
    // 2026-01-04 is a Sunday. The shipped table: Sun 10 coins, Mon 3 coins, Tue 1 hammer,
    // Wed 5 coins, Thu 1 handsaw, Fri 5 coins, Sat 2 hammers.
    struct Day {
        int coins, hammer, handsaw;
        const char* count;
        const char* picture;
    };
    const Day week[7] = {{20, 3, 3, "x10", "gift_coins"}, {13, 3, 3, "x3", "gift_coins"},
                         {10, 4, 3, "x1", "gift_hammer"}, {15, 3, 3, "x5", "gift_coins"},
                         {10, 3, 4, "x1", "gift_wand"},   {15, 3, 3, "x5", "gift_coins"},
                         {10, 5, 3, "x2", "gift_hammer"}};
    for (int weekday = 0; weekday < 7; ++weekday) {
        const Day& d = week[weekday];
        startOn(noonOf(2026, 1, 4 + weekday), Stored{2026, 1, 1});
        ASSERT_EQ(Clock::current().localTime().tm_wday, weekday);
        ToolsListener listener;
        NotificationCenter::getInstance()->addObserver(&listener, &ToolsListener::heard, "ON_UPDATE_TOOLS");
        WeakPtr<DailyBonusLayer> gift(addGiftAndCheck());
        CCAlert* alert = offer(gift.get());
        ASSERT_NE(alert, nullptr) << weekday;
        EXPECT_EQ(gift->giftRow(), weekday);
        EXPECT_EQ(alert->getMessage(), LocalizedText("Daily_bonus"));
        MenuItemSprite* item = picture(alert);
        ASSERT_NE(item, nullptr) << weekday;
        auto* shown = dynamic_cast<Sprite*>(item->getNormalImage());
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->isFrameDisplayed(CreateSpriteA((std::string(d.picture) + ".png").c_str())->displayFrame()))
            << d.picture;
        LabelBMFont* count = labelWithText(item, d.count);
        ASSERT_NE(count, nullptr) << weekday << ": " << d.count;
        EXPECT_EQ(count->getPosition(), Vec2(item->getContentSize().width + 10, item->getContentSize().height / 2));

        host->wait(0.35);  // the panel has slid in
        tapNode(alert->GetMenu()->getChildByTag(CCAlert::kButtonOk));
        EXPECT_EQ(effects("pop.mp3"), 1);
        GameData* data = GameData::share();
        EXPECT_EQ(data->coins, d.coins) << weekday;
        EXPECT_EQ(data->item_01, d.hammer) << weekday;
        EXPECT_EQ(data->item_02, d.handsaw) << weekday;
        EXPECT_EQ(sqliteDB::Share()->getIntegerForKey("coins", -1), d.coins) << "saved at once";
        EXPECT_EQ(sqliteDB::Share()->getIntegerForKey("item_01", -1), d.hammer);
        EXPECT_EQ(listener.posts, 1);
        EXPECT_FALSE(gift->hasTable());
        host->wait(0.35);
        EXPECT_EQ(gift.get(), nullptr) << "the layer and its alert are gone";
        NotificationCenter::getInstance()->removeAllObservers(&listener);
        stop();
    }
}

TEST_F(DailyBonusSceneTest, OncePerDayOverTwoDaysOfOneProcess) {
    startOn(noonOf(2026, 3, 5), Stored{2026, 3, 4});
    DailyBonusLayer* first = addGiftAndCheck();
    ASSERT_NE(offer(first), nullptr);
    // Closed without confirming (the app went away): not offered again that day.
    first->removeFromParentAndCleanup(true);
    EXPECT_EQ(offer(addGiftAndCheck()), nullptr);

    host->clock()->set(noonOf(2026, 3, 6));
    host->wait(0.5);
    EXPECT_NE(offer(addGiftAndCheck()), nullptr) << "the next day gives again";
}

TEST_F(DailyBonusSceneTest, ADamagedRowOffersAndPaysNothing) {
    TempDir assets;
    ASSERT_FALSE(assets.path().empty());
    // Thursday's row (2026-01-01) asks for a negative count, Friday's for an absurd one,
    // Saturday's row is missing.
    assets.write("DailyBonus.csv",
                 "text,int,int,picture\nday,type,count,Icon\nSun,0,10,gift_coins\nMon,0,3,gift_coins\n"
                 "Tue,1,1,gift_hammer\nWed,0,5,gift_coins\nThu,0,-50,gift_coins\nFri,0,1e12,gift_coins\n");
    for (int day : {1, 2, 3}) {
        startOn(noonOf(2026, 1, day), Stored{2025, 12, 31});
        FileUtils* files = FileUtils::getInstance();
        // The shipped table lives in the packed archive, which the look-up asks first.
        if (auto* zip = dynamic_cast<ZipResourceFileUtils*>(files)) zip->removeZipResource("Resources.zip");
        files->setSearchPaths({assets.path(), "pic", "sound", "fonts", "pic/EN"});
        files->purgeCachedEntries();
        WeakPtr<DailyBonusLayer> gift(addGiftAndCheck());
        EXPECT_EQ(offer(gift.get()), nullptr) << "day " << day;
        EXPECT_EQ(GameData::share()->coins, 10) << "day " << day;
        EXPECT_EQ(storedDate().year, 125) << "day " << day << ": checked again next time";
        host->wait(0.35);
        EXPECT_EQ(gift.get(), nullptr);
        stop();
    }
}

TEST_F(DailyBonusSceneTest, TheMenuHostsTheGiftAndItsBackKeyWaits) {
    MenuStart how;
    how.giftDue = true;
    start(how);
    host->wait(2.5 + 1.0);
    host->frames(1);
    auto* gift = dynamic_cast<DailyBonusLayer*>(menu()->getChildByTag(MainLayer::kTagDailyBonus));
    ASSERT_NE(gift, nullptr) << host->dumpTree();
    EXPECT_GT(gift->getZOrder(), MainLayer::kZOrderDialog) << "the offer comes above an open list or shop";
    CCAlert* alert = offer(gift);
    ASSERT_NE(alert, nullptr) << "first start: a gift";
    host->back();
    EXPECT_EQ(menu()->getChildByTag(MainLayer::kTagExitPrompt), nullptr) << "the gift holds the back key";
    host->wait(0.35);
    tapNode(alert->GetMenu()->getChildByTag(CCAlert::kButtonOk));
    EXPECT_EQ(effects("pop.mp3"), 1);
    EXPECT_EQ(GameData::share()->item_02, 4);
    EXPECT_EQ(menu()->handsawCountLabel()->getString(), "4") << "Thursday's handsaw, counted at once";
    host->wait(0.35);
    EXPECT_EQ(menu()->getChildByTag(MainLayer::kTagDailyBonus), nullptr);
    host->back();
    EXPECT_NE(menu()->getChildByTag(MainLayer::kTagExitPrompt), nullptr);
}

// The offer's panel (the window's width, half its height) lies 300 below the middle, so on
// a screen lower than 1200 it would reach below the bottom edge: there it sits on the
// edge, everywhere else where it is described. The picture, the count and the button keep
// their height.
TEST_F(DailyBonusSceneTest, TheOffersPanelStaysOnTheScreen) {
    struct Screen {
        int width, height;
    };
    const Screen screens[] = {{640, 1136}, {720, 1280}, {768, 1024}, {1080, 2340}, {1200, 1920}};
    for (const Screen& screen : screens) {
        const std::string what = std::to_string(screen.width) + "x" + std::to_string(screen.height);
        startOn(noonOf(2026, 1, 1), Stored{2025, 12, 31}, screen.width, screen.height);
        WeakPtr<DailyBonusLayer> gift(addGiftAndCheck());
        CCAlert* alert = offer(gift.get());
        ASSERT_NE(alert, nullptr) << what;
        host->wait(0.35);  // the panel has slid in
        const Size win = holder()->getContentSize();
        Node* panel = nullptr;
        for (Node* child : alert->GetMenu()->getChildren())
            if (auto* item = dynamic_cast<MenuItemSprite*>(child))
                if (!item->isEnabled()) panel = item;
        ASSERT_NE(panel, nullptr) << what;
        const Vec2 low = panel->convertToWorldSpace(Vec2(0, 0));
        const Vec2 high = panel->convertToWorldSpace(Vec2(panel->getContentSize().width, panel->getContentSize().height));
        EXPECT_GE(low.y, 0) << what << ": the panel's lower edge is on the screen";
        EXPECT_LE(high.y, win.height) << what;
        EXPECT_FLOAT_EQ(low.x, 0) << what;
        EXPECT_FLOAT_EQ(high.x, win.width) << what;
        if (win.height >= 1200) {
            EXPECT_EQ(panel->getPosition(), Vec2(win.width / 2, win.height / 2 - 300)) << what << ": as described";
        } else {
            EXPECT_FLOAT_EQ(low.y, 0) << what << ": raised only as far as the edge";
        }
        EXPECT_NE(picture(alert), nullptr) << what << ": the gift's picture keeps its place";
        EXPECT_FLOAT_EQ(alert->GetMenu()->getChildByTag(CCAlert::kButtonOk)->getPositionY(), 280) << what;
        EXPECT_TRUE(host->screenshot("daily_gift_panel_" + what + ".png"));
        stop();
    }
}
