#pragma once
// Scene tests of the shop on the headless host, over a plain screen (the main menu and
// the play screen open it the same way). The Java side is our fake JVM: it answers the
// reward and payment calls the shop makes and records them; payment results arrive
// through the bridge's real exports.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FakeJava.h"
#include "HeadlessHost.h"
#include "engine/Layer.h"
#include "engine/Types.h"
#include "progress/ShopLayer.h"
#include "support/TempDir.h"

namespace engine {
class MenuItem;
}

// The screen beneath: a background and a few tiles, and a count of "ON_UPDATE_TOOLS".
class BackdropLayer : public engine::Layer {
public:
    static BackdropLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onUpdateTools(engine::Ref*) { ++toolUpdates; }
    int toolUpdates = 0;
};

class ShopFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the host on a frame of width x height pixels in the language ("EN" / "TC"),
    // with the progress record's coins, and the store's products: the first `products`
    // ids with prices (a product id that is not the shop's shows as "unknow").
    void start(int coins, int products, int width = 640, int height = 1136, const char* language = "EN");
    // Opens the shop the way the screens do and lets it slide in.
    ShopLayer* openShop();
    ShopLayer* shop() const;
    BackdropLayer* backdrop() const;
    engine::MenuItem* button(int tag) const;
    bool buttonEnabled(int tag) const;
    void tapButton(int tag);
    int effects(const std::string& file) const;
    int javaCalls(const std::string& call) const;
    // The Java side's answers.
    void rewardReady(bool ready);
    void rewardStatus(int status);
    void paymentSucceeds();
    void paymentFails(const std::u16string& error);
    std::string resultText() const;  // the result alert's message, "" without one
    std::string shotPath(const std::string& name) const;

    std::unique_ptr<hosts::HeadlessHost> host;
    std::unique_ptr<FakeJava> java;
    TempDir dir;
    std::string language = "EN";
    int width = 640, height = 1136;
};
