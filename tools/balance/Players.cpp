#include "Players.h"

#include <algorithm>
#include <random>

#include "rules/LevelEnd.h"

namespace balance {
namespace {

// Any group, each equally likely. Its stream is its own, so the deals stay the game's.
class RandomPlayer : public Player {
public:
    void startRun(std::uint32_t seed) override { rng_.seed(seed ^ 0x9e3779b9u); }
    Move choose(PlayedBoard& board) override {
        board.listMoves(moves_);
        // A plain modulo keeps the choice the same on every standard library.
        return moves_[rng_() % moves_.size()];
    }

private:
    std::mt19937 rng_;
    std::vector<Move> moves_;
};

// The largest group; among equals the first in row-major order of its first cell.
class GreedyPlayer : public Player {
public:
    Move choose(PlayedBoard& board) override {
        board.listMoves(moves_);
        Move best = moves_.front();
        for (const Move& m : moves_)
            if (m.size > best.size) best = m;
        return best;
    }

private:
    std::vector<Move> moves_;
};

// A beam search: every move from the position, then from the `width` best boards every
// move again, `depth` times. A board is worth the points scored on the way, plus the
// leftover bonus once it has no move. The first move of the best board is played.
class LookaheadPlayer : public Player {
public:
    LookaheadPlayer(int depth, int width) : depth_(std::max(1, depth)), width_(std::max(1, width)) {}

    Move choose(PlayedBoard& board) override {
        const rules::Grid start = board.grid();
        beam_.clear();
        beam_.push_back({start, 0, {}, true});
        for (int step = 0; step < depth_; ++step) {
            next_.clear();
            for (const Node& node : beam_) expand(board, node, step == 0);
            if (next_.empty()) break;
            const std::size_t keep = std::min<std::size_t>(static_cast<std::size_t>(width_), next_.size());
            // stable: among equal values the earlier move wins, so a run is reproducible
            std::stable_sort(next_.begin(), next_.end(),
                             [](const Node& a, const Node& b) { return a.value > b.value; });
            next_.resize(keep);
            beam_.swap(next_);
        }
        board.load(start);
        return beam_.front().first;
    }

private:
    struct Node {
        rules::Grid grid;
        int value;
        Move first;
        bool open;  // still has a move
    };

    void expand(PlayedBoard& board, const Node& node, bool root) {
        if (!node.open) {
            next_.push_back(node);
            return;
        }
        board.load(node.grid);
        board.listMoves(moves_);
        for (const Move& m : moves_) {
            board.load(node.grid);
            const int points = board.play(m.cell);
            Node child{board.grid(), node.value + points, root ? m : node.first, board.hasMove()};
            if (!child.open) child.value += rules::leftoverBonus(board.tileCount());
            next_.push_back(child);
        }
    }

    int depth_;
    int width_;
    std::vector<Node> beam_;
    std::vector<Node> next_;
    std::vector<Move> moves_;
};

}  // namespace

std::unique_ptr<Player> makePlayer(const PlayerOptions& options) {
    switch (options.kind) {
        case PlayerKind::Random: return std::make_unique<RandomPlayer>();
        case PlayerKind::Greedy: return std::make_unique<GreedyPlayer>();
        case PlayerKind::Lookahead: return std::make_unique<LookaheadPlayer>(options.depth, options.width);
    }
    return nullptr;
}

const char* playerName(PlayerKind kind) {
    switch (kind) {
        case PlayerKind::Random: return "random";
        case PlayerKind::Greedy: return "greedy";
        case PlayerKind::Lookahead: return "lookahead";
    }
    return "?";
}

bool parsePlayerKind(const std::string& name, PlayerKind& kind) {
    for (PlayerKind k : {PlayerKind::Random, PlayerKind::Greedy, PlayerKind::Lookahead})
        if (name == playerName(k)) {
            kind = k;
            return true;
        }
    return false;
}

}  // namespace balance
