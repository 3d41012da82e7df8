/*
 * Takes the state of a session after its last frame and puts it into one comparable line.
 */
#include "ReplaySummary.h"

#include "GridHash.h"

namespace hosts {

ReplayOutcome outcomeAfter(std::uint32_t frames, bool gameEnded) {
    ReplayOutcome outcome;
    outcome.frames = frames;
    outcome.gameEnded = gameEnded;
    // A game that has ended is not asked for a summary, so outcome.game keeps its defaults.
    outcome.playScreen = !gameEnded && summariseRunningGame(outcome.game);
    return outcome;
}

std::string replaySummary(const ReplayOutcome& o) {
    std::string text = "replay: frames " + std::to_string(o.frames);
    if (o.gameEnded) return text + ", the game ended";
    if (!o.playScreen) return text + ", no play screen";
    return text + ", level " + std::to_string(o.game.level) + ", score " + std::to_string(o.game.score) + ", grid " +
           hashText(o.game.gridHash);
}

}  // namespace hosts
