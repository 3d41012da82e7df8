#pragma once
// A bot that plays the real game on the headless host through its real screens, the way
// a player does: the process starts on the splash, which fades to the main menu (the
// daily gift taken when it shows); Play starts a run, the level intro leads to the play
// screen; a group is tapped twice until no move is left; the level end clears the
// leftovers and shows the win panel (its next-level button leads to the next intro) or
// the failure panel (its replay button, with no video to watch, goes back to the main
// menu). On the way it pauses with the back key and leaves for the background: both open
// the pause dialog, which is the play screen's save point; the bot records what the
// screen saved, checks the database holds exactly that, and presses Continue. A process
// end and start over the same writable directory continues the saved board through the
// main menu's Continue. The soak tests drive it and watch memory and the database.
#include <memory>
#include <string>

#include "HeadlessHost.h"
#include "engine/Ref.h"
#include "rules/BoardTypes.h"

class GameLayer;
class MainLayer;
namespace engine {
class Scene;
}

namespace soak {

// What the play screen saved last: the database must hold exactly this.
struct SavePoint {
    int level = -1;
    int score = 0;
    int levelScore = 0;
    rules::Grid grid{};
    rules::IconAssignment icons{};
};

// What the bot did, for the report.
struct Tally {
    int levels = 0;  // levels played to their end
    int wins = 0;
    int losses = 0;
    int moves = 0;
    int pauses = 0;       // back key, each one a save point
    int backgrounds = 0;  // trips to the background, each one a save point too
    int continues = 0;    // saved boards continued from the main menu
    int launches = 0;
    int gifts = 0;  // daily gifts taken on the main menu
    int bestLevel = 0;  // the highest level reached (0-based)
};

// Resident memory of this process in KiB (from /proc/self/status).
long residentKiB();
// The first column of the first row of a query on a database file, or "<error>".
std::string queryText(const std::string& path, const char* sql);
// One character a cell, bottom row first.
std::string gridText(const rules::Grid& grid);

class SoakBot {
public:
    enum class End { Won, Lost, Broken };

    explicit SoakBot(std::string writableDir);
    ~SoakBot();

    // A process start: a new host over the writable directory runs the game's own
    // application, from the splash to the main menu, ready for a tap. False (error())
    // when the menu never came.
    bool launch();
    // A process end: the host goes and the singletons with it, as when the app dies.
    void shutDown();

    // On the main menu: Play, through the intro to a new board at level 0.
    bool startNewRun();
    // On the main menu: Continue, through the intro to the saved board, which must be
    // lastSave() (its level, scores, tiles and icons).
    bool continueSaved();
    // Whether the main menu shows Continue.
    bool menuOffersContinue() const;

    // Plays the running level until no move is left: the number of moves made, -1 when
    // the board stopped answering. After `pauseAfter` moves the back key pauses it, after
    // `backgroundAfter` moves it goes to the background (each: save point, Continue).
    int playLevel(int pauseAfter = -1, int backgroundAfter = -1);
    // Makes up to `count` moves of the running level (fewer when it ends); -1 on error.
    int playMoves(int count);
    // The back key opens the pause dialog: the save is recorded and checked; the dialog
    // stays open (as when the process dies there) unless `thenContinue`.
    bool pause(bool thenContinue);
    // Background, a second away, foreground: the dialog opened on the way out; Continue.
    bool backgroundAndReturn();
    // The level end: waits for the panel; a win taps the next-level button and arrives
    // at the next level's board, a loss taps replay and arrives at the main menu.
    End finishLevel();

    GameLayer* game() const;
    MainLayer* menu() const;
    hosts::HeadlessHost* host() const { return host_.get(); }
    const SavePoint& lastSave() const { return lastSave_; }
    void setLastSave(const SavePoint& save) { lastSave_ = save; }
    const Tally& tally() const { return tally_; }
    const std::string& error() const { return error_; }
    // Empty when the database holds lastSave() as the saved board; else what differs.
    std::string checkDatabaseHoldsLastSave() const;

private:
    bool fail(const std::string& why);
    bool waitForMenu();
    // `from` is weak: the old scene is freed on the way and its address may be reused.
    bool waitForBoard(int level, const engine::WeakPtr<engine::Scene>& from);
    bool waitForTouch(bool orLevelOver = false);
    bool recordSave();
    bool pressDialogContinue();
    void tapCell(int row, int column);
    // With HUEDROP_SOAK_SHOTS=<dir>: a screenshot of the stage reached.
    void shot(const char* stage);
    std::string databasePath() const { return writableDir_ + "/UserData.db"; }

    std::string writableDir_;
    std::unique_ptr<hosts::HeadlessHost> host_;
    SavePoint lastSave_;
    Tally tally_;
    double clock_ = 1767268800.0;
    std::string error_;
    std::string shotsDir_;
    int shots_ = 0;
};

}  // namespace soak
