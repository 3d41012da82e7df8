// The run model without a screen: every phase against every input, the phase turns, the
// count-up, the target's one turn, the carried and best scores and the save point's
// content, with scores near the top of int.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "rules/RunModel.h"

namespace {

using rules::RunInput;
using rules::RunModel;
using rules::RunPhase;

// A model brought to a phase the way the screen brings it there.
RunModel inPhase(RunPhase phase, int level = 0, int score = 0) {
    // The calls below follow the one order that leads through the phases, and the function returns
    // as soon as the wanted one is reached. With the defaults nothing is scored, so a later settle
    // fails the level.
    RunModel run(level, score, 0);
    if (phase == RunPhase::Dealing) return run;
    run.dealt();
    if (phase == RunPhase::Playing) return run;
    // false says that no move is left, which is what ends Playing; true would leave the phase as
    // it is.
    run.moveMade(false);
    if (phase == RunPhase::Clearing) return run;
    // A bonus of 0 leaves nothing pending, so a model returned in Settling can be settled at once.
    run.leftoversCleared(0);
    if (phase == RunPhase::Settling) return run;
    // Won: level 0's target is 1000; Failed: a score below it.
    if (phase == RunPhase::Won) {
        run.addPending(1000);
        // The pending points have to be counted into the score first, because settle does nothing
        // while any are left.
        while (run.countUpStep() > 0) {
        }
    }
    // For Failed the level and score passed in must stay below the target; with level 0 and a
    // score of 1000 this call would end in Won.
    run.settle();
    return run;
}

const char* name(RunPhase phase) {
    // Indexed by the value of the enumerator, so the names must keep the order of RunPhase, and a
    // new phase needs a name here too.
    static const char* const names[] = {"dealing", "playing", "clearing", "settling", "won", "failed"};
    return names[static_cast<int>(phase)];
}

}  // namespace

TEST(RunModelTest, EveryPhaseTakesOnlyItsInputs) {
    // Rows: phases; columns: tap, hammer, reshuffle, pause, background, back key, tool button.
    struct Row {
        RunPhase phase;
        std::vector<bool> allowed;
    };
    const std::vector<Row> table = {
        {RunPhase::Dealing, {false, false, false, true, true, true, false}},
        {RunPhase::Playing, {true, true, true, true, true, true, true}},
        {RunPhase::Clearing, {false, false, false, false, false, false, false}},
        {RunPhase::Settling, {false, false, false, false, false, false, false}},
        {RunPhase::Won, {false, false, false, false, false, false, false}},
        {RunPhase::Failed, {false, false, false, false, false, false, false}},
    };
    // Fails as soon as a phase is added without a row of its own. The check on the row length does
    // the same for a new input.
    ASSERT_EQ(static_cast<int>(table.size()), rules::kRunPhaseCount);
    for (const Row& row : table) {
        ASSERT_EQ(static_cast<int>(row.allowed.size()), rules::kRunInputCount);
        const RunModel run = inPhase(row.phase);
        // Confirms that inPhase really got there; otherwise the row would be checked against the
        // wrong phase.
        ASSERT_EQ(run.phase(), row.phase) << name(row.phase);
        for (int i = 0; i < rules::kRunInputCount; ++i) {
            SCOPED_TRACE(std::string(name(row.phase)) + " input " + std::to_string(i));
            // Column i stands for the input with the value i, so the columns must follow the order
            // of RunInput.
            EXPECT_EQ(run.allows(static_cast<RunInput>(i)), row.allowed[static_cast<std::size_t>(i)]);
        }
    }
}

TEST(RunModelTest, EachTurnHappensOnlyFromItsOwnPhase) {
    // Every phase-changing call applied in every phase: the phase after it.
    struct Row {
        RunPhase from;
        RunPhase afterDealt, afterMoveLeft, afterNoMoveLeft, afterCleared, afterSettle;
    };
    const std::vector<Row> table = {
        {RunPhase::Dealing, RunPhase::Playing, RunPhase::Dealing, RunPhase::Dealing, RunPhase::Dealing,
         RunPhase::Dealing},
        {RunPhase::Playing, RunPhase::Playing, RunPhase::Playing, RunPhase::Clearing, RunPhase::Playing,
         RunPhase::Playing},
        {RunPhase::Clearing, RunPhase::Clearing, RunPhase::Clearing, RunPhase::Clearing, RunPhase::Settling,
         RunPhase::Clearing},
        // Level 0 with nothing scored fails once settled.
        {RunPhase::Settling, RunPhase::Settling, RunPhase::Settling, RunPhase::Settling, RunPhase::Settling,
         RunPhase::Failed},
        {RunPhase::Won, RunPhase::Won, RunPhase::Won, RunPhase::Won, RunPhase::Won, RunPhase::Won},
        {RunPhase::Failed, RunPhase::Failed, RunPhase::Failed, RunPhase::Failed, RunPhase::Failed,
         RunPhase::Failed},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(name(row.from));
        // Each call gets a fresh model, because a call that changes the phase would spoil the
        // starting point for the next one.
        RunModel a = inPhase(row.from);
        a.dealt();
        EXPECT_EQ(a.phase(), row.afterDealt);
        RunModel b = inPhase(row.from);
        b.moveMade(true);
        EXPECT_EQ(b.phase(), row.afterMoveLeft);
        RunModel c = inPhase(row.from);
        c.moveMade(false);
        EXPECT_EQ(c.phase(), row.afterNoMoveLeft);
        RunModel d = inPhase(row.from);
        // Read before the call, so that the check below sees only what this call added. Outside
        // Clearing the 500 points must be ignored, or a repeated call would pay the bonus twice.
        const int pendingBefore = d.pending();
        d.leftoversCleared(500);
        EXPECT_EQ(d.phase(), row.afterCleared);
        // Only the clearing's end adds the bonus.
        EXPECT_EQ(d.pending(), pendingBefore + (row.from == RunPhase::Clearing ? 500 : 0));
        RunModel e = inPhase(row.from);
        // settle returns true just when it changes the phase. Of these rows only Settling does so,
        // and at once, since nothing is pending there.
        EXPECT_EQ(e.settle(), row.afterSettle != row.from);
        EXPECT_EQ(e.phase(), row.afterSettle);
    }
}

TEST(RunModelTest, SettlingWaitsForTheCountUpThenDecidesAtTheTargetsEdge) {
    struct Case {
        int level, carried, won;
        RunPhase result;
        int carriedAfter;
    };
    // Level 1's target is 3200.
    const std::vector<Case> cases = {
        {1, 3000, 199, RunPhase::Failed, 0},
        {1, 3000, 200, RunPhase::Won, 3200},
        {1, 3000, 201, RunPhase::Won, 3201},
        {0, 0, 0, RunPhase::Failed, 0},
    };
    // won is handed over as the leftover bonus and so starts out as pending points. 3000 + 199 =
    // 3199 misses the target of 3200 and carries nothing on; one point more wins, and the whole
    // score is carried.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.won));
        RunModel run(c.level, c.carried, 0);
        run.dealt();
        run.moveMade(false);
        run.leftoversCleared(c.won);
        int frames = 0;
        // settle refuses while points are pending, so the loop counts them up step by step until
        // the decision is made.
        while (!run.settle()) {
            // A step of 0 while settle still refuses would loop forever; the assertion leaves the
            // test instead.
            ASSERT_GT(run.countUpStep(), 0) << "settling never ends";
            ++frames;
        }
        EXPECT_EQ(run.pending(), 0);
        EXPECT_EQ(run.phase(), c.result);
        EXPECT_EQ(run.score(), c.carried + c.won);
        EXPECT_EQ(run.carriedScore(), c.carriedAfter);
    }
}

TEST(RunModelTest, CountUpStepsAndTheTargetTurnsToCompletedOnce) {
    // Pending points → the steps of the count-up.
    struct Case {
        int pending;
        std::vector<int> steps;
    };
    // From 80 pending points on, a step is a quarter rounded down; below that it is 5, or whatever
    // is left. 400 gives 100, leaving 300, then 75, leaving 225, then 56, and so on down to 72,
    // which goes in fives and a last 2.
    const std::vector<Case> cases = {
        {0, {}},
        {3, {3}},
        {12, {5, 5, 2}},
        {80, {20, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}},  // 60 left: below 80 again
        {400, {100, 75, 56, 42, 31, 24, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 2}},
        {79, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pending);
        RunModel run(0, 0, 0);
        run.addPending(c.pending);
        std::vector<int> steps;
        // The first step of 0 means that nothing is pending, and it is not recorded.
        for (int step = run.countUpStep(); step > 0; step = run.countUpStep()) steps.push_back(step);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(run.score(), c.pending);
        EXPECT_EQ(run.levelScore(), c.pending);
    }

    RunModel run(0, 990, 0);  // target 1000
    EXPECT_FALSE(run.takeCompletedTurn());
    run.addPending(10);
    // Ten points take two steps. The first brings the score to 995, still short of the target, so
    // the turn is not reported although enough points are already pending.
    run.countUpStep();
    EXPECT_FALSE(run.takeCompletedTurn());
    run.countUpStep();
    EXPECT_EQ(run.score(), 1000);
    // Taking the turn uses it up. The next query is false even though the score stays above the
    // target.
    EXPECT_TRUE(run.takeCompletedTurn());
    run.addPending(50);
    run.countUpStep();
    EXPECT_FALSE(run.takeCompletedTurn());
}

TEST(RunModelTest, ScoresNearTheTopOfIntHoldThereInsteadOfOverflowing) {
    struct Case {
        int score, levelScore, pending;
        int scoreAfter, levelScoreAfter;
    };
    // Score and level score stop at the limit independently: with the score already at INT_MAX,
    // the level score still grows from 0 to 100.
    const std::vector<Case> cases = {
        {INT_MAX, 0, 100, INT_MAX, 100},
        {INT_MAX - 10, INT_MAX - 10, 100, INT_MAX, INT_MAX},
        {INT_MAX - 100, 5, 100, INT_MAX, 105},
        {7000, 20, 60, 7060, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.score) + "+" + std::to_string(c.pending));
        RunModel run(3, 0, 0);
        // Puts both scores in place as if loaded from a record, which allows values near INT_MAX
        // without counting up to them.
        run.restoreScores(c.score, c.levelScore);
        run.addPending(c.pending);
        // Taken while the points are still pending. The save point must already include them, 7000
        // + 60 = 7060, so that leaving in the middle of the count-up loses nothing.
        const rules::SavePoint point = run.savePoint(rules::Grid{}, rules::IconAssignment{});
        EXPECT_EQ(point.score, c.scoreAfter);
        EXPECT_EQ(point.levelScore, c.levelScoreAfter);
        EXPECT_EQ(point.level, 3);
        // Has to end even when the score is already at INT_MAX: pending points are used up
        // although the score can no longer grow.
        while (run.countUpStep() > 0) {
        }
        EXPECT_EQ(run.score(), c.scoreAfter);
        EXPECT_EQ(run.levelScore(), c.levelScoreAfter);
    }
    // Pending points themselves stop at INT_MAX.
    RunModel run(0, 0, 0);
    run.addPending(INT_MAX - 1);
    // The plain sum would overflow, which is undefined for a signed int, so the addition has to
    // stop at the limit without ever forming it.
    run.addPending(INT_MAX);
    EXPECT_EQ(run.pending(), INT_MAX);
    // Nothing negative is ever counted.
    run.addPending(-5);
    EXPECT_EQ(run.pending(), INT_MAX);
    // The lower end is held in the same way; no score reaches it, so it is checked on the helper
    // directly.
    EXPECT_EQ(rules::saturatingAdd(INT_MIN, -1), INT_MIN);
}

TEST(RunModelTest, BestAndReplayScoresAfterAFailure) {
    struct Case {
        int best, score, levelScore;
        bool newBest;
        int replay;
    };
    // The replay score is the score without this level's part: 7020 - 20 = 7000. For 10 and 50 the
    // difference would be -40, and 0 is used instead.
    const std::vector<Case> cases = {
        {5000, 1940, 1940, false, 0},
        {1940, 1940, 1940, true, 0},  // reaching the best is a new best
        {0, 7020, 20, true, 7000},
        {0, 10, 50, true, 0},  // a damaged record never carries a negative score
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.best) + "/" + std::to_string(c.score));
        RunModel run(5, 0, 0);  // target 12000: the scores below fail it
        run.restoreScores(c.score, c.levelScore);
        // Asking too early gives false and must not use up the answer, since the same question is
        // put again after the failure.
        EXPECT_FALSE(run.takeNewBest(c.best));  // not before the failure
        run.dealt();
        run.moveMade(false);
        run.leftoversCleared(0);
        ASSERT_TRUE(run.settle());
        ASSERT_EQ(run.phase(), RunPhase::Failed);
        EXPECT_EQ(run.takeNewBest(c.best), c.newBest);
        // A new best replaces the stored value with the final score; otherwise the value passed in
        // is kept, as with 5000 against 1940.
        EXPECT_EQ(run.best(), c.newBest ? c.score : c.best);
        EXPECT_EQ(run.replayScore(), c.replay);
        // A failed run carries nothing to a next level. The score for replaying this level is kept
        // separately, so 7000 and 0 stand side by side in the third case.
        EXPECT_EQ(run.carriedScore(), 0);
    }
}
