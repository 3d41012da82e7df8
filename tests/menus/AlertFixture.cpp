/*
 * Runs a small screen on a headless host and gives the alert tests their shared helpers.
 * startStage builds the host with a new StageApp, whose launch loads files, strings and atlas and
 * then runs a scene with one StageLayer. The helpers look that layer up in the running scene, so
 * startStage has to come before show, tapItem or logOf. Alerts, touches and menu presses reach the
 * layer as calls, and it turns them into lines of one log that the tests read back.
 */
#include "AlertFixture.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LabelBMFont.h"
#include "engine/Menu.h"
#include "engine/RecordingAudio.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "shell/GameStart.h"
#include "support/CalmBackdrop.h"
#include "support/NodeChildren.h"
#include "util/LocalizedString.h"
#include "util/SoundHelpers.h"
#include "util/SpriteHelpers.h"

using namespace engine;

namespace {

// The window and the design resolution get the same size, so one design unit is one pixel and
// tests can tap and sample at plain design coordinates.
class StageApp : public Application {
public:
    StageApp(int width, int height) : width_(width), height_(height) {}
    bool applicationDidFinishLaunching() override {
        // Comes before the scene is made, because StageLayer::init places its title by the window
        // size.
        Director::getInstance()->setDesignResolutionSize(static_cast<float>(width_), static_cast<float>(height_));
        // The game's file set-up (search paths, the archive), then English and the atlas.
        GameStartSetUpFiles();
        FileUtils::getInstance()->addSearchPath("pic/EN");
        // Strings and atlas are loaded before the scene, since StageLayer::init already asks for
        // the shared font and for pictures.
        LocalizedString::Create(0, "pic/StringEN.txt");
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("pic.plist");
        Scene* scene = Scene::create();
        scene->addChild(StageLayer::create());
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

private:
    int width_, height_;
};

std::string tagText(const char* what, int tag) { return std::string(what) + " " + std::to_string(tag); }

}  // namespace

// ---------- StageLayer ----------

StageLayer* StageLayer::create() { return createAutoreleased<StageLayer>(); }

bool StageLayer::init() {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance()->getWinSize();

    // A calm screen to judge the alerts against: background, a title, a few tiles.
    backdrop::addBackground(this);
    LabelBMFont* title = LabelBMFont::create("Level 3", LocalizedString::Share()->GetFont(false));
    title->setPosition(win.width / 2, win.height - 80);
    addChild(title);
    backdrop::addTileRows(this);

    Menu* menu = Menu::create();
    MenuItemSprite* top = MenuItemSprite::create(CreateSpriteA("pause.png"), nullptr, this, &StageLayer::menuCallbackButton);
    // Both places are fixed points for the default 640 x 1136 window. On one 961 high, the upper
    // button at 1060 lies outside.
    top->setPosition(topButtonAt());
    top->setTag(kTagTopButton);
    MenuItemSprite* low =
        MenuItemSprite::create(CreateSpriteA("sound_on.png"), nullptr, this, &StageLayer::menuCallbackButton);
    low->setPosition(lowButtonAt());
    low->setTag(kTagLowButton);
    menu->addChild(top);
    menu->addChild(low);
    addChild(menu, 0, kTagMenu);

    setTouchEnabled(true);  // priority 0, swallowing, like the play screen
    return true;
}

// The line is written before the hook runs, because the hook may remove the alert; the tag is read
// while the alert is surely still in place.
void StageLayer::onAlertOk(CCAlert* alert) {
    log.push_back(tagText("ok", alert->getTag()));
    if (onOk) onOk(this, alert);
}

void StageLayer::onAlertCancel(CCAlert* alert) { log.push_back(tagText("cancel", alert->getTag())); }

// Logged before answering, so a touch that the stage declines through beganAnswer still leaves its
// "began".
bool StageLayer::ccTouchBegan(Touch*, Event*) {
    log.push_back("began");
    return beganAnswer;
}
void StageLayer::ccTouchMoved(Touch*, Event*) { log.push_back("moved"); }
void StageLayer::ccTouchEnded(Touch*, Event*) { log.push_back("ended"); }

// Both buttons share this callback and are told apart by tag, as "button 41" and "button 42". The
// unchecked cast relies on the sender being a node.
void StageLayer::menuCallbackButton(Ref* sender) {
    log.push_back(tagText("button", static_cast<Node*>(sender)->getTag()));
}
void StageLayer::menuCallbackForward(Ref*) { log.push_back("forward"); }

// ---------- AlertFixture ----------

void AlertFixture::SetUp() { ResetSoundState(); }

// The host goes first, so its nodes are gone before the strings they were built from. The sound
// state is reset because a test may have changed the volume.
void AlertFixture::TearDown() {
    host.reset();
    LocalizedString::Destroy();
    ResetSoundState();
}

// A failed ASSERT leaves this function, not the test that called it.
void AlertFixture::startStage(int width, int height) {
    hosts::HeadlessOptions options;
    options.width = width;
    options.height = height;
    // The new host is built before the assignment frees an old one. Tests that loop therefore call
    // host.reset() first, or two hosts would exist at once.
    host = std::make_unique<hosts::HeadlessHost>(options);
    ASSERT_TRUE(host->start(new StageApp(width, height))) << host->error();
    host->frames(1);
    ASSERT_NE(stage(), nullptr) << host->dumpTree();
}

// Hands the same pointer back, null included, so a create call can be wrapped in it.
CCAlert* AlertFixture::show(CCAlert* alert, int zOrder) {
    if (alert) stage()->addChild(alert, zOrder, alert->getTag());
    return alert;
}

StageLayer* AlertFixture::stage() const {
    return host ? firstChildOfType<StageLayer>(host->runningScene()) : nullptr;
}

// Null covers three cases: no alert, an alert without a menu, and a tag that no menu item has.
MenuItem* AlertFixture::button(CCAlert* alert, int tag) const {
    Menu* menu = alert ? alert->GetMenu() : nullptr;
    return menu ? dynamic_cast<MenuItem*>(menu->getChildByTag(tag)) : nullptr;
}

// Goes through world coordinates, so the tap follows a sliding menu: with the menu 100 lower, it
// lands 100 lower.
void AlertFixture::tapItem(Node* item) {
    ASSERT_NE(item, nullptr);
    const Size s = item->getContentSize();
    host->tap(item->convertToWorldSpace(Vec2(s.width / 2, s.height / 2)));
}

int AlertFixture::effects(const std::string& file) const { return host->audio()->count("playEffect", file); }

// Matches the start of a line: "ok" finds "ok 12" whatever the tag, and the order of the log is
// kept.
std::vector<std::string> AlertFixture::logOf(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : stage()->log)
        if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    return out;
}

// Turns false at the removal from the parent, even if the object itself lives a little longer.
bool onStage(const WeakPtr<CCAlert>& alert) { return alert.get() && alert.get()->getParent(); }
