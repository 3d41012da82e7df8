#pragma once
// The bot players. Each picks the next move on a board that still has one; none uses
// the tools. A player keeps scratch space between calls, so one player per thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PlayedBoard.h"

namespace balance {

enum class PlayerKind { Random, Greedy, Lookahead };

struct PlayerOptions {
    PlayerKind kind = PlayerKind::Greedy;
    int depth = 3;  // lookahead: moves looked ahead
    int width = 8;  // lookahead: boards kept per step
};

class Player {
public:
    virtual ~Player() = default;
    // Called once per run, before its first level: the random player's own stream.
    virtual void startRun(std::uint32_t seed) { (void)seed; }
    // `board` holds the position and has a move; the player may use it as scratch space
    // as long as it leaves the position as it found it.
    virtual Move choose(PlayedBoard& board) = 0;
};

std::unique_ptr<Player> makePlayer(const PlayerOptions& options);
// "random", "greedy", "lookahead" (the name in the reports).
const char* playerName(PlayerKind kind);
bool parsePlayerKind(const std::string& name, PlayerKind& kind);

}  // namespace balance
