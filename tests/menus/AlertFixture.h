#pragma once
// Scene tests of the alert on the headless host. A small screen stands in for the
// game's screens: it derives from the engine layer and from CCAlertDelegate, takes its
// own touches at priority 0 (like the play screen), has a menu of its own, and logs
// everything it hears, so a test can tell what reached the screen beneath an alert.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "HeadlessHost.h"
#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Types.h"
#include "widgets/CCAlert.h"
#include "util/SpriteHelpers.h"

namespace engine {
class Menu;
class MenuItem;
// Readable failure messages.
inline void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const Size& s, std::ostream* os) { *os << s.width << " x " << s.height; }
inline void PrintTo(const Color3B& c, std::ostream* os) { *os << "rgb(" << +c.r << ", " << +c.g << ", " << +c.b << ")"; }
}  // namespace engine

class StageLayer : public engine::Layer, public CCAlertDelegate {
public:
    // The screen's own buttons: one high up, one where an alert's panel lies.
    static constexpr int kTagMenu = 40;
    static constexpr int kTagTopButton = 41;
    static constexpr int kTagLowButton = 42;
    static engine::Vec2 topButtonAt() { return {560, 1060}; }
    static engine::Vec2 lowButtonAt() { return {320, 330}; }

    static StageLayer* create();
    bool init() override;

    void onAlertOk(CCAlert* alert) override;
    void onAlertCancel(CCAlert* alert) override;
    // One override each serves the screen's own touches and those an alert hands on.
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void menuCallbackButton(engine::Ref* sender);
    void menuCallbackForward(engine::Ref* sender);

    // "ok 12", "cancel 12" (the alert's tag when told), "began", "moved", "ended",
    // "button 41", "forward".
    std::vector<std::string> log;
    bool beganAnswer = true;
    // Called from onAlertOk, after logging (a test can make the screen react).
    void (*onOk)(StageLayer* stage, CCAlert* alert) = nullptr;
};

class AlertFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts a host whose window is width x height design units, showing a StageLayer.
    void startStage(int width = 640, int height = 1136);
    // Adds the alert to the screen the way the screens do: the alert's tag as child tag.
    CCAlert* show(CCAlert* alert, int zOrder = 10);
    StageLayer* stage() const;
    // The alert's button with this tag (in its menu), or null.
    engine::MenuItem* button(CCAlert* alert, int tag) const;
    // Taps the centre of a menu item in world coordinates.
    void tapItem(engine::Node* item);
    int effects(const std::string& file) const;
    std::vector<std::string> logOf(const std::string& prefix) const;

    std::unique_ptr<hosts::HeadlessHost> host;
};

// True while the alert is alive and still has a parent.
bool onStage(const engine::WeakPtr<CCAlert>& alert);
