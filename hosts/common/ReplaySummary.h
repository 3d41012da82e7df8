#pragma once
// The line a replay ends with, and a recording too, so the two can be compared:
//   "replay: frames N, level L, score S, grid HHHHHHHHHHHHHHHH"
// (", no play screen" or ", the game ended" instead of level, score and grid when the
// session did not end on a play screen). docs/replay.md.
#include <cstdint>
#include <string>

#include "AppFactory.h"

namespace hosts {

struct ReplayOutcome {
    std::uint32_t frames = 0;  // frames stepped in all
    bool gameEnded = false;    // the game quit before the end frame
    bool playScreen = false;   // a play screen was running at the end
    GameSummary game;          // of that play screen
};

// The outcome now, after `frames` frames (summariseRunningGame for the play screen).
ReplayOutcome outcomeAfter(std::uint32_t frames, bool gameEnded);
std::string replaySummary(const ReplayOutcome& outcome);

}  // namespace hosts
