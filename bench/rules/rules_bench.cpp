// Cost of the rule work done inside one tap: the group search, the removal with its
// collapse, and the no-move test, on dealt boards.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "rules/Board.h"
#include "rules/Deal.h"

namespace {

// A board with one tile per cell of a grid; the tiles live as long as the board.
struct FilledBoard {
    rules::Board board;
    std::vector<std::unique_ptr<rules::TileState>> tiles;

    void fill(const rules::Grid& grid) {
        board.clear();
        tiles.clear();
        for (int r = 0; r < rules::kRows; ++r)
            for (int c = 0; c < rules::kColumns; ++c) {
                tiles.push_back(std::make_unique<rules::TileState>(r, c, grid[r][c]));
                board.putTile(tiles.back().get());
            }
    }

    void deal(unsigned seed) {
        std::srand(seed);
        rules::Grid grid{};
        rules::dealBoard(grid);
        fill(grid);
    }
};

template <typename ColourOf>
rules::Grid patternGrid(ColourOf colourOf) {
    rules::Grid grid{};
    for (int r = 0; r < rules::kRows; ++r)
        for (int c = 0; c < rules::kColumns; ++c) grid[r][c] = colourOf(r, c);
    return grid;
}

void BM_GroupSearchOneColourBoard(benchmark::State& state) {
    FilledBoard filled;
    filled.fill(patternGrid([](int, int) { return 1; }));
    for (auto _ : state) {
        filled.board.calCascadeStar(5, 5);
        benchmark::DoNotOptimize(filled.board.selection().data());
    }
}
BENCHMARK(BM_GroupSearchOneColourBoard);

// A whole game of taps: search, remove, collapse and the no-move test after each move.
void BM_PlayDealtBoardToTheEnd(benchmark::State& state) {
    FilledBoard dealt;
    rules::Removal removal;
    unsigned seed = 0;
    long moves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dealt.deal(++seed);
        state.ResumeTiming();
        for (int r = 0; r < rules::kRows && dealt.board.panDuanStarCanTouchForPlay();) {
            bool removed = false;
            for (int c = 0; c < rules::kColumns && !removed; ++c) {
                dealt.board.calCascadeStar(r, c);
                if (dealt.board.selection().size() >= 2) {
                    dealt.board.removeCascadeStar(false, removal);
                    removed = true;
                    ++moves;
                }
            }
            if (!removed) ++r;
        }
    }
    state.counters["moves"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlayDealtBoardToTheEnd);

void BM_NoMoveTestCheckerboard(benchmark::State& state) {
    FilledBoard filled;
    filled.fill(patternGrid([](int r, int c) { return (r + c) % 2 + 1; }));
    for (auto _ : state) benchmark::DoNotOptimize(filled.board.panDuanStarCanTouchForPlay());
}
BENCHMARK(BM_NoMoveTestCheckerboard);

}  // namespace
