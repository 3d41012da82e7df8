// The shop's per-frame update on the desktop, where every call into Java takes its
// fallback (no VM): an idle frame and a frame while a store purchase is pending, with
// the heap allocations per frame. The same frame inside a real JVM is measured by the
// JVM shop test (tests/jvm).
#include <benchmark/benchmark.h>

#include <memory>

#include "HeadlessHost.h"
#include "bridge/BridgeState.h"
#include "bridge/RewardVideo.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "progress/ShopLayer.h"
#include "progress/ShopModel.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"
#include "support/AllocationCounter.h"
#include "support/ShippedResources.h"
#include "util/LocalizedString.h"

using namespace engine;

namespace {

// Opens the shop on a headless host and times its update, once idle and once with a purchase
// marked as pending. ShopStage starts the app, registers the products, opens the shop and lets it
// slide in; the benchmark then sets the state it needs and passes the layer to RunFrames. The
// stage has to outlive the timed loop, because its destructor takes down the host and the
// singletons.
class ShopBenchApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        bench::loadShippedResources();
        sqliteDB::Create((FileUtils::getInstance()->getWritablePath() + "UserData.db").c_str());
        GameData::Create();
        Scene* scene = Scene::create();
        // ShopStage looks this layer up as the first child of the scene and opens the shop on it,
        // so it has to stay first.
        Layer* beneath = Layer::create();
        scene->addChild(beneath);
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

struct ShopStage {
    ShopStage() {
        host = std::make_unique<hosts::HeadlessHost>();
        // A failed start leaves shop null, which the benchmarks check before they measure.
        if (!host->start(new ShopBenchApp)) return;
        host->frames(1);
        Node* beneath = host->runningScene()->getChildren().front();
        for (int i = 0; i < 5; ++i) bridge::AddProduct({shop::Row(3 + i).productId, "$0.99", "pack"});
        shop = ShopLayer::Open(beneath, 100);
        host->wait(0.5);  // slid in
    }
    // The host goes before the singletons its scene was built on. Bridge and purchase state is
    // reached through free functions and is not tied to a stage, hence the resets at the end.
    ~ShopStage() {
        host.reset();
        GameData::Destroy();
        sqliteDB::Destroy();
        LocalizedString::Destroy();
        bridge::ResetState();
        shop::StorePurchase::Reset();
    }
    std::unique_ptr<hosts::HeadlessHost> host;
    ShopLayer* shop = nullptr;
};

void RunFrames(benchmark::State& state, ShopLayer* shop) {
    const long before = bench::allocations.load();
    for (auto _ : state) {
        shop->update(1.0f / 60.0f);
        // Makes the compiler assume memory is read here, so it cannot drop the stores made by
        // update.
        benchmark::ClobberMemory();
    }
    state.counters["allocs/frame"] =
        static_cast<double>(bench::allocations.load() - before) / static_cast<double>(state.iterations());
}

void BM_ShopIdleFrame(benchmark::State& state) {
    ShopStage stage;
    if (!stage.shop) return state.SkipWithError("no shop");
    RunFrames(state, stage.shop);
}
BENCHMARK(BM_ShopIdleFrame);

void BM_ShopFrameWhilePurchasePending(benchmark::State& state) {
    ShopStage stage;
    if (!stage.shop) return state.SkipWithError("no shop");
    shop::StorePurchase::Start(5, bridge::PaymentSuccessCount().load());
    bridge::PaymentStateWord().store(bridge::kPaymentPending);
    RunFrames(state, stage.shop);
}
BENCHMARK(BM_ShopFrameWhilePurchasePending);

}  // namespace
