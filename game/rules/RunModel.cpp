/*
 * Moves a level through its phases and keeps its scores consistent. Each transition checks the
 * current phase first, so a call that comes at the wrong time changes nothing. Points wait in
 * pending_ until countUpStep has moved them into the scores, and only then can settle pick Won or
 * Failed.
 */
#include "rules/RunModel.h"

#include <climits>

#include "rules/LevelEnd.h"

namespace rules {

bool runAllows(RunPhase phase, RunInput input) {
    switch (phase) {
        case RunPhase::Dealing:
            // Touch and the tools come with the last tile; the level can be paused before.
            return input == RunInput::Pause || input == RunInput::Background || input == RunInput::BackKey;
        case RunPhase::Playing:
            return true;
        case RunPhase::Clearing:
        case RunPhase::Settling:
        case RunPhase::Won:
        case RunPhase::Failed:
            return false;
    }
    // Reached only by a value outside the enum, which allows nothing.
    return false;
}

RunModel::RunModel(int level, int score, int best)
    : level_(level), target_(levelTarget(level)), score_(score), best_(best) {}

void RunModel::restoreScores(int score, int levelScore) {
    score_ = score;
    levelScore_ = levelScore;
}

void RunModel::dealt() {
    if (phase_ == RunPhase::Dealing) phase_ = RunPhase::Playing;
}

void RunModel::moveMade(bool anyMoveLeft) {
    if (phase_ == RunPhase::Playing && !anyMoveLeft) phase_ = RunPhase::Clearing;
}

void RunModel::leftoversCleared(int bonus) {
    if (phase_ != RunPhase::Clearing) return;
    addPending(bonus);
    phase_ = RunPhase::Settling;
}

bool RunModel::settle() {
    // The result must wait for pending_ to reach 0, because isLevelWon sees only score_, not the
    // points still waiting.
    if (phase_ != RunPhase::Settling || pending_ != 0) return false;
    phase_ = isLevelWon(score_, target_) ? RunPhase::Won : RunPhase::Failed;
    return true;
}

int RunModel::replayScore() const {
    // A score of 5000 with 1200 earned in this level gives 3800; the wide subtraction cannot
    // overflow.
    const long long begun = static_cast<long long>(score_) - levelScore_;
    if (begun < 0) return 0;
    return begun > INT_MAX ? INT_MAX : static_cast<int>(begun);
}

bool RunModel::takeNewBest(int storedBest) {
    if (phase_ != RunPhase::Failed) return false;
    // best_ takes the stored value even when the score falls short and the answer is false.
    best_ = storedBest;
    if (score_ < best_) return false;
    best_ = score_;
    return true;
}

SavePoint RunModel::savePoint(const Grid& grid, const IconAssignment& icons) const {
    SavePoint point;
    point.grid = grid;
    point.icons = icons;
    point.level = level_;
    // Both sums include the waiting points but leave the model as it is: 900 with 80 pending is
    // saved as 980.
    point.score = saturatingAdd(score_, pending_);
    point.levelScore = saturatingAdd(levelScore_, pending_);
    return point;
}

}  // namespace rules
