#pragma once
// Scene tests of the main menu and the daily gift on the headless host. A small
// application loads what the startup screen loads (search paths, string table, progress
// record, atlas, fonts), lets the test shape the stored record first, and then runs the
// main scene the scene manager builds (or an empty scene the test fills itself).
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "HeadlessHost.h"
#include "engine/Types.h"

class GameData;
class MainLayer;
class SceneManager;

// The one scene manager of the test process.
SceneManager& menuManager();

namespace engine {
class LabelBMFont;
class Layer;
class MenuItem;
class Node;
}  // namespace engine

struct MenuStart {
    int width = 640;
    int height = 1136;
    std::string language = "en_US";
    double clock = 1767268800.0;  // 2026-01-01 12:00 UTC, a Thursday
    // Runs on the loaded record before the screen is built (and before it is saved).
    std::function<void(GameData&)> prepare;
    // False: today's date is stored as the last gift's, so no gift interrupts the menu.
    bool giftDue = false;
    // False: an empty scene with one plain layer (holder()) instead of the main menu.
    bool mainMenu = true;
    std::string writableDir;  // empty: the host's own fresh directory
};

class MainMenuFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void start(const MenuStart& how = MenuStart());
    // Steps until the menu is complete: touch on, bottom row in place (3 s after the start).
    void waitForMenu();
    // Ends the host and forgets the record, the store and the string table.
    void stop();

    MainLayer* menu() const;
    engine::Layer* holder() const;
    engine::MenuItem* item(int tag) const;
    // A label anywhere under `from` showing exactly this text, or null.
    engine::LabelBMFont* labelWithText(const engine::Node* from, const std::string& text) const;
    void tapNode(engine::Node* node);
    int effects(const std::string& file) const;

public:
    // Noon of a local calendar day, as a clock value (year e.g. 2026, month 1..12).
    static double noonOf(int year, int month, int day);
    // The last gift's date in its stored raw form (years since 1900, month from 0).
    static void storeLastGiftDate(int tmYear, int tmMon, int tmMday);

protected:
    std::unique_ptr<hosts::HeadlessHost> host;
};
