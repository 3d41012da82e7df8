// Level-1 encoder. The token decisions follow the reference library step by step,
// because the stored packets must come out byte for byte the same.
#include "storage/QuickLZ.h"

#include <algorithm>
#include <cstring>

#include "storage/QuickLZFormat.h"

namespace qlz {

using namespace format;

namespace {

// Writes the header of a packet of `total` bytes for `size` input bytes.
void writeHeader(std::uint8_t* out, std::uint8_t flag, std::size_t total, std::size_t size) {
    out[0] = flag;
    if (flag & kFlagLongHeader) {
        write32(out + 1, std::uint32_t(total));
        write32(out + 5, std::uint32_t(size));
    } else {
        out[1] = std::uint8_t(total);
        out[2] = std::uint8_t(size);
    }
}

std::size_t writeStored(const std::uint8_t* in, std::uint8_t* out, std::size_t size,
                        std::size_t header) {
    const std::uint8_t flag = kFlagBase | (header == kLongHeader ? kFlagLongHeader : 0);
    writeHeader(out, flag, header + size, size);
    std::memcpy(out + header, in, size);
    return header + size;
}

// Whether the seven bytes in[p-3] .. in[p+3] are all equal: the only case where a
// distance of 1 is used, since the decoder then finds the same run three bytes back.
bool insideRun(const std::uint8_t* in, std::size_t p) {
    for (std::size_t k = p - 2; k <= p + 3; ++k)
        if (in[k] != in[p - 3]) return false;
    return true;
}

}  // namespace

std::size_t qlz_compress(const void* source, char* destination, std::size_t size,
                         qlz_state_compress* state) {
    if (size == 0 || size > 0xFFFFFFFFull - kCompressSlack || !source || !destination || !state)
        return 0;
    const auto* in = static_cast<const std::uint8_t*>(source);
    auto* out = reinterpret_cast<std::uint8_t*>(destination);
    const std::size_t header = size < kShortHeaderLimit ? kShortHeader : kLongHeader;

    std::memset(state->slots, 0, sizeof state->slots);
    std::uint32_t* slots = state->slots;

    std::size_t control = header;  // where the current group's control word goes
    std::size_t o = header + 4;    // next body byte
    std::uint32_t kinds = 0;
    unsigned tokens = 0;
    std::size_t p = 0;
    std::size_t lits = 0;

    auto closeGroup = [&] {
        write32(out + control, kinds | kControlMarker);
        control = o;
        o += 4;
        kinds = 0;
        tokens = 0;
    };

    if (size > 10) {
        const std::size_t lastMatchStart = size - 11;
        while (p <= lastMatchStart) {
            if (tokens == kTokensPerGroup) {
                if (p > size / 2 && o - header > p - p / 32)
                    return writeStored(in, out, size, header);
                closeGroup();
            }
            // In the match zone at least 11 bytes remain, so 4-byte loads are safe.
            const std::uint32_t v = read32(in + p) & 0xFFFFFFu;
            const std::uint32_t h = hashValue(v);
            const std::size_t q = slots[h];
            slots[h] = std::uint32_t(p);

            // Offset 0 reads as an empty slot, so position 0 is never a source.
            bool take = q != 0 && (read32(in + q) & 0xFFFFFFu) == v;
            if (take) {
                const std::size_t distance = p - q;
                take = distance >= 3 ||
                       (distance == 1 && lits >= 3 && p >= 4 && insideRun(in, p));
            }
            if (take) {
                unsigned length = 3;
                if (in[q + 3] == in[p + 3]) {
                    length = 4;
                    if (in[q + 4] == in[p + 4]) {
                        length = 5;
                        if (in[q + 5] == in[p + 5]) {
                            length = 6;
                            const std::size_t limit =
                                std::min<std::size_t>(kMaxMatch, size - 4 - p);
                            while (length < limit && in[q + length] == in[p + length]) ++length;
                        }
                    }
                }
                if (length <= 17) {
                    const std::uint32_t t = (h << 4) | (length - 2);
                    out[o++] = std::uint8_t(t);
                    out[o++] = std::uint8_t(t >> 8);
                } else {
                    out[o++] = std::uint8_t((h & 15) << 4);
                    out[o++] = std::uint8_t(h >> 4);
                    out[o++] = std::uint8_t(length);
                }
                kinds |= 1u << tokens;
                ++tokens;
                p += length;
                lits = 0;
            } else {
                out[o++] = in[p++];
                ++tokens;
                ++lits;
            }
        }
    }
    while (p < size) {
        if (tokens == kTokensPerGroup) closeGroup();
        out[o++] = in[p++];
        ++tokens;
    }
    write32(out + control, kinds | kControlMarker);

    while (o - header < kMinBody) out[o++] = 0;
    writeHeader(out, kFlagBase | kFlagCompressed | (header == kLongHeader ? kFlagLongHeader : 0),
                o, size);
    return o;
}

}  // namespace qlz
