// The store's blob decoder on packets as they come from disk: any bytes, any length.
// A packet that decodes must be exactly what the header says, and re-encoding the
// result must decode to the same bytes again.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "storage/QuickLZ.h"

namespace {
qlz::qlz_state_decompress decodeState;
qlz::qlz_state_compress encodeState;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* packet = reinterpret_cast<const char*>(data);
    const std::size_t claimed = qlz::qlz_size_decompressed(packet, size);
    const std::size_t decodable = qlz::qlz_size_decodable(packet, size);
    if (decodable != 0 && decodable != claimed) std::abort();
    // What the store does: size the buffer from the checked header only.
    if (decodable == 0) {
        char small[64];
        if (qlz::qlz_decompress(packet, size, small, sizeof small, &decodeState) != 0 && claimed > sizeof small)
            std::abort();
        return 0;
    }
    std::vector<char> out(decodable);
    const std::size_t got = qlz::qlz_decompress(packet, size, out.data(), out.size(), &decodeState);
    if (got == 0) return 0;
    if (got != decodable) std::abort();
    std::vector<char> again(got + qlz::kCompressSlack);
    const std::size_t length = qlz::qlz_compress(out.data(), again.data(), got, &encodeState);
    std::vector<char> back(got);
    if (qlz::qlz_decompress(again.data(), length, back.data(), back.size(), &decodeState) != got || back != out)
        std::abort();
    return 0;
}
