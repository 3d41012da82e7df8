/*
 * Puts a small app on the headless host so that achievement screens can be opened and tapped
 * without the real menu. startStage launches the app, whose launch callback loads files, texts,
 * atlas, progress and catalogue and then runs a scene holding one PlainLayer. openList lays the
 * list over that layer, and the other helpers read or tap what is there. The loaded data sits in
 * shared singletons that TearDown destroys, so call startStage before the helpers that use the
 * host, the stage or the data.
 */
#include "ListFixture.h"

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/NotificationCenter.h"
#include "engine/RecordingAudio.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "progress/AchiLayer.h"
#include "progress/AchievementCell.h"
#include "progress/AchievementInfo.h"
#include "shell/GameStart.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"
#include "support/NodeChildren.h"
#include "util/LocalizedString.h"
#include "util/SoundHelpers.h"
#include "util/SpriteHelpers.h"

using namespace engine;

namespace {

class PlainApp : public Application {
public:
    explicit PlainApp(std::string language) : language_(std::move(language)) {}
    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        const Size frame = director->getFrameSize();
        // The design width is fixed at 640 and the height follows the frame's shape: a 768x1024
        // frame gives 640 * 1024 / 768, about 853. Tests should therefore take positions from the
        // window size, not from pixels.
        director->setDesignResolutionSize(640, 640 * frame.height / frame.width);
        // The game's file set-up: search paths and the packed archive.
        GameStartSetUpFiles();
        FileUtils* files = FileUtils::getInstance();
        // "TC" selects 2 and "pic/StringTC.txt"; any other language selects 0 but still puts its
        // own name into the file path.
        LocalizedString::Create(language_ == "TC" ? 2 : 0, ("pic/String" + language_ + ".txt").c_str());
        files->addSearchPath("pic/" + language_);
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("pic.plist");
        GameData::Create();
        GameData::share()->Load();
        AchievementInfo::Create();
        Scene* scene = Scene::create();
        scene->addChild(createAutoreleased<PlainLayer>());
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

private:
    std::string language_;
};

}  // namespace

bool PlainLayer::init() {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance()->getWinSize();
    if (Sprite* bg = CreateSpriteA("main_bg.png")) {
        const Size s = bg->getContentSize();
        bg->setAnchorPoint(Vec2(0, 0));
        // Width and height scale separately, so the picture fills the window even if that distorts
        // it. The size check avoids dividing by zero.
        if (s.width > 0 && s.height > 0) bg->setScale(win.width / s.width, win.height / s.height);
        addChild(bg, -1);
    }
    setTouchEnabled(true);
    return true;
}

// Returning true claims the touch, and the count rises once per touch begun.
bool PlainLayer::ccTouchBegan(Touch*, Event*) {
    ++touches;
    return true;
}

ToolsObserver::ToolsObserver() {
    NotificationCenter::getInstance()->addObserver(this, &ToolsObserver::onUpdate, "ON_UPDATE_TOOLS");
}
// Unregistering here keeps later posts from reaching a destroyed observer.
ToolsObserver::~ToolsObserver() { NotificationCenter::getInstance()->removeObserver(this, "ON_UPDATE_TOOLS"); }

// The host goes first, before the shared data its app loaded; destroying that data makes the next
// test load its own.
void ListFixture::TearDown() {
    host.reset();
    AchievementInfo::Destroy();
    GameData::Destroy();
    sqliteDB::Destroy();
    LocalizedString::Destroy();
    ResetSoundState();
}

// A failed ASSERT leaves only this function, so the calling test carries on unless it checks for
// that itself.
void ListFixture::startStage(const std::string& language, int width, int height) {
    ResetSoundState();
    hosts::HeadlessOptions options;
    options.width = width;
    options.height = height;
    host = std::make_unique<hosts::HeadlessHost>(options);
    ASSERT_TRUE(host->start(new PlainApp(language))) << host->error();
    host->frames(1);
    ASSERT_NE(stage(), nullptr) << host->dumpTree();
}

PlainLayer* ListFixture::stage() const { return host ? firstChildOfType<PlainLayer>(host->runningScene()) : nullptr; }

AchievementData* ListFixture::achievement(int id) const { return AchievementInfo::Share()->GetAchievement(id); }

// Needs a running stage. The list is kept as a weak pointer, so it reads as null once the layer is
// gone, and row() then returns null.
AchiLayer* ListFixture::openList() {
    AchiLayer* layer = AchiLayer::create();
    if (layer) stage()->addChild(layer, 0, 5);
    list = layer;
    return layer;
}

AchievementCell* ListFixture::row(int index) const {
    AchiLayer* layer = list.get();
    if (!layer || !layer->tableView()) return nullptr;
    return dynamic_cast<AchievementCell*>(layer->tableView()->cellAtIndex(static_cast<unsigned>(index)));
}

void ListFixture::tapNode(Node* node) {
    ASSERT_NE(node, nullptr);
    const Size s = node->getContentSize();
    // The centre is taken in the node's own space and then converted: a 100x40 node is tapped at
    // its local (50, 20), wherever its parents place it.
    host->tap(node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2)));
}

int ListFixture::effects(const std::string& file) const { return host->audio()->count("playEffect", file); }

int ListFixture::coins() const { return GameData::share()->coins; }
