#pragma once
// Scene tests of the play screen on the headless host: the real application starts,
// and a test either plays the dealt board or puts a board of its own into the progress
// record and continues it (the restore path), so every cell is known.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HeadlessHost.h"
#include "engine/Types.h"
#include "rules/BoardTypes.h"

class GameLayer;
class Star;

class PlayFixture : public ::testing::Test {
protected:
    void TearDown() override;

    // Starts the game through the application delegate at level 0 (the start-up loading
    // without the splash).
    // clockStart seeds the deal (srand(time)).
    void startGame(double clockStart = 1767268800.0, int frameWidth = 640, int frameHeight = 1136);
    // Starts the game, then continues a saved board. Rows are given top row (9) first,
    // one character a cell: '.' empty, '1'..'5' colours.
    void startWithBoard(const std::vector<std::string>& rowsTopFirst, int level = 0, int savedScore = 0,
                        int frameWidth = 640, int frameHeight = 1136);
    // Puts the board (rows as above) and icons 0..11 into the progress record, as a
    // board to continue; the caller sets the rest and saves.
    void storeBoard(const std::vector<std::string>& rowsTopFirst);
    // Steps frames until the drop-in is over and touch is on.
    void finishDropIn();

    GameLayer* layer() const;
    Star* tile(int row, int column) const;
    engine::Vec2 cellCentre(int row, int column) const;
    void tapCell(int row, int column);
    // Tiles of the layer that are still on the screen (removed ones fade out first).
    int tilesOnScreen() const;
    int effects(const std::string& file) const;
    static rules::Grid gridFrom(const std::vector<std::string>& rowsTopFirst);

    // The bridge's state, the rewarded video's asker and the shop's purchase as at start.
    static void resetPlatformState();

    // Level end: steps frames until the result panel is shown (false after maxSeconds).
    bool waitForResult(double maxSeconds = 30);
    // The play screen's top menu, or null.
    engine::Node* topMenu() const;

    std::unique_ptr<hosts::HeadlessHost> host;
    std::string language = "en_US";  // of the next startGame
    std::string writableDir;          // of the next startGame; empty: a fresh one per host
};
