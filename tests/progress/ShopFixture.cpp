/*
 * Runs the real shop layer on a headless host, with a fake Java side standing behind the bridge. A
 * test calls start(), which saves a record, registers products, launches ShopApp over that record
 * and then attaches the Java fake; after that it taps buttons and advances frames. The lookup
 * helpers walk down from the running scene on each call, so they keep no node pointers and give
 * null once the shop has gone. Payment, reward, purchase and sound state outlives a single test,
 * so it is reset both before and after.
 */
#include "ShopFixture.h"

#include <jni.h>

#include <algorithm>

#include "bridge/BridgeState.h"
#include "bridge/RewardVideo.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Menu.h"
#include "engine/NotificationCenter.h"
#include "engine/RecordingAudio.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "widgets/CCAlert.h"
#include "progress/ShopModel.h"
#include "shell/GameStart.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"
#include "support/CalmBackdrop.h"
#include "support/NodeChildren.h"
#include "util/LocalizedString.h"
#include "util/SoundHelpers.h"
#include "util/SpriteHelpers.h"

extern "C" {
// Declared by hand so that the fixture can call the bridge's exports directly; C linkage and the
// exact names are what let them link.
void Java_com_Quorvane_ObjCalls_onPaymentSuccessJNI(JNIEnv*, jclass);
void Java_com_Quorvane_ObjCalls_onPaymentFailJNI(JNIEnv*, jclass, jstring);
}

using namespace engine;

namespace {

// Its startup order matters: the files are set up before the texts and atlas are read, and the
// record is loaded before a scene exists that could show it.
class ShopApp : public Application {
public:
    ShopApp(float designHeight, std::string language, std::string dbPath)
        : designHeight_(designHeight), language_(std::move(language)), dbPath_(std::move(dbPath)) {}
    bool applicationDidFinishLaunching() override {
        Director::getInstance()->setDesignResolutionSize(640, designHeight_);
        GameStartSetUpFiles();  // the texts, tables and atlas ship inside the packed archive
        FileUtils::getInstance()->addSearchPath("pic/" + language_);
        // "TC" selects language 2 and pic/StringTC.txt; other values select language 0 and a text
        // file named after them.
        LocalizedString::Create(language_ == "TC" ? 2 : 0, ("pic/String" + language_ + ".txt").c_str());
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("pic.plist");
        sqliteDB::Create(dbPath_.c_str());
        GameData::Create();
        GameData::share()->Load();
        Scene* scene = Scene::create();
        scene->addChild(BackdropLayer::create());
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

private:
    float designHeight_;
    std::string language_, dbPath_;
};

// Paired by index with kIds in start(), so both arrays must keep the same length and order.
const char* const kPrices[] = {"$0.99", "$1.99", "$4.99", "$14.99", "$29.99"};

}  // namespace

BackdropLayer* BackdropLayer::create() { return createAutoreleased<BackdropLayer>(); }

bool BackdropLayer::init() {
    if (!Layer::init()) return false;
    backdrop::addBackground(this);
    backdrop::addTileRows(this);
    return true;
}

// Observing lasts from onEnter to onExit, so toolUpdates counts only the notifications posted
// while the layer is on stage.
void BackdropLayer::onEnter() {
    Layer::onEnter();
    NotificationCenter::getInstance()->addObserver(this, &BackdropLayer::onUpdateTools, "ON_UPDATE_TOOLS");
}

void BackdropLayer::onExit() {
    NotificationCenter::getInstance()->removeAllObservers(this);
    Layer::onExit();
}

void ShopFixture::SetUp() {
    bridge::ResetState();
    RewardVideo::Reset();
    shop::StorePurchase::Reset();
    ResetSoundState();
}

// The host goes first, while the record, the texts and the Java fake still exist for whatever its
// shutdown touches.
void ShopFixture::TearDown() {
    host.reset();
    java.reset();
    GameData::Destroy();
    sqliteDB::Destroy();
    LocalizedString::Destroy();
    bridge::ResetState();
    RewardVideo::Reset();
    shop::StorePurchase::Reset();
    ResetSoundState();
}

void ShopFixture::start(int coins, int products, int w, int h, const char* lang) {
    width = w;
    height = h;
    language = lang;
    // A plain record with the given balance, saved before the screens read it.
    {
        // Saved and closed again, so that ShopApp opens its own connection and the balance reaches
        // the shop through the file, not through memory left over here.
        sqliteDB::Create(dir.file("UserData.db").c_str());
        GameData::Create();
        GameData::share()->coins = coins;
        GameData::share()->Save();
        GameData::Destroy();
        sqliteDB::Destroy();
    }
    static const char* const kIds[] = {"coins_20", "coins_50", "coins_150", "coins_500", "coins_1200"};
    // Two products register coins_20 at $0.99 and coins_50 at $1.99; counts above five stop at
    // five, and zero or less registers none.
    for (int i = 0; i < products && i < 5; ++i) bridge::AddProduct({kIds[i], kPrices[i], kIds[i]});

    hosts::HeadlessOptions options;
    options.width = w;
    options.height = h;
    options.writableDir = dir.path();
    host = std::make_unique<hosts::HeadlessHost>(options);
    // Keeps the frame's proportions at a width of 640, but never lower than 1136: 1080x2160 gives
    // 1280, while 768x1024 would give 853 and is raised to 1136.
    const float designHeight = 640.0f * static_cast<float>(h) / static_cast<float>(w);
    ASSERT_TRUE(host->start(new ShopApp(std::max(1136.0f, designHeight), language, dir.file("UserData.db"))))
        << host->error();
    host->frames(1);

    // The Java side comes up once the host runs (the host asks nothing of it).
    java = std::make_unique<FakeJava>();
    java->addMethod("onCB_HasReward", "()I");
    java->addMethod("onCB_RewardStatus", "()I");
    java->addMethod("onCB_ShowReward", "()V");
    java->addMethod("onIAP_execPayment", "(ILjava/lang/String;)V");
    // The resting answers: no video ready and none watched. Tests raise them to 1 when they need
    // the free coin.
    rewardReady(false);
    rewardStatus(-1);
}

ShopLayer* ShopFixture::openShop() {
    ShopLayer* opened = ShopLayer::Open(backdrop(), 100);
    host->wait(0.4);
    return opened;
}

ShopLayer* ShopFixture::shop() const {
    BackdropLayer* beneath = backdrop();
    return beneath ? firstChildOfType<ShopLayer>(beneath) : nullptr;
}

BackdropLayer* ShopFixture::backdrop() const {
    return host ? firstChildOfType<BackdropLayer>(host->runningScene()) : nullptr;
}

// Null when the shop is closed, when its menu is absent or when the tag has no menu item, so tests
// can also use it to check that a row is not shown.
MenuItem* ShopFixture::button(int tag) const {
    ShopLayer* s = shop();
    Node* menu = s ? s->getChildByTag(ShopLayer::kTagMenu) : nullptr;
    return menu ? dynamic_cast<MenuItem*>(menu->getChildByTag(tag)) : nullptr;
}

bool ShopFixture::buttonEnabled(int tag) const {
    MenuItem* item = button(tag);
    return item && item->isEnabled();
}

// Taps the button's centre in world coordinates through the host's touch input instead of
// activating the item, so a disabled or covered button is really tested. An item of 250x76 is
// tapped at its local point (125, 38).
void ShopFixture::tapButton(int tag) {
    MenuItem* item = button(tag);
    ASSERT_NE(item, nullptr) << "no button " << tag;
    const Size s = item->getContentSize();
    host->tap(item->convertToWorldSpace(Vec2(s.width / 2, s.height / 2)));
}

int ShopFixture::effects(const std::string& file) const { return host->audio()->count("playEffect", file); }

// Matches the whole recorded text, arguments included, as in "onIAP_execPayment(0,coins_150)".
int ShopFixture::javaCalls(const std::string& call) const {
    return static_cast<int>(std::count(java->calls.begin(), java->calls.end(), call));
}

void ShopFixture::rewardReady(bool ready) { java->intAnswers["onCB_HasReward"] = ready ? 1 : 0; }
void ShopFixture::rewardStatus(int status) { java->intAnswers["onCB_RewardStatus"] = status; }
// Only reports to the bridge; tests run a frame afterwards so that the shop polls the answer.
void ShopFixture::paymentSucceeds() { Java_com_Quorvane_ObjCalls_onPaymentSuccessJNI(java->env(), nullptr); }
void ShopFixture::paymentFails(const std::u16string& error) {
    Java_com_Quorvane_ObjCalls_onPaymentFailJNI(java->env(), nullptr, java->makeString(error));
}

std::string ShopFixture::resultText() const {
    ShopLayer* s = shop();
    auto* alert = s ? dynamic_cast<CCAlert*>(s->getChildByTag(ShopLayer::kTagResult)) : nullptr;
    return alert ? alert->getMessage() : std::string();
}

// The name "rows" after a default start gives shop_rows_EN_640x1136.png; language and size are
// those of the latest start().
std::string ShopFixture::shotPath(const std::string& name) const {
    return std::string(HUEDROP_SHOP_SHOTS) + "/shop_" + name + "_" + language + "_" + std::to_string(width) + "x" +
           std::to_string(height) + ".png";
}
