// Level-1 decoder. Packets come from disk, so every size, token and match source
// is checked before it is used; a packet that fails a check decodes to nothing.
#include <cstring>

#include "storage/QuickLZ.h"
#include "storage/QuickLZFormat.h"

namespace qlz {

using namespace format;

namespace {

struct Header {
    std::size_t length = 0;  // header bytes
    std::size_t total = 0;   // packet size recorded in the header
    std::size_t size = 0;    // uncompressed size
    bool compressed = false;
};

bool readHeader(const std::uint8_t* in, std::size_t length, Header& h) {
    if (!in || length < 1) return false;
    const std::uint8_t flag = in[0];
    if ((flag & kFlagFixedMask) != kFlagBase) return false;
    h.compressed = (flag & kFlagCompressed) != 0;
    if (flag & kFlagLongHeader) {
        if (length < kLongHeader) return false;
        h.length = kLongHeader;
        h.total = read32(in + 1);
        h.size = read32(in + 5);
    } else {
        if (length < kShortHeader) return false;
        h.length = kShortHeader;
        h.total = in[1];
        h.size = in[2];
    }
    return true;
}

// Sizes that can belong to a packet of exactly `length` bytes.
bool plausible(const Header& h, std::size_t length) {
    if (h.total != length || h.size == 0) return false;
    const std::size_t body = length - h.length;
    if (!h.compressed) return body == h.size;
    return body >= kMinBody && h.size <= body * kMaxExpansion;
}

std::size_t decodeBody(const std::uint8_t* in, std::size_t end, std::size_t start,
                       std::uint8_t* out, std::size_t size, std::int32_t* slots) {
    std::size_t at = start;
    std::memset(slots, 0xFF, sizeof(std::int32_t) * kHashSlots);  // -1: not written
    std::size_t d = 0;
    std::int64_t hashed = -1;  // last output position entered in the table
    std::uint32_t control = 1;

    // Enters every position from hashed + 1 up to `last`.
    auto enterUpTo = [&](std::int64_t last) {
        for (std::int64_t q = hashed + 1; q <= last; ++q) slots[hash3(out + q)] = std::int32_t(q);
        if (last > hashed) hashed = last;
    };

    while (d < size) {
        if (control == 1) {
            if (end - at < 4) return 0;
            control = read32(in + at);
            at += 4;
            if (!(control & kControlMarker)) return 0;
        }
        const bool match = control & 1;
        control >>= 1;
        if (!match) {
            if (at >= end) return 0;
            out[d++] = in[at++];
            enterUpTo(std::int64_t(d) - 3);
            continue;
        }
        if (end - at < 2) return 0;
        const std::uint32_t t = std::uint32_t(in[at]) | (std::uint32_t(in[at + 1]) << 8);
        at += 2;
        const std::uint32_t h = t >> 4;
        std::size_t length = t & 15;
        if (length != 0) {
            length += 2;
        } else {
            if (at >= end) return 0;
            length = in[at++];
            if (length < 3) return 0;
        }
        const std::int64_t source = slots[h];
        if (source < 0 || source + 3 > std::int64_t(d) || length > size - d) return 0;
        const std::size_t s = std::size_t(source);
        for (std::size_t k = 0; k < length; ++k) out[d + k] = out[s + k];
        const std::size_t p = d;
        d += length;
        enterUpTo(std::int64_t(p));
        hashed = std::int64_t(d) - 1;
    }
    // The body ends with the last token; only the padding of tiny packets follows.
    const bool padded = end - start == kMinBody;
    return at == end || padded ? size : 0;
}

}  // namespace

std::size_t qlz_size_decompressed(const char* packet, std::size_t length) {
    Header h;
    return readHeader(reinterpret_cast<const std::uint8_t*>(packet), length, h) ? h.size : 0;
}

std::size_t qlz_size_compressed(const char* packet, std::size_t length) {
    Header h;
    return readHeader(reinterpret_cast<const std::uint8_t*>(packet), length, h) ? h.total : 0;
}

std::size_t qlz_size_decodable(const char* packet, std::size_t length) {
    Header h;
    const auto* in = reinterpret_cast<const std::uint8_t*>(packet);
    return readHeader(in, length, h) && plausible(h, length) ? h.size : 0;
}

std::size_t qlz_decompress(const char* packet, std::size_t length, void* destination,
                           std::size_t capacity, qlz_state_decompress* state) {
    const auto* in = reinterpret_cast<const std::uint8_t*>(packet);
    Header h;
    if (!readHeader(in, length, h) || !plausible(h, length)) return 0;
    // The table keeps 32-bit signed positions; no blob of the game comes near that.
    if (!destination || !state || h.size > capacity || h.size > 0x7FFFFFFFu) return 0;
    auto* out = static_cast<std::uint8_t*>(destination);
    if (!h.compressed) {
        std::memcpy(out, in + h.length, h.size);
        return h.size;
    }
    return decodeBody(in, length, h.length, out, h.size, state->slots);
}

}  // namespace qlz
