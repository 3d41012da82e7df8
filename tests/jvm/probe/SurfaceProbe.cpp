// Lets the Java surface test read what the play screen shows (tiles, selection, score,
// the pause dialog, the store) and run the frames on a clock it moves. Nothing here
// feeds input to the game: touches, keys, frames and the lifecycle go through the JNI
// surface of the engine's Java side.
#include <jni.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/NotificationCenter.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "play/GameLayer.h"
#include "rules/Geometry.h"
#include "storage/sqliteDB.h"
#include "util/LocalizedString.h"

namespace {

// Finds the play layer in the running scene afresh for each question and answers from its board,
// score and children, with -1, 0, null or false when there is no such layer. Cell and design
// positions are converted to surface pixels, so the Java side can aim real touches at them. Other
// probes install helpers that outlast a single call: this clock, a notification counter, a back
// key listener, a renderer that draws nothing and a repeating timer. Their counts are read back
// later by separate calls.
engine::VirtualClock* g_clock = nullptr;

// Searches only the direct children of the running scene and returns the first match, or null. The
// pointer is borrowed and not kept between calls, because the scene may have been replaced in the
// meantime.
GameLayer* playLayer() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<GameLayer*>(child)) return layer;
    return nullptr;
}

std::string text(JNIEnv* env, jstring s) {
    const char* chars = s ? env->GetStringUTFChars(s, nullptr) : nullptr;
    // Covers both a null Java string and a failed conversion; either one gives an empty text.
    if (!chars) return std::string();
    std::string out(chars);
    env->ReleaseStringUTFChars(s, chars);
    return out;
}

using CellSet = std::array<bool, rules::kRows * rules::kColumns>;

// Size of the same-coloured group through (row, column), by the board's colours alone;
// its cells are marked in `seen`.
int groupSize(const rules::Board& board, int row, int column, CellSet& seen) {
    // Cleared before the early return, so marks from an earlier call never survive, not even for
    // an empty cell.
    seen = CellSet{};
    const int colour = board.colourAt(row, column);
    // Colour 0 counts as no tile: the size is 0 and nothing is marked. The start cell itself is
    // not range checked, so callers must pass one on the board.
    if (colour == 0) return 0;
    // One slot per board cell is enough, because a cell is marked when it is pushed and so can be
    // pushed only once.
    int stack[rules::kRows * rules::kColumns][2];
    int top = 0, size = 0;
    stack[top][0] = row;
    stack[top++][1] = column;
    seen[row * rules::kColumns + column] = true;
    while (top > 0) {
        --top;
        const int r = stack[top][0], c = stack[top][1];
        // Counted when taken off the stack. Three like tiles in an L are pushed once each and give
        // 3.
        ++size;
        // Only the four side neighbours join a group; tiles touching at a corner do not.
        const int next[4][2] = {{r + 1, c}, {r - 1, c}, {r, c + 1}, {r, c - 1}};
        for (const auto& n : next) {
            // The range test must come before the next line, which uses the position as an index.
            if (n[0] < 0 || n[0] >= rules::kRows || n[1] < 0 || n[1] >= rules::kColumns) continue;
            if (seen[n[0] * rules::kColumns + n[1]] || board.colourAt(n[0], n[1]) != colour) continue;
            // Marked now and not when popped; otherwise two neighbours could both push the same
            // cell, and it would be counted twice.
            seen[n[0] * rules::kColumns + n[1]] = true;
            stack[top][0] = n[0];
            stack[top++][1] = n[1];
        }
    }
    return size;
}

// For callers that need the size alone; the marks are thrown away.
int groupSize(const rules::Board& board, int row, int column) {
    CellSet seen;
    return groupSize(board, row, column, seen);
}

// Keeps one total per notification name. A name has no entry until its first post, which the
// reading probe treats as 0.
class NotificationCounter : public engine::Ref {
public:
    void onBackground(engine::Ref*) { ++counts["APP_ENTER_BACKGROUND"]; }
    void onForeground(engine::Ref*) { ++counts["APP_ENTER_FOREGROUND"]; }
    void onComeback(engine::Ref*) { ++counts["event_come_to_foreground"]; }
    std::map<std::string, int> counts;
};
NotificationCounter* g_notifications = nullptr;  // lives until the process ends

// A keypad layer of the test's own on the running scene: proves the back key reaches
// the scene's layers whatever the play screen does with it.
class BackKeyListener : public engine::Layer {
public:
    bool init() override {
        if (!Layer::init()) return false;
        // The layer asks for key events itself; presses counts the calls that reach
        // keyBackClicked.
        setKeypadEnabled(true);
        return true;
    }
    void keyBackClicked() override { ++presses; }
    // Static, so the total can be read without a pointer to the listener and outlasts the scene
    // that holds it. Several listeners would add to the same number.
    static int presses;
};
int BackKeyListener::presses = 0;

// Stands in for the GL renderer the JVM has no context for, so frames really draw (and
// clear the change mark) and the test can count them.
class CountingRenderer : public engine::Renderer {
public:
    // The drawing calls do nothing. Despite the class name no count is kept here: drawnFrames
    // takes it from the director.
    void beginFrame(int, int, const engine::Rect&, const engine::Rect&, engine::Color4B) override {}
    void endFrame() override {}
    void drawQuads(const engine::Texture2D*, const engine::Quad*, int, engine::BlendMode) override {}
    void pushScissor(const engine::Rect&) override {}
    void popScissor() override {}
    void flush() override {}
    int drawCallsLastFrame() const override { return 0; }
};

int g_timerFires = 0;
// Only the address matters, not the value. Scheduling and unscheduling must use the same address
// and the same key, 1.
const int g_timerOwner = 0;  // its address keys the probe's timer

}  // namespace

#define PROBE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_Quorvane_SurfaceProbe_##name

PROBE(void, useVirtualClock)(JNIEnv*, jclass, jdouble start) {
    // Created once. A later call installs the same clock again at the time it has reached and
    // ignores its start argument.
    if (!g_clock) g_clock = new engine::VirtualClock(start);
    engine::Clock::setCurrent(g_clock);
}
PROBE(void, advanceClock)(JNIEnv*, jclass, jdouble seconds) {
    // Does nothing until useVirtualClock has created the clock.
    if (g_clock) g_clock->advance(seconds);
}

PROBE(jboolean, startPlayScreen)(JNIEnv*, jclass) {
    GameLayer* layer = GameLayer::create(0, true);
    if (!layer) return JNI_FALSE;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    // The other probes search the running scene, so they find this layer only once the director
    // has made the new scene the running one.
    engine::Director::getInstance()->replaceScene(scene);
    return JNI_TRUE;
}

PROBE(jboolean, playTouchEnabled)(JNIEnv*, jclass) {
    GameLayer* layer = playLayer();
    return layer && layer->isTouchEnabled();
}
PROBE(jint, tileCount)(JNIEnv*, jclass) {
    GameLayer* layer = playLayer();
    // -1 stands for no play screen, which keeps it apart from a board with 0 tiles left.
    return layer ? layer->board().tileCount() : -1;
}
PROBE(jint, selectionSize)(JNIEnv*, jclass) {
    GameLayer* layer = playLayer();
    return layer ? static_cast<jint>(layer->board().selection().size()) : -1;
}
PROBE(jint, totalScore)(JNIEnv*, jclass) {
    GameLayer* layer = playLayer();
    // Adds the points still pending, so the total includes points that have not yet moved into the
    // score.
    return layer ? layer->score() + layer->pendingScore() : -1;
}
PROBE(jintArray, groupCell)(JNIEnv* env, jclass, jint skipRow, jint skipColumn) {
    GameLayer* layer = playLayer();
    if (!layer) return nullptr;
    CellSet skipped{};
    // A negative skipRow means nothing is skipped. Otherwise the whole group through that cell is
    // marked, so the answer is a different group, and skipColumn must be on the board too.
    if (skipRow >= 0) groupSize(layer->board(), skipRow, skipColumn, skipped);
    // Row, column and size. Starting at size 1 means a lone tile never qualifies; the smallest
    // group that can be returned has 2 tiles.
    int best[3] = {-1, -1, 1};
    for (int r = 0; r < rules::kRows; ++r)
        for (int c = 0; c < rules::kColumns; ++c) {
            if (skipped[r * rules::kColumns + c]) continue;
            const int n = groupSize(layer->board(), r, c);
            // The strict comparison keeps the first of equals in row order: with sizes 3, 5 and 5
            // the answer is the first cell met of the first group of 5.
            if (n > best[2]) best[0] = r, best[1] = c, best[2] = n;
        }
    // No group of two or more remains outside the skipped one.
    if (best[0] < 0) return nullptr;
    jintArray out = env->NewIntArray(3);
    const jint values[3] = {best[0], best[1], best[2]};
    if (out) env->SetIntArrayRegion(out, 0, 3, values);
    return out;
}
PROBE(jint, groupSizeAt)(JNIEnv*, jclass, jint row, jint column) {
    GameLayer* layer = playLayer();
    // Gives 0 for an empty cell as well as for a missing play screen.
    return layer ? groupSize(layer->board(), row, column) : 0;
}
// Design point to surface pixels with the origin top-left, as Android reports touches.
static jfloatArray pixelOf(JNIEnv* env, engine::Vec2 design) {
    engine::Director* director = engine::Director::getInstance();
    const engine::Rect viewport = director->getViewportPixels();
    const float scale = director->getDesignScale();
    const float x = viewport.origin.x + design.x * scale;
    const float yUp = viewport.origin.y + design.y * scale;
    jfloatArray out = env->NewFloatArray(2);
    // Flips y from bottom-up to top-down. With the viewport at (0, 50), scale 0.5 and frame height
    // 700, design point (100, 200) gives x = 50 and yUp = 150, so the result is (50, 550).
    const jfloat values[2] = {x, director->getFrameSize().height - yUp};
    if (out) env->SetFloatArrayRegion(out, 0, 2, values);
    return out;
}

PROBE(jfloatArray, designPixel)(JNIEnv* env, jclass, jfloat x, jfloat y) { return pixelOf(env, engine::Vec2(x, y)); }
PROBE(jfloatArray, cellPixel)(JNIEnv* env, jclass, jint row, jint column) {
    GameLayer* layer = playLayer();
    if (!layer) return nullptr;
    const engine::Vec2 origin = layer->boardOrigin();
    const rules::Point local = rules::cellCentre({origin.x, origin.y}, row, column);
    // The cell centre is worked out in the layer's own coordinates, so it goes through the layer's
    // transform before pixelOf. Skipping that step would miss the tile whenever the layer is moved
    // or scaled.
    return pixelOf(env, layer->convertToWorldSpace(engine::Vec2(local.x, local.y)));
}

PROBE(void, watchNotifications)(JNIEnv*, jclass) {
    // Registers only once, so a repeated call neither adds a second observer nor resets the
    // totals.
    if (g_notifications) return;
    g_notifications = new NotificationCounter();
    auto* centre = engine::NotificationCenter::getInstance();
    centre->addObserver(g_notifications, &NotificationCounter::onBackground, "APP_ENTER_BACKGROUND");
    centre->addObserver(g_notifications, &NotificationCounter::onForeground, "APP_ENTER_FOREGROUND");
    centre->addObserver(g_notifications, &NotificationCounter::onComeback, "event_come_to_foreground");
}
PROBE(jint, notifications)(JNIEnv* env, jclass, jstring name) {
    if (!g_notifications) return 0;
    // A lookup with find, because indexing the map would add an entry for each unknown name asked
    // about.
    auto it = g_notifications->counts.find(text(env, name));
    return it == g_notifications->counts.end() ? 0 : it->second;
}
PROBE(jboolean, directorPaused)(JNIEnv*, jclass) { return engine::Director::getInstance()->isPaused(); }
PROBE(jboolean, directorAnimating)(JNIEnv*, jclass) { return engine::Director::getInstance()->isAnimating(); }
PROBE(jint, viewportX)(JNIEnv*, jclass) {
    return static_cast<jint>(engine::Director::getInstance()->getViewportPixels().origin.x);
}

PROBE(void, addBackKeyListener)(JNIEnv*, jclass) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    // Nothing is added if the listener could not be created. Each successful call adds one more
    // listener.
    if (BackKeyListener* listener = engine::createAutoreleased<BackKeyListener>()) scene->addChild(listener);
}
PROBE(jint, backKeys)(JNIEnv*, jclass) { return BackKeyListener::presses; }
PROBE(jboolean, playKeypadEnabled)(JNIEnv*, jclass) {
    GameLayer* layer = playLayer();
    return layer && layer->isKeypadEnabled();
}
PROBE(jboolean, pauseDialogShown)(JNIEnv*, jclass) {
    GameLayer* layer = playLayer();
    return layer && layer->getChildByTag(GameLayer::kTagPauseDialog) != nullptr;
}

PROBE(jstring, writablePath)(JNIEnv* env, jclass) {
    return env->NewStringUTF(engine::FileUtils::getInstance()->getWritablePath().c_str());
}
PROBE(jstring, languageCode)(JNIEnv* env, jclass) {
    LocalizedString* strings = LocalizedString::Share();
    return env->NewStringUTF(strings ? strings->GetLanguageCode() : "");
}
PROBE(jint, storedInt)(JNIEnv* env, jclass, jstring key) {
    // The odd fallback lets Java tell a missing key from a stored 0.
    return sqliteDB::Share()->getIntegerForKey(text(env, key).c_str(), -12345);
}
PROBE(jboolean, storedBlob)(JNIEnv* env, jclass, jstring key) {
    int count = 0;
    void* bytes = sqliteDB::Share()->getBlobForKey(text(env, key).c_str(), count);
    // The returned block belongs to the caller. free accepts null, so a missing key needs no
    // separate branch.
    std::free(bytes);
    return bytes != nullptr;
}

PROBE(void, useCountingRenderer)(JNIEnv*, jclass) {
    // A renderer already in place is kept, whether a real one or this one from an earlier call.
    if (engine::Renderer::current()) return;
    static CountingRenderer* renderer = new CountingRenderer();
    engine::Renderer::setCurrent(renderer);
}
PROBE(jint, drawnFrames)(JNIEnv*, jclass) { return static_cast<jint>(engine::Director::getInstance()->getDrawnFrames()); }
PROBE(jint, steppedFrames)(JNIEnv*, jclass) { return static_cast<jint>(engine::Director::getInstance()->getTotalFrames()); }
// A timer of the test's own on the game's scheduler: how often it fired tells how much
// game time the frames stepped.
PROBE(void, startTimer)(JNIEnv*, jclass, jfloat interval) {
    // Each start counts from zero, so the totals of separate measurements do not mix.
    g_timerFires = 0;
    engine::Director::getInstance()->getScheduler()->scheduleFunction([](float) { ++g_timerFires; }, &g_timerOwner, 1,
                                                                      interval, engine::Scheduler::kRepeatForever, 0,
                                                                      false);
}
PROBE(jint, stopTimer)(JNIEnv*, jclass) {
    // Unscheduled before the count is read; the total then stays as it is until the next
    // startTimer.
    engine::Director::getInstance()->getScheduler()->unscheduleFunction(&g_timerOwner, 1);
    return g_timerFires;
}
