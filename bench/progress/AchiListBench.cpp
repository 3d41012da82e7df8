// Frames with the achievement list open and scrolling, on the headless host with the
// shipped pictures and fonts (640 x 1136). Rows scroll in and out of sight every few
// frames; once the list has been scrolled through, a frame should allocate nothing.
// Counters: allocations per frame (mean and the most in one frame), and the share of
// frames in which a row came into sight.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "HeadlessHost.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "progress/AchiLayer.h"
#include "progress/AchievementInfo.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"
#include "support/AllocationCounter.h"
#include "support/ShippedResources.h"
#include "util/LocalizedString.h"

using namespace engine;

namespace {

class ListApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        bench::loadShippedResources();
        GameData::Create();
        GameData::share()->Load();
        AchievementInfo* info = AchievementInfo::Create();
        // Every kind of row: pending, in progress, completed.
        for (int id = 1; id <= info->GetCount(); ++id) {
            AchievementData* a = info->GetAchievement(id);
            a->current = id * 53;
            a->stage = id % 6;
        }
        Scene* scene = Scene::create();
        list = AchiLayer::create();
        scene->addChild(list);
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    AchiLayer* list = nullptr;
};

// Moves the list by `step` each call, turning at either end.
class Scroller {
public:
    explicit Scroller(TableView* table) : table_(table) {}
    // True when a row that was not in sight came into sight.
    bool next(float step) {
        const float lo = table_->minContainerOffset().y;
        const float hi = table_->maxContainerOffset().y;
        y_ += step * direction_;
        if (y_ >= hi) y_ = hi, direction_ = -1;
        if (y_ <= lo) y_ = lo, direction_ = 1;
        const int firstBefore = firstRow();
        table_->setContentOffset(Vec2(0, y_));
        return firstRow() != firstBefore;
    }
    void start() { y_ = table_->getContentOffset().y; }

private:
    int firstRow() const { return static_cast<int>((table_->getContentSize2().height + table_->getContentOffset().y) / 120); }
    TableView* table_;
    float y_ = 0;
    int direction_ = 1;
};

void ScrollingListFrame(benchmark::State& state) {
    hosts::HeadlessOptions options;
    auto host = std::make_unique<hosts::HeadlessHost>(options);
    auto* app = new ListApp();
    if (!host->start(app)) {
        state.SkipWithError(host->error().c_str());
        return;
    }
    host->wait(0.4);  // slid in
    TableView* table = app->list->tableView();
    Scroller scroller(table);
    scroller.start();
    // Through the whole list and back a few times: every cell shows many rows.
    for (int i = 0; i < 2000; ++i) {
        scroller.next(7.0f);
        host->frames(1);
    }
    long total = 0, most = 0, frames = 0, crossings = 0, inScroll = 0;
    for (auto _ : state) {
        const long before = bench::allocations.load();
        crossings += scroller.next(7.0f) ? 1 : 0;
        inScroll += bench::allocations.load() - before;
        host->frames(1);
        const long made = bench::allocations.load() - before;
        total += made;
        most = std::max(most, made);
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? double(total) / double(frames) : 0;
    state.counters["max_allocs_in_a_frame"] = double(most);
    state.counters["allocs_in_scroll"] = frames ? double(inScroll) / double(frames) : 0;
    state.counters["row_entering_frames"] = frames ? double(crossings) / double(frames) : 0;
    AchievementInfo::Destroy();
    GameData::Destroy();
    sqliteDB::Destroy();
    host.reset();
    LocalizedString::Destroy();
}

}  // namespace

BENCHMARK(ScrollingListFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
