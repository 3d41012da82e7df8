#pragma once
// The state of a run on the play screen, without a node or a frame: level, scores, the
// points still counting up, the target and its one turn to "completed", the phase of
// the level with the inputs each phase takes, the best score, the score carried into the
// next play screen, the save point's content and the ad gaps. The play screen asks it
// before it acts on an input and animates what it reports.
#include <array>
#include <climits>

#include "rules/BoardTypes.h"
#include "rules/Saturating.h"

namespace rules {

// The phases of a level, in the order they come.
enum class RunPhase {
    Dealing,   // the tiles drop in; touch is off, the tools bar is not built yet
    Playing,   // moves are made
    Clearing,  // no move is left: the leftover tiles go one tick at a time
    Settling,  // the leftovers are gone; the count-up shows the last points
    Won,       // the win panel
    Failed,    // the failure panel
};

// What a player can do on the play screen.
enum class RunInput {
    Tap,         // a tap on the board
    Hammer,      // a tap on the board with the hammer armed
    Reshuffle,   // the reshuffle panel's confirm
    Pause,       // the pause button
    Background,  // the app goes to the background
    BackKey,     // the device's back key
    ToolButton,  // a button of the tools bar (hammer, reshuffle, coins)
};

constexpr int kRunPhaseCount = 6;
constexpr int kRunInputCount = 7;

// Whether the phase takes the input. Once no move is left nothing a player does changes
// the level's result or score: the pause, the back key and the background open no dialog
// and write no save point, and the tools do nothing.
bool runAllows(RunPhase phase, RunInput input);

// Seconds between two interstitials (the pause dialog, the failure panel) and between two
// offers of a rewarded replay.
constexpr int kInterstitialGapSeconds = 120;
constexpr int kRewardGapSeconds = 30;

// The board, level and scores as one stored save point of the level.
struct SavePoint {
    Grid grid{};
    IconAssignment icons{};
    int level = 0;
    int score = 0;       // points still counting up included
    int levelScore = 0;  // likewise
};

class RunModel {
public:
    // level counted from 0; score: the run's score when the screen is built (the carried
    // score); best: the stored best score.
    RunModel(int level, int score, int best);

    int level() const { return level_; }
    int target() const { return target_; }
    int score() const { return score_; }
    int levelScore() const { return levelScore_; }
    int pending() const { return pending_; }
    int best() const { return best_; }
    RunPhase phase() const { return phase_; }
    bool allows(RunInput input) const { return runAllows(phase_, input); }
    // True while some move may still be made (dealing or playing).
    bool isOpen() const { return phase_ == RunPhase::Dealing || phase_ == RunPhase::Playing; }
    bool isDecided() const { return phase_ == RunPhase::Won || phase_ == RunPhase::Failed; }

    // A new level 0 starts from nothing; a restored board brings its own scores.
    void resetScore() { score_ = 0; }
    void restoreScores(int score, int levelScore);

    // Points won (a removal, a tool, the bonus), counted up into the score frame by frame.
    void addPending(int points) {
        if (points > 0) pending_ = saturatingAdd(pending_, points);
    }
    // One frame of the count-up: 5 points while fewer than 80 wait, else a quarter of
    // them, never more than wait. Returns the points moved (0: nothing to count).
    int countUpStep() {
        if (pending_ < 1) return 0;
        int step = pending_ < 80 ? 5 : pending_ / 4;
        if (step > pending_) step = pending_;
        pending_ -= step;
        score_ = saturatingAdd(score_, step);
        levelScore_ = saturatingAdd(levelScore_, step);
        return step;
    }
    // True exactly once: at the first call after the counted score reached the target.
    bool takeCompletedTurn() {
        if (completedShown_ || score_ < target_) return false;
        completedShown_ = true;
        return true;
    }

    // ---- the phases ----
    // The last tile landed.
    void dealt();
    // A move (a second tap, a hammer use, a reshuffle) was made; without a move left the level is over
    // and its leftovers are cleared.
    void moveMade(bool anyMoveLeft);
    // The clearing found no tile: the bonus goes to the pending points.
    void leftoversCleared(int bonus);
    // Settling: once every point is counted the result is decided. Returns true at the
    // turn to Won or Failed.
    bool settle();

    // The score the next play screen starts with, once the level is decided: the score
    // after a win, 0 after a failure.
    int carriedScore() const { return phase_ == RunPhase::Won ? score_ : 0; }
    // The score of the run when this level began (a replay of a failed level).
    int replayScore() const;
    // After a failure, against the best as stored now: true when the score reaches it
    // (the score is then the best).
    bool takeNewBest(int storedBest);

    // The save point of the board as it stands, with the points still counting up.
    SavePoint savePoint(const Grid& grid, const IconAssignment& icons) const;

private:
    int level_;
    int target_;
    int score_;
    int levelScore_ = 0;
    int pending_ = 0;
    int best_;
    bool completedShown_ = false;
    RunPhase phase_ = RunPhase::Dealing;
};

}  // namespace rules
