/*
 * Computes play time by hopping from header to header, with no decoding. The walker first trims a
 * closing 128-byte tag and skips a leading ID3v2 tag, then parses each header for the frame
 * length, which gives the position of the next one. The first header that does not parse, or that
 * breaks the sequence, ends the walk with an error naming the byte.
 */
#include "Mp3Frames.h"

#include <cstdint>

namespace assets_test {

namespace {
struct Header {
    int version;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    int sampleRate;
    int channels;
    int length;  // bytes, header included
    int samples;
    int sideInfo;  // bytes of side information behind the header
};

// Reads exactly four bytes at p, so the caller must have checked that they exist. On failure only
// why is set and h stays untouched.
bool parseHeader(const unsigned char* p, Header& h, std::string& why) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) {
        why = "no frame sync";
        return false;
    }
    const int version = (p[1] >> 3) & 3;
    const int layer = (p[1] >> 1) & 3;
    const int bitrateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    const int padding = (p[2] >> 1) & 1;
    const int mode = p[3] >> 6;
    if (version == 1) {
        why = "reserved MPEG version";
        return false;
    }
    if (layer != 1) {
        why = "not layer III";
        return false;
    }
    // These indexes must be refused before the tables are used: rate index 3 would read past
    // kRates, and a zero bit rate would give a length of 0 or 1, so the walk could stand still.
    if (bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
        why = "free-format or invalid bit rate / sample rate";
        return false;
    }
    static const int kBitrateV1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int kBitrateV2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    static const int kRates[3] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const int bitrate = (mpeg1 ? kBitrateV1 : kBitrateV2)[bitrateIndex] * 1000;
    h.version = version;
    h.sampleRate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    h.channels = mode == 3 ? 1 : 2;
    h.samples = mpeg1 ? 1152 : 576;
    // Integer division drops the fraction and the padding bit adds one byte: MPEG-1 at 128000
    // bit/s and 44100 Hz gives 144 * 128000 / 44100 = 417, or 418 when padded.
    h.length = (mpeg1 ? 144 : 72) * bitrate / h.sampleRate + padding;
    h.sideInfo = mpeg1 ? (h.channels == 1 ? 17 : 32) : (h.channels == 1 ? 9 : 17);
    return true;
}

// The tag size is stored with seven bits per byte and excludes the 10-byte header: size bytes 0,
// 0, 2, 1 mean 2 * 128 + 1 = 257, so 267 is returned. Without a tag the result is 0, and it may
// exceed the file, which the caller checks.
size_t id3v2Size(const std::string& b) {
    if (b.size() < 10 || b.compare(0, 3, "ID3") != 0) return 0;
    const auto s = [&](size_t i) { return size_t(static_cast<unsigned char>(b[i]) & 0x7F); };
    size_t size = 10 + ((s(6) << 21) | (s(7) << 14) | (s(8) << 7) | s(9));
    if (static_cast<unsigned char>(b[5]) & 0x10) size += 10;  // footer
    return size;
}
}  // namespace

Mp3Walk walkMp3Frames(const std::string& bytes) {
    Mp3Walk walk;
    size_t end = bytes.size();
    if (end >= 128 && bytes.compare(end - 128, 3, "TAG") == 0) end -= 128;
    size_t pos = id3v2Size(bytes);
    if (pos > end) {
        walk.error = "the ID3v2 tag is longer than the file";
        return walk;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    int version = -1;
    long long samples = 0;
    bool first = true;
    while (pos < end) {
        // pos < end holds here, so the unsigned subtraction cannot wrap.
        if (end - pos < 4) {
            walk.error = "stray bytes after the last frame at byte " + std::to_string(pos);
            return walk;
        }
        Header h;
        std::string why;
        if (!parseHeader(data + pos, h, why)) {
            walk.error = why + " at byte " + std::to_string(pos);
            return walk;
        }
        if (version >= 0 && (h.version != version || h.sampleRate != walk.sampleRate)) {
            walk.error = "the sample rate changes at byte " + std::to_string(pos);
            return walk;
        }
        if (pos + size_t(h.length) > end) {
            walk.error = "the frame at byte " + std::to_string(pos) + " is cut off";
            return walk;
        }
        version = h.version;
        walk.sampleRate = h.sampleRate;
        walk.channels = h.channels;
        // An encoder's header frame carries no sound.
        const size_t tag = pos + 4 + size_t(h.sideInfo);
        // The marker sits right behind the side information, at byte 4 + 32 = 36 of an MPEG-1
        // stereo frame. Only the first frame can be such a header; it is left out of the count and
        // the time but still stepped over by its length.
        const bool infoFrame = first && tag + 4 <= end &&
                               (bytes.compare(tag, 4, "Xing") == 0 || bytes.compare(tag, 4, "Info") == 0);
        if (!infoFrame) {
            ++walk.frames;
            samples += h.samples;
        }
        first = false;
        pos += size_t(h.length);
    }
    // Reached also by an empty file, or one holding just a tag or an encoder header frame. The
    // early returns above leave seconds at 0.
    if (walk.frames == 0) walk.error = "no audio frame";
    if (walk.sampleRate > 0) walk.seconds = double(samples) / walk.sampleRate;
    return walk;
}

}  // namespace assets_test
