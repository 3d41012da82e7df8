/*
 * Starts and ends a game on the headless host for each test and finds nodes in the running scene.
 * start() turns a MenuStart into host options and hands the host a MenuApp, which loads the texts,
 * record, atlas and fonts before it runs a scene. Tests then step the host and look up nodes
 * through menu(), holder() and item(), which need a started host. The record, achievements, store
 * and string table are shared by the whole process, so stop() must run before the next start().
 */
#include "MainMenuFixture.h"

#include <cstring>

#include "engine/Application.h"
#include "engine/BMFont.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LabelBMFont.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/RecordingAudio.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "menus/MainLayer.h"
#include "progress/AchievementInfo.h"
#include "shell/GameStart.h"
#include "play/ContinueScore.h"
#include "shell/DesignResolution.h"
#include "shell/SceneManager.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"
#include "support/NodeChildren.h"
#include "util/LocalizedString.h"
#include "util/SoundHelpers.h"

using namespace engine;

namespace {

class MenuApp : public Application {
public:
    explicit MenuApp(MenuStart how) : how_(std::move(how)) {}

    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        const Size frame = director->getFrameSize();
        const Size design = ComputeDesignResolution(frame.width, frame.height);
        director->setDesignResolutionSize(design.width, design.height);

        GameStartSetUpFiles();  // the texts, tables and atlas ship inside the packed archive
        FileUtils* files = FileUtils::getInstance();  // the archive-reading service from here on
        LocalizedString::Create();
        // Needs the string table created just above, because the language code picks the picture
        // folder.
        files->addSearchPath(std::string("pic/") + LocalizedString::Share()->GetLanguageCode());

        GameData::Create();
        GameData* data = GameData::share();
        data->Load();
        AchievementInfo::Create();
        // Runs after Load so that the test's values replace the loaded ones, and before the sound
        // check so that an sfx_switch turned off here mutes this run. An empty std::function would
        // throw if called, hence the test.
        if (how_.prepare) how_.prepare(*data);
        data->Save();
        if (!data->sfx_switch) {
            SetSfxVol(0.0f);
            SetMusVol(0.0f);
        }
        // Today is read from the host's clock, not the machine's, so the stored date matches the
        // day the menu will see. It has to be stored before the main scene is created below.
        if (!how_.giftDue) {
            const std::tm today = Clock::current().localTime();
            MainMenuFixture::storeLastGiftDate(today.tm_year, today.tm_mon, today.tm_mday);
        }

        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("pic.plist");
        BMFont::load(LocalizedString::Share()->GetFont(false));
        BMFont::load(LocalizedString::Share()->GetFont(true));

        if (how_.mainMenu) {
            menuManager().createMainScene();
            director->runWithScene(menuManager().mainScene());
        } else {
            // The plain layer is what holder() returns, and the test adds its own nodes to it.
            Scene* scene = Scene::create();
            scene->addChild(Layer::create());
            director->runWithScene(scene);
        }
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

private:
    // A copy, because start() can be given a temporary.
    MenuStart how_;
};

}  // namespace

// One manager for the process, as the startup screen keeps one for the game.
SceneManager& menuManager() {
    // Built on the first call and kept until the process ends, so stop() does not reset it and
    // later tests get the same manager.
    static SceneManager instance;
    return instance;
}

void MainMenuFixture::SetUp() { ResetSoundState(); }

void MainMenuFixture::TearDown() { stop(); }

// Tests that start several screens call this between them, and TearDown calls it once more, so
// every step must bear being repeated. The host goes first, while the records its scene may use
// still exist. CONTINUESCORE is a global and would otherwise carry over into the next test.
void MainMenuFixture::stop() {
    host.reset();
    GameData::Destroy();
    AchievementInfo::Destroy();
    sqliteDB::Destroy();
    LocalizedString::Destroy();
    ResetSoundState();
    CONTINUESCORE = 0;
}

void MainMenuFixture::start(const MenuStart& how) {
    hosts::HeadlessOptions options;
    options.width = how.width;
    options.height = how.height;
    options.clockStart = how.clock;
    options.language = how.language;
    options.writableDir = how.writableDir;
    host = std::make_unique<hosts::HeadlessHost>(options);
    ASSERT_TRUE(host->start(new MenuApp(how))) << host->error();
    // The first frame puts the scene in place, so menu() is looked up only after it.
    host->frames(1);
    if (how.mainMenu) {
        ASSERT_NE(menu(), nullptr) << host->dumpTree();
    }
}

// Meant to be called right after start(): touch comes on about 2.9 s into the scene (2.5 s plus
// 0.4 s), so 3.0 s leaves a small margin.
void MainMenuFixture::waitForMenu() {
    host->wait(3.0);
    ASSERT_NE(menu(), nullptr);
    ASSERT_TRUE(menu()->isTouchEnabled());
}

MainLayer* MainMenuFixture::menu() const { return firstChildOfType<MainLayer>(host->runningScene()); }

Layer* MainMenuFixture::holder() const { return firstChildOfType<Layer>(host->runningScene()); }

MenuItem* MainMenuFixture::item(int tag) const {
    // The local variable hides the method of the same name, so this-> is required. The result
    // stays null until the menu is built.
    Menu* menu = this->menu() ? this->menu()->mainMenu() : nullptr;
    return menu ? dynamic_cast<MenuItem*>(menu->getChildByTag(tag)) : nullptr;
}

// Searches depth first and returns the first exact match, so "12" does not find "120". The
// starting node itself is not compared, and a label with another text still has its children
// searched.
LabelBMFont* MainMenuFixture::labelWithText(const Node* from, const std::string& text) const {
    if (!from) return nullptr;
    for (Node* child : from->getChildren()) {
        if (auto* label = dynamic_cast<LabelBMFont*>(child))
            if (label->getString() == text) return label;
        if (LabelBMFont* found = labelWithText(child, text)) return found;
    }
    return nullptr;
}

// Taps the middle of the node: a 100 by 40 node is hit at (50, 20) in its own space, converted to
// world coordinates.
void MainMenuFixture::tapNode(Node* node) {
    ASSERT_NE(node, nullptr);
    const Size s = node->getContentSize();
    host->tap(node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2)));
}

int MainMenuFixture::effects(const std::string& file) const { return host->audio()->count("playEffect", file); }

// std::tm counts years from 1900 and months from 0, so 2026, 1, 1 becomes 126, 0, 1. The -1 lets
// mktime work out daylight saving for that day.
double MainMenuFixture::noonOf(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return static_cast<double>(std::mktime(&t));
}

// Takes tm fields unchanged, so January 2026 is 126 and 0, unlike the calendar values noonOf()
// expects.
void MainMenuFixture::storeLastGiftDate(int tmYear, int tmMon, int tmMday) {
    sqliteDB* db = sqliteDB::Share();
    db->setIntegerForKey("lastDate_year", tmYear);
    db->setIntegerForKey("lastDate_month", tmMon);
    db->setIntegerForKey("lastDate_day", tmMday);
}
