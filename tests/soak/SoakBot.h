#pragma once
// A bot that plays the real game on the headless host, level after level, the way a
// player does: taps a group twice, waits for the tiles, pauses, leaves for the
// background and comes back, and has its process end and start again over the same
// writable directory. The soak tests drive it and watch memory and the database.
//
// The flow follows the screens that exist. Where a screen is still to come, one method
// stands in for it and says so; when it lands, that method taps the real screen:
//   pauseAndSave()  the back key opens the pause dialog, the save point; until the
//                   dialog saves by itself, the bot writes what it saves.
//   finishLevel()   the level end (leftovers cleared, win or failure panel); until it
//                   lands, the bot goes on to the next level through the scene manager.
#include <memory>
#include <string>

#include "HeadlessHost.h"
#include "rules/BoardTypes.h"

class GameLayer;
class SceneManager;

namespace soak {

// What the bot saved last: the database must hold exactly this.
struct SavePoint {
    int level = -1;
    int score = 0;
    int levelScore = 0;
    rules::Grid grid{};
};

// Resident memory of this process in KiB (from /proc/self/status).
long residentKiB();

class SoakBot {
public:
    explicit SoakBot(std::string writableDir);
    ~SoakBot();

    // A process start: a new host over the writable directory, the game launched
    // through the application delegate, then either the dealt level 0 or (continue)
    // the saved board. False when the game did not reach the board.
    bool launch(bool continueSaved);
    // A process end: the host goes and the singletons with it, as when the app dies.
    void shutDown();

    // Plays the running level until no move is left; the number of moves made, -1 when
    // the board stopped answering. pauseAfter: moves after which pauseAndSave() runs.
    int playLevel(int pauseAfter);
    void pauseAndSave();
    void backgroundAndReturn();
    bool finishLevel();

    GameLayer* layer() const;
    hosts::HeadlessHost* host() const { return host_.get(); }
    const SavePoint& lastSave() const { return lastSave_; }
    const std::string& error() const { return error_; }

private:
    bool waitForTouch(bool orLevelOver = false);
    void tapCell(int row, int column);

    std::string writableDir_;
    std::unique_ptr<hosts::HeadlessHost> host_;
    std::unique_ptr<SceneManager> scenes_;
    SavePoint lastSave_;
    double clock_ = 1767268800.0;
    std::string error_;
};

}  // namespace soak
