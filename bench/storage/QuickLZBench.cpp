// Speed of the blob codec on the reference inputs (a board, text, a large mixed file).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "storage/QuickLZ.h"

namespace {

// Times compression and decompression of each reference file in memory, with file reading and
// buffer set-up outside the timed loop. Both benchmarks share these two state objects, and
// decompression first packs its own input, so it needs no earlier compression run. Throughput
// counts unpacked bytes in both directions, so the two rates compare directly.
qlz::qlz_state_compress compressState;
qlz::qlz_state_decompress decompressState;

const char* const kInputs[] = {"board_runs", "text_20k", "semi_1m"};

std::vector<char> readInput(int index) {
    const std::string path =
        std::string(HUEDROP_SHARED_DIR) + "/vectors/quicklz/" + kInputs[index] + ".bin";
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields no characters, so the result is empty and the callers
    // skip the benchmark.
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_Compress(benchmark::State& state) {
    const std::vector<char> input = readInput(int(state.range(0)));
    if (input.empty()) return state.SkipWithError("reference inputs not found beside the repository");
    std::vector<char> packet(input.size() + qlz::kCompressSlack);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            qlz::qlz_compress(input.data(), packet.data(), input.size(), &compressState));
    }
    state.SetLabel(kInputs[state.range(0)]);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input.size()));
}

void BM_Decompress(benchmark::State& state) {
    const std::vector<char> input = readInput(int(state.range(0)));
    if (input.empty()) return state.SkipWithError("reference inputs not found beside the repository");
    std::vector<char> packet(input.size() + qlz::kCompressSlack);
    // Cut to the packed length, because packet.size() is what the timed call passes as the source
    // size.
    packet.resize(qlz::qlz_compress(input.data(), packet.data(), input.size(), &compressState));
    std::vector<char> out(input.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(qlz::qlz_decompress(packet.data(), packet.size(), out.data(),
                                                     out.size(), &decompressState));
    }
    state.SetLabel(kInputs[state.range(0)]);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input.size()));
}

}  // namespace

// The arguments 0 to 2 index kInputs; a new input needs a wider range here and below.
BENCHMARK(BM_Compress)->DenseRange(0, 2);
BENCHMARK(BM_Decompress)->DenseRange(0, 2);
